/*
 * Builds mesh text in a buffer reserved at kChunk bytes, starting with the UTF-8 byte-order mark.
 * Each append first calls Room, which flushes to the file stream when the text would exceed the
 * chunk. Commit writes the remainder, then finalizes the file.
 */
#include "fileio/mesh_text.h"

#include <charconv>
#include <cmath>

#include "platform/errors.h"
#include "platform/numbers.h"

namespace vortel {

TMeshText::TMeshText(const QString& path) : path_(path), file_(path) {
    buf_.reserve(kChunk);
    buf_.append("\xEF\xBB\xBF");
}

TMeshText& TMeshText::Fixed5(double v) {
    // A non-finite value is refused before formatting.
    if (!std::isfinite(v))
        throw VortelError("Cannot write file \"" + path_.toStdString() + "\". A number of the mesh is not finite.");
    char text[kFixedTextMax];
    return *this << std::string_view(text, static_cast<size_t>(FormatFixedTo(text, v, 5) - text));
}

TMeshText& TMeshText::F3D(const TDbl3D& v) {
    (*this << ' ').Fixed5(v[0]) << ' ';
    Fixed5(v[1]) << ' ';
    return Fixed5(v[2]);
}

TMeshText& TMeshText::F2D(const TDbl2D& v) {
    (*this << ' ').Fixed5(v[0]) << ' ';
    return Fixed5(v[1]);
}

TMeshText& TMeshText::Int(int64_t v) {
    // Twenty-four characters hold any int64_t: nineteen digits plus a minus sign.
    char text[24];
    return *this << std::string_view(text, static_cast<size_t>(std::to_chars(text, text + sizeof text, v).ptr - text));
}

void TMeshText::Flush() {
    file_.Write(buf_.data(), static_cast<qsizetype>(buf_.size()));
    buf_.clear();
}

void TMeshText::Commit() {
    // The buffered tail must reach the stream before the file is committed.
    Flush();
    file_.Commit();
}

}  // namespace vortel
