#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Character sets and line breaking of the two fonts, kept apart from GL so the
/// rules can be checked without a window.
namespace TextLayout {

/// The characters of a TrueType font atlas, in atlas order; the space is last.
inline constexpr char glyphCharacters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-=.,;:'?()!\"\\/<>_ ";
inline constexpr int glyphCount = 81;
inline constexpr int spaceGlyph = 80;
static_assert(sizeof(glyphCharacters) == glyphCount + 1);

/// Atlas index of a character, or -1 when the atlas has no glyph for it.
int atlasGlyphIndex(char c);

/// Built-in glyph font: A-Z (either case) 0-25, 0-9 26-35, then . , + - ! ? : _
/// as 36 to 43; every other character gives 44, which names no glyph.
inline constexpr int builtinGlyphSlots = 44;
int builtinGlyphIndex(char c);

/// Line advance of a TrueType font: the largest of line skip, font height and the
/// tallest glyph, plus a little air.
float fontLineHeight(int lineSkip, int fontHeight, float maxGlyphHeight);
/// Side of the square atlas: ten cells of the larger of line height and advance,
/// rounded up to a power of two. maxAdvance already includes its spare pixel.
std::uint32_t fontAtlasSize(float lineHeight, float maxAdvance);

/// One line of laid-out text: atlas indices, -1 for a character without glyph
/// (which takes the space's advance and draws nothing).
using Line = std::vector<int>;

/// Breaks text into lines as the TrueType font draws it. Line i is drawn at
/// y + i x line height; a trailing newline adds no line of its own.
///
/// A newline always ends the line. Otherwise each character's advance x scale is
/// added to the line width; when the width reaches wrapWidth the line breaks at
/// its last space (which is dropped), or, when it has none and no word has
/// wrapped yet in this text, just before the character that crossed the width.
/// After the first word wrap a space-less overflow keeps its character. A
/// character that alone reaches the width stays on a line of its own.
///
/// advances holds the pen advance of each of the glyphCount atlas characters.
std::vector<Line> layoutText(const std::string& text, const std::vector<float>& advances, float wrapWidth,
                             float scale);

} // namespace TextLayout
