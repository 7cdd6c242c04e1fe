// The browser build reads decimal numbers by scanning them and handing them to strtod
// (its libc++ lacks from_chars for double); every patch and pitch file must read the
// same there as with from_chars on the desktop.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "audio/DecimalNumber.h"

namespace {
// What from_chars makes of text, in the terms of parseDecimal.
bool referenceDecimal(const std::string& text, double& value) {
    double parsed = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

void expectSameAsFromChars(const std::string& text) {
    double expected = -7.0, scanned = -7.0;
    const bool expectedOk = referenceDecimal(text, expected);
    EXPECT_EQ(parseDecimal(text, scanned), expectedOk) << '"' << text << '"';
    EXPECT_EQ(std::memcmp(&scanned, &expected, sizeof(double)), 0) << '"' << text << "\" read " << scanned;
}
} // namespace

TEST(DecimalScan, ReadsWhatFromCharsReads) {
    for (const char* text :
         {"0", "-0", "110", "123.47", "0.5", ".5", "5.", "-.5e1x", "00012.50", "1e", "1e+", "1e-", "2E3", "1e+2",
          "3.4e38", "3.5e38", "1e-310", "4.9e-324", "2.4e-324", "1e-400", "1e400", "0e-999",
          "1.7976931348623158e308", "1.7976931348623159e308", "0.1000000000000000055511151231257827",
          "9007199254740993", "1174.66 D5", "880\r", "0x10", "inf", "-nan", "infinity", "", "-", ".", "-.", "e5",
          " 5", "+5", "--5", "5..5", "1.2.3"})
        expectSameAsFromChars(text);
}

// Random numbers in the shapes patch and pitch files hold, and odd ones besides.
TEST(DecimalScan, AgreesWithFromCharsOnRandomNumbers) {
    std::mt19937 random(2026);
    const std::string alphabet = "0123456789.-eE+x ";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        if (i % 2 == 0) {
            std::uniform_real_distribution<double> value(-5000.0, 5000.0);
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*g", 1 + static_cast<int>(random() % 19), value(random));
            text = buffer;
        } else {
            const int length = 1 + static_cast<int>(random() % 12);
            for (int c = 0; c < length; ++c)
                text += alphabet[random() % alphabet.size()];
        }
        expectSameAsFromChars(text);
        if (HasFailure())
            return;
    }
}
