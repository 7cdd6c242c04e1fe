// Line breaking: layoutText on any text with advances, wrap widths and scales that
// include 0, negative, infinite, NaN and huge values. It must end; every byte of the
// text must come out exactly once, in order, except the newlines and the spaces at
// which a line wrapped; a line is empty only where a newline or a wrap at its first
// space ends it; a line that broke without a newline or a space holds no space.
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "graphics/TextLayout.h"

namespace {

using TextLayout::Line;

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// The last slot of each table means "the next four input bytes as a float".
constexpr float widths[16] = {0.0f, -0.0f, -1.0f, 1.0f, 39.0f, 960.0f, 1e-30f, 1e30f,
                              infinity, -infinity, notANumber, 0.5f, 100.0f, -960.0f, 3.4e38f, 0.0f};
constexpr float advanceValues[16] = {0.0f, 1.0f, 10.0f, 20.0f, 39.0f, 100.0f, -5.0f, notANumber,
                                     infinity, 1e-40f, 1e30f, 0.25f, 960.0f, -infinity, 7.0f, 3.0f};

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    float number(const float (&table)[16]) {
        const int slot = byte() % 16;
        if (slot < 15)
            return table[slot];
        float raw = 0.0f;
        for (std::size_t i = 0; i < sizeof raw; ++i)
            reinterpret_cast<std::uint8_t*>(&raw)[i] = byte();
        return raw;
    }
};

bool holdsSpace(const Line& line) {
    for (const int entry : line)
        if (entry == TextLayout::spaceGlyph)
            return true;
    return false;
}

/// Whether line sits in text at start, byte for byte.
bool matchesAt(const std::string& text, std::size_t start, const Line& line) {
    if (start + line.size() > text.size())
        return false;
    for (std::size_t j = 0; j < line.size(); ++j)
        if (text[start + j] == '\n' || TextLayout::atlasGlyphIndex(text[start + j]) != line[j])
            return false;
    return true;
}

/// Walks every way the lines can be laid over the text. Between two lines lies a
/// newline, a dropped space, or (after a line without spaces) nothing, so a newline
/// right after a wrap ends an empty line; after the last line at most one newline or
/// dropped space. An empty line needs a byte after it.
bool linesCoverText(const std::string& text, const std::vector<Line>& lines) {
    if (lines.empty())
        return text.empty();
    std::set<std::size_t> starts = {0};
    for (std::size_t i = 0; i < lines.size() && !starts.empty(); ++i) {
        const Line& line = lines[i];
        const bool last = i + 1 == lines.size();
        std::set<std::size_t> next;
        for (const std::size_t start : starts) {
            if (!matchesAt(text, start, line))
                continue;
            const std::size_t end = start + line.size();
            const bool gapByte = end < text.size() && (text[end] == '\n' || text[end] == ' ');
            if (last) {
                if ((end == text.size() && !line.empty()) || (gapByte && end + 1 == text.size()))
                    return true;
                continue;
            }
            if (gapByte)
                next.insert(end + 1);
            if (end < text.size() && !line.empty() && !holdsSpace(line))
                next.insert(end);
        }
        starts = std::move(next);
    }
    return false;
}

} // namespace

// Input: wrap width, scale, then the advances (first table slot, stride, and how many
// of the 81 there are), then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const float wrapWidth = in.number(widths);
    const float scale = in.number(widths);
    const int first = in.byte();
    const int stride = in.byte();
    const int countByte = in.byte();
    const int count = countByte < 200 ? TextLayout::glyphCount : countByte % (TextLayout::glyphCount + 1);
    std::vector<float> advances(count);
    for (int i = 0; i < count; ++i)
        advances[i] = advanceValues[(first + i * stride) % 16];
    const std::string text(reinterpret_cast<const char*>(data) + in.at, size - std::min(in.at, size));

    const std::vector<Line> lines = TextLayout::layoutText(text, advances, wrapWidth, scale);

    if (!linesCoverText(text, lines)) {
        std::fprintf(stderr, "wrap %g scale %g, %zu bytes, %zu lines\n", double(wrapWidth), double(scale),
                     text.size(), lines.size());
        FUZZ_CHECK(false, "every byte comes out once, in order, except newlines and wrap spaces");
    }

    // With an infinite width and widths that cannot add up to infinity, only newlines
    // break: one line per newline-ended piece.
    bool bounded = std::isfinite(scale) && std::fabs(scale) <= 1e4f;
    for (const float advance : advances)
        bounded = bounded && std::isfinite(advance) && std::fabs(advance) <= 1e30f;
    if (wrapWidth == infinity && bounded && text.size() < 4096) {
        std::size_t pieces = splitAt(text, '\n').size();
        if (!text.empty() && text.back() == '\n')
            --pieces;
        FUZZ_CHECK(lines.size() == (text.empty() ? 0 : pieces), "nothing wraps below an infinite width");
    }
    return 0;
}
