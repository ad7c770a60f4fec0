#!/usr/bin/python3
"""Refreshes the binary blocks of MainForm.dfm from the artwork files, in place:
the logo (imgQuorvel's Picture.Data from res/Logo.jpg) and, when the description holds
the tray icon, its Icon.Data from res/MainIcon.ico. Run after remaking the artwork.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "res"))
from hexblock import hex_lines  # noqa: E402

BLOCKS = {"Picture.Data": "res/Logo.jpg", "Icon.Data": "res/MainIcon.ico"}


def refresh(text):
    def replace(match):
        indent, name = match.group(1), match.group(2)
        with open(os.path.join(HERE, BLOCKS[name]), "rb") as f:
            data = f.read()
        lines = hex_lines(data, len(indent) + 2)
        return "%s%s = {\n%s}" % (indent, name, "\n".join(lines))

    names = "|".join(re.escape(n) for n in BLOCKS)
    return re.sub(r"^( *)(%s) = \{[^}]*\}" % names, replace, text, flags=re.M)


def main():
    path = os.path.join(HERE, "MainForm.dfm")
    with open(path) as f:
        text = f.read()
    with open(path, "w", newline="\n") as f:
        f.write(refresh(text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
