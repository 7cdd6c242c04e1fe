"""Packs files into one file the page fetches after its first frame.

Usage: pack-files.py OUTPUT FILE...

The pack is one line of JSON, [[name, size], ...] in the order given, then a newline,
then the files' bytes one after another. Only the files' base names are kept: the page
writes them all into one folder of the game's file system (web/page/post.js unpacks).
"""
import json
import os
import sys


def main():
    output, files = sys.argv[1], sys.argv[2:]
    index = []
    contents = []
    for name in files:
        with open(name, "rb") as file:
            contents.append(file.read())
        index.append([os.path.basename(name), len(contents[-1])])
    with open(output, "wb") as pack:
        pack.write(json.dumps(index, separators=(",", ":")).encode("ascii") + b"\n")
        for content in contents:
            pack.write(content)


if __name__ == "__main__":
    main()
