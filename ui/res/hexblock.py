#!/usr/bin/python3
"""Prints a file as the lines of a binary block of the window description: upper-case hex,
32 bytes (64 digits) a line, each line indented by INDENT spaces (default 2). The caller
writes the surrounding "{" and "}".

    hexblock.py FILE [INDENT]
"""
import sys

BYTES_PER_LINE = 32


def hex_lines(data, indent):
    pad = " " * indent
    return [pad + data[i:i + BYTES_PER_LINE].hex().upper()
            for i in range(0, len(data), BYTES_PER_LINE)]


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    indent = int(argv[2]) if len(argv) == 3 else 2
    if indent < 0:
        sys.stderr.write("INDENT must not be negative\n")
        return 2
    with open(argv[1], "rb") as f:
        data = f.read()
    for line in hex_lines(data, indent):
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
