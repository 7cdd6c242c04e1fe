"""Packs files into one file the page fetches after its first frame.

Usage: pack-files.py OUTPUT --folder FOLDER FILE... [--folder FOLDER FILE...]

The pack is one line of JSON, [[name, size], ...] in the order given, then a newline,
then the files' bytes one after another. A name is FOLDER/BASE_NAME: the page writes
each file there in the game's file system (web/page/post.js unpacks).
"""
import json
import os
import sys


def main():
    output, arguments = sys.argv[1], sys.argv[2:]
    index = []
    contents = []
    folder = None
    while arguments:
        argument = arguments.pop(0)
        if argument == "--folder":
            if not arguments:
                sys.exit("pack-files.py: --folder needs a name")
            folder = arguments.pop(0)
            continue
        if folder is None:
            sys.exit("pack-files.py: a file before any --folder: " + argument)
        with open(argument, "rb") as file:
            contents.append(file.read())
        index.append([folder + "/" + os.path.basename(argument), len(contents[-1])])
    with open(output, "wb") as pack:
        pack.write(json.dumps(index, separators=(",", ":")).encode("ascii") + b"\n")
        for content in contents:
            pack.write(content)


if __name__ == "__main__":
    main()
