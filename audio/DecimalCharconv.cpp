/*
 * Converts text through a local, so value changes only on success.
 */
#include "audio/DecimalNumber.h"

#include <charconv>
#include <cmath>

bool parseDecimal(std::string_view text, double& value) {
    double parsed = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars accepts "inf" and "nan" without an error, hence the second test.
    if (result.ec != std::errc() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}
