#pragma once

// Takes the links the program hands to the system, in place of the system's viewers: install it with
// QDesktopServices::setUrlHandler(scheme, &catcher, "open") and unset it afterwards.

#include <QList>
#include <QObject>
#include <QUrl>

class LinkCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened.push_back(url); }
};
