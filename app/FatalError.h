#pragma once

#include <string>

/// The one exception the game throws: only the Application constructor throws it
/// (SDL cannot be initialised, or the help text was printed), and main catches it,
/// prints its message and ends with its exit status.
class FatalError {
public:
    /// status: what the program ends with. A failure is non-zero, so that the desktop,
    /// scripts and service managers see it; the help text asked for is no failure.
    explicit FatalError(std::string message, int status = 1) : message_(std::move(message)), status_(status) {}
    const std::string& message() const { return message_; }
    int status() const { return status_; }

private:
    std::string message_;
    int status_;
};
