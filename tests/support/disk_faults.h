#pragma once

// Faults injected into the calls that put a save's files on disk (flushes, renames, removals), and a record of them.

#include <cerrno>
#include <functional>
#include <utility>

#include <QString>
#include <QStringList>

#include "platform/disk_calls.h"

// While it lives, every such call is recorded ("flush <path>", "rename <from> <to>", "remove <path>") and then fails
// with the errno `fault` gives it (0: made as usual).
class DiskFaults {
public:
    using Fault = std::function<int(vortel::DiskCall call, const QString& path, const QString& to)>;
    explicit DiskFaults(Fault fault = {}) : fault_(std::move(fault)) {
        vortel::SetDiskFaultHook([this](vortel::DiskCall call, const QString& path, const QString& to) {
            static const char* const names[] = {"flush", "rename", "remove"};
            Calls << QString::fromLatin1(names[int(call)]) + u' ' + path + (to.isEmpty() ? QString() : u' ' + to);
            return fault_ ? fault_(call, path, to) : 0;
        });
    }
    ~DiskFaults() { vortel::SetDiskFaultHook({}); }
    DiskFaults(const DiskFaults&) = delete;
    DiskFaults& operator=(const DiskFaults&) = delete;

    // A fault for every flush of a file whose name ends in `name` (a temporary ends in its target's name), or of the
    // folder `name`.
    static Fault FailingFlush(const QString& name, int error = EIO) {
        return [=](vortel::DiskCall call, const QString& path, const QString&) {
            return call == vortel::DiskCall::Flush && (path.endsWith(u'/' + name) || path.endsWith(u'-' + name) ||
                                                       path == name)
                       ? error
                       : 0;
        };
    }

    // A fault for every removal of a hidden old copy (".~<hex>-old-<name>"), once a save is in place.
    static Fault FailingOldCopyRemoval(int error = EIO) {
        return [=](vortel::DiskCall call, const QString& path, const QString&) {
            const QString name = path.mid(path.lastIndexOf(u'/') + 1);
            return call == vortel::DiskCall::Remove && name.startsWith(".~") && name.contains("-old-") ? error : 0;
        };
    }

    QStringList Calls;

private:
    Fault fault_;
};
