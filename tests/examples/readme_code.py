#!/usr/bin/env python3
"""Writes the code block that follows a line of README.md to a file, as a user copies it.

    readme_code.py README OUTPUT FIRST_WORDS

The block is the run of lines indented by four spaces (blank lines inside it kept) after the
paragraph that starts with FIRST_WORDS.
"""
import sys

readme, output, first_words = sys.argv[1:4]
lines = open(readme, encoding="utf-8").read().split("\n")
start = next(i for i, line in enumerate(lines) if line.startswith(first_words))
code = []
for line in lines[start + 1:]:
    if line.startswith("    "):
        code.append(line[4:])
    elif line.strip() == "":
        if code:
            code.append("")
    elif code:
        break
if not any("int main" in line for line in code):
    sys.exit("%s: no program after '%s'" % (readme, first_words))
open(output, "w", encoding="utf-8").write("\n".join(code).rstrip("\n") + "\n")
