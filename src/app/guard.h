#pragma once

// The exception boundary of every slot and event handler: an exception never leaves one (Qt cannot unwind through
// its event loop). It ends the handler, its message is shown in a message box and the program goes on.

#include <exception>
#include <utility>

#include <QString>

namespace vortel {

// The text shown for an exception caught at a boundary.
QString ExceptionMessage(std::exception_ptr error);
// Shows that text through the user-interface services (never throws).
void ReportException(std::exception_ptr error) noexcept;

// Runs the handler; returns false when it ended with an exception (already reported).
template <class F>
bool Guarded(F&& handler) noexcept {
    try {
        std::forward<F>(handler)();
        return true;
    } catch (...) {
        ReportException(std::current_exception());
        return false;
    }
}

}  // namespace vortel
