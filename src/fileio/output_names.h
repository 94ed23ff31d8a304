#pragma once

// The rules every writer names its output files by, and the two routines sculpt maps and textures are written and
// read through. A save runs: FileNameNewClear, OverWriteFilesDlg on the files it writes (named by the rules below:
// FileNamesNewEach, FileNamesNew), the writer (FileNameNew for each file), FileNameNewDlg. Numbers in text files are
// written and read with platform/numbers.h ('.' as the separator).

#include <QString>
#include <QStringList>

#include "platform/bitmap.h"
#include "platform/file_names.h"

namespace vortel {

class FileSet;

// The pending "renamed" lines of the running save, joined by CR LF.
extern QString FileNameNewMsg;

// With FileOverWrite on and the file present, asks the user whether to replace it; true = go on. A file that may not
// be replaced is refused first, without a question (OverWriteCheck).
bool OverWriteDlg(const QString& FileName);
// The same for all the files one save writes (FileNames, as they will be written), after OverWriteCheck(FileNames,
// Chosen): one question that names every one of them that is there, Chosen first ("m-01.tga and 3 more files already
// exist.", a line with their names, "Do you want to replace them?"; for one file the question of OverWriteDlg). No
// file the save does not write is asked about.
bool OverWriteFilesDlg(const QStringList& FileNames, const QString& Chosen = QString());
// Before a save asks anything: throws VortelError when one of the files it writes (FileNames, links followed) cannot
// be put in place: its folder takes no new file (CheckCreatable), or with FileOverWrite on it is there and may not be
// replaced: a read-only file, a folder of that name, or no file at all (a named pipe, a device). With FileOverWrite
// off nothing is replaced (FileNameNew numbers each name that is taken), so only the folders are looked at. Chosen,
// the name the user chose (a file of the save or not, as the Collada export's "m.dae"), is looked at first, so that a
// folder that takes no file is told under that name; when the save does not write it, only its folder is looked at.
// Every name must fit its folder (CheckNameLengths, naming Chosen): the names derived from the chosen one ("-01",
// "-lowest", "_001") are checked with it before anything is asked or written.
void OverWriteCheck(const QStringList& FileNames, const QString& Chosen = QString());
// The name with its extension replaced by Suffix + Ext, unless it already ends in that ("m.dae", "-tx", "" -> "m-tx").
QString FileNameAdd(const QString& FileName, const QString& Suffix, const QString& Ext);
// The extension a file of the kind Ext (".xml") written under FileName takes: the name's own when it is Ext in another
// case ("P.XML" keeps ".XML"), else Ext. Names differ by case here: the file the user picked is the one written.
QString FileNameExtFor(const QString& FileName, const QString& Ext);
// The name with the extension FileNameExtFor gives: "P.XML" stays, "p.txt" and "p" become "p.xml".
QString FileNameWithExt(const QString& FileName, const QString& Ext);
// The name to write to: FileNameWithExt(FileName, Ext); with FileOverWrite off and that file present, the next free
// numbered name ("a_001.tga", "scan_012.png" -> "scan_013.png", "P.XML" -> "P_001.XML"), and a line about it in
// FileNameNewMsg.
QString FileNameNew(const QString& FileName, const QString& Ext);
// FileNameNew for a name without extension: Base is taken whole, so a dot inside it is never cut ("my.model-lowest"
// and ".dae" give "my.model-lowest.dae").
QString FileNameNewBase(const QString& Base, const QString& Ext);
// The names Base + each ending, for the files of one save. With FileOverWrite off and any of them present, Base is
// numbered as FileNameNew numbers a name, to the first number that leaves all of them free, so the files keep one
// common base. Adds no line to FileNameNewMsg: FileNameRenamed does, as each file is written.
QStringList FileNamesNew(const QString& Base, const QStringList& Endings);
// The names FileNameNew gives each of Names (each numbered on its own, as the writers number them), without a line in
// FileNameNewMsg: the files a save will write, for its check and its question.
QStringList FileNamesNewEach(const QStringList& Names);
// Adds the line about a file written under a numbered name to FileNameNewMsg.
void FileNameRenamed(const QString& FileName);
// Empties the pending rename lines and the notes of earlier saves (TakeSaveNotes), as a save road starts.
void FileNameNewClear();
// Shows the pending rename lines and the notes of the saves just made (an old copy left, TakeSaveNotes) in one
// warning box (when there are any) and clears them.
void FileNameNewDlg();

// The name BitmapToFile writes before the numbering rule: a name ending in ".png" or ".tga" in any case as it is, any
// other with ".tga".
QString BitmapFileName(const QString& FileName);
// Writes a PNG (extension ".png" in any case) or else a 32-bit TGA with the author "TESKA PROJECT Ver.3.0", under the
// name FileNameNew gives (BitmapFileName, numbered); FileName receives the name written. Throws VortelError when the
// file cannot be written. With a file set, the picture is written under its temporary name and takes its place when
// the set is committed.
void BitmapToFile(QString& FileName, const Bitmap& Picture, bool WithAlpha, FileSet* set = nullptr);
// Reads any picture file into Picture. 1: decode as a plain picture (every non-TGA file, and TGA files whose author
// is exactly "TESKA PROJECT"); 0: any other TGA file; -1: the file could not be read (Picture is then unchanged), and
// why in `refusal` when given one.
int BitmapFromFile(const QString& FileName, Bitmap& Picture, PictureRefusal* refusal = nullptr);

}  // namespace vortel
