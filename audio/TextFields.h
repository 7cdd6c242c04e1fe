#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

/// Line and number reading shared by the patch and pitch file readers (main thread).

/// Reads one line into line, without its line feed and without a carriage return
/// before it. Keeps at most maxLength characters; the rest of a longer line is
/// skipped. Returns true when a line feed ended the line (more may follow), false
/// when the end of the file did (line then holds whatever came before it).
bool readTextLine(std::FILE* in, std::string& line,
                  std::size_t maxLength = std::string::npos);

/// The same over text held in memory: the line is taken from the front of rest, which
/// keeps what follows its line feed.
bool readTextLine(std::string_view& rest, std::string& line,
                  std::size_t maxLength = std::string::npos);

/// The decimal floating-point number at the start of text (leading white space and a
/// sign allowed, anything after it ignored). False when there is none, or when it is
/// not finite in single precision; value is then left alone.
bool parseLeadingFloat(std::string_view text, float& value);

/// The decimal integer at the start of text, the same way.
bool parseLeadingInt(std::string_view text, int& value);
