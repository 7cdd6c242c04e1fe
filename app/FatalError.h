#pragma once

#include <string>

/// The one exception the game throws: only the Application constructor throws it
/// (SDL cannot be initialised, or the help text was printed), and main catches it
/// and prints its message.
class FatalError {
public:
    explicit FatalError(std::string message) : message_(std::move(message)) {}
    const std::string& message() const { return message_; }

private:
    std::string message_;
};
