#!/usr/bin/env python3
"""Fails unless the README's list of the sample definition's messages names exactly the message
definitions of the sample definition file.

    readme_messages.py README DEFINITION

The list is the text between "defines them" and the next full stop after "and ACK": items
separated by semicolons, each a message type and its trigger events ("ADT A01 to A13, A17 and
A60"; a range counts every number in it), or a type alone ("ACK").
"""
import re
import sys

readme, definition = sys.argv[1:3]
text = " ".join(open(readme, encoding="utf-8").read().split())
match = re.search(r"defines them \([^)]*\): (.*?and ACK)", text)
if not match:
    sys.exit("%s: the list of the sample's messages was not found" % readme)
listed = set()
for item in match.group(1).split(";"):
    words = item.strip()
    words = words[4:] if words.startswith("and ") else words
    kind, _, events = words.partition(" ")
    if not events:
        listed.add(kind)
        continue
    for part in re.split(r",\s*|\s+and\s+", events):
        low, _, high = part.partition(" to ")
        first = re.fullmatch(r"([A-Z]+)(\d+)", low)
        if not first:
            sys.exit("%s: '%s' in the list is not a trigger event" % (readme, part))
        last = int(high[len(first.group(1)):]) if high else int(first.group(2))
        for number in range(int(first.group(2)), last + 1):
            listed.add("%s_%s%0*d" % (kind, first.group(1), len(first.group(2)), number))

defined = set(re.findall(r'<message name="([^"]+)"', open(definition, encoding="utf-8").read()))
if listed != defined:
    sys.exit("%s lists messages the definition lacks: %s; the definition has messages the list "
             "lacks: %s" % (readme, sorted(listed - defined) or "none",
                            sorted(defined - listed) or "none"))
print("%d messages, listed in %s as %s defines them" % (len(defined), readme, definition))
