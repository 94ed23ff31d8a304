#include "platform/text_buffer.h"

#include <algorithm>
#include <charconv>

#include "platform/numbers.h"
#include "platform/textfile.h"

namespace vortel {

TextBuffer::TextBuffer(qsizetype expectedBytes, bool byteOrderMark) {
    bytes_.resize(std::max<qsizetype>(expectedBytes, 64));  // Qt leaves the new bytes as they are: no filling
    if (byteOrderMark) *this << std::string_view("\xEF\xBB\xBF");
}

void TextBuffer::Grow(qsizetype n) { bytes_.resize(std::max(bytes_.size() * 2, size_ + n)); }

TextBuffer& TextBuffer::Fixed(double v, int decimals) {
    char* start = Room(kFixedTextMax);
    size_ = FormatFixedTo(start, v, decimals) - bytes_.data();
    return *this;
}

TextBuffer& TextBuffer::Int(int64_t v) {
    char* start = Room(24);
    size_ = std::to_chars(start, start + 24, v).ptr - bytes_.data();
    return *this;
}

void TextBuffer::Save(const QString& path) {
    // The written part only, without a copy: the bytes stay owned by this buffer during the write.
    SaveBytes(path, QByteArray::fromRawData(bytes_.constData(), size_));
}

}  // namespace vortel
