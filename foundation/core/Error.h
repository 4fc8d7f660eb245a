// The project's exception classes. Thrown only where the design raises; everything
// else reports by Boolean or empty result.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A value that cannot be converted to the requested type.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
