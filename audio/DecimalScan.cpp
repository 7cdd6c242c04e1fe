#include "audio/DecimalNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

bool parseDecimal(std::string_view text, double& value) {
    // The part from_chars would read, so that strtod reads nothing more (hexadecimal,
    // "inf", white space, "+").
    std::size_t end = 0;
    if (end < text.size() && text[end] == '-')
        ++end;
    bool digits = false, nonZero = false;
    for (; end < text.size() && isDigit(text[end]); ++end) {
        digits = true;
        nonZero = nonZero || text[end] != '0';
    }
    if (end < text.size() && text[end] == '.')
        for (++end; end < text.size() && isDigit(text[end]); ++end) {
            digits = true;
            nonZero = nonZero || text[end] != '0';
        }
    if (!digits)
        return false;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        if (exponent < text.size() && isDigit(text[exponent])) {
            end = exponent;
            while (end < text.size() && isDigit(text[end]))
                ++end;
        }
    }
    // The number alone, in a string of its own: strtod needs the terminating zero. Its
    // decimal point is the C locale's, which is all this runtime has.
    const std::string number(text.substr(0, end));
    errno = 0;
    const double parsed = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(parsed) || (parsed == 0.0 && nonZero))
        return false;
    value = parsed;
    return true;
}
