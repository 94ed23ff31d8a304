#include "app/guard.h"

#include <new>
#include <stdexcept>

#include "app/ui_services.h"

namespace vortel {

QString ExceptionMessage(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Not enough memory.");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("An unexpected error occurred.");
}

void ReportException(std::exception_ptr error) noexcept {
    try {
        Ui().Message(ExceptionMessage(error));
    } catch (...) {
        // Nothing more can be done for the user; the program goes on.
    }
}

}  // namespace vortel
