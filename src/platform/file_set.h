#pragma once

// The files of one save, replaced all together or not at all. Each file is first written complete under a temporary
// name beside its target (by any writer: SaveLines, a picture codec, ...); Commit then renames them onto their
// targets. When a write throws or the set is dropped without Commit, the temporaries are removed and every earlier
// file stays as it was. A failed rename during Commit puts back the files already replaced.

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

    // The temporary name to write `path` to: in the same folder, ending in the target's own name (so a writer that
    // picks its codec by the extension picks the right one). Not created.
    QString Stage(const QString& path);
    // Writes `path` now under its temporary name by calling write(temporaryName); throws what the writer throws.
    void Add(const QString& path, const std::function<void(const QString& temporaryName)>& write);
    void AddBytes(const QString& path, const QByteArray& bytes);
    void AddLines(const QString& path, const QStringList& lines);

    // Replaces every target by its temporary. Throws VortelError (and leaves every target as it was) on failure.
    void Commit();

private:
    struct Entry {
        QString target, temporary;
    };
    void RemoveTemporaries();

    std::vector<Entry> entries_;
};

}  // namespace vortel
