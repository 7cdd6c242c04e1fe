#!/usr/bin/env python3
"""Follows every relative link in ROOT/README.md and ROOT/docs/**/*.md.

Usage: check_links.py ROOT [--expect FILE]

A link's file must exist inside ROOT; a #fragment must be the anchor of a heading in
that file, made as GitHub makes them (lower case, spaces to hyphens, punctuation dropped,
repeats numbered -1, -2, ...). Links in code blocks and code spans are not links, and
headings in code blocks are not headings. Each broken link is one line,
"file:line: target: what is wrong"; the status is 1 when there is any.
With --expect, the lines must be exactly those of FILE instead (the checker's own test).
"""
import os
import re
import sys
import unicodedata
from functools import cache
from pathlib import Path
from urllib.parse import unquote

FENCE = re.compile(r'^ {0,3}(`{3,}|~{3,})')
HEADING = re.compile(r'^ {0,3}#{1,6}[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$')
INLINE_LINK = re.compile(r'\]\(\s*(<[^>]*>|[^)\s]+)(?:\s+"[^"]*")?\s*\)')
REFERENCE = re.compile(r'^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)', re.M)
CODE_SPAN = re.compile(r'(`+)(.+?)(?<!`)\1(?!`)', re.S)
SCHEME = re.compile(r'^[A-Za-z][A-Za-z0-9+.-]*:|^//')


def blank_fences(text):
    """The text with fenced code blocks' lines emptied (line numbers kept)."""
    out, fence = [], None
    for line in text.split('\n'):
        m = FENCE.match(line)
        if fence:
            if m and m.group(1)[0] == fence[0] and len(m.group(1)) >= len(fence):
                fence = None
            out.append('')
        elif m:
            fence = m.group(1)
            out.append('')
        else:
            out.append(line)
    return '\n'.join(out)


def slug(heading):
    text = CODE_SPAN.sub(lambda m: m.group(2).strip(), heading)
    text = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', text)  # a link reads as its text
    text = re.sub(r'<[^>]+>', '', text)                      # inline HTML
    kept = ''.join(c for c in text.lower()
                   if c in ' -' or unicodedata.category(c)[0] in 'LMN'
                   or unicodedata.category(c) == 'Pc')
    return kept.replace(' ', '-')


@cache
def anchors(path):
    seen, result = {}, set()
    for line in blank_fences(path.read_text(encoding='utf-8')).split('\n'):
        m = HEADING.match(line)
        if not m:
            continue
        base = slug(m.group(1).strip())
        n = seen.get(base, 0)
        seen[base] = n + 1
        result.add(base if n == 0 else f'{base}-{n}')
    return result


def links(path):
    """(line number, target) of every link in the file, code left out."""
    text = blank_fences(path.read_text(encoding='utf-8'))
    text = CODE_SPAN.sub(lambda m: '\n' * m.group(0).count('\n'), text)
    for pattern in (INLINE_LINK, REFERENCE):
        for m in pattern.finditer(text):
            yield text.count('\n', 0, m.start(1)) + 1, m.group(1).strip('<>')


def problems(root):
    files = [root / 'README.md', *sorted((root / 'docs').glob('**/*.md'))]
    for source in files:
        if not source.is_file():
            continue
        name = source.relative_to(root).as_posix()
        for line, target in sorted(links(source)):
            if SCHEME.match(target):
                continue
            where, _, fragment = target.partition('#')
            dest = (source.parent / unquote(where)).resolve() if where else source
            if os.path.commonpath([dest, root]) != str(root):
                yield f'{name}:{line}: {target}: outside the repository'
            elif not dest.exists():
                yield f'{name}:{line}: {target}: no such file'
            elif fragment and dest.suffix != '.md':
                yield f'{name}:{line}: {target}: a fragment into a file that is not Markdown'
            elif fragment and unquote(fragment) not in anchors(dest):
                yield f'{name}:{line}: {target}: no heading makes that anchor'


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != '--expect'):
        print(__doc__.strip().split('\n')[2], file=sys.stderr)
        return 2
    found = list(problems(Path(argv[1]).resolve()))
    for p in found:
        print(p)
    if len(argv) == 4:
        expected = [l for l in Path(argv[3]).read_text(encoding='utf-8').split('\n') if l]
        if found != expected:
            print('expected instead:', *expected, sep='\n  ', file=sys.stderr)
            return 1
        return 0
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
