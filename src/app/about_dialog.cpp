/*
 * Builds the version dialog and finds the README its link opens. ReadmeFolders gives the places to
 * search, ReadmeFind takes the first README.md that is a file there, and the two text helpers word
 * the messages for a README that cannot be shown or was not found. The dialog's Folders list feeds
 * both the link set at construction and each click, which searches again, resets the link's target
 * and tooltip, and then hands the file to the system's opener.
 */
#include "app/about_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/guard.h"
#include "app/splash.h"
#include "platform/platform_utils.h"
#include "platform/ui_services.h"

namespace vortel {

QStringList ReadmeFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    QStringList folders;
    const QString above = QDir(program).filePath(QStringLiteral(".."));
    for (const QString& folder : {program, above, QStringLiteral(VORTEL_SOURCE_DIR)}) {
        // Cleaned absolute paths let the same folder reached two ways, such as the program folder
        // and the source folder when a build runs from there, compare equal, so it is searched
        // once and the first position is kept.
        const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
        if (!folders.contains(clean)) folders << clean;
    }
    return folders;
}

QString ReadmeFind(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QFileInfo readme(QDir(folder).filePath(QStringLiteral("README.md")));
        if (readme.isFile()) return readme.absoluteFilePath();
    }
    return QString();
}

QString ReadmeNotShownText(const QString& readme) {
    return QStringLiteral("The README could not be opened with a program of this system. It is the file \"%1\".")
        .arg(QDir::toNativeSeparators(readme));
}

QString ReadmeNotFoundText(const QStringList& folders) {
    QStringList places;
    for (const QString& folder : folders)
        places << u'"' + QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("README.md"))) + u'"';
    // With places a, b and c, c is taken off as the last, and the rest are joined as "a, b and c";
    // with one place the list is just "a", and with none it is empty.
    QString list = places.isEmpty() ? QString() : places.takeLast();
    if (!places.isEmpty()) list = places.join(QStringLiteral(", ")) + QStringLiteral(" and ") + list;
    return QStringLiteral("The README was not found. It was looked for as %1.").arg(list);
}

QImage AboutPicture() {
    // The square of the splash picture that holds the vase and its axis, and none of the title.
    const QRect vase(16, 12, 224, 224);
    // The 224-pixel square is drawn scaled to fill all 64 x 64 pixels, about 3.5 source pixels to
    // one, smoothed by the render hint.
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
    // An empty version string falls back to "4.0", so the label is never blank.
    Label6 = new QLabel(version.isEmpty() ? QStringLiteral("4.0") : version, this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setTextFormat(Qt::RichText);
    Label5->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    Label5->setOpenExternalLinks(false);
    // Folders already holds ReadmeFolders() here, as member initializers run before the
    // constructor body; a list set later takes effect on the next click.
    LinkSet(ReadmeFind(Folders));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    // The link takes the keys from Tab only: a click on it leaves them where they were, and after the link was used
    // they are OK's, so that Enter closes the dialog rather than opening the README again.
    Label5->setFocusPolicy(Qt::TabFocus);
    // Focus moves to OK only after the click handler has run, so the next Enter accepts the
    // dialog.
    connect(Label5, &QLabel::linkActivated, this, [this, ok] {
        Guarded([this] { Label5Click(); });
        ok->setFocus(Qt::OtherFocusReason);
    });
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

void TAboutDlg::LinkSet(const QString& readme) {
    // A missing README still gets a link ("#readme") so a click can search again; the file URL is
    // fully encoded, then escaped for the HTML attribute.
    const QString target =
        readme.isEmpty() ? QStringLiteral("#readme") : QUrl::fromLocalFile(readme).toString(QUrl::FullyEncoded);
    Label5->setText(QStringLiteral("<a href=\"%1\">Read the README</a>").arg(target.toHtmlEscaped()));
    Label5->setToolTip(readme.isEmpty() ? ReadmeNotFoundText(Folders) : QDir::toNativeSeparators(readme));
}

void TAboutDlg::Label5Click() {
    // Looked for again: the README may have come or gone since the dialog was made.
    const QString readme = ReadmeFind(Folders);
    LinkSet(readme);
    if (readme.isEmpty()) {
        Ui().Message(ReadmeNotFoundText(Folders), TMsgKind::Warning);
        return;
    }
    // The system's opener may say only once it has ended that no program shows the file.
    const auto notShown = [readme] { Guarded([&] { Ui().Message(ReadmeNotShownText(readme)); }); };
    if (!AppURLShow(QUrl::fromLocalFile(readme).toString(QUrl::FullyEncoded), notShown)) notShown();
}

}  // namespace vortel
