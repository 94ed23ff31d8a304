#pragma once

// A named pipe that cannot hold a test up. A helper thread keeps its other end ready: whenever something opens the
// pipe for reading, the helper opens it for writing and closes it again at once, so that the reader finds the pipe's
// end instead of waiting for a writer for good. Code that wrongly opens the pipe then fails its test rather than
// hanging the suite; Opens() counts the times the pipe was opened for reading while the helper waited.
// A reader that opens without waiting and looks before it reads may be counted or not, as the helper happens to be
// waiting: for such readers, give the pipe `content` (written at each open), which a reader that waited for a writer
// reads, so that its test tells it from one that refused the pipe.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

#include <QByteArray>
#include <QFile>
#include <QString>

class GuardedFifo {
public:
    explicit GuardedFifo(const QString& path, QByteArray content = {})
        : name_(QFile::encodeName(path)), content_(std::move(content)) {
        made_ = ::mkfifo(name_.constData(), 0600) == 0;
        // The pipe itself, also once its name leads elsewhere (a faulty save that put a file in its place).
        if (made_) pipe_ = ::open(name_.constData(), O_PATH | O_CLOEXEC);
        if (made_) helper_ = std::thread([this] { Serve(); });
    }
    ~GuardedFifo() {
        if (!made_) return;
        stop_ = true;
        // A reader of its own, so that the helper's open for writing returns whatever it waits for.
        const int reader = ::open(Pipe().constData(), O_RDONLY | O_NONBLOCK);
        helper_.join();
        if (reader >= 0) ::close(reader);
        if (pipe_ >= 0) ::close(pipe_);
        struct stat st {};
        if (::lstat(name_.constData(), &st) == 0 && S_ISFIFO(st.st_mode)) ::unlink(name_.constData());
    }
    GuardedFifo(const GuardedFifo&) = delete;
    GuardedFifo& operator=(const GuardedFifo&) = delete;

    bool Made() const { return made_; }
    int Opens() const { return opens_; }

private:
    QByteArray Pipe() const { return pipe_ >= 0 ? "/proc/self/fd/" + QByteArray::number(pipe_) : name_; }

    void Serve() {
        // A reader gone before the content is written gives this thread a write error, not the process a signal.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        while (!stop_) {
            const int writer = ::open(Pipe().constData(), O_WRONLY);
            if (writer < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (!stop_) {
                ++opens_;
                for (qsizetype done = 0; done < content_.size();) {
                    const ssize_t n = ::write(writer, content_.constData() + done, size_t(content_.size() - done));
                    if (n <= 0) break;
                    done += n;
                }
            }
            ::close(writer);
        }
    }

    QByteArray name_;
    QByteArray content_;
    bool made_ = false;
    int pipe_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> opens_{0};
    std::thread helper_;
};
