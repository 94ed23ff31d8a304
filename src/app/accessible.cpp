#include "app/accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWindow>

#include <vector>

namespace vortel {

namespace {

// A caption as it reads: without the '&' that marks its Alt letter ("&&" stands for one '&') and a closing colon.
QString CaptionRead(const QString& caption) {
    QString text;
    for (qsizetype k = 0; k < caption.size(); ++k) {
        if (caption[k] == u'&' && k + 1 < caption.size()) ++k;
        text += caption[k];
    }
    text = text.trimmed();
    if (text.endsWith(u':')) text.chop(1);
    return text.trimmed();
}

// Whether the window shows the control when it shows itself: neither the control nor a control it lies in is hidden.
bool ShownInWindow(const QWidget& control) { return control.isVisibleTo(control.window()); }

// ---- combo boxes ----

class TAccessibleComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TAccessibleComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
        // The list's selected item is the entry, for a screen reader that reads it there; the list selects it itself
        // only while it is open. An entry set with the box's signals blocked is selected when the list is read.
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] { SelectEntryInList(*box); });
        SelectEntryInList(*box);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Entry();
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        if (!Box()->accessibleName().isEmpty()) return Box()->accessibleName();
        // The label that names it (the one whose buddy it is), as the labelled-by relation says.
        for (const auto& [label, relation] : relations(QAccessible::Label))
            if (auto* widget = qobject_cast<QLabel*>(label->object())) return CaptionRead(widget->text());
        return Entry();
    }

    // The list that drops down, and the editable box's text field; a box the window hides has no items under it.
    int childCount() const override {
        if (!ShownInWindow(*Box())) return 0;
        return Box()->lineEdit() != nullptr ? 2 : 1;
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        if (index == 0) {
            SelectEntryInList(*Box());
            return QAccessible::queryAccessibleInterface(Box()->view());
        }
        return QAccessible::queryAccessibleInterface(Box()->lineEdit());
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || childCount() == 0) return -1;
        if (child->object() == Box()->view()) return 0;
        if (Box()->lineEdit() != nullptr && child->object() == Box()->lineEdit()) return 1;
        return -1;
    }

    // Pressed, the list opens (or closes); a disabled box (File > New's type list) or one the window hides offers
    // nothing to press and stays shut, as it does for the mouse and the keys.
    QStringList actionNames() const override {
        if (!Pressable()) return {};
        return {showMenuAction(), pressAction()};
    }
    void doAction(const QString& name) override {
        if (name != showMenuAction() && name != pressAction()) return QAccessibleWidget::doAction(name);
        if (!Pressable()) return;
        if (Box()->view()->isVisible())
            Box()->hidePopup();
        else
            Box()->showPopup();
    }

    // ---- the entry as read-only text ----
    QString text(int startOffset, int endOffset) const override {
        return Entry().mid(startOffset, std::max(0, endOffset - startOffset));
    }
    int characterCount() const override { return int(Entry().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
    QString Entry() const { return Box()->lineEdit() != nullptr ? Box()->lineEdit()->text() : Box()->currentText(); }
    bool Pressable() const { return Box()->isEnabled() && Box()->isVisible(); }

    static void SelectEntryInList(QComboBox& box) {
        QItemSelectionModel* selection = box.view()->selectionModel();
        if (selection == nullptr || box.view()->isVisible()) return;  // the open list shows the item the keys are on
        const QModelIndex entry = box.model()->index(box.currentIndex(), box.modelColumn(), box.rootModelIndex());
        if (entry.isValid() ? selection->selectedIndexes() == QModelIndexList{entry} : !selection->hasSelection())
            return;
        if (entry.isValid())
            selection->select(entry, QItemSelectionModel::ClearAndSelect);
        else
            selection->clearSelection();
    }
};

// ---- the list that drops down from a combo box ----

// The combo box whose drop-down list the view is, if it is one.
QComboBox* ListOwner(const QObject& view) {
    for (QObject* up = view.parent(); up != nullptr; up = up->parent())
        if (auto* box = qobject_cast<QComboBox*>(up)) return box->view() == &view ? box : nullptr;
    return nullptr;
}

// Qt reads every item of a combo box's list as showing and enabled and toggles it when asked, the list of a box the
// window hides too (Setup's pen colours offered 16 each). Here the items of such a list read as hidden and disabled
// and offer nothing; those of a disabled box read as disabled and offer nothing. The items of a box the window shows
// read and toggle as Qt's do, one item for each row of the list.
class TAccessibleComboList : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    TAccessibleComboList(QListView* view, QComboBox* box) : QAccessibleWidget(view, QAccessible::List), box_(box) {}
    ~TAccessibleComboList() override {
        for (QAccessible::Id id : items_)
            if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return QAccessibleWidget::isValid() && !box_.isNull(); }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (!Shown()) s.invisible = s.disabled = true;
        if (!Offered()) s.disabled = true;
        return s;
    }

    int childCount() const override { return Rows(); }
    QAccessibleInterface* child(int row) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!View()->isVisible()) return nullptr;  // a shut list is nowhere on the screen
        const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = View()->currentIndex();
        return current.isValid() ? child(current.row()) : nullptr;
    }

    // ---- the list as a table of one column ----
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return column == 0 ? child(row) : nullptr; }
    int selectedCellCount() const override { return int(selectedRows().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (int row : selectedRows()) cells << child(row);
        return cells;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return 1; }
    int rowCount() const override { return Rows(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        QList<int> rows;
        for (int row = 0; row < Rows(); ++row)
            if (Selected(row)) rows << row;
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return Selected(row); }
    bool selectRow(int row) override { return Select(row, true); }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override { return Select(row, false); }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}  // an item is its row, whatever the row holds

    // ---- what the items read ----
    QListView* View() const { return static_cast<QListView*>(widget()); }
    int Rows() const {
        return View()->model() != nullptr ? View()->model()->rowCount(View()->rootIndex()) : 0;
    }
    QModelIndex Index(int row) const {
        if (View()->model() == nullptr) return {};
        return View()->model()->index(row, View()->modelColumn(), View()->rootIndex());
    }
    bool Selected(int row) const {
        const QModelIndex index = Index(row);
        return index.isValid() && View()->selectionModel() != nullptr && View()->selectionModel()->isSelected(index);
    }
    // The window shows the box: its list can be opened, now or once the box is enabled.
    bool Shown() const { return !box_.isNull() && ShownInWindow(*box_); }
    bool Offered() const { return Shown() && box_->isEnabled(); }
    // Selects or unselects the row as Qt's items do: one selected item of a single-choice list stays selected.
    bool Select(int row, bool on) {
        const QModelIndex index = Index(row);
        QItemSelectionModel* selection = View()->selectionModel();
        if (!Offered() || !index.isValid() || selection == nullptr) return false;
        const QAbstractItemView::SelectionMode mode = View()->selectionMode();
        const bool several =
            mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
        if (mode == QAbstractItemView::NoSelection || (!on && !several)) return false;
        selection->select(index, !on ? QItemSelectionModel::Deselect
                                     : several ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
        return true;
    }

private:
    QPointer<QComboBox> box_;
    mutable std::vector<QAccessible::Id> items_;  // by row; made when first read
};

class TAccessibleListItem : public QAccessibleInterface,
                            public QAccessibleActionInterface,
                            public QAccessibleTableCellInterface {
public:
    TAccessibleListItem(TAccessibleComboList* list, int row) : list_(list), row_(row) {}

    bool isValid() const override { return list_->isValid() && row_ < list_->Rows(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_->window(); }
    QAccessibleInterface* parent() const override { return list_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const QModelIndex index = list_->Index(row_);
        if (t == QAccessible::Description) return index.data(Qt::AccessibleDescriptionRole).toString();
        if (t != QAccessible::Name) return {};
        const QString name = index.data(Qt::AccessibleTextRole).toString();
        return !name.isEmpty() ? name : index.data(Qt::DisplayRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QListView* view = list_->View();
        const QRect r = view->visualRect(list_->Index(row_));
        if (!view->isVisible() || r.isEmpty()) return {};
        return r.translated(view->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const QModelIndex index = list_->Index(row_);
        if (!index.isValid()) return s;
        QListView* view = list_->View();
        // In the open list an item scrolled out of sight does not show.
        if (!list_->Shown() || (view->isVisible() && !view->viewport()->rect().intersects(view->visualRect(index))))
            s.invisible = true;
        if (!list_->Offered() || !(index.flags() & Qt::ItemIsEnabled)) s.disabled = true;
        s.selected = list_->Selected(row_);
        s.focused = view->currentIndex() == index;
        if (index.flags() & Qt::ItemIsSelectable) s.selectable = s.focusable = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        if (!list_->Offered()) return {};
        return {toggleAction()};
    }
    void doAction(const QString& name) override {
        if (name == toggleAction()) list_->Select(row_, !list_->Selected(row_));
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    bool isSelected() const override { return list_->Selected(row_); }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return list_; }

private:
    TAccessibleComboList* list_;  // deletes the item before it goes
    int row_;
};

QAccessibleInterface* TAccessibleComboList::child(int row) const {
    if (row < 0 || row >= Rows()) return nullptr;
    if (std::size_t(row) >= items_.size()) items_.resize(std::size_t(row) + 1, 0);
    QAccessible::Id& id = items_[std::size_t(row)];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(
            new TAccessibleListItem(const_cast<TAccessibleComboList*>(this), row));
    return QAccessible::accessibleInterface(id);
}

int TAccessibleComboList::indexOfChild(const QAccessibleInterface* child) const {
    if (child == nullptr) return -1;
    for (std::size_t row = 0; row < items_.size(); ++row)
        if (items_[row] != 0 && QAccessible::accessibleInterface(items_[row]) == child)
            return row < std::size_t(Rows()) ? int(row) : -1;
    return -1;
}

// ---- menu items ----

// Whether the user can open the menu: its title shows in a menu bar or in a menu the user can open, or it is a pop-up
// menu of its own (the pane's).
bool MenuReachable(const QMenu& menu, int depth = 0) {
    if (depth > 32) return false;
    bool placed = false;
    for (QObject* holder : menu.menuAction()->associatedObjects()) {
        if (holder == &menu) continue;
        if (qobject_cast<QMenuBar*>(holder) != nullptr) {
            placed = true;
            if (menu.menuAction()->isVisible()) return true;
        } else if (auto* parent = qobject_cast<QMenu*>(holder)) {
            placed = true;
            if (menu.menuAction()->isVisible() && MenuReachable(*parent, depth + 1)) return true;
        }
    }
    return !placed;
}

// The menus and menu bars that show the action.
QList<QWidget*> Holders(const QAction& action) {
    QList<QWidget*> holders;
    for (QObject* holder : action.associatedObjects())
        if (qobject_cast<QMenu*>(holder) != nullptr || qobject_cast<QMenuBar*>(holder) != nullptr)
            holders << static_cast<QWidget*>(holder);
    return holders;
}

class TAccessibleMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit TAccessibleMenuItem(QAction* action) : action_(action) {}

    bool isValid() const override { return !action_.isNull() && Holder() != nullptr; }
    QObject* object() const override { return action_; }
    QWindow* window() const override {
        QWidget* holder = Holder();
        return holder != nullptr ? holder->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Holder()); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return Submenu() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && Submenu() != nullptr ? QAccessible::queryAccessibleInterface(Submenu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && Submenu() != nullptr && child->object() == Submenu() ? 0 : -1;
    }

    QString text(QAccessible::Text t) const override {
        if (action_.isNull() || action_->isSeparator()) return {};
        switch (t) {
        case QAccessible::Name: return CaptionRead(action_->text());
        case QAccessible::Accelerator: {
            const QKeySequence keys =
                action_->shortcut().isEmpty() ? QKeySequence::mnemonic(action_->text()) : action_->shortcut();
            return keys.toString(QKeySequence::NativeText);
        }
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        QWidget* holder = Holder();
        if (holder == nullptr || !holder->isVisible()) return {};
        QRect r;
        if (auto* bar = qobject_cast<QMenuBar*>(holder))
            r = bar->actionGeometry(action_);
        else
            r = static_cast<QMenu*>(holder)->actionGeometry(action_);
        return r.translated(holder->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override {
        return !action_.isNull() && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        QWidget* holder = Holder();
        const bool reachable = Reachable();
        if (!reachable || holder == nullptr || !holder->isVisible()) s.invisible = true;
        if (!reachable || action_.isNull() || action_->isSeparator() || !action_->isEnabled()) s.disabled = true;
        if (action_.isNull()) return s;
        if (auto* bar = qobject_cast<QMenuBar*>(holder)) s.focused = bar->activeAction() == action_;
        if (auto* menu = qobject_cast<QMenu*>(holder)) s.focused = menu->activeAction() == action_;
        if (holder != nullptr && holder->style()->styleHint(QStyle::SH_Menu_MouseTracking)) s.hotTracked = true;
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        s.hasPopup = action_->menu() != nullptr;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // A disabled item the user can reach still offers its action and the keys that run it, as Qt's own item does (a
    // screen reader says "Undo, Ctrl+Z, dimmed"); pressed, it does nothing.
    QStringList actionNames() const override {
        if (!Offered()) return {};
        return {action_->menu() != nullptr ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!Offered() || !action_->isEnabled()) return;
        if (name == pressAction() && action_->menu() == nullptr) {
            action_->trigger();
        } else if (name == showMenuAction() && action_->menu() != nullptr) {
            auto* submenu = action_->menu<QMenu*>();
            if (submenu->isVisible()) {
                submenu->hide();
            } else if (auto* bar = qobject_cast<QMenuBar*>(Holder())) {
                bar->setActiveAction(action_);
            } else if (auto* menu = qobject_cast<QMenu*>(Holder())) {
                menu->setActiveAction(action_);
            }
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name != pressAction() || !Offered() || action_->menu() != nullptr || action_->shortcut().isEmpty())
            return {};
        return {action_->shortcut().toString(QKeySequence::NativeText)};
    }

private:
    // The menu or menu bar the item is read in: the open one when the action shows in several.
    QWidget* Holder() const {
        if (action_.isNull()) return nullptr;
        const QList<QWidget*> holders = Holders(*action_);
        for (QWidget* holder : holders)
            if (holder->isVisible()) return holder;
        return holders.isEmpty() ? nullptr : holders.front();
    }
    // Whether the user can reach the item in one of the menus that show it.
    bool Reachable() const {
        if (action_.isNull() || !action_->isVisible()) return false;
        for (QWidget* holder : Holders(*action_)) {
            if (qobject_cast<QMenuBar*>(holder) != nullptr) return true;
            if (MenuReachable(*static_cast<QMenu*>(holder))) return true;
        }
        return false;
    }
    bool Offered() const { return Reachable() && !action_->isSeparator(); }
    QMenu* Submenu() const { return Reachable() ? action_->menu<QMenu*>() : nullptr; }

    QPointer<QAction> action_;
};

// ---- the application ----

// Its windows that show: a window the program keeps hidden (a dialog between its uses) is not offered, nor are its
// controls. Pop-up menus are reached from their menus, as Qt does.
class TAccessibleApplication : public QAccessibleInterface {
public:
    bool isValid() const override { return QCoreApplication::instance() != nullptr; }
    QObject* object() const override { return QCoreApplication::instance(); }
    QWindow* window() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QObject* window : Windows())
            if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(window);
                read != nullptr && read->rect().contains(x, y))
                return read;
        return nullptr;
    }
    QAccessibleInterface* child(int index) const override {
        const QObjectList windows = Windows();
        return index >= 0 && index < windows.size() ? QAccessible::queryAccessibleInterface(windows[index]) : nullptr;
    }
    int childCount() const override { return int(Windows().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr ? int(Windows().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* focusChild() const override {
        QWindow* focused = QGuiApplication::focusWindow();
        return focused != nullptr ? focused->accessibleRoot() : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QGuiApplication::applicationName() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }

private:
    static QObjectList Windows() {
        QObjectList windows;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (!window->isVisible() || window->type() == Qt::Popup || window->type() == Qt::Desktop) continue;
            if (QAccessibleInterface* root = window->accessibleRoot(); root != nullptr && root->object() != nullptr)
                windows << root->object();
        }
        return windows;
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("QApplication") && object == QCoreApplication::instance())
        return new TAccessibleApplication;
    if (className == QLatin1String("QComboBox")) {
        auto* box = qobject_cast<QComboBox*>(object);
        return box != nullptr ? new TAccessibleComboBox(box) : nullptr;
    }
    // The list that drops down from a combo box, whatever its class (Qt's own is a private one).
    if (auto* view = qobject_cast<QListView*>(object)) {
        QComboBox* box = ListOwner(*view);
        return box != nullptr ? new TAccessibleComboList(view, box) : nullptr;
    }
    // Qt's menus and menu bars ask for an action's interface before they make their own.
    if (className == QLatin1String("QAction")) {
        auto* action = qobject_cast<QAction*>(object);
        return action != nullptr && !Holders(*action).isEmpty() ? new TAccessibleMenuItem(action) : nullptr;
    }
    return nullptr;
}

}  // namespace

void AccessibleInterfacesInstall() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

void SetShown(QWidget& control, bool shown) {
    control.setVisible(shown);
    control.setEnabled(shown);
}

}  // namespace vortel
