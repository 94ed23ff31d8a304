#pragma once

// What a screen reader gets of a control through Qt's accessibility, read the way Qt's bridge to the accessibility bus
// reads it: the name, the labelled-by relation, the text interface, the selected item of a list and the actions.

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <QStringList>

#include <string>
#include <vector>

namespace vortel {

// A list read as one line: "name | label | text | selected item", where the label is the text of the QLabel the list
// is labelled by ("-" for none), the text is the text interface's whole text ("-" for none) and the selected item is
// the name of each selected item of the list that drops down.
inline std::string ListRead(QComboBox* box) {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
    if (read == nullptr) return "no interface";
    QString label = QStringLiteral("-");
    for (const auto& [other, relation] : read->relations(QAccessible::Label))
        if (auto* widget = qobject_cast<QLabel*>(other->object())) label = widget->text();
    QString text = QStringLiteral("-");
    if (QAccessibleTextInterface* t = read->textInterface()) text = t->text(0, t->characterCount());
    QStringList selected;
    QAccessibleInterface* list = read->childCount() > 0 ? read->child(0) : nullptr;
    for (int k = 0; list != nullptr && k < list->childCount(); ++k)
        if (QAccessibleInterface* item = list->child(k); item != nullptr && item->state().selected)
            selected << item->text(QAccessible::Name);
    return QStringList{read->text(QAccessible::Name), label, text, selected.join(u',')}
        .join(QStringLiteral(" | "))
        .toStdString();
}

// The actions an interface offers a screen reader, separated by commas.
inline std::string ActionsOffered(QAccessibleInterface* read) {
    QAccessibleActionInterface* actions = read != nullptr ? read->actionInterface() : nullptr;
    return actions != nullptr ? actions->actionNames().join(u',').toStdString() : std::string();
}

// The controls hidden in the window or dialog (hidden themselves or inside a hidden control) that still offer a
// screen reader an action, each as "name: actions"; `hidden` is set to the number of hidden controls seen.
inline std::vector<std::string> HiddenControlsThatOffer(QWidget* root, int& hidden) {
    std::vector<std::string> offering;
    hidden = 0;
    std::vector<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(root)};
    while (!todo.empty()) {
        QAccessibleInterface* read = todo.back();
        todo.pop_back();
        for (int k = 0; k < read->childCount(); ++k)
            if (QAccessibleInterface* child = read->child(k)) todo.push_back(child);
        auto* widget = qobject_cast<QWidget*>(read->object());
        if (widget == nullptr || widget->isVisible()) continue;
        ++hidden;
        if (const std::string actions = ActionsOffered(read); !actions.empty())
            offering.push_back(read->text(QAccessible::Name).toStdString() + ": " + actions);
    }
    return offering;
}

}  // namespace vortel
