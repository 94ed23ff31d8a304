#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "platform/disk_calls.h"
#include "platform/errors.h"
#include "platform/file_names.h"
#include "platform/file_set.h"

namespace vortel {

namespace {

[[noreturn]] void Fail(const char* what, const QString& path, const QString& reason) {
    throw VortelError(std::string(what) + " \"" + path.toStdString() + "\". " + Sentence(reason).toStdString());
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

QString DecodeText(const QByteArray& bytes) {
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype skip = 0;
    if (auto detected = QStringConverter::encodingForData(bytes)) {
        encoding = *detected;
        // encodingForData only answers when it found a byte-order mark (or UTF-16/32 evidence).
        if (encoding == QStringConverter::Utf8) skip = bytes.startsWith(kUtf8Bom) ? 3 : 0;
    }
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes).sliced(skip));
    if (!text.isEmpty() && text.front() == QChar(0xFEFF)) text.remove(0, 1);
    return text;
}

}  // namespace

QString WriteFailure(const QFileDevice& file, int error) {
    const QString qt = file.error() != QFileDevice::NoError ? file.errorString() : QString();
    if (!qt.isEmpty() && qt != QStringLiteral("Unknown error")) return qt;
    if (error != 0) return QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("The file could not be written in full.");
}

QStringList SplitTextLines(const QByteArray& bytes) {
    const QString text = DecodeText(bytes);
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

QByteArray TextToUtf8(QByteArray bytes) {
    const auto detected = QStringConverter::encodingForData(bytes);
    if (detected && *detected != QStringConverter::Utf8) return DecodeText(bytes).toUtf8();
    if (detected) {
        // DecodeText drops the mark, the decoder one more right after it, and the check after decoding a third.
        qsizetype skip = 3;
        while (skip < 9 && QByteArrayView(bytes).sliced(skip).startsWith(kUtf8Bom)) skip += 3;
        bytes.remove(0, skip);
    }
    return bytes;
}

QByteArray LoadTextUtf8(const QString& path, qint64 maxBytes) { return TextToUtf8(ReadFileBytes(path, maxBytes)); }

QString TextOf(std::string_view utf8) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

bool TextLines::Next(std::string_view& line) {
    const size_t n = text_.size();
    if (pos_ >= n) return false;
    const auto find = [&](char c) {
        const void* at = std::memchr(text_.data() + pos_, c, n - pos_);
        return at ? size_t(static_cast<const char*>(at) - text_.data()) : std::string_view::npos;
    };
    if (!known_ || (nextCr_ < pos_)) nextCr_ = find('\r');
    if (!known_ || (nextLf_ < pos_)) nextLf_ = find('\n');
    known_ = true;
    const size_t end = std::min({nextCr_, nextLf_, n});
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (end < n && text_[end] == '\r' && pos_ < n && text_[pos_] == '\n') ++pos_;
    return true;
}

namespace {

// The length of the white space QChar::isSpace knows that starts at p (0: none).
size_t SpaceAt(const unsigned char* p, size_t avail) {
    if (*p == ' ' || (*p >= '\t' && *p <= '\r')) return 1;
    if (avail >= 2 && p[0] == 0xC2 && (p[1] == 0x85 || p[1] == 0xA0)) return 2;
    if (avail < 3) return 0;
    if (p[0] == 0xE1) return p[1] == 0x9A && p[2] == 0x80 ? 3 : 0;                  // U+1680
    if (p[0] == 0xE3) return p[1] == 0x80 && p[2] == 0x80 ? 3 : 0;                  // U+3000
    if (p[0] != 0xE2) return 0;
    if (p[1] == 0x80) return p[2] <= 0x8A || p[2] == 0xA8 || p[2] == 0xA9 || p[2] == 0xAF ? 3 : 0;  // U+2000..
    return p[1] == 0x81 && p[2] == 0x9F ? 3 : 0;                                     // U+205F
}

}  // namespace

std::string_view TrimSpaces(std::string_view line) {
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    // Most lines start and end with a visible ASCII character.
    const auto visible = [](unsigned char c) { return c > ' ' && c < 0x80; };
    if (line.empty() || (visible(p[0]) && visible(p[line.size() - 1]))) return line;
    size_t begin = 0, end = line.size();
    while (begin < end) {
        const size_t k = SpaceAt(p + begin, end - begin);
        if (k == 0) break;
        begin += k;
    }
    // From the end: a space is one to three bytes long and none of them ends another one's bytes.
    while (end > begin) {
        size_t k = 0;
        for (size_t len = 1; len <= 3 && len <= end - begin && k == 0; ++len)
            if (SpaceAt(p + end - len, len) == len) k = len;
        if (k == 0) break;
        end -= k;
    }
    return line.substr(begin, end - begin);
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

const QString kNotAFile = QStringLiteral("It is not a file.");

void OpenForReading(QFile& file) {
#ifdef Q_OS_UNIX
    // Looked at once open, so that no other file can take the name in between.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) Fail("Cannot open file", file.fileName(), QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        Fail("Cannot open file", file.fileName(), kNotAFile);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return;
    ::close(fd);
#else
    if (file.open(QIODevice::ReadOnly)) return;
#endif
    Fail("Cannot open file", file.fileName(), file.errorString());
}

QString NotAFileReason(const QString& path) {
    const QFileInfo info(path);
    if (info.isFile()) return QString();
    return info.exists() ? kNotAFile : QStringLiteral("It is no longer there: it was moved or deleted.");
}

QByteArray ReadFileBytes(const QString& path, qint64 maxBytes) {
    QFile file(path);
    OpenForReading(file);
    return ReadFileBytes(file, path, maxBytes);
}

QByteArray ReadFileBytes(QFile& file, const QString& path, qint64 maxBytes) {
    const auto tooLarge = [&] { Fail("Cannot read file", path, QStringLiteral("The file is too large.")); };
    // A file's size is known before reading; one that tells none (size 0, as in /proc) is read in steps up to the
    // limit.
    const bool sized = !file.isSequential();
    if (sized && file.size() > maxBytes) tooLarge();
    constexpr qint64 kStep = qint64(1) << 20;
    QByteArray bytes;
    if (sized) bytes.reserve(qsizetype(file.size()) + 1);
    for (;;) {
        const qsizetype old = bytes.size();
        // A file of known size is read at once, then one byte more is asked for to see its end (in the room reserved,
        // so the bytes are never copied); a file that grew is read in steps.
        const qint64 known = sized ? file.size() + 1 - old : 0;
        const qint64 want = std::min<qint64>(maxBytes + 1 - old, known > 0 ? known : kStep);
        bytes.resize(old + qsizetype(want));
        const qint64 got = file.read(bytes.data() + old, want);
        if (got < 0) Fail("Cannot read file", path, file.errorString());
        bytes.resize(old + qsizetype(got));
        if (got == 0) break;
        if (bytes.size() > maxBytes) tooLarge();
    }
    return bytes;
}

SaveFileStream::SaveFileStream(const QString& path) : path_(path) {
    const FileSet::Staged* staged = FileSet::Staging(path);
    if (staged == nullptr) {
        set_ = std::make_unique<FileSet>();
        staged = &set_->Stage(path);
    }
    file_ = std::make_unique<QFile>(staged->temporary);
    // Unbuffered: a buffered short write (disk full) would be lost on closing and the cut file would replace the old
    // one. New only: the name is the save's own.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, staged->permissions))
        Fail("Cannot create file", path_, file_->errorString());
}

SaveFileStream::~SaveFileStream() {
    // A set's temporary not written in full (its own set removes it): it must never be committed.
    if (file_ != nullptr && !set_) {
        file_->close();
        RemoveFile(file_->fileName());
    }
}

void SaveFileStream::Stop(const char* what, const QString& reason) {
    file_.reset();
    // The stream's own set removes the temporary and names it when it cannot; a set that staged it (FileSet::Add) does
    // so when this error reaches it.
    if (set_) Fail(what, path_, Sentence(reason) + set_->Abandon());
    Fail(what, path_, reason);
}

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
        Stop("Cannot write file", WriteFailure(*file_, errno));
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
    // The contents reach the disk before the file takes the old one's place: a rename alone may reach it first.
    if (const int error = FlushToDisk(file_->handle(), file_->fileName()))
        Stop("Cannot write file", QString::fromLocal8Bit(std::strerror(error)));
    file_->close();
    file_.reset();
    if (set_) set_->Commit();
}

void SaveBytes(const QString& path, const QByteArray& bytes) {
    SaveFileStream file(path);
    file.Write(bytes.constData(), bytes.size());
    file.Commit();
}

}  // namespace vortel
