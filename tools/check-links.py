#!/usr/bin/env python3
"""Checks that every link of an HTML page leads to something in its folder.

    tools/check-links.py FOLDER PAGE

Every href and src of FOLDER/PAGE must be a relative path to a file inside
FOLDER (the page is read the way a browser reads a file unzipped on a disk,
with no network), and a link to #NAME needs an element with that id. Prints
each broken link and exits 1 when there is one.
"""
import os
import sys
from html.parser import HTMLParser
from urllib.parse import unquote, urlsplit


class Links(HTMLParser):
    def __init__(self):
        super().__init__()
        self.links = []  # (line, attribute, value)
        self.ids = set()

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("href", "src") and value is not None:
                self.links.append((self.getpos()[0], name, value))
            elif name == "id" and value is not None:
                self.ids.add(value)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: check-links.py FOLDER PAGE")
    root = os.path.realpath(sys.argv[1])
    page = sys.argv[2]
    with open(os.path.join(root, page), encoding="utf-8") as f:
        parser = Links()
        parser.feed(f.read())
    base = os.path.dirname(os.path.join(root, page))
    broken = []
    for line, attr, value in parser.links:
        parts = urlsplit(value)
        if parts.scheme or parts.netloc or value.startswith("/"):
            broken.append((line, value, "not a file in the folder"))
            continue
        if not parts.path:
            if parts.fragment and parts.fragment not in parser.ids:
                broken.append((line, value, "no element with that id"))
            continue
        target = os.path.realpath(os.path.join(base, unquote(parts.path)))
        if os.path.commonpath([root, target]) != root:
            broken.append((line, value, "outside the folder"))
        elif not os.path.isfile(target):
            broken.append((line, value, "no such file"))
    for line, value, why in broken:
        print(f"{page}:{line}: {value!r}: {why}", file=sys.stderr)
    if broken:
        sys.exit(1)
    print(f"check-links: {len(parser.links)} links in {page}, all inside {sys.argv[1]}")


if __name__ == "__main__":
    main()
