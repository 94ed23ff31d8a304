#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include <QByteArray>
#include <QString>

namespace vortel {

// A text file built in memory and written in one piece: numbers are formatted in place (as FormatFixed and
// FormatInt write them), with no QString or line list on the way. Starts with the UTF-8 byte-order mark when asked.
class TextBuffer {
public:
    explicit TextBuffer(qsizetype expectedBytes, bool byteOrderMark = true);

    TextBuffer& operator<<(std::string_view text) {
        std::memcpy(Room(qsizetype(text.size())), text.data(), text.size());
        size_ += qsizetype(text.size());
        return *this;
    }
    TextBuffer& operator<<(const char* text) { return *this << std::string_view(text); }
    TextBuffer& operator<<(char c) {
        *Room(1) = c;
        ++size_;
        return *this;
    }
    TextBuffer& operator<<(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        return *this << std::string_view(utf8.constData(), size_t(utf8.size()));
    }
    TextBuffer& Fixed(double v, int decimals);
    TextBuffer& Int(int64_t v);

    // The text so far; the buffer stays usable.
    std::string_view View() const { return {bytes_.constData(), size_t(size_)}; }
    // Replaces the file in one write (SaveBytes); throws VortelError, an earlier file then stays intact.
    void Save(const QString& path);

private:
    char* Room(qsizetype n) {
        if (bytes_.size() - size_ < n) Grow(n);
        return bytes_.data() + size_;
    }
    void Grow(qsizetype n);

    QByteArray bytes_;  // its size is the room; size_ bytes of it are written
    qsizetype size_ = 0;
};

// One line of a file as text, written by `write` into a buffer of its own (no mark): the single-line forms that
// callers and tests use, from the same code that writes the whole file.
template <typename Write>
QString LineText(Write write) {
    TextBuffer line(128, false);
    write(line);
    const std::string_view text = line.View();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace vortel
