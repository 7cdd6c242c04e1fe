/*
 * Checks that a font atlas survives being written to a string and read back, and that the reader
 * refuses bytes that break its format. One test rasterises a real font, while the shape and damage
 * tests build small atlases with smallAtlas and so need no font file. Round trips are compared
 * field by field in expectSameAtlas. The damage test derives bad variants from one good string, so
 * it depends on the byte layout: header, glyph records, then the runs of coverage.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "graphics/FontAtlas.h"
#include "graphics/TextLayout.h"

namespace {

// The test data directory is taken to lie two levels below the folder that holds data/fonts.
std::string fontPath() {
    return (std::filesystem::path(TINDLEBAY_TEST_DATA_DIR) / ".." / ".." / "data" / "fonts" / "MarsNeedsCunnilingus.ttf")
        .string();
}

void expectSameAtlas(const FontAtlas& a, const FontAtlas& b) {
    EXPECT_EQ(a.side, b.side);
    // Floats are compared exactly here and below, because the file must bring back the same value
    // and not merely a close one.
    EXPECT_EQ(a.lineAdvance, b.lineAdvance);
    // A fatal failure leaves only this helper, not the calling test. It keeps the loop from
    // indexing past the end of b.
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
    for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
        const Glyph &x = a.glyphs[i], &y = b.glyphs[i];
        EXPECT_EQ(x.character, y.character) << i;
        EXPECT_EQ(x.atlasX, y.atlasX) << i;
        EXPECT_EQ(x.atlasY, y.atlasY) << i;
        EXPECT_EQ(x.width, y.width) << i;
        EXPECT_EQ(x.offsetX, y.offsetX) << i;
        EXPECT_EQ(x.advance, y.advance) << i;
    }
    EXPECT_TRUE(a.coverage == b.coverage);
}

// A small atlas of TextLayout's characters with the given coverage.
FontAtlas smallAtlas(std::uint32_t side, const std::vector<unsigned char>& coverage) {
    FontAtlas atlas;
    // The coverage passed in must hold side * side bytes; nothing here checks it.
    atlas.side = side;
    atlas.lineAdvance = 7.5f;
    for (int i = 0; i < TextLayout::glyphCount; ++i) {
        Glyph glyph;
        glyph.character = TextLayout::glyphCharacters[i];
        glyph.atlasX = float(i);
        glyph.advance = 3.25f;
        // Every second glyph gets a negative fraction, so the sign and the fraction of an offset
        // are tested as well as zero.
        glyph.offsetX = i % 2 ? -0.5f : 0.0f;
        glyph.width = 4;
        atlas.glyphs.push_back(glyph);
    }
    atlas.coverage = coverage;
    return atlas;
}

} // namespace

TEST(FontAtlas, TheGamesFontComesBackFromItsFileUnchanged) {
    FontRasteriser::prepare();
    const std::optional<FontAtlas> atlas = FontRasteriser::rasterise(fontPath(), 48);
    ASSERT_TRUE(atlas);
    // One byte per pixel. Widening side first keeps the product from wrapping at 32 bits.
    ASSERT_EQ(atlas->coverage.size(), std::size_t(atlas->side) * atlas->side);
    const std::string bytes = FontAtlasFile::write(*atlas);
    // Most of an atlas is empty: the file keeps only the runs between.
    EXPECT_LT(bytes.size(), atlas->coverage.size() / 4);
    const std::optional<FontAtlas> read = FontAtlasFile::read(bytes);
    ASSERT_TRUE(read);
    expectSameAtlas(*atlas, *read);
}

TEST(FontAtlas, CoverageOfEveryShapeComesBack) {
    const std::uint32_t side = 16;
    const std::size_t total = side * side;
    // The first case stays all zero, an atlas with no ink at all.
    std::vector<std::vector<unsigned char>> cases(6, std::vector<unsigned char>(total, 0));
    cases[1].assign(total, 255);                       // no empty pixel
    cases[2][0] = 1;                                    // ink first only
    cases[3][total - 1] = 2;                            // ink last only
    // Ink falls on pixels 5, 10 and so on up to 255 with four empty pixels between. Pixel 0 gets
    // the value 0, so this case starts with a gap. The largest index, 255, still fits a byte.
    for (std::size_t i = 0; i < total; i += 5)          // short gaps, kept in the literal
        cases[4][i] = static_cast<unsigned char>(i);
    // Ink comes in threes from every 37th pixel and singly at every 11th. Pixels 34 to 36 make a
    // gap of three, pixels 12 to 21 one of ten.
    for (std::size_t i = 0; i < total; ++i)             // long and short gaps mixed
        cases[5][i] = (i % 37 < 3 || i % 11 == 0) ? 200 : 0;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const FontAtlas atlas = smallAtlas(side, cases[c]);
        const std::optional<FontAtlas> read = FontAtlasFile::read(FontAtlasFile::write(atlas));
        ASSERT_TRUE(read) << "case " << c;
        expectSameAtlas(atlas, *read);
    }
}

TEST(FontAtlas, DamagedFilesAreRefused) {
    std::vector<unsigned char> coverage(64, 0);
    coverage[10] = 90;
    coverage[40] = 255;
    // An 8 x 8 atlas has 64 pixels, the limit that the run cases below step over.
    const std::string good = FontAtlasFile::write(smallAtlas(8, coverage));
    // The undamaged string must be readable, or the refusals below would prove nothing.
    ASSERT_TRUE(FontAtlasFile::read(good));
    const std::size_t header = 8 + 4 + 4 + 4;  // magic, side, line advance, glyph count
    // A glyph record takes 21 bytes: its character in the first byte and its advance in the last
    // four, from byte 17. The runs start after the last record.
    const std::size_t glyphs = header + std::size_t(TextLayout::glyphCount) * 21;
    // Overwrites four bytes of the good string, lowest byte first, and leaves its length alone.
    auto withU32 = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xff);
        return bytes;
    };
    auto withFloat = [&](std::size_t at, float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return withU32(at, bits);
    };
    // Keeps the good header and glyph records and replaces only the runs, so a refusal must come
    // from the runs.
    auto withRuns = [&](std::initializer_list<std::uint32_t> runs) {
        std::string bytes = good.substr(0, glyphs);
        for (std::uint32_t value : runs)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(char((value >> (8 * i)) & 0xff));
        return bytes;
    };
    std::string otherCharacter = good;
    // Skipping the header and one whole record lands on the character of the second glyph.
    otherCharacter[header + 21] = '#';
    // Side, line advance and glyph count sit at bytes 8, 12 and 16. In the run cases a count of
    // empty pixels comes first, then a count of stored ones: 65 passes the 64 pixels at once, and
    // 60 + 5 passes them by one.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another magic", "XBFONT1\n" + good.substr(8)},
        {"cut in the header", good.substr(0, header - 2)},
        {"cut in the glyphs", good.substr(0, glyphs - 5)},
        {"cut in the runs", good.substr(0, good.size() - 1)},
        {"a byte too many", good + '\0'},
        {"side not a power of two", withU32(8, 12)},
        {"side of zero", withU32(8, 0)},
        {"side too large for any font", withU32(8, 1u << 20)},
        {"line advance not a number", withFloat(12, std::numeric_limits<float>::quiet_NaN())},
        {"line advance negative", withFloat(12, -3)},
        {"too few glyphs", withU32(16, TextLayout::glyphCount - 1)},
        {"a glyph of another character", otherCharacter},
        {"a glyph's advance infinite", withFloat(header + 17, std::numeric_limits<float>::infinity())},
        {"a run of empty pixels past the end", withRuns({65, 0})},
        {"a run of pixels past the end", withRuns({60, 5, 1, 2, 3, 4, 5})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(FontAtlasFile::read(c.bytes)) << c.what;
}

TEST(FontAtlas, FileNameCarriesTheFontAndItsSize) {
    // With the size in the name, atlases of one font at two sizes do not overwrite each other.
    EXPECT_EQ(FontAtlasFile::atlasFileName("MarsNeedsCunnilingus.ttf", 48), "MarsNeedsCunnilingus.ttf.48.atlas");
}
