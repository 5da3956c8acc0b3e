#!/usr/bin/env python3
"""The README and docs/*.md against the tree: every relative link names a
file that is there, and every #anchor a heading of that file (as GitHub
makes an anchor of a heading). A section moved or renamed without its
links fails here."""
import os
import re
import sys

src = os.path.realpath(sys.argv[1])
os.chdir(src)
pages = ["README.md"] + sorted("docs/" + n for n in os.listdir("docs") if n.endswith(".md"))


def anchors(path):
    found = set()
    seen = {}
    incode = False
    for line in open(path, encoding="utf-8"):
        if line.startswith("```"):
            incode = not incode
        if incode or not line.startswith("#"):
            continue
        text = line.lstrip("#").strip().lower()
        slug = re.sub(r"[^\w\- ]", "", text).replace(" ", "-")
        n = seen.get(slug, 0)
        seen[slug] = n + 1
        found.add(slug if n == 0 else f"{slug}-{n}")
    return found


failed = False
for page in pages:
    text = open(page, encoding="utf-8").read()
    text = re.sub(r"```.*?```", "", text, flags=re.S)
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        where = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        if not os.path.exists(where):
            print(f"{page}: links to {target}: there is no {where}")
            failed = True
        elif anchor and where.endswith(".md") and anchor not in anchors(where):
            print(f"{page}: links to {target}: {where} has no heading #{anchor}")
            failed = True
sys.exit(1 if failed else 0)
