/*
 * Reads lines from a file or from memory, and numbers from the start of a text. Both line readers
 * cut at the line feed, drop a carriage return before it and report whether a feed was found. The
 * number readers share numberStart and write the caller's value only on success.
 */
#include "audio/TextFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "audio/DecimalNumber.h"

namespace {
// White space and a leading "+" (which from_chars does not take) are skipped.
std::string_view numberStart(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\v' ||
                               text[i] == '\f' || text[i] == '\r'))
        ++i;
    // In "+-5" the plus stays, so parsing fails instead of giving -5.
    if (i + 1 < text.size() && text[i] == '+' && text[i + 1] != '-')
        ++i;
    return text.substr(i);
}

template <class Number>
bool parseLeading(std::string_view text, Number& value) {
    const std::string_view digits = numberStart(text);
    Number parsed{};
    // "12abc" gives 12; a number too large for the type is an error, not a clamped value.
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (result.ec != std::errc())
        return false;
    value = parsed;
    return true;
}
} // namespace

bool readTextLine(std::FILE* in, std::string& line, std::size_t maxLength) {
    line.clear();
    bool more = false;
    // c is an int so that byte 0xFF stays distinct from EOF.
    for (int c = std::getc(in); c != EOF; c = std::getc(in)) {
        if (c == '\n') {
            more = true;
            break;
        }
        if (line.size() < maxLength)
            line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return more;
}

bool readTextLine(std::string_view& rest, std::string& line, std::size_t maxLength) {
    const std::size_t feed = rest.find('\n');
    // Without a feed, find gives npos, so maxLength alone limits the line and rest ends up empty.
    line.assign(rest.substr(0, std::min(feed, maxLength)));
    rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return feed != std::string_view::npos;
}

bool parseLeadingFloat(std::string_view text, float& value) {
    double parsed = 0.0;
    if (!parseDecimal(numberStart(text), parsed))
        return false;
    // 1e39 fits a double but becomes infinity here, and is refused.
    const float single = static_cast<float>(parsed);
    // "inf", "nan" and overflowing numbers are no pitch or setting.
    if (!std::isfinite(single))
        return false;
    value = single;
    return true;
}

bool parseLeadingInt(std::string_view text, int& value) { return parseLeading(text, value); }
