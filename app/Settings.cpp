/*
 * Parses the settings text and produces its default form. applyLines cuts the text into lines and
 * applyLine picks a field by the leading characters, then hands the rest to readInt or readFlag. A
 * value that fails to parse leaves its field as it was, so fields can be preset before parsing.
 */
#include "app/Settings.h"

#include <charconv>

namespace {

std::string textFrom(const std::string& line, size_t position) {
    // substr throws when the position lies beyond the end, as for the one-character line "w" with
    // position 2.
    return position < line.size() ? line.substr(position) : std::string();
}

void readFlag(const std::string& text, bool& flag) {
    int value = 0;
    // A number such as 2 is rejected and does not count as true.
    if (readInt(text, value) && (value == 0 || value == 1))
        flag = value == 1;
}

} // namespace

bool readInt(const std::string& text, int& value) {
    // White space as the "C" locale has it, then one sign ("+" too, which from_chars
    // does not take) directly before the digits; always decimal.
    std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string::npos)
        return false;
    // The plus is skipped for "+5" but kept for "+-5", which from_chars then rejects instead of
    // reading as -5.
    if (text[start] == '+' && start + 1 < text.size() && text[start + 1] != '-')
        ++start;
    int read = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), read);
    // Also reached when the number overflows an int.
    if (result.ec != std::errc())
        return false;
    value = read;
    return true;
}

void Settings::applyLines(std::string_view text) {
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        std::string line(text.substr(0, feed));
        // The last line may lack a line feed; taking all that remains then ends the loop.
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        applyLine(line);
    }
}

void Settings::applyLine(const std::string& line) {
    if (line.empty())
        return;
    const char second = line.size() > 1 ? line[1] : '\0';
    switch (line[0]) {
    case 'w': readInt(textFrom(line, 2), width); break;
    case 'h': readInt(textFrom(line, 2), height); break;
    case 'a':
        // The second character separates "aa DirectSound" from "a 0"; the two-letter key moves the
        // value to position 3.
        if (second == 'a')
            audioApi = textFrom(line, 3);
        else
            readInt(textFrom(line, 2), antialiasing);
        break;
    case 'f': readFlag(textFrom(line, 2), fullscreen); break;
    case 'n':
        if (second == 's')
            readFlag(textFrom(line, 3), noSound);
        else if (second == 'm')
            readFlag(textFrom(line, 3), noMusic);
        break;
    default: break;
    }
}

std::string Settings::defaultText(ScreenSize size) {
    return "w " + std::to_string(size.width) + "\r\nh " + std::to_string(size.height) +
           "\r\na 0\r\nf 1\r\nns 0\r\nnm 0\r\naa DirectSound\r\n";
}
