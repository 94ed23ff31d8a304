#pragma once

// What a sculpt reader gives back: whether the file gave a sculpt and, when it did not, why, in the words the user
// is told after the file's name.

#include <utility>

#include <QString>

namespace vortel {

// Ignoring it would lose the reason a file gave no sculpt: the compiler says so.
class [[nodiscard]] TReadResult {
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

    // The one test of success.
    bool Ok() const { return ok_; }
    // Why the file gave no sculpt (empty when it gave one).
    const QString& Reason() const { return reason_; }

private:
    bool ok_ = true;
    QString reason_;
};

}  // namespace vortel
