#pragma once

// Links the program hands to the system, in tests. LinkCatcher takes them in place of the system's viewers: install it
// with QDesktopServices::setUrlHandler(scheme, &catcher, "open") and unset it afterwards (documents on this machine go
// to the desktop's opener, xdg-open, where there is one: FakeOpener stands in for it). NoLinkOpener makes the system
// fail to open them, as on a machine where no program opens files or web pages.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/platform_utils.h"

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

// While it lives, the program search path holds only an `xdg-open` of its own: a script that notes each link it is
// given (Calls()) and ends with `status`, as xdg-open does (0 shown; 3: no program for that kind of file).
class FakeOpener {
public:
    explicit FakeOpener(int status) {
        const QString script = QDir(dir_.path()).filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(Log()) + "'\nexit " +
                       QByteArray::number(status) + "\n");
            file.close();
        }
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path_ = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir_.path()));
    }
    ~FakeOpener() {
        WaitForOpeners();
        qputenv("PATH", path_);
    }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // The links the opener was given, in order.
    QStringList Calls() const {
        QFile log(Log());
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Waits, with no time limit, for every opener the program started to end; each one's end is handled (by its
    // finished signal) before this returns.
    static void WaitForOpeners() {
        for (QProcess* opener : QCoreApplication::instance()->findChildren<QProcess*>(QLatin1String(vortel::kUrlOpenerName)))
            if (opener->state() != QProcess::NotRunning) opener->waitForFinished(-1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QString Log() const { return QDir(dir_.path()).filePath(QStringLiteral("calls")); }

    QTemporaryDir dir_;
    QByteArray path_;
};
