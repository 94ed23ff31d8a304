// The component tree of the main window: names, captions, places and starting values of its controls.

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/accessible.h"
#include "app/elided_label.h"
#include "app/main_window.h"

namespace vortel {

namespace {

constexpr int kClientW = 1024;
constexpr int kClientH = 710;

// A panel whose children keep the places they are given; some stay at a fixed distance from its right edge.
class TPanel : public QWidget {
public:
    using QWidget::QWidget;

    void AnchorRight(QWidget* child, int designWidth) {
        anchored_.push_back({child, designWidth - child->x()});
    }

protected:
    void resizeEvent(QResizeEvent* /*event*/) override {
        for (const auto& [child, fromRight] : anchored_) child->move(width() - fromRight, child->y());
    }

private:
    std::vector<std::pair<QWidget*, int>> anchored_;
};

// A menu bar whose every menu stays hidden. The keyboard never goes to it: a tap of Alt, which takes a menu bar into
// keyboard mode, would give it the focus with nothing to show, and take the keys from the pane and the other menu bar.
class TQuietMenuBar : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

protected:
    // The menu bar's own filter on its window watches for Alt; this one lets every event pass.
    bool eventFilter(QObject* watched, QEvent* event) override { return QWidget::eventFilter(watched, event); }
};

// The menu bar of the pane. A tap of Alt gives it the keys with File active, which the style draws only while a menu
// is open: the active title is drawn as the open one's is, so that the keyboard's place shows.
class TKeyMenuBar : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

protected:
    void paintEvent(QPaintEvent* event) override {
        QMenuBar::paintEvent(event);
        QAction* active = activeAction();
        if (!hasFocus() || active == nullptr || (active->menu() != nullptr && active->menu()->isVisible())) return;
        QPainter painter(this);
        QStyleOptionMenuItem option;
        initStyleOption(&option, active);
        option.rect = actionGeometry(active);
        option.state |= QStyle::State_Selected | QStyle::State_Sunken | QStyle::State_HasFocus;
        style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, this);
    }
};

template <class W>
W* Place(W* widget, int x, int y, int w = -1, int h = -1) {
    if (w < 0) widget->adjustSize();
    widget->setGeometry(x, y, w < 0 ? widget->width() : w, h < 0 ? widget->height() : h);
    return widget;
}

QLabel* NewLabel(QWidget* parent, const QString& text, int x, int y, const QColor& color = QColor()) {
    auto* label = new QLabel(text, parent);
    if (color.isValid()) label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return Place(label, x, y);
}

QDoubleSpinBox* NewSizeBox(QWidget* parent, int tag, const char* axis, int x, int y) {
    auto* box = new QDoubleSpinBox(parent);
    // What a screen reader reads for the box: the label beside it shows only the axis letter and is not tied to it.
    box->setAccessibleName(QStringLiteral("Object size %1").arg(QLatin1String(axis)));
    box->setDecimals(3);
    box->setRange(0.001, 64);
    box->setSingleStep(0.01);
    box->setValue(1);
    box->setProperty("Tag", tag);
    // The value counts once typing ends (Enter or leaving the box), not at every keystroke.
    box->setKeyboardTracking(false);
    return Place(box, x, y, 100, 22);
}

QToolButton* NewButton(QWidget* parent, const QString& text, int x, int y, int w, int h) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setFocusPolicy(Qt::NoFocus);
    return Place(button, x, y, w, h);
}

// The 18 x 18 picture of the Warp update button: a round arrow.
QIcon UpdateIcon() {
    QImage picture(18, 18, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 90, 200), 2));
    p.drawArc(QRectF(3, 3, 12, 12), 60 * 16, 280 * 16);
    p.setBrush(QColor(30, 90, 200));
    p.setPen(Qt::NoPen);
    const QPointF head[3] = {QPointF(10, 0.5), QPointF(15.5, 3.5), QPointF(10, 7.5)};
    p.drawPolygon(head, 3);
    return QIcon(QPixmap::fromImage(picture));
}

}  // namespace

