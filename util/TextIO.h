#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Messages on standard output and whole files read into memory, through <cstdio>
/// only: what links into the browser's module must not bring in iostreams and
/// locales, which would weigh more than the rest of the game's own code.
///
/// The messages are the same bytes, in the same order, as through std::cout (which
/// is in step with stdio): printLine is `std::cout << text << std::endl`, print is
/// `std::cout << text << std::flush`. Text may hold NUL bytes; they are written too.
/// Main thread (or any thread that may block on a write): never the audio callback.
namespace textio {

/// Writes text and a line feed to standard output, then flushes it.
void printLine(std::string_view text);

/// Writes text to standard output as it is, then flushes it.
void print(std::string_view text);

/// The whole content of the file at path, read in binary (no line-end translation).
/// Nothing when it cannot be opened; a folder that opens gives what reading it gives
/// (on Linux nothing, so an empty text).
std::optional<std::string> readFile(const std::string& path);

} // namespace textio
