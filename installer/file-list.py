#!/usr/bin/env python3
"""Writes the installer's file list for a dist folder, as NSIS macros.

    installer/file-list.py DIST > files.nsh

InstallFiles copies every file of DIST into $INSTDIR (the same tree);
RemoveFiles deletes exactly those files and then their folders, when empty,
so that an uninstall never removes anything it did not install.
"""
import os
import re
import sys

# Names are put into NSIS strings as they are: only plain ones are taken.
SAFE_NAME = re.compile(r"^[A-Za-z0-9._+-][A-Za-z0-9._+ -]*$")


def nsis_string(text):
    return '"' + text.replace("$", "$$").replace('"', '$\\"') + '"'


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: file-list.py DIST")
    dist = os.path.abspath(sys.argv[1])
    folders = []  # relative folders, parents first
    files = {}  # relative folder -> file names
    for here, dirs, names in os.walk(dist):
        dirs.sort()
        rel = os.path.relpath(here, dist)
        rel = "" if rel == "." else rel
        for name in dirs + names:
            if not SAFE_NAME.match(name):
                sys.exit(f"file-list.py: a name the installer does not take: {os.path.join(rel, name)!r}")
        folders.append(rel)
        files[rel] = sorted(names)

    out = ["; Written by installer/file-list.py from " + dist + "; do not edit.", "!macro InstallFiles"]
    for rel in folders:
        target = "$INSTDIR" + ("\\" + rel.replace("/", "\\") if rel else "")
        out.append("  SetOutPath " + nsis_string(target).replace("$$INSTDIR", "$INSTDIR"))
        for name in files[rel]:
            out.append("  File " + nsis_string(os.path.join(dist, rel, name)))
    out.append("!macroend")
    out.append("!macro RemoveFiles")
    for rel in folders:
        for name in files[rel]:
            path = "\\".join(p for p in (rel.replace("/", "\\"), name) if p)
            out.append("  Delete " + nsis_string("$INSTDIR\\" + path).replace("$$INSTDIR", "$INSTDIR"))
    for rel in reversed(folders):
        if rel:
            out.append("  RMDir " + nsis_string("$INSTDIR\\" + rel.replace("/", "\\")).replace("$$INSTDIR", "$INSTDIR"))
    out.append("!macroend")
    print("\n".join(out))


if __name__ == "__main__":
    main()
