#!/usr/bin/env python3
"""The oracle of the encodings test (VXMIencodingsTest.cpp) for the names Python's codecs know:
for each encoding name on standard input (one a line, as `iconv -l` lists them), what kind of
encoding it is and, for one of one byte to a character that keeps ASCII, the character of each
byte from 0x80 to 0xFF, as Python's codecs read each byte alone.

One line a name: the name, its kind, the codec's own name, then for the kind single 128 fields,
the code point of each byte's character in hex or - for a byte that is no character (for the
kinds several, beyond and markup the first byte that makes it so and its first character, in
hex). The kinds:
  single    one byte to one character, the bytes below 0x80 ASCII's
  utf8      another name of UTF-8
  multi     a byte begins a longer sequence (or only changes a state)
  notascii  a byte below 0x80 is not ASCII's character
  several   a byte is read as more than one character
  beyond    a byte is read as a character above U+FFFF
  markup    a byte from 0x80 up is read as an ASCII character of XML's markup, names or blanks
  none      Python's codecs do not know the name (the test asks iconv itself)
"""
import codecs
import encodings
import encodings.aliases
import pkgutil
import sys

# A byte that begins a longer sequence (or only changes a state), beside a byte that is no
# character (None) and the characters (a string).
LONGER = object()


# The codec modules of the encodings package: a name none of them answers to is not looked up,
# which would search the file system for a module of its name.
MODULES = {module.name for module in pkgutil.iter_modules(encodings.__path__)}


def text_codec(name):
    normal = encodings.normalize_encoding(name.lower())
    aliased = encodings.aliases.aliases.get(normal) or \
        encodings.aliases.aliases.get(normal.replace(".", "_"))
    if aliased not in MODULES and normal not in MODULES:
        return None
    try:
        info = codecs.lookup(name)
    except LookupError:
        return None
    return info if getattr(info, "_is_text_encoding", True) else None


def read_byte(info, byte):
    """What the codec reads one byte alone as: its characters, None or LONGER."""
    decoder = info.incrementaldecoder("strict")
    try:
        text = decoder.decode(bytes([byte]), final=False)
    except UnicodeDecodeError:
        return None
    try:
        text += decoder.decode(b"", final=True)
    except UnicodeDecodeError:
        return LONGER
    return text if text else LONGER


def is_markup(code):
    """The ASCII characters expat takes only from their own byte."""
    return code in (9, 10, 13) or (0x20 <= code < 0x7F and chr(code) not in "$@\\^`{}~")


def kind_of(info, answers):
    if any(answer is LONGER for answer in answers):
        sample = "\xe9\u20ac\U0001f600"
        try:
            return "utf8" if sample.encode("utf-8").decode(info.name) == sample else "multi"
        except UnicodeDecodeError:
            return "multi"
    characters = [answer for answer in answers if answer is not None]
    if any(answers[byte] != chr(byte) for byte in range(0x80)):
        return "notascii"
    if any(len(answer) > 1 for answer in characters):
        return "several"
    if any(ord(answer) > 0xFFFF for answer in characters):
        return "beyond"
    if any(answer is not None and is_markup(ord(answer)) for answer in answers[0x80:]):
        return "markup"
    return "single"


# The byte that makes an encoding of each of these kinds.
CAUSES = {
    "several": lambda answer: isinstance(answer, str) and len(answer) > 1,
    "beyond": lambda answer: isinstance(answer, str) and ord(answer[0]) > 0xFFFF,
    "markup": lambda answer: isinstance(answer, str) and len(answer) == 1 and is_markup(ord(answer)),
}


def main():
    for name in (line.strip() for line in sys.stdin):
        info = text_codec(name) if name else None
        if info is None:
            if name:
                print(name, "none")
            continue
        answers = [read_byte(info, byte) for byte in range(256)]
        kind = kind_of(info, answers)
        fields = []
        if kind == "single":
            fields = ["-" if answer is None else format(ord(answer), "X") for answer in answers[0x80:]]
        elif kind in CAUSES:
            byte = next(byte for byte in range(256) if CAUSES[kind](answers[byte]))
            fields = [format(byte, "X"), format(ord(answers[byte][0]), "X")]
        print(name, kind, info.name, *fields)


main()
