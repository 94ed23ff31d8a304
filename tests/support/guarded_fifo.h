#pragma once

// A named pipe that cannot hold a test up. A helper thread keeps its other end ready: whenever something opens the
// pipe for reading, the helper opens it for writing and closes it again at once, so that the reader finds the pipe's
// end instead of waiting for a writer for good. Code that wrongly opens the pipe then fails its test rather than
// hanging the suite; Opens() counts the times the pipe was opened for reading.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include <QByteArray>
#include <QFile>
#include <QString>

class GuardedFifo {
public:
    explicit GuardedFifo(const QString& path) : name_(QFile::encodeName(path)) {
        made_ = ::mkfifo(name_.constData(), 0600) == 0;
        if (made_) helper_ = std::thread([this] { Serve(); });
    }
    ~GuardedFifo() {
        if (!made_) return;
        stop_ = true;
        // A reader of its own, so that the helper's open for writing returns whatever it waits for.
        const int reader = ::open(name_.constData(), O_RDONLY | O_NONBLOCK);
        helper_.join();
        if (reader >= 0) ::close(reader);
        ::unlink(name_.constData());
    }
    GuardedFifo(const GuardedFifo&) = delete;
    GuardedFifo& operator=(const GuardedFifo&) = delete;

    bool Made() const { return made_; }
    int Opens() const { return opens_; }

private:
    void Serve() {
        while (!stop_) {
            const int writer = ::open(name_.constData(), O_WRONLY);
            if (writer < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (!stop_) ++opens_;
            ::close(writer);
        }
    }

    QByteArray name_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> opens_{0};
    std::thread helper_;
};
