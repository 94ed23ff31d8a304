#pragma once

#include <stdexcept>
#include <string>

namespace vortel {

// An error that ends a command and reaches the user as a message box; the shell catches it
// at the boundary of every slot and event handler, so the program and the sculpt go on.
class VortelError : public std::runtime_error {
public:
    explicit VortelError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vortel
