// Errors raised by the core. As in the rest of the program, failures are
// raised, not returned: start-up catches them step by step and shows their
// message (UTF-8) in a stop box.
#pragma once

#include <stdexcept>
#include <string>

// A file could not be opened, read or written.
struct EInOutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file was opened, but reading it failed part way.
struct EReadError : EInOutError {
    using EInOutError::EInOutError;
};

// A text that should hold an integer does not.
struct EConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
