#pragma once

#include <string_view>

/// The decimal floating-point number at the very start of text, read as
/// std::from_chars reads one in its general format: an optional "-", digits with at
/// most one ".", an exponent only when digits follow its "e"; no white space, "+" or
/// hexadecimal. Correctly rounded to a double. False, value untouched, when there is
/// none, when it is infinite or not a number, or when it lies beyond a double's range
/// (too large, or rounding to 0 from non-zero digits). Any thread.
///
/// The build picks the reader: std::from_chars where the standard library has it for
/// double (DecimalCharconv.cpp), a scan of the same text then strtod where it does
/// not (DecimalScan.cpp, emscripten's libc++ 13).
bool parseDecimal(std::string_view text, double& value);
