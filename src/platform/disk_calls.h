#pragma once

// The system calls that put the files of a save in place on the disk, and a seam through which tests make them fail.
// Each returns 0 when done, else the errno of its failure.

#include <functional>

#include <QString>

namespace vortel {

// Flushes the open file `fd` (named `name`) to the disk. A file system that cannot flush a file of this kind (EINVAL,
// ENOTSUP) has nothing to flush: that counts as done.
int FlushToDisk(int fd, const QString& name);
// Flushes a folder's entries (the renames and removals made in it) to the disk, as FlushToDisk does. A folder that
// cannot be opened for reading cannot be flushed by its user at all: that counts as done too.
int FlushFolder(const QString& folder);
// Renames `from` to `to`, replacing a file there; removes `path`.
int RenameFile(const QString& from, const QString& to);
int RemoveFile(const QString& path);

// For tests: while a hook is set, each call above asks it first, naming the call and its file (`to` is empty but for
// a rename). An answer other than 0 is the errno the call then fails with, without being made. An empty hook: none.
enum class DiskCall { Flush, Rename, Remove };
using DiskFaultHook = std::function<int(DiskCall call, const QString& path, const QString& to)>;
void SetDiskFaultHook(DiskFaultHook hook);

}  // namespace vortel
