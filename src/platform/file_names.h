#pragma once

#include <QString>
#include <QStringList>

namespace vortel {

// A file name without its extension, and its extension with the dot (empty when it has none); only a dot after
// the last '/' starts an extension.
QString FileNameStripExt(const QString& name);
QString FileNameExtOf(const QString& name);

// The path of `file` as a file in the folder of `fromFile` refers to it ("m-tx.png", "../tex/m-tx.png"). Either name
// may be relative to the working folder: both are made absolute first, so the path never carries the working
// folder's part of the name.
QString FilePathFrom(const QString& fromFile, const QString& file);

// The file a save of `path` replaces. A symbolic link is written through, never replaced: the result is the end of its
// chain of links, also when that file does not exist yet (the save then creates it, as writing to the link would).
// `path` itself when it is no link, or when its links go round in a loop.
QString SaveTarget(const QString& path);

// Throws VortelError when a save of `path` may not put a file at `target` (SaveTarget(path)): its folder does not
// take new files from this user ("Cannot create file "<path>". Its folder cannot be written to."), is not there
// ("... Its folder does not exist."), or is append-only, so that the save could neither rename its new file into place
// nor remove it ("... Its folder is append-only: no file in it can be renamed or removed."). When a link leads out of
// the folder of `path`, the folder it leads into is named: "... It leads into the folder "<folder>", which cannot be
// written to." (or "which does not exist", "which is append-only: ...").
void CheckCreatable(const QString& path, const QString& target);
// Throws VortelError when a save of `path` may not replace `target` (SaveTarget(path)), the file there now: a folder
// stands there, something that is not a file (a named pipe, a socket, a device), the file's permissions deny writing
// it, it is append-only, its folder takes no new file (CheckCreatable: a save writes a new file beside the old one and
// renames it), or its folder has the sticky bit and the file is another user's (only the file's owner, the folder's
// owner and the superuser may replace it there). Every save checks each of its files so before it writes anything
// (and before it asks to replace any), single files and sets alike. The error names `path` as the user knows it, with
// the reason in one sentence: "Cannot create file "<path>". It is read-only.", "... There is a folder of that name.",
// "... It is not a file.", "... It is append-only." or "... It belongs to another user, and its folder lets only the
// file's owner replace it." (for a link out of its folder: "... It leads to a file of another user in the folder
// "<folder>", which lets only the file's owner replace it."). A file whose permissions deny writing to everyone counts
// as not writable for the superuser too, who would pass the system's own check: a save never replaces a file its owner
// has made read-only. A file not there yet is no concern here beyond its folder: creating it tells.
void CheckReplaceable(const QString& path, const QString& target);

// A reason as one sentence of a message: ends in a full stop ("Permission denied" -> "Permission denied.").
QString Sentence(const QString& reason);

// The longest file name (in bytes) the folder takes; 255 where the system does not say.
qsizetype FolderNameMax(const QString& folder);
// Throws VortelError when a name of `names`, the files of one save, is longer than its folder takes. The error names
// `chosen`, the name the user chose (the file itself when empty), and says how long it may be: "Cannot create file
// "<chosen>". Its name is too long for the files this save writes (at most 243 bytes)." ("Its name is too long (at
// most 255 bytes)." when the chosen file itself is the longest).
void CheckNameLengths(const QStringList& names, const QString& chosen = QString());

}  // namespace vortel
