#pragma once

// The text of a large mesh file (a Collada document, an OBJ copy) built in one reserved buffer and handed to the file
// in large pieces: UTF-8 with a byte-order mark, numbers appended in place without building strings.

#include <cstdint>
#include <string>
#include <string_view>

#include <QString>

#include "engine/sculpt_grid.h"
#include "platform/textfile.h"

namespace vortel {

class TMeshText {
public:
    // Creates the file (through a temporary one that replaces it only on Commit) and writes the byte-order mark.
    // Throws VortelError when it cannot be created.
    explicit TMeshText(const QString& path);

    TMeshText& operator<<(std::string_view text) {
        Room(text.size());
        buf_.append(text);
        return *this;
    }
    TMeshText& operator<<(char c) {
        Room(1);
        buf_.push_back(c);
        return *this;
    }
    TMeshText& Blanks(int count) {
        Room(static_cast<size_t>(count));
        buf_.append(static_cast<size_t>(count), ' ');
        return *this;
    }
    // One number with five decimals ("%.5f", '.' as separator, never "-0.00000"). A value that is not a finite
    // number is refused with a VortelError: it never reaches a file.
    TMeshText& Fixed5(double v);
    TMeshText& Int(int64_t v);
    // A point or normal, and a texture coordinate: each number preceded by one blank (" %.5f %.5f %.5f").
    TMeshText& F3D(const TDbl3D& v);
    TMeshText& F2D(const TDbl2D& v);

    // The rest of the text goes to the file, which then replaces any earlier file of that name. Throws VortelError
    // on a failed or short write; without Commit the earlier file stays as it was.
    void Commit();

private:
    static constexpr size_t kChunk = size_t(4) << 20;

    void Room(size_t more) {
        if (buf_.size() + more > kChunk) Flush();
    }
    void Flush();

    QString path_;
    SaveFileStream file_;
    std::string buf_;
};

}  // namespace vortel
