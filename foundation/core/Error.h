// The project's exception classes. Only a few places throw them (the list is under "Errors" in
// docs/architecture.md): there a failure must unwind through callers that cannot go on. Everything
// else reports failure by a Boolean or an empty result.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// An object of a registered class that is not of the kind its place asks for.
class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception("Invalid class typecast") {}
};

// A value that cannot be converted to the requested type.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