void TMainFrm::CreateLayout() {
    setWindowTitle(QStringLiteral("VORTEL4"));
    setMinimumSize(kClientW, kClientH);
    resize(kClientW, kClientH);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kClientW / 2, kClientH / 2));

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(4);
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    // ---- left column: the hidden Texture menu, the preview and the object-size panel ----
    Layout1 = new QWidget;
    Layout1->setMinimumWidth(20);
    auto* left = new QVBoxLayout(Layout1);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    MenuBar1 = new TQuietMenuBar(Layout1);
    MenuBar1->setNativeMenuBar(false);
    MenuBar1->setFixedHeight(24);
    MTexture = MenuBar1->addMenu(QStringLiteral("Texture"));
    MTexture->menuAction()->setVisible(false);
    left->addWidget(MenuBar1);
    Viewport3D1 = new TPreviewArea(Layout1);
    Viewport3D1->setObjectName(QStringLiteral("Viewport3D1"));
    Viewport3D1->setMinimumSize(20, 20);
    left->addWidget(Viewport3D1, 1);
    Layout2 = new QWidget(Layout1);
    Layout2->setFixedHeight(123);
    left->addWidget(Layout2);
    SpinBoxX = NewSizeBox(Layout2, 0, "X", 24, 12);
    SpinBoxY = NewSizeBox(Layout2, 1, "Y", 24, 42);
    SpinBoxZ = NewSizeBox(Layout2, 2, "Z", 24, 72);
    Label1 = NewLabel(Layout2, QStringLiteral("X:"), 8, 16, Qt::red);
    Label2 = NewLabel(Layout2, QStringLiteral("Y:"), 8, 46, QColor(0, 128, 0));
    Label3 = NewLabel(Layout2, QStringLiteral("Z:"), 8, 76, Qt::blue);
    CBCubeDisp = Place(new QCheckBox(QStringLiteral("Disp Frame"), Layout2), 6, 99);
    CBPanelDisp = Place(new QCheckBox(QStringLiteral("Disp GLORIN Background"), Layout2), 136, 99);
    SetShown(*CBPanelDisp, false);
    CBPanelDisp->setFocusPolicy(Qt::NoFocus);
    Splitter1->addWidget(Layout1);

    // ---- the rest: menu bar, editing pane with its scroll bars, edit panel ----
    Layout3 = new QWidget;
    Layout3->setObjectName(QStringLiteral("Layout3"));
    Layout3->setMinimumWidth(20);
    // The pane's keys go to it (a click on the pane focuses it); Tab reaches it too.
    Layout3->setFocusPolicy(Qt::StrongFocus);
    Layout3->setAccessibleName(QStringLiteral("Editing pane"));
    auto* right = new QVBoxLayout(Layout3);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    MenuBar2 = new TKeyMenuBar(Layout3);
    MenuBar2->setNativeMenuBar(false);
    MenuBar2->setFixedHeight(24);
    // The '&' marks the letter that opens a menu with Alt (Alt+F for File); the caption shows as before, that letter
    // underlined.
    MFile = MenuBar2->addMenu(QStringLiteral("&File"));
    MEdit = MenuBar2->addMenu(QStringLiteral("&Edit"));
    MShape = MenuBar2->addMenu(QStringLiteral("&Shape"));
    MView = MenuBar2->addMenu(QStringLiteral("&View"));
    MSides = MenuBar2->addMenu(QStringLiteral("Sides"));
    MSection = MenuBar2->addMenu(QStringLiteral("Section"));
    MTools = MenuBar2->addMenu(QStringLiteral("Tools"));
    MBitmap = MenuBar2->addMenu(QStringLiteral("Bitmap"));
    MHelp = MenuBar2->addMenu(QStringLiteral("&Help"));
    for (QMenu* hidden : {MSides, MSection, MTools, MBitmap}) hidden->menuAction()->setVisible(false);
    right->addWidget(MenuBar2);

    auto* paneArea = new QWidget(Layout3);
    auto* grid = new QGridLayout(paneArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    Image1 = new TPaneWidget(paneArea);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(1, 1);
    Image1->SetPicture(&PaneImage.Picture);
    PaneImage.Repaint = [this] { Image1->update(); };
    ScrollBarW1 = new QScrollBar(Qt::Horizontal, paneArea);
    ScrollBarW1->setFixedHeight(18);
    ScrollBarH1 = new QScrollBar(Qt::Vertical, paneArea);
    ScrollBarH1->setFixedWidth(18);
    for (QScrollBar* bar : {ScrollBarW1, ScrollBarH1}) {
        bar->setRange(0, 100);
        bar->setSingleStep(0);
        bar->setFocusPolicy(Qt::NoFocus);
    }
    grid->addWidget(Image1, 0, 0);
    grid->addWidget(ScrollBarH1, 0, 1);
    grid->addWidget(ScrollBarW1, 1, 0);
    right->addWidget(paneArea, 1);

    auto* panel = new TPanel(Layout3);
    Layout4 = panel;
    Layout4->setFixedHeight(104);
    LbELv = NewLabel(Layout4, QStringLiteral("Edit Level"), 8, 8);
    CbEv = Place(new QComboBox(Layout4), 8, 24, 73, 22);
    CbEv->addItems({QStringLiteral("Near"), QStringLiteral("Middle"), QStringLiteral("Far")});
    CbEv->setCurrentIndex(0);
    LbRgMode = NewLabel(Layout4, QStringLiteral("Edit Mode"), 96, 8);
    CbRgMode = Place(new QComboBox(Layout4), 96, 24, 73, 22);
    CbRgMode->addItems({QStringLiteral("Normal"), QStringLiteral("Warp")});
    CbRgMode->setCurrentIndex(-1);
    CbEv->setAccessibleName(LbELv->text());
    CbRgMode->setAccessibleName(LbRgMode->text());
    // The labels name their boxes to a screen reader (the labelled-by relation), as a form's labels do.
    LbELv->setBuddy(CbEv);
    LbRgMode->setBuddy(CbRgMode);
    SbRgModeUpdate = NewButton(Layout4, QString(), 176, 24, 25, 22);
    SbRgModeUpdate->setIcon(UpdateIcon());
    SbRgModeUpdate->setIconSize(QSize(18, 18));
    SbRgModeUpdate->setAccessibleName(QStringLiteral("Update"));
    spBtnGDn = NewButton(Layout4, QStringLiteral("<"), 224, 24, 22, 22);
    spBtnGLk = NewButton(Layout4, QStringLiteral("80"), 248, 24, 22, 22);
    spBtnGLk->setCheckable(true);
    spBtnGUp = NewButton(Layout4, QStringLiteral(">"), 272, 24, 22, 22);
    for (QToolButton* b : {spBtnGDn, spBtnGLk, spBtnGUp}) SetShown(*b, false);
    SBXY = new QLabel(QStringLiteral("---,---"), Layout4);
    {
        // Wide enough for the longest read-out (a sign and four digits on each axis, far outside the sculpt); it
        // grows to the left, keeping its right edge where the design puts it.
        const int w = std::max(48, SBXY->fontMetrics().horizontalAdvance(QStringLiteral("-0000,-0000")) + 6);
        Place(SBXY, 619 + 48 - w, 28, w, 20);
    }
    SBXY->setAlignment(Qt::AlignCenter);
    panel->AnchorRight(SBXY, 679);
    CBisSurface = Place(new QCheckBox(QStringLiteral("Disp Only Surface"), Layout4), 8, 80);
    CBisDispGlorinLine = Place(new QCheckBox(QStringLiteral("Disp Edit Lines"), Layout4), 8, 56);
    for (QCheckBox* box : {CBisSurface, CBisDispGlorinLine}) {
        box->setFocusPolicy(Qt::NoFocus);
        SetShown(*box, false);
    }
    right->addWidget(Layout4);
    Splitter1->addWidget(Layout3);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({341, kClientW - 341 - 4});

    // ---- status bar ----
    QStatusBar* StatusBar1 = statusBar();
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setFixedHeight(22);
    auto* labels = new QWidget(StatusBar1);
    labels->setFixedSize(518 + 160, 20);
    // A file's name may be longer than its label: it shows cut with "…".
    StatusbarLabel0 = Place(new TElidedLabel(labels), 8, 0, 160, 20);
    StatusbarLabel1 = Place(new TElidedLabel(labels), 178, 0, 160, 20);
    StatusbarLabel2 = Place(new TElidedLabel(labels), 348, 0, 160, 20);
    StatusbarLabel3 = Place(new TElidedLabel(labels), 518, 0, 160, 20);
    StatusBar1->addWidget(labels);

    // The keyboard reaches every control, round and back: Tab and Shift+Tab go through the size boxes, Disp Frame, the
    // pane, Edit Level, Edit Mode and, while it shows, the Warp update button. The panel's controls take the focus from
    // the keyboard only: a click on one leaves the keys with the pane, as the edits expect.
    for (QWidget* control : std::initializer_list<QWidget*>{CBCubeDisp, CbEv, CbRgMode, SbRgModeUpdate})
        control->setFocusPolicy(Qt::TabFocus);
    QWidget* const chain[] = {SpinBoxX, SpinBoxY, SpinBoxZ, CBCubeDisp, Layout3, CbEv, CbRgMode, SbRgModeUpdate};
    for (size_t k = 0; k + 1 < std::size(chain); ++k) setTabOrder(chain[k], chain[k + 1]);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
}

}  // namespace vortel
