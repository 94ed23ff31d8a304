#pragma once

#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QFile;
class QFileDevice;
class QSaveFile;

// Text files as line lists. Reading detects a byte-order mark (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE;
// UTF-8 otherwise) and splits at CR LF, LF or a lone CR; a final line break gives no empty last
// line. Throws VortelError when the file cannot be opened or read.
QStringList LoadLines(const QString& path);
// Decode bytes as LoadLines does.
QStringList SplitTextLines(const QByteArray& bytes);

// Writes UTF-8 with a byte-order mark and a line feed after every line, the last included, through
// a temporary file that replaces the target only once complete. Throws VortelError on failure; an
// earlier file of that name is then left intact.
void SaveLines(const QString& path, const QStringList& lines);

// Whole binary files. ReadFileBytes refuses files larger than maxBytes; both throw VortelError.
QByteArray ReadFileBytes(const QString& path, qint64 maxBytes = qint64(1) << 31);
void SaveBytes(const QString& path, const QByteArray& bytes);

// The text that says why a write or commit failed: Qt's text for the device when it has a real one, else the system's
// own text for `error`, the errno the failing call left ("File too large", "No space left on device", "Permission
// denied"). Never "Unknown error", which is all Qt has for a write cut short.
QString WriteFailure(const QFileDevice& file, int error);

// Opens a file for reading as ReadFileBytes does; throws VortelError when it cannot be opened.
void OpenForReading(QFile& file);

// A binary file written in pieces, as SaveBytes writes it: through a temporary file that replaces
// the target only on Commit. A failed or short write throws VortelError; an earlier file of that
// name stays intact, also when the stream is destroyed without Commit.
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

    QString path_;
    std::unique_ptr<QSaveFile> file_;
    qint64 written_ = 0;
    qint64 startedBack_ = 0;
};
