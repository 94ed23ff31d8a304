#include "app/accessible_combo.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace vortel {

namespace {

// The label text as it reads: without the '&' of its Alt letter and a closing colon.
QString LabelName(const QLabel& label) {
    QString text = label.text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text = text.trimmed();
    if (text.endsWith(u':')) text.chop(1);
    return text.trimmed();
}

class TAccessibleComboBox : public QAccessibleWidget {
public:
    explicit TAccessibleComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Value();
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        if (!Box()->accessibleName().isEmpty()) return Box()->accessibleName();
        // The label that names it (the one whose buddy it is), as the labelled-by relation says.
        for (const auto& [label, relation] : relations(QAccessible::Label))
            if (auto* widget = qobject_cast<QLabel*>(label->object())) return LabelName(*widget);
        return Value();
    }

    // The list that drops down, and the editable box's text field.
    int childCount() const override { return Box()->lineEdit() != nullptr ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(Box()->view());
        if (index == 1 && Box()->lineEdit() != nullptr) return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        if (child->object() == Box()->view()) return 0;
        if (Box()->lineEdit() != nullptr && child->object() == Box()->lineEdit()) return 1;
        return -1;
    }

    // Pressed, the list opens (or closes); a disabled box (File > New's type list) offers nothing to press and stays
    // shut, as it does for the mouse and the keys.
    QStringList actionNames() const override {
        if (!Box()->isEnabled()) return {};
        return {showMenuAction(), pressAction()};
    }
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) return QAccessibleWidget::doAction(name);
        if (!Box()->isEnabled()) return;
        if (Box()->view()->isVisible())
            Box()->hidePopup();
        else
            Box()->showPopup();
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
    QString Value() const { return Box()->lineEdit() != nullptr ? Box()->lineEdit()->text() : Box()->currentText(); }
};

QAccessibleInterface* ComboBoxFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QComboBox")) return nullptr;
    auto* box = qobject_cast<QComboBox*>(object);
    return box != nullptr ? new TAccessibleComboBox(box) : nullptr;
}

}  // namespace

void AccessibleComboBoxesInstall() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(ComboBoxFactory);
}

}  // namespace vortel
