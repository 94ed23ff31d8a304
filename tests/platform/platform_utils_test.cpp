#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QUrl>

#include "platform/platform_utils.h"
#include "platform/textfile.h"
#include "support/link_catcher.h"

using namespace vortel;

TEST(PlatformUtils, FMXRGBIsOpaqueRedGreenBlue) {
    EXPECT_EQ(FMXRGB(1, 2, 3), 0xFF010203u);
    EXPECT_EQ(FMXRGB(255, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(FMXRGB(0, 0, 0), 0xFF000000u);
}

TEST(PlatformUtils, CommandKeyIsQtControlModifierOnly) {
    EXPECT_TRUE(FMXssCtrl(Qt::ControlModifier));
    EXPECT_TRUE(FMXssCtrl(Qt::ControlModifier | Qt::ShiftModifier));
    // On a Mac the Control key arrives as Meta: it is not the Command key.
    EXPECT_FALSE(FMXssCtrl(Qt::MetaModifier));
    EXPECT_FALSE(FMXssCtrl(Qt::ShiftModifier | Qt::AltModifier));
}

namespace {

void SendKey(QEvent::Type type, int key, bool autoRepeat = false) {
    QObject target;
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(&target, &event);
}

}  // namespace

TEST(PlatformUtils, KeyStateFollowsPressAndReleaseIgnoringAutoRepeat) {
    FMXKeyStateInstall();
    EXPECT_FALSE(FMXGetKeyState(kFMXKeySpace));
    SendKey(QEvent::KeyPress, Qt::Key_Space);
    SendKey(QEvent::KeyPress, Qt::Key_Space);  // the same press offered to a parent object
    EXPECT_TRUE(FMXGetKeyState(kFMXKeySpace));
    EXPECT_FALSE(FMXGetKeyState(Qt::Key_A));
    SendKey(QEvent::KeyRelease, Qt::Key_Space, true);  // auto-repeat release: the key is still held
    EXPECT_TRUE(FMXGetKeyState(kFMXKeySpace));
    SendKey(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(FMXGetKeyState(kFMXKeySpace));
}

TEST(PlatformUtils, KeyStateForgetsKeysWhenTheApplicationLosesFocus) {
    FMXKeyStateInstall();
    SendKey(QEvent::KeyPress, Qt::Key_Space);
    ASSERT_TRUE(FMXGetKeyState(kFMXKeySpace));
    // The release goes to another program: the key must not stay down here.
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &inactive);
    EXPECT_FALSE(FMXGetKeyState(kFMXKeySpace));

    SendKey(QEvent::KeyPress, Qt::Key_Space);
    QObject target;
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&target, &deactivate);
    EXPECT_FALSE(FMXGetKeyState(kFMXKeySpace));
}

TEST(PlatformUtils, ExitGetsCtrlQAndOtherShortcutsKeepCtrl) {
    struct Case {
        const char* declared;
        QAction::MenuRole role;
        const char* want;
    } cases[] = {
        {"Ctrl+X", QAction::QuitRole, "Ctrl+Q"},  // the exit action, whatever it declared
        {"", QAction::QuitRole, "Ctrl+Q"},
        {"Ctrl+S", QAction::NoRole, "Ctrl+S"},
        {"Shift+Ctrl+Z", QAction::NoRole, "Ctrl+Shift+Z"},
        {"Ctrl+Alt+S", QAction::NoRole, "Ctrl+Alt+S"},
        {"Ctrl+X", QAction::NoRole, "Ctrl+X"},
        {"Alt+X", QAction::NoRole, "Alt+X"},
        {"", QAction::NoRole, ""},
    };
    std::vector<std::unique_ptr<QAction>> owned;
    QList<QAction*> actions;
    for (const Case& c : cases) {
        owned.push_back(std::make_unique<QAction>());
        owned.back()->setShortcut(QKeySequence(QString::fromLatin1(c.declared), QKeySequence::PortableText));
        owned.back()->setMenuRole(c.role);
        actions.push_back(owned.back().get());
    }
    actions.push_back(nullptr);  // a gap in the list is skipped
    FMXActionShortCut(actions);
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(owned[k]->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(cases[k].want))
            << cases[k].declared;
}

TEST(PlatformUtils, VersionLosesOneTrailingDot) {
    EXPECT_EQ(AppVersionText("1.2.3."), "1.2.3");
    EXPECT_EQ(AppVersionText("1.2.3.."), "1.2.3.");
    EXPECT_EQ(AppVersionText("1.2"), "1.2");
    EXPECT_EQ(AppVersionText(""), "");
    EXPECT_EQ(AppVersion(), QStringLiteral(VORTEL_VERSION));
}

TEST(PlatformUtils, URLShowOpensWebLinksAndLocalDocumentsOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString document = QDir(dir.path()).filePath(QStringLiteral("read me.md"));
    const QString program = QDir(dir.path()).filePath(QStringLiteral("run.sh"));
    for (const QString& file : {document, program}) SaveBytes(file, QByteArray("text\n"));
    QFile(program).setPermissions(QFile(program).permissions() | QFile::ExeOwner);
    const auto link = [](const QString& file) { return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded); };

    LinkCatcher catcher;
    for (const char* scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    const FakeOpener opener(0);
    // The system takes these (a document goes to the desktop's opener)...
    EXPECT_TRUE(AppURLShow("https://example.org/vortel"));
    EXPECT_TRUE(AppURLShow("http://example.org"));
    EXPECT_TRUE(AppURLShow(link(document)));
    FakeOpener::WaitForOpeners();
    EXPECT_EQ(opener.Calls(), QStringList{link(document)});
    // ...and never sees these: a program would be run, not shown; a folder or a file that is not there is no document.
    for (const QString& refused : {link(program), link(dir.path()), link(QDir(dir.path()).filePath("gone.md")),
                                   QStringLiteral("ftp://example.org/x"), QStringLiteral("not a link"), QString()})
        EXPECT_FALSE(AppURLShow(refused)) << refused.toStdString();
    for (const char* scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl("https://example.org/vortel"), QUrl("http://example.org")}));

    // Where no program opens documents, the link is not shown, and the caller learns it.
    const NoLinkOpener none;
    EXPECT_FALSE(AppURLShow(link(document)));
}

// The desktop's opener is started at once but tells only when it ends that no program shows the document (xdg-open
// ends with status 3): the caller then hears of it, once (the platform reported success as soon as the opener started,
// and the link failed silently). An opener that shows it says nothing.
TEST(PlatformUtils, URLShowTellsWhenTheOpenerFindsNoProgram) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString document = QDir(dir.path()).filePath(QStringLiteral("README.md"));
    SaveBytes(document, QByteArray("# VORTEL4\n"));
    const QString link = QUrl::fromLocalFile(document).toString(QUrl::FullyEncoded);
    for (const int status : {3, 0}) {
        SCOPED_TRACE(status);
        const FakeOpener opener(status);
        int failed = 0;
        EXPECT_TRUE(AppURLShow(link, [&failed] { ++failed; }));
        FakeOpener::WaitForOpeners();
        EXPECT_EQ(opener.Calls(), QStringList{link});
        EXPECT_EQ(failed, status == 0 ? 0 : 1);
    }
}

TEST(PlatformUtils, MousePositionIsTheCursorPosition) {
    QCursor::setPos(100, 50);
    EXPECT_EQ(GetMousePos(), QPointF(100, 50));
}
