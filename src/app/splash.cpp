#include "app/splash.h"

#include <cmath>

#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace vortel {

namespace {

constexpr int kSplashW = 512;
constexpr int kSplashH = 256;

// Radius of the vase drawn on the splash at height t (0 at the foot, 1 at the lip).
double VaseRadius(double t) { return 0.55 + 0.35 * std::sin(t * 5.2 + 0.4) - 0.25 * t; }

}  // namespace

TSplashTitle SplashTitle() {
    // The room right of the vase; the font is the largest up to 56 pixels whose title fits it, since letters are as
    // wide as the system's font makes them.
    const QRectF room(232, 70, kSplashW - 232 - 12, 70);
    TSplashTitle title{QFont(QStringLiteral("DejaVu Sans"), 1, QFont::Bold), room};
    for (int pixels = 56; pixels > 8; --pixels) {
        title.Font.setPixelSize(pixels);
        if (QFontMetricsF(title.Font).horizontalAdvance(kSplashTitle) <= room.width()) break;
    }
    return title;
}

QImage SplashPicture() {
    QImage picture(kSplashW, kSplashH, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kSplashH);
    sky.setColorAt(0, QColor(28, 40, 72));
    sky.setColorAt(1, QColor(8, 12, 24));
    p.fillRect(picture.rect(), sky);

    // A lathed vase: its profile on both sides of the axis and the rings of the grid between them.
    const double cx = 128, top = 36, bottom = 220, scale = 62;
    QPainterPath outline;
    constexpr int kSteps = 48;
    for (int k = 0; k <= kSteps; ++k) {
        const double t = double(k) / kSteps;
        const QPointF pt(cx + scale * VaseRadius(t), bottom - t * (bottom - top));
        k == 0 ? outline.moveTo(pt) : outline.lineTo(pt);
    }
    for (int k = kSteps; k >= 0; --k) {
        const double t = double(k) / kSteps;
        outline.lineTo(cx - scale * VaseRadius(t), bottom - t * (bottom - top));
    }
    outline.closeSubpath();
    QLinearGradient body(cx - scale, 0, cx + scale, 0);
    body.setColorAt(0, QColor(60, 90, 160));
    body.setColorAt(0.45, QColor(170, 200, 255));
    body.setColorAt(1, QColor(40, 60, 120));
    p.fillPath(outline, body);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    for (int k = 0; k <= 12; ++k) {
        const double t = double(k) / 12;
        const double r = scale * VaseRadius(t), y = bottom - t * (bottom - top);
        p.drawEllipse(QPointF(cx, y), r, r * 0.18);
    }
    p.setPen(QPen(QColor(255, 220, 120), 2));
    p.drawLine(QPointF(cx, top - 16), QPointF(cx, bottom + 16));

    const TSplashTitle title = SplashTitle();
    p.setFont(title.Font);
    p.setPen(QColor(235, 240, 255));
    p.drawText(title.Box, Qt::AlignLeft | Qt::AlignVCenter, kSplashTitle);
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(16);
    p.setFont(sub);
    p.setPen(QColor(170, 185, 220));
    p.drawText(QRectF(244, 140, 260, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("- Sculpted Prim / Mesh Maker -"));
    return picture;
}

TSplashFrm::TSplashFrm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setFixedSize(kSplashW, kSplashH);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, kSplashW, kSplashH);
    Image1->setPixmap(QPixmap::fromImage(SplashPicture()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kSplashW / 2, kSplashH / 2));
}

void TSplashFrm::ShowPainted() {
    show();
    // The window system maps a new window after a round trip or two; a window drawn before that shows nothing (and a
    // pause that follows would leave it black). A window system that never maps it does not hold the start for long.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() != nullptr && !windowHandle()->isExposed() && waited.elapsed() < 1000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    repaint();
    QGuiApplication::sync();
}

}  // namespace vortel
