#include "app/mirror_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_placement.h"
#include "app/ui_services.h"

namespace vortel {

namespace {

constexpr int kIconSide = 64;

// The picture of a plane button: the three axes in oblique view with the chosen plane shaded. The axes are red x,
// green y and blue z, as on the preview.
QIcon PlaneIcon(int tag) {
    QImage picture(kIconSide, kIconSide, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF o(24, 40);
    // Screen directions of the axes: x to the right, y into the picture (up and right), z up.
    const QPointF axes[3] = {QPointF(34, 0), QPointF(18, -14), QPointF(0, -34)};
    const QColor colours[3] = {QColor(220, 40, 40), QColor(30, 160, 30), QColor(40, 70, 220)};
    // The buttons' planes: 0 XY, 1 YZ, 2 ZX; each spanned by two axes.
    const int spans[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    const QPointF a = axes[spans[tag][0]] * 0.8, b = axes[spans[tag][1]] * 0.8;
    const QPointF plane[4] = {o, o + a, o + a + b, o + b};
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(250, 200, 60, 170));
    p.drawPolygon(plane, 4);
    for (int k = 0; k < 3; ++k) {
        p.setPen(QPen(colours[k], 2.5));
        p.drawLine(o, o + axes[k]);
    }
    return QIcon(QPixmap::fromImage(picture));
}

const char* const kPlaneNames[3] = {"XY plane", "YZ plane", "ZX plane"};

}  // namespace

TMirrorDlg::TMirrorDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("MirrorDlg"));
    setWindowTitle(QStringLiteral("Mirror"));
    Label1 = new QLabel(QStringLiteral("Please choose a symmetry plane."), this);
    auto* row = new QHBoxLayout;
    for (int tag = 0; tag < 3; ++tag) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("Button%1").arg(tag + 1));
        button->setIcon(PlaneIcon(tag));
        button->setIconSize(QSize(kIconSide, kIconSide));
        // Pictures only; the name is for tool tips and screen readers.
        button->setToolTip(QString::fromLatin1(kPlaneNames[tag]));
        button->setAccessibleName(QString::fromLatin1(kPlaneNames[tag]));
        button->setProperty("Tag", tag);
        connect(button, &QPushButton::clicked, this, [this, tag] { Button1Click(tag); });
        row->addWidget(button);
        Buttons[tag] = button;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(row);
}

void TMirrorDlg::Button1Click(int tag) {
    Select_Tag = tag;
    accept();
}

int TMirrorDlg::Execute(const QString& msg, int m) {
    Select_Tag = -1;
    setWindowTitle(msg);
    for (int tag = 0; tag < 3; ++tag) {
        Buttons[tag]->setDefault(tag == m);
        Buttons[tag]->setAutoDefault(tag == m);
    }
    if (m >= 0 && m <= 2)
        Buttons[m]->setFocus();
    else
        setFocus();
    CentreOn(*this, parentWidget());
    ShellUi().Modal(*this);
    return Select_Tag;
}

int TMirrorQuestion::Execute(const QString& caption, int focused) {
    TMirrorDlg dialog(owner_);
    return dialog.Execute(caption, focused);
}

}  // namespace vortel
