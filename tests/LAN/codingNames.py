"""Coding names and how CPython reads a script that declares each: one line a name, then "utf8"
when CPython reads the UTF-8 bytes of the script's literal as those characters, else "other".

The names are every alias and codec module of CPython's encodings package, each also spelt in
upper case, with '-' and '_' swapped, '.' for '_', and with punctuation before or after it, and
names that CPython's tokenizer or codec lookup treats in a way of its own."""

import encodings
import encodings.aliases
import pkgutil
import re

PROBE = '\u20ac\U0001f600\xe9'


def reads_utf8(name):
    source = b'# coding: ' + name.encode('ascii') + b"\nx = '" + PROBE.encode('utf-8') + b"'\n"
    names = {}
    try:
        exec(compile(source, 'probe', 'exec'), names)
    except Exception:  # an unknown coding, or bytes it cannot read: not UTF-8
        return False
    return names['x'] == PROBE


base = set(encodings.aliases.aliases) | set(encodings.aliases.aliases.values())
base |= {m.name for m in pkgutil.iter_modules(encodings.__path__)}
names = set()
for name in base:
    names |= {name, name.upper(), name.replace('_', '-'), name.replace('-', '_'),
              name.replace('_', '.'), '-' + name, name + '-', name + '.', '_' + name + '__'}
names |= {'utf-8', 'UTF-8', 'Utf_8', 'utf-8-foo', 'UTF-8-SIG', 'utf8-sig', 'utf8_sig', 'u.8',
          'utf8.ucs2', 'utf.8', 'utf-8.', '-utf-8', 'utf--8', 'U-T-F-8', 'utf-8xxxxxxxx',
          'utf-8-', 'utf_8_______', 'utf-8-8-8-8-8', 'latin-1-utf-8', 'x-utf-8', 'utf8x',
          'cp_65001', 'cp-65001', 'CP65001', 'u8.', '.u8', 'utf8__ucs4', 'UTF8-UCS2', 'utf-16',
          'utf_8_sig.', 'bogus'}
for name in sorted(n for n in names if re.fullmatch(r'[A-Za-z0-9._-]+', n)):
    print(name, 'utf8' if reads_utf8(name) else 'other')
