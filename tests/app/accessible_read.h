#pragma once

// What a screen reader gets of a control through Qt's accessibility, read the way Qt's bridge to the accessibility bus
// reads it: the name, the labelled-by relation, the text interface, the selected item of a list and the actions.

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QSplitterHandle>
#include <QString>
#include <QWidget>
#include <QStringList>

#include <string>
#include <utility>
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

// What a screen reader is offered of the controls the window or dialog hides (a control hidden in its window, and
// everything under it: the items of a list too), each as "name: what is wrong": the actions it offers, or "shown" or
// "enabled" where it does not read as hidden and disabled. `hidden` is set to the number of hidden controls and items
// seen. A window of its own (a menu, a list that drops down) is hidden or not by what opens it.
inline std::vector<std::string> HiddenControlsThatOffer(QWidget* root, int& hidden) {
    std::vector<std::string> offering;
    hidden = 0;
    std::vector<std::pair<QAccessibleInterface*, bool>> todo{{QAccessible::queryAccessibleInterface(root), false}};
    while (!todo.empty()) {
        auto [read, underHidden] = todo.back();
        todo.pop_back();
        auto* widget = qobject_cast<QWidget*>(read->object());
        const bool isHidden =
            underHidden || (widget != nullptr && !widget->isWindow() && !widget->isVisibleTo(widget->window()));
        for (int k = 0; k < read->childCount(); ++k)
            if (QAccessibleInterface* child = read->child(k)) todo.emplace_back(child, isHidden);
        if (!isHidden) continue;
        ++hidden;
        QString name = read->text(QAccessible::Name);
        if (name.isEmpty() && read->object() != nullptr)
            name = QString::fromLatin1(read->object()->metaObject()->className());
        const std::string what = (name + QStringLiteral(": ")).toStdString();
        if (const std::string actions = ActionsOffered(read); !actions.empty()) offering.push_back(what + actions);
        if (!read->state().invisible) offering.push_back(what + "shown");
        // Qt itself hides a splitter's first handle, which has nothing to press, and leaves it enabled.
        if (!read->state().disabled && qobject_cast<QSplitterHandle*>(widget) == nullptr)
            offering.push_back(what + "enabled");
    }
    return offering;
}

}  // namespace vortel
