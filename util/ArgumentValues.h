#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Small pieces of command-line reading shared by the terminal front end and the
/// offline tools.

/// The whole of text as a decimal number of Number's type: digits only (a minus sign
/// for signed types), nothing before or after, within the type's range.
template <typename Number>
bool parseWholeNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    auto [stop, problem] = std::from_chars(text.data(), end, value);
    return problem == std::errc() && stop == end && !text.empty();
}

/// For the flag at args[i], which must be one of valueFlags: moves i on to its value.
/// False with a one-line reason in error when the flag is unknown or is the last
/// argument.
bool nextFlagValue(const std::vector<std::string>& args, std::size_t& i, const std::vector<std::string>& valueFlags,
                   std::string& error);

/// Reads a --seed value: a whole number from 0 to 4294967295. False with a one-line
/// reason in error otherwise.
bool parseSeed(const std::string& text, std::uint32_t& seed, std::string& error);

/// The folder holding synthPatches/ and pitches/: given, or the executable's folder
/// when given is empty. False with a one-line reason in error when it is no folder.
bool findDataDirectory(const std::string& given, std::string& folder, std::string& error);
