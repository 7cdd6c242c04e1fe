/*
 * Maps characters to glyph numbers, sizes the font atlas and wraps text. layoutText turns each
 * byte into an atlas index, or -1, and cuts the entries into lines by their scaled advances.
 */
#include "graphics/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "graphics/TextureMath.h"

namespace TextLayout {

int atlasGlyphIndex(char c) {
    for (int i = 0; i < glyphCount; ++i)
        if (glyphCharacters[i] == c)
            return i;
    return -1;
}

// Both letter cases share slots 0 to 25, digits take 26 to 35 and marks 36 to 43, so '-' gives 39.
// The result 44 lies past the last slot and means no glyph.
int builtinGlyphIndex(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= '0' && c <= '9')
        return 26 + (c - '0');
    static constexpr char marks[] = ".,+-!?:_";
    for (int i = 0; marks[i] != '\0'; ++i)
        if (marks[i] == c)
            return 36 + i;
    return 44;
}

float fontLineHeight(int lineSkip, int fontHeight, float maxGlyphHeight) {
    return std::max(float(std::max(lineSkip, fontHeight)), maxGlyphHeight) + 4.0f;
}

std::uint32_t fontAtlasSize(float lineHeight, float maxAdvance) {
    // With 81 glyphs this is 9 + 1 = 10 cells a row; a cell of 20.5 then needs 205, rounded up to
    // 256.
    const int perRow = int(std::sqrt(float(glyphCount))) + 1;
    const float cell = std::max(lineHeight, maxAdvance);
    return TextureMath::nextPowerOfTwo(static_cast<std::uint32_t>(perRow * cell));
}

std::vector<Line> layoutText(const std::string& text, const std::vector<float>& advances, float wrapWidth,
                             float scale) {
    auto advanceOf = [&](int entry) {
        const int index = entry < 0 ? spaceGlyph : entry;
        return index < int(advances.size()) ? advances[index] : 0.0f;
    };
    std::vector<Line> lines;
    Line line;
    float lineWidth = 0;
    bool wrapped = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            lineWidth = 0;
            continue;
        }
        const int entry = atlasGlyphIndex(c);
        line.push_back(entry);
        lineWidth += advanceOf(entry) * scale;
        if (lineWidth < wrapWidth)
            continue;

        // Each entry of the pending line came from one byte, so the distance back
        // to the space in entries is also its distance in bytes.
        const auto space = std::find(line.rbegin(), line.rend(), spaceGlyph);
        if (space != line.rend()) {
            // For "ab cd" overflowing at 'd', spaceAt is 2 and pos goes from 5 back to 3, so "cd"
            // is read again and the space is dropped.
            const std::size_t spaceAt = line.size() - 1 - std::size_t(space - line.rbegin());
            pos -= line.size() - spaceAt - 1;
            line.resize(spaceAt);
            wrapped = true;
        } else if (!wrapped && line.size() > 1) {
            // The overflowing character moves to the next line. A lone entry stays, however wide,
            // or the loop would never advance.
            line.pop_back();
            --pos;
        }
        lines.push_back(std::move(line));
        line.clear();
        lineWidth = 0;
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

} // namespace TextLayout
