/*
 * Wraps fsync, rename and unlink so that each returns 0 or an errno. Every call first asks the
 * process-wide hook that tests set, and a nonzero answer is returned without the disk being
 * touched.
 */
#include "platform/disk_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <QFile>

namespace vortel {

namespace {

DiskFaultHook& Hook() {
    // A function-local static, built on its first use, so a call made during another file's static
    // initialization still finds it.
    static DiskFaultHook hook;
    return hook;
}

int Injected(DiskCall call, const QString& path, const QString& to = QString()) {
    return Hook() ? Hook()(call, path, to) : 0;
}

// A flush the file system does not offer for this kind of file is no failure.
int FlushResult(int result) {
    if (result == 0 || errno == EINVAL || errno == ENOTSUP) return 0;
    return errno;
}

}  // namespace

void SetDiskFaultHook(DiskFaultHook hook) { Hook() = std::move(hook); }

int FlushToDisk(int fd, const QString& name) {
    if (const int fault = Injected(DiskCall::Flush, name)) return fault;
    return FlushResult(::fsync(fd));
}

int FlushFolder(const QString& folder) {
    if (const int fault = Injected(DiskCall::Flush, folder)) return fault;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    // FlushResult reads errno before close runs, so close cannot change the error that is
    // reported.
    const int error = FlushResult(::fsync(fd));
    ::close(fd);
    return error;
}

int RenameFile(const QString& from, const QString& to) {
    if (const int fault = Injected(DiskCall::Rename, from, to)) return fault;
    // On POSIX, std::rename replaces an existing `to` in a single step. Both names are encoded
    // with Qt's file-name encoding.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

int RemoveFile(const QString& path) {
    // unlink removes a symbolic link itself and never the file it points to.
    if (const int fault = Injected(DiskCall::Remove, path)) return fault;
    return ::unlink(QFile::encodeName(path).constData()) == 0 ? 0 : errno;
}

}  // namespace vortel
