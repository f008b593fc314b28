#!/usr/bin/env python3
"""Fails unless the README's account of the ThreadSanitizer's build names every test that the
test command runs there: each name of the CTest pattern it gives (a module's test program or a
host program of the C interface) and each thread test program it runs by path.

    readme_tsan.py README TEST_SCRIPT

The account is the README's paragraph that holds "The ThreadSanitizer's build compiles"; a name
counts when it stands there between backquotes.
"""
import re
import sys

readme, script = sys.argv[1:3]
commands = open(script, encoding="utf-8").read()
pattern = re.search(r'ctest --test-dir "\$tsan_build".*?-R \'\^\(([^)]*)\)\$\'', commands)
if not pattern:
    sys.exit("%s: the CTest pattern of the ThreadSanitizer's build was not found" % script)
names = set(pattern.group(1).split("|"))
names |= set(re.findall(r'"\$tsan_build/tests/[^/"]+/(test_\w+)"', commands))

paragraphs = open(readme, encoding="utf-8").read().split("\n\n")
account = [p for p in paragraphs if "The ThreadSanitizer's build compiles" in p]
if len(account) != 1:
    sys.exit("%s: the account of the ThreadSanitizer's build was not found" % readme)
named = set(re.findall(r"`([^`]+)`", account[0]))
missing = sorted(names - named)
if missing:
    sys.exit("%s: the ThreadSanitizer's build also runs %s" % (readme, ", ".join(missing)))
print("the README names the %d tests of the ThreadSanitizer's build" % len(names))
