// The browser build keeps its pictures out of the program: they come as files in the
// data the page fetches beside it (pictures/ at the root of its file system), so the
// module the page compiles holds code only; the glyphs come after the title, in a pack
// of their own, and are asked for only once it is in (web/WebMain.cpp). Each file is
// read once, on first use, and kept for the program's life. A missing file gives an
// empty block, as an unknown glyph index does.
#include "graphics/BuiltinImages.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "util/TextIO.h"

namespace {

const std::vector<unsigned char>& picture(const std::string& name) {
    static std::map<std::string, std::vector<unsigned char>> kept; // entries never move
    const auto found = kept.find(name);
    if (found != kept.end())
        return found->second;
    std::vector<unsigned char>& bytes = kept[name];
    if (const std::optional<std::string> read = textio::readFile("/pictures/" + name))
        bytes.assign(read->begin(), read->end());
    return bytes;
}

BuiltinImages::Block block(const std::string& name) {
    const std::vector<unsigned char>& bytes = picture(name);
    return {bytes.empty() ? nullptr : bytes.data(), bytes.size()};
}

} // namespace

namespace BuiltinImages {

Block glyph(int index) {
    if (index < 0 || index >= glyphCount)
        return {nullptr, 0};
    return block((index < 10 ? "glyph0" : "glyph") + std::to_string(index) + ".png");
}

Block background() { return block("background.jpg"); }
Block title() { return block("title.png"); }
Block line() { return block("line.png"); }

} // namespace BuiltinImages
