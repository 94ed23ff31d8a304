#pragma once

// The files of one save, replaced all together or not at all. Each file is first written complete under a temporary
// name beside its target (by any writer: SaveLines, a picture codec, ...) and flushed to the disk; Commit then renames
// them onto their targets and flushes their folders. When a write throws or the set is dropped without Commit, the
// temporaries are removed and every earlier file stays as it was. A failed rename or folder flush during Commit puts
// back the files already replaced. What a failed save cannot remove on its way out (a temporary, an old copy, in a
// folder that lets nothing be removed) stays, and its error names it. A single-file save is a set of one file
// (SaveFileStream), so it keeps these rules.
//
// Temporaries are hidden names beside the targets: ".~<hex>-<name>". While the renames run, each earlier file is kept
// under a second hidden name, ".~<hex>-old-<name>" (a hard link, so nothing is copied), removed once the set is in
// place. When putting back fails too (a file system turning read-only), those old copies stay and the error names them
// with the files that are new. When removing an old copy fails after the set is in place, the save has succeeded: the
// copy stays, and a note says where (TakeSaveNotes). A file replaced keeps its permissions, and its owner and group
// where the system lets the saver give them (the superuser). A crash during the renames can leave a mixed set with
// these hidden files beside it: nothing tidies up at the next start.
//
// Each file is checked as a single-file save checks it (CheckReplaceable) before it is written: a folder in its place,
// a read-only or append-only file, an append-only folder or another user's file in a shared (sticky) folder stops the
// save before any file is replaced, where a rename alone would replace the read-only file, and would fail on the
// others after leaving hidden files behind (in the shared folder, an old copy that only that user may remove).
//
// A name that is a symbolic link is written through as a single-file save writes it (SaveTarget): the file it leads
// to is staged beside and replaced, the link stays. Errors name the file as the caller gave it, never the temporary.

#include <functional>

#include <QByteArray>
#include <QFileDevice>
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

    // A file staged to be written: the temporary name its contents go to, and the permissions it is created with (the
    // earlier file's, so that the contents are never more open than they were).
    struct Staged {
        QString temporary;
        QFileDevice::Permissions permissions;
    };
    // Stages `path` without writing it (the caller writes the temporary: SaveFileStream); the result lives until the
    // next file is staged. Throws VortelError when `path` may not be replaced (CheckReplaceable).
    const Staged& Stage(const QString& path);
    // The file that a writer called by Add is writing now, when `name` is its temporary (else nullptr): a stream writes
    // it in place, instead of staging a temporary of its own.
    static const Staged* Staging(const QString& name);

    // Replaces every target by its temporary and flushes their folders. Throws VortelError on failure, and puts back
    // every target replaced so far; when that fails too, the error says which files are new and where the old copies
    // are kept.
    void Commit();

    // Gives the save up: removes every temporary now. Returns a line for the save's error that names those the system
    // would not remove ("\r\nThe save could not remove the hidden files it made (<reason>); they are left
    // as "<name>", ..."), empty when none is left. Stage, Add and Commit give the set up so when they throw; a set
    // dropped without Commit is given up in silence.
    QString Abandon();

private:
    struct Entry {
        QString named;      // as the caller gave it
        QString target;     // the file replaced: the end of named's links
        Staged staged;      // beside the target, so that the rename stays on its file system
    };

    std::vector<Entry> entries_;
};

// Notes of the commits that succeeded but left something behind (an old copy the system would not remove), one
// sentence each, in order, until taken: a save road shows them when it is done. Any thread.
QStringList TakeSaveNotes();

// Writes `path` by calling write(name): staged in `set` when there is one (name is then its temporary), else as a
// single-file save at `path` itself. For writers that serve both kinds of save.
void WriteThrough(FileSet* set, const QString& path, const std::function<void(const QString& name)>& write);

}  // namespace vortel
