#!/usr/bin/env python3
"""Writes the code block that follows a line of README.md to a file, as a user copies it.

    readme_code.py README OUTPUT FIRST_WORDS [--line-feeds]

The block is the run of lines indented by four spaces (blank lines inside it kept) after the
paragraph that starts with FIRST_WORDS. With --line-feeds each carriage return (\\r) of the
program's message text (the statement that declares Message) becomes a line feed (\\n): the
host as a user tries it with a message of LF-ended lines.
"""
import sys

readme, output, first_words = sys.argv[1:4]
line_feeds = sys.argv[4:] == ["--line-feeds"]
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
text = "\n".join(code).rstrip("\n") + "\n"
if line_feeds:
    begin = text.index("const char* Message =")
    end = text.index(";", begin)
    text = text[:begin] + text[begin:end].replace("\\r", "\\n") + text[end:]
open(output, "w", encoding="utf-8").write(text)
