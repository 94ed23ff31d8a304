#pragma once

#include <memory>
#include <string_view>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QFile;
class QFileDevice;

namespace vortel {

class FileSet;

// Text files as line lists. Reading detects a byte-order mark (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE;
// UTF-8 otherwise) and splits at CR LF, LF or a lone CR; a final line break gives no empty last
// line. Throws VortelError when the file cannot be opened or read.
QStringList LoadLines(const QString& path);
// Decode bytes as LoadLines does.
QStringList SplitTextLines(const QByteArray& bytes);

// The largest text file a reader loads whole: far beyond any file the program writes (the OBJ or XML of the largest
// grid is about 10 MB), small enough that a wrong or hostile file cannot exhaust memory.
inline constexpr qint64 kMaxTextFileBytes = qint64(64) << 20;

// The text of a file as UTF-8 bytes, decoded as LoadLines decodes it (the same byte-order marks dropped), for
// readers that walk the lines in place instead of holding a line list. UTF-8 text is not copied. Files larger than
// maxBytes are refused before anything is read; throws VortelError.
QByteArray LoadTextUtf8(const QString& path, qint64 maxBytes = kMaxTextFileBytes);
// The same decoding of bytes in memory.
QByteArray TextToUtf8(QByteArray bytes);

// The lines of UTF-8 text, split as SplitTextLines splits them, as views into the text.
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line);

private:
    std::string_view text_;
    size_t pos_ = 0;
    // The next CR and LF at or after pos_ (npos: none), each searched again only once passed, so that every byte is
    // looked at about once whatever the line ends.
    size_t nextCr_ = 0, nextLf_ = 0;
    bool known_ = false;
};

// UTF-8 bytes as text, a leading byte-order mark kept as the character it is (QString::fromUtf8 drops it), so that
// a piece of a line reads as it does within the line.
QString TextOf(std::string_view utf8);

// The line without the blanks QString::trimmed removes at either end: ASCII white space and the Unicode spaces.
std::string_view TrimSpaces(std::string_view line);

// Writes UTF-8 with a byte-order mark and a line feed after every line, the last included, through
// a temporary file that replaces the target only once complete. Throws VortelError on failure; an
// earlier file of that name is then left intact.
void SaveLines(const QString& path, const QStringList& lines);

// Whole binary files. ReadFileBytes refuses files larger than maxBytes, by the size before reading and, for a file
// that grows or tells no size (as those of /proc), by what it has read; both throw VortelError. Only regular files
// are read (OpenForReading).
QByteArray ReadFileBytes(const QString& path, qint64 maxBytes = qint64(1) << 31);
// The same from a file open for reading (errors name it `path`), from its start (just opened, or only peeked at) to
// its end, however its length changes meanwhile: what the reads gave, never more than maxBytes.
QByteArray ReadFileBytes(QFile& file, const QString& path, qint64 maxBytes);
void SaveBytes(const QString& path, const QByteArray& bytes);

// The text that says why a write or commit failed: Qt's text for the device when it has a real one, else the system's
// own text for `error`, the errno the failing call left ("File too large", "No space left on device", "Permission
// denied"). Never "Unknown error", which is all Qt has for a write cut short.
QString WriteFailure(const QFileDevice& file, int error);

// Opens a file for reading as ReadFileBytes does; throws VortelError when it cannot be opened or is no regular file
// (a folder, a named pipe, a socket, a device): it is opened without waiting and looked at before anything is read,
// so that neither a pipe without a writer nor a device that never ends can hold the program.
void OpenForReading(QFile& file);

// Why a name is no file to read, in the words the user is told: empty for a regular file (or a link to one); else
// that it is gone or that it is not a file (a folder, a named pipe, a socket, a device). Looked up without opening the
// file, which for a named pipe would wait for a writer for good: every road that opens a file the user names asks
// this before it hands the name to a reader.
QString NotAFileReason(const QString& path);

// A binary file written in pieces, as SaveBytes writes it: through a temporary file that replaces
// the target only on Commit, once it is flushed to the disk (a file set of one file). A failed or short write, or a
// failed flush, throws VortelError; an earlier file of that name stays intact, also when the stream is destroyed
// without Commit. A symbolic link is written through to the file it leads to (SaveTarget); errors name `path` as given.
// Writing the temporary of a file set (FileSet::Add), the stream writes that file in place and Commit only flushes
// it: the set puts it in place.
class SaveFileStream {
public:
    explicit SaveFileStream(const QString& path);
    ~SaveFileStream();
    SaveFileStream(const SaveFileStream&) = delete;
    SaveFileStream& operator=(const SaveFileStream&) = delete;

    void Write(const char* data, qsizetype size);
    void Commit();

private:
    static constexpr qint64 kWriteBackStep = qint64(4) << 20;

    // Removes the file written so far and throws VortelError naming path_.
    [[noreturn]] void Stop(const char* what, const QString& reason);

    QString path_;
    std::unique_ptr<FileSet> set_;  // the stream's own set; none when it writes a set's temporary
    std::unique_ptr<QFile> file_;
    qint64 written_ = 0;
    qint64 startedBack_ = 0;
};

}  // namespace vortel
