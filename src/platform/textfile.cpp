#include "platform/textfile.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "platform/errors.h"

namespace {

[[noreturn]] void Fail(const char* what, const QString& path, const QString& reason) {
    throw VortelError(std::string(what) + " \"" + path.toStdString() + "\". " + reason.toStdString());
}

}  // namespace

QString WriteFailure(const QFileDevice& file, int error) {
    const QString qt = file.error() != QFileDevice::NoError ? file.errorString() : QString();
    if (!qt.isEmpty() && qt != QStringLiteral("Unknown error")) return qt;
    if (error != 0) return QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("The file could not be written in full.");
}

QStringList SplitTextLines(const QByteArray& bytes) {
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype skip = 0;
    if (auto detected = QStringConverter::encodingForData(bytes)) {
        encoding = *detected;
        // encodingForData only answers when it found a byte-order mark (or UTF-16/32 evidence).
        static const QByteArray utf8Bom("\xEF\xBB\xBF", 3);
        if (encoding == QStringConverter::Utf8) skip = bytes.startsWith(utf8Bom) ? 3 : 0;
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes).sliced(skip));
    if (!text.isEmpty() && text.front() == QChar(0xFEFF)) text.remove(0, 1);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QStringList LoadLines(const QString& path) { return SplitTextLines(ReadFileBytes(path)); }

void SaveLines(const QString& path, const QStringList& lines) {
    QByteArray bytes("\xEF\xBB\xBF", 3);
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    SaveBytes(path, bytes);
}

void OpenForReading(QFile& file) {
    if (!file.open(QIODevice::ReadOnly)) Fail("Cannot open file", file.fileName(), file.errorString());
}

QByteArray ReadFileBytes(const QString& path, qint64 maxBytes) {
    QFile file(path);
    OpenForReading(file);
    if (file.size() > maxBytes) Fail("Cannot read file", path, QStringLiteral("The file is too large."));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) Fail("Cannot read file", path, file.errorString());
    return bytes;
}

SaveFileStream::SaveFileStream(const QString& path) : path_(path), file_(std::make_unique<QSaveFile>(path)) {
    // Unbuffered: a buffered short write (disk full) is lost on commit and the cut file would replace the old one.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        Fail("Cannot create file", path_, file_->errorString());
}

SaveFileStream::~SaveFileStream() = default;

void SaveFileStream::Write(const char* data, qsizetype size) {
    qsizetype done = 0;
    while (done < size) {
        errno = 0;
        const qint64 n = file_->write(data + done, size - done);
        // A write cut short (by the file-size limit or a full disk) returns a short count and sets no error: the next
        // call for the rest meets the failure itself and so tells why.
        if (n > 0) {
            done += qsizetype(n);
            continue;
        }
        const QString reason = WriteFailure(*file_, errno);
        file_->cancelWriting();
        Fail("Cannot write file", path_, reason);
    }
#ifdef __linux__
    // Start writing large files back to disk while more is produced, so that the flush on commit
    // finds little left to do.
    written_ += size;
    if (written_ - startedBack_ >= kWriteBackStep) {
        sync_file_range(file_->handle(), startedBack_, written_ - startedBack_, SYNC_FILE_RANGE_WRITE);
        startedBack_ = written_;
    }
#endif
}

void SaveFileStream::Commit() {
    errno = 0;
    if (!file_->commit()) Fail("Cannot write file", path_, WriteFailure(*file_, errno));
}

void SaveBytes(const QString& path, const QByteArray& bytes) {
    SaveFileStream file(path);
    file.Write(bytes.constData(), bytes.size());
    file.Commit();
}
