#pragma once
// Exception types the engine raises. The engine never shows a message; a
// caller in the program turns these into the boxes captioned "系统提示".

#include <stdexcept>
#include <string>

namespace vek {

// A failure whose text is meant for the user (already in Chinese where the
// system words it).
class VekError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file could not be opened, read or written.
class FileError : public VekError {
public:
    using VekError::VekError;
};

// A text could not be converted (a bet text, a number, an encoded value).
class ConversionError : public VekError {
public:
    using VekError::VekError;
};

// Ends the current action without a further message: the message, if any,
// has already been shown. The program's action dispatch catches it quietly.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "silent abort"; }
};

}  // namespace vek
