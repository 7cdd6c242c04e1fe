// Line breaking and character sets of the two fonts, without GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/TextLayout.h"

namespace {

using TextLayout::layoutText;

// Every glyph 10 wide, the space 20 wide (so a glyph-less character, which takes
// the space's width, can be told apart from a glyph).
std::vector<float> advances() {
    // One advance for each glyph index, in the order layoutText looks them up.
    std::vector<float> a(TextLayout::glyphCount, 10.0f);
    a[TextLayout::spaceGlyph] = 20.0f;
    return a;
}

// Lines as text; '#' marks a character without a glyph.
std::vector<std::string> render(const std::vector<TextLayout::Line>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        std::string s;
        // An entry is a glyph index, or negative for a character the font lacks; it must be tested
        // before it is used as an index into glyphCharacters.
        for (int entry : line)
            s += entry < 0 ? '#' : TextLayout::glyphCharacters[entry];
        out.push_back(s);
    }
    return out;
}

// One row of the wrapping table: the input, the width to wrap at, the factor on every advance, and
// the lines as render writes them.
struct WrapCase {
    const char* name;
    std::string text;
    float wrapWidth;
    float scale;
    std::vector<std::string> lines;
};

TEST(TextLayout, WrapsAsTheFontDrawsIt) {
    // With the advances above, "ab cd" adds up to 10, 20, 40, 50, 60; the d passes 55, so the line
    // is cut back to the space and "cd" starts anew. "ab cdefgh" at 35 passes the limit on the
    // space itself (40), and the next line then keeps the f that brings it to 40. The tab counts
    // 20, so "a", tab, "b" reaches 40 and the b moves down.
    const WrapCase cases[] = {
        {"fits", "hello world", 1000, 1, {"hello world"}},
        {"breaks at the last space and drops it", "hello world", 65, 1, {"hello", "world"}},
        {"an overflow inside a word rewinds to its space", "ab cd", 55, 1, {"ab", "cd"}},
        {"no space: breaks before the crossing character", "abcdefgh", 35, 1, {"abc", "def", "gh"}},
        {"after a word wrap an overflow keeps its character", "ab cdefgh", 35, 1, {"ab", "cdef", "gh"}},
        {"newlines end lines; a trailing one adds none", "ab\n\ncd\n", 1000, 1, {"ab", "", "cd"}},
        {"a character as wide as the wrap stays alone", "abc", 10, 1, {"a", "b", "c"}},
        {"zero wrap width still ends", "ab", 0, 1, {"a", "b"}},
        {"glyph-less character takes a space's width", "a\tb", 35, 1, {"a#", "b"}},
        {"scale widens every advance", "abcd", 35, 2, {"a", "b", "c", "d"}},
        {"only the last of two spaces is dropped", "ab  cd", 55, 1, {"ab ", "cd"}},
        {"empty text draws nothing", "", 100, 1, {}},
    };
    for (const WrapCase& c : cases) {
        // Names the row in a failure message, since all rows share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(layoutText(c.text, advances(), c.wrapWidth, c.scale)), c.lines);
    }
}

// Lower case starts at 0, upper case at 26, digits at 52 and punctuation at 62. A character
// outside the set gives -1, which layoutText's callers see as a negative entry.
TEST(TextLayout, AtlasCharacterSet) {
    EXPECT_EQ(TextLayout::atlasGlyphIndex('a'), 0);
    EXPECT_EQ(TextLayout::atlasGlyphIndex('A'), 26);
    EXPECT_EQ(TextLayout::atlasGlyphIndex('0'), 52);
    EXPECT_EQ(TextLayout::atlasGlyphIndex('+'), 62);
    EXPECT_EQ(TextLayout::atlasGlyphIndex('_'), 79);
    EXPECT_EQ(TextLayout::atlasGlyphIndex(' '), TextLayout::spaceGlyph);
    EXPECT_EQ(TextLayout::atlasGlyphIndex('\t'), -1);
    // Where char is signed this value is negative, so it must not be used directly as a table
    // offset.
    EXPECT_EQ(TextLayout::atlasGlyphIndex(char(0xE9)), -1);
}

// Here both cases of a letter share one index, and characters without a picture, such as the
// newline and the quote, give the space's 44 rather than -1.
TEST(TextLayout, BuiltinCharacterSet) {
    const std::pair<char, int> cases[] = {
        {'A', 0}, {'a', 0}, {'z', 25}, {'0', 26}, {'9', 35}, {'.', 36}, {',', 37}, {'+', 38},
        {'-', 39}, {'!', 40}, {'?', 41}, {':', 42}, {'_', 43}, {' ', 44}, {'\n', 44}, {'"', 44},
    };
    for (const auto& [c, index] : cases)
        EXPECT_EQ(TextLayout::builtinGlyphIndex(c), index) << "character " << int(c);
}

// Both heights equal the largest argument plus 4: 55 + 4 = 59 and 30 + 4 = 34. The atlas sizes are
// powers of two, and their first argument may be fractional.
TEST(TextLayout, LineHeightAndAtlasSize) {
    EXPECT_FLOAT_EQ(TextLayout::fontLineHeight(55, 52, 50), 59);
    EXPECT_FLOAT_EQ(TextLayout::fontLineHeight(20, 22, 30), 34);
    EXPECT_EQ(TextLayout::fontAtlasSize(59, 40), 1024u);
    EXPECT_EQ(TextLayout::fontAtlasSize(20, 25), 256u);
    EXPECT_EQ(TextLayout::fontAtlasSize(12.8f, 10), 128u);
}

} // namespace
