/*
 * Turns a FontAtlas into a compact byte string and back. write puts a magic text, side, line
 * advance and glyph count first, then each glyph's character and five floats, then the coverage as
 * runs. read takes the same fields in the same order through Reader, which keeps the position, and
 * gives up at the first one that is short or out of range. No names or offsets are stored, so a
 * change of order or type in one must be made in the other.
 */
#include "graphics/FontAtlas.h"

#include <cmath>
#include <cstring>

#include "graphics/TextLayout.h"

namespace FontAtlasFile {

namespace {

constexpr char magic[] = "TBFONT1\n";
// Leaves out the terminating null, so eight bytes are written and compared.
constexpr std::size_t magicSize = sizeof(magic) - 1;
// Larger than any atlas a font the game shows could need, small enough that a damaged
// side can't ask for gigabytes.
constexpr std::uint32_t largestSide = 4096;

// Little-endian whatever the machine, so a file made under node reads anywhere.
void putU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

// The float travels as its bit pattern: 1.0f is 0x3f800000 and goes out as 00 00 80 3f.
void putFloat(std::string& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putU32(out, bits);
}

// Reads fields from a string it only refers to, so the string must outlive it. at never passes
// data.size(), which keeps data.size() - at from wrapping below zero.
class Reader {
public:
    explicit Reader(const std::string& bytes) : data(bytes) {}

    bool u32(std::uint32_t& value) {
        if (data.size() - at < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(static_cast<unsigned char>(data[at + i])) << (8 * i);
        at += 4;
        return true;
    }

    bool number(float& value) {
        std::uint32_t bits = 0;
        if (!u32(bits))
            return false;
        std::memcpy(&value, &bits, sizeof value);
        // A NaN would slip past the lineAdvance <= 0 test in read, so it fails here.
        return std::isfinite(value);
    }

    bool byte(unsigned char& value) {
        if (at >= data.size())
            return false;
        value = static_cast<unsigned char>(data[at++]);
        return true;
    }

    bool bytes(unsigned char* to, std::size_t count) {
        if (data.size() - at < count)
            return false;
        std::memcpy(to, data.data() + at, count);
        at += count;
        return true;
    }

    bool skip(const char* expected, std::size_t count) {
        if (data.size() - at < count || data.compare(at, count, expected, count) != 0)
            return false;
        at += count;
        return true;
    }

    bool atEnd() const { return at == data.size(); }

private:
    const std::string& data;
    std::size_t at = 0;
};

} // namespace

std::string atlasFileName(const std::string& fontFileName, float pointSize) {
    // The size is cut to a whole number, so 12.0 and 12.9 name the same file.
    return fontFileName + "." + std::to_string(int(pointSize)) + ".atlas";
}

std::string write(const FontAtlas& atlas) {
    std::string out(magic, magicSize);
    putU32(out, atlas.side);
    putFloat(out, atlas.lineAdvance);
    putU32(out, std::uint32_t(atlas.glyphs.size()));
    for (const Glyph& glyph : atlas.glyphs) {
        out.push_back(glyph.character);
        for (float value : {glyph.atlasX, glyph.atlasY, glyph.width, glyph.offsetX, glyph.advance})
            putFloat(out, value);
    }
    // Runs: how many empty pixels, how many pixels follow as they are, those pixels.
    const std::vector<unsigned char>& pixels = atlas.coverage;
    std::size_t i = 0;
    while (i < pixels.size()) {
        const std::size_t emptyStart = i;
        while (i < pixels.size() && pixels[i] == 0)
            ++i;
        const std::size_t literalStart = i;
        // A short gap of empty pixels costs less inside the literal than as a new run.
        std::size_t gap = 0;
        while (i < pixels.size() && (pixels[i] != 0 || gap < 8)) {
            gap = pixels[i] == 0 ? gap + 1 : 0;
            ++i;
        }
        // Hands trailing empty pixels to the next run. 0 0 5 0 7 and then nine zeros to the end
        // give 2 empty and 3 literal (5 0 7), then 9 empty and 0 literal.
        i -= gap;
        putU32(out, std::uint32_t(literalStart - emptyStart));
        putU32(out, std::uint32_t(i - literalStart));
        out.append(reinterpret_cast<const char*>(pixels.data()) + literalStart, i - literalStart);
    }
    return out;
}

std::optional<FontAtlas> read(const std::string& bytes) {
    Reader in(bytes);
    FontAtlas atlas;
    std::uint32_t count = 0;
    if (!in.skip(magic, magicSize) || !in.u32(atlas.side) || !in.number(atlas.lineAdvance) || !in.u32(count))
        return std::nullopt;
    // side & (side - 1) is 0 for a power of two: 512 & 511 is 0, but 768 & 767 is 512.
    if (atlas.side == 0 || atlas.side > largestSide || (atlas.side & (atlas.side - 1)) != 0 ||
        count != std::uint32_t(TextLayout::glyphCount) || atlas.lineAdvance <= 0)
        return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        Glyph glyph;
        unsigned char character = 0;
        if (!in.byte(character) || char(character) != TextLayout::glyphCharacters[i])
            return std::nullopt;
        glyph.character = char(character);
        for (float* value : {&glyph.atlasX, &glyph.atlasY, &glyph.width, &glyph.offsetX, &glyph.advance})
            if (!in.number(*value))
                return std::nullopt;
        atlas.glyphs.push_back(glyph);
    }
    const std::size_t total = std::size_t(atlas.side) * atlas.side;
    atlas.coverage.assign(total, 0);
    std::size_t at = 0;
    while (at < total) {
        std::uint32_t empty = 0, literal = 0;
        // empty is tested first, so total - at - empty cannot wrap. A run of 0 and 0 advances
        // nothing but uses up eight bytes, so the loop still ends.
        if (!in.u32(empty) || !in.u32(literal) || empty > total - at || literal > total - at - empty)
            return std::nullopt;
        at += empty;
        if (!in.bytes(atlas.coverage.data() + at, literal))
            return std::nullopt;
        at += literal;
    }
    if (!in.atEnd())
        return std::nullopt;
    return atlas;
}

} // namespace FontAtlasFile
