#pragma once

// The files of one save, replaced all together or not at all. Each file is first written complete under a temporary
// name beside its target (by any writer: SaveLines, a picture codec, ...); Commit then renames them onto their
// targets. When a write throws or the set is dropped without Commit, the temporaries are removed and every earlier
// file stays as it was. A failed rename during Commit puts back the files already replaced.
//
// Each file is checked as a single-file save checks it (CheckReplaceable) before it is written: a folder in its place
// or a read-only file stops the save before any file is replaced, where a rename alone would replace the read-only
// file.
//
// A name that is a symbolic link is written through as a single-file save writes it (SaveTarget): the file it leads
// to is staged beside and replaced, the link stays. Errors name the file as the caller gave it, never the temporary.

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace vortel {

class FileSet {
public:
    FileSet() = default;
    ~FileSet();
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Writes `path` now under a temporary name by calling write(temporaryName). The temporary name ends in the
    // target's own name (so a writer that picks its codec by the extension picks the right one). Throws what the
    // writer throws; a VortelError then names `path` where the writer named the temporary. Throws VortelError without
    // writing when `path` may not be replaced (CheckReplaceable).
    void Add(const QString& path, const std::function<void(const QString& temporaryName)>& write);
    void AddBytes(const QString& path, const QByteArray& bytes);
    void AddLines(const QString& path, const QStringList& lines);

    // Replaces every target by its temporary. Throws VortelError (and leaves every target as it was) on failure.
    void Commit();

private:
    struct Entry {
        QString named;      // as the caller gave it
        QString target;     // the file replaced: the end of named's links
        QString temporary;  // beside the target, so that the rename stays on its file system
    };
    void RemoveTemporaries();

    std::vector<Entry> entries_;
};

// Writes `path` by calling write(name): staged in `set` when there is one (name is then its temporary), else as a
// single-file save at `path` itself. For writers that serve both kinds of save.
void WriteThrough(FileSet* set, const QString& path, const std::function<void(const QString& name)>& write);

}  // namespace vortel
