#pragma once

// Links the program hands to the system, in tests. LinkCatcher takes them in place of the system's viewers: install it
// with QDesktopServices::setUrlHandler(scheme, &catcher, "open") and unset it afterwards. NoLinkOpener makes the
// system fail to open them, as on a machine where no program opens files or web pages.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

class LinkCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.push_back(url); }
};

// While it lives the program search path leads to an empty folder and no browser is named, so the system finds no
// launcher and QDesktopServices::openUrl fails for a link without a handler. Links with a handler still reach it.
class NoLinkOpener {
public:
    NoLinkOpener() {
        for (Kept& k : kept_) {
            k.set = qEnvironmentVariableIsSet(k.name);
            k.value = qgetenv(k.name);
            qunsetenv(k.name);
        }
        qputenv("PATH", empty_.path().toLocal8Bit());
    }
    ~NoLinkOpener() {
        for (const Kept& k : kept_) {
            if (k.set)
                qputenv(k.name, k.value);
            else
                qunsetenv(k.name);
        }
    }
    NoLinkOpener(const NoLinkOpener&) = delete;
    NoLinkOpener& operator=(const NoLinkOpener&) = delete;

private:
    struct Kept {
        const char* name;
        bool set = false;
        QByteArray value;
    };
    Kept kept_[3] = {{"PATH", false, {}}, {"BROWSER", false, {}}, {"DEFAULT_BROWSER", false, {}}};
    QTemporaryDir empty_;
};
