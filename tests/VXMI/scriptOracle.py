"""What CPython computes for a script of a field equation: one case a line on standard input,
one answer a line on standard output.

A case is four words: the text mode ("8bit" or "utf8"), how the source's bytes are read
("cpython": as CPython reads source bytes, coding declaration and all; or a codec's name: the
bytes decoded by it), the source and the field's value, both in hexadecimal ("-" for none).
The value's bytes are read as the text mode reads a message (8-bit text: each byte one
character; UTF-8 text: UTF-8, a byte that is not as U+DC00 + byte), the source runs with it as
`value`, and the answer is "ok" and the bytes of the value it leaves in the mode, or "error" and
the name of the exception it raised."""

import sys


def hex_bytes(word):
    return b'' if word == '-' else bytes.fromhex(word)


def answer(mode, reading, source, raw):
    utf8 = mode == 'utf8'
    value = raw.decode('utf-8', 'surrogateescape') if utf8 else raw.decode('latin-1')
    code = source if reading == 'cpython' else source.decode(reading)
    names = {'value': value}
    try:
        exec(compile(code, 'oracle', 'exec'), names)
        left = names['value']
        out = left.encode('utf-8', 'surrogateescape') if utf8 else left.encode('latin-1')
    except Exception as error:  # the answer names it
        return 'error ' + type(error).__name__
    return 'ok ' + (out.hex() or '-')


for line in sys.stdin:
    mode, reading, source, raw = line.split()
    print(answer(mode, reading, hex_bytes(source), hex_bytes(raw)), flush=False)
