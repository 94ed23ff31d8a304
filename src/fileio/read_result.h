#pragma once

// What a sculpt reader gives back: whether the file gave a sculpt and, when it did not, why, in the words the user
// is told after the file's name.

#include <utility>

#include <QString>

namespace vortel {

class TReadResult {
public:
    // The file gave a sculpt.
    static TReadResult Read() { return TReadResult(); }
    // The file gave no sculpt, for `reason` (a sentence or two the user reads, such as "It holds no picture that can
    // be read.").
    static TReadResult NoSculpt(QString reason) {
        TReadResult result;
        result.ok_ = false;
        result.reason_ = std::move(reason);
        return result;
    }

    bool Ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // Empty when the file gave a sculpt.
    const QString& Reason() const { return reason_; }

private:
    bool ok_ = true;
    QString reason_;
};

}  // namespace vortel
