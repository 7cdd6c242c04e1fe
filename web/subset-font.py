"""Writes a copy of a TrueType font holding only the characters the game can show.

Usage: subset-font.py TEXTLAYOUT_HEADER FONT OUTPUT

The characters are read from glyphCharacters in the header, so the font follows the
game. Hinting, metrics and names are kept, so FreeType draws every kept glyph exactly
as from the whole font.
"""
import re
import sys

from fontTools import subset


def main():
    header, font, output = sys.argv[1:4]
    text = open(header, encoding="utf-8").read()
    found = re.search(r'glyphCharacters\[\]\s*=\s*"((?:[^"\\]|\\.)*)"', text, re.S)
    if not found:
        sys.exit("subset-font.py: no glyphCharacters in " + header)
    characters = found.group(1).encode("ascii").decode("unicode_escape")
    options = subset.Options()
    options.hinting = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.layout_features = ["*"]
    options.legacy_kern = True
    options.glyph_names = True
    options.prune_unicode_ranges = False
    loaded = subset.load_font(font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in characters])
    subsetter.subset(loaded)
    subset.save_font(loaded, output, options)


if __name__ == "__main__":
    main()
