#include "app/about_dialog.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/splash.h"
#include "platform/platform_utils.h"

namespace vortel {

// The README of the source folder the program was built from.
const QString kAboutLink = QUrl::fromLocalFile(QStringLiteral(VORTEL_README)).toString(QUrl::FullyEncoded);

QImage AboutPicture() {
    // The square of the splash picture that holds the vase and its axis, and none of the title.
    const QRect vase(16, 12, 224, 224);
    QImage picture(64, 64, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, 64, 64), SplashPicture(), vase);
    return picture;
}

TAboutDlg::TAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Version Infomation"));
    setObjectName(QStringLiteral("AboutDlg"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(AboutPicture()));
    Image1->setFixedSize(64, 64);

    auto* name = new QLabel(QStringLiteral("VORTEL"), this);
    QFont big = name->font();
    big.setPixelSize(36);
    big.setBold(true);
    name->setFont(big);
    auto* subtitle = new QLabel(QStringLiteral("- Sculpted Prim / Mesh Maker -"), this);

    const QString version = AppVersion();
    Label6 = new QLabel(version.isEmpty() ? QStringLiteral("4.0") : version, this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label5 = new QLabel(QStringLiteral("<a href=\"%1\">Read the README (the copy in this build's source folder)</a>")
                            .arg(kAboutLink.toHtmlEscaped()),
                        this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setToolTip(QUrl(kAboutLink).toLocalFile());
    Label5->setTextFormat(Qt::RichText);
    Label5->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    Label5->setOpenExternalLinks(false);
    connect(Label5, &QLabel::linkActivated, this, [this] { Label5Click(); });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(subtitle);
    text->addWidget(Label6);
    text->addWidget(Label5);
    auto* panel = new QHBoxLayout;
    panel->addWidget(Image1, 0, Qt::AlignTop);
    panel->addSpacing(12);
    panel->addLayout(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addLayout(buttons);
}

void TAboutDlg::Label5Click() { AppURLShow(kAboutLink); }

}  // namespace vortel
