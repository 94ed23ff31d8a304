#include "platform/platform_utils.h"

#include <set>

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vortel {

TAlphaColor FMXRGB(uint8_t R, uint8_t G, uint8_t B) {
    return 0xFF000000u | (TAlphaColor(R) << 16) | (TAlphaColor(G) << 8) | TAlphaColor(B);
}

bool FMXssCtrl(Qt::KeyboardModifiers shift) { return shift.testFlag(Qt::ControlModifier); }

namespace {

class KeyStateFilter : public QObject {
public:
    using QObject::QObject;

    bool IsDown(int key) const { return down_.count(key) != 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // A key event reaches the filter once for every object it is offered to: the set absorbs the repeats.
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->isAutoRepeat() || key->key() == 0 || key->key() == Qt::Key_unknown) break;
            if (event->type() == QEvent::KeyPress)
                down_.insert(key->key());
            else
                down_.erase(key->key());
            break;
        }
        case QEvent::ApplicationStateChange:
            if (static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
                down_.clear();
            break;
        case QEvent::FocusOut:
            // Only a window losing the focus: the release of a key held then goes to another program.
            if (watched->isWindowType()) down_.clear();
            break;
        case QEvent::WindowDeactivate:
            down_.clear();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::set<int> down_;
};

QPointer<KeyStateFilter>& KeyFilter() {
    static QPointer<KeyStateFilter> filter;
    return filter;
}

}  // namespace

void FMXKeyStateInstall() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || !KeyFilter().isNull()) return;
    auto* filter = new KeyStateFilter(app);  // owned by the application
    app->installEventFilter(filter);
    KeyFilter() = filter;
}

bool FMXGetKeyState(int key) {
    FMXKeyStateInstall();
    return !KeyFilter().isNull() && KeyFilter()->IsDown(key);
}

void FMXActionShortCut(const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        if (action != nullptr && action->menuRole() == QAction::QuitRole)
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    }
}

QString AppVersionText(const QString& raw) { return raw.endsWith(u'.') ? raw.chopped(1) : raw; }

QString AppVersion() {
#ifdef VORTEL_VERSION
    return AppVersionText(QStringLiteral(VORTEL_VERSION));
#else
    return QString();
#endif
}

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// Runs the desktop's opener for a document, as the platform does, but keeps it to hear how it ended.
bool RunOpener(const QUrl& link, const std::function<void()>& failed) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return false;
    auto* process = new QProcess(QCoreApplication::instance());
    process->setObjectName(QLatin1String(kUrlOpenerName));
    process->setProgram(opener);
    process->setArguments({QString::fromLatin1(link.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // An opener killed (the program ending while it waits for its viewer) tells nothing about the document.
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status == QProcess::NormalExit && code != 0 && failed) failed();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        process->deleteLater();
        if (failed) failed();
    });
    process->start();
    return true;
}
#endif

}  // namespace

bool AppURLShow(const QString& url, std::function<void()> failed) {
    const QUrl link(url, QUrl::StrictMode);
    if (!link.isValid()) return false;
    if (link.isLocalFile()) {
        // Handed to the system, a program would be run rather than shown.
        const QFileInfo file(link.toLocalFile());
        if (!file.isFile() || file.isExecutable()) return false;
    } else if ((link.scheme() != u"http" && link.scheme() != u"https") || link.host().isEmpty()) {
        return false;
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (link.isLocalFile() && RunOpener(link, failed)) return true;
#endif
    return QDesktopServices::openUrl(link);
}

QPointF GetMousePos() { return QPointF(QCursor::pos()); }

}  // namespace vortel
