#!/usr/bin/env bash
# Rewrites the typing guide in README.md from data/code.txt with the lab:
#   tools/update-guide.sh [KVLAB]   (default: build/native/kvlab)
set -euo pipefail
cd "$(dirname "$0")/.."
KVLAB=${1:-build/native/kvlab}
guide=$(mktemp)
trap 'rm -f "$guide"' EXIT
"$KVLAB" -f data/code.txt guide > "$guide"
python3 - "$guide" <<'PY'
import re, sys
guide = open(sys.argv[1], encoding="utf-8").read()
readme = open("README.md", encoding="utf-8").read()
begin, end = "<!-- typing guide: begin -->\n", "<!-- typing guide: end -->"
start = readme.index(begin) + len(begin)
stop = readme.index(end)
open("README.md", "w", encoding="utf-8").write(readme[:start] + guide + readme[stop:])
PY
