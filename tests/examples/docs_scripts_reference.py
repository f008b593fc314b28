#!/usr/bin/env python3
"""Fails unless docs/scripts.md lists the hooks, names, objects and module functions that the
script bridge registers, no more and no fewer.

    docs_scripts_reference.py SCRIPTS_MD SOURCE_DIR

What the bridge registers is read from its sources:
- hooks: the script kinds of src/LAG/LAGexecuteScript.cpp (LAGscriptContextName) and the
  validation rules; the page has a "### <kind>" heading for each under "## Hooks";
- names bound for a script: KeyNames of src/LAG/LAGenvironment.cpp; the page's "## Names a
  script is given" table has a row "| `name` |" for each;
- object types: every Python type of src/LAG and src/DAVO with its method table; the page has,
  under "## Objects", headings that end "(type `<name>`)", each followed by a table whose rows
  start "| `method(" (two kinds of one type name share their methods);
- modules: the functions of "varanex", "davo" (src/LAG, src/DAVO) and "_qorv_tarsio"
  (src/LAN), and the public classes of the qorv package (python/qorv), each "### Module `<name>`"
  or "(class `<name>`)" heading with its rows.

It also fails unless every error a bridge operation raises names what the script called: the
name a method's error gives (" while calling <name>", and the name its argument errors give) is
the method's own, and every name an error gives is a method, a module function, an attribute a
script reads or writes (value, name, description) or "print" for an object's text.
"""
import ast
import glob
import os
import re
import sys

page, source = sys.argv[1:3]
text = open(page, encoding="utf-8").read()
problems = []


def method_tables(code):
    tables = {}
    for name, body in re.findall(r"PyMethodDef\s+(\w+)\[\]\s*=\s*\{(.*?)\n\s*\{nullptr", code, re.S):
        tables[name] = set(re.findall(r'\{\s*"(\w+)"', body))
        # The davo families' entries: Create, AddRef and Release of each class.
        for prefix in re.findall(r'DAVO_FAMILY_ENTRIES\("(\w+)"', body):
            tables[name] |= {prefix + "Create", prefix + "AddRef", prefix + "Release"}
    return tables


registered = {}


def add(kind, methods):
    registered.setdefault(kind, set()).update(methods)


for path in sorted(glob.glob(os.path.join(source, "src/LAG/*.cpp")) +
                   glob.glob(os.path.join(source, "src/DAVO/*.cpp")) +
                   [os.path.join(source, "src/LAN/LANtarsioModule.cpp")]):
    code = open(path, encoding="utf-8").read()
    tables = method_tables(code)
    for name, table in re.findall(r'LAGmakeViewType<\w+>\("([^"]+)",\s*(\w+)\)', code):
        add("type " + name, tables[table])
    for block in re.findall(r"PyTypeObject \w+ = \[\]\s*\{(.*?)\}\(\);", code, re.S):
        made = re.search(r'LAGmakeType\("([^"]+)"', block)
        methods = re.search(r"tp_methods = (\w+);", block)
        if made and methods:
            add("type " + made.group(1), tables[methods.group(1)])
    for name, table in re.findall(r'PyModuleDef\s+\w+\s*=\s*\{\s*PyModuleDef_HEAD_INIT,\s*"(\w+)",'
                                  r'\s*\w+,\s*-?\d+,\s*(\w+)', code):
        add("module " + name, tables[table])

for path in sorted(glob.glob(os.path.join(source, "python/qorv/*.py"))):
    tree = ast.parse(open(path, encoding="utf-8").read())
    for node in tree.body:
        if isinstance(node, ast.ClassDef) and not node.name.startswith("_"):
            add("class " + node.name, {f.name for f in node.body
                                       if isinstance(f, ast.FunctionDef) and not f.name.startswith("_")})

# The names the errors of the bridge's operations give.
attributes = {"value", "name", "description", "print"}
method_names = set().union(*registered.values()) if registered else set()
named = 0
for path in sorted(glob.glob(os.path.join(source, "src/LAG/*.cpp")) +
                   glob.glob(os.path.join(source, "src/DAVO/*.cpp")) +
                   [os.path.join(source, "src/LAN/LANtarsioModule.cpp")]):
    code = open(path, encoding="utf-8").read()
    name_of = os.path.basename(path)
    for given in re.findall(r'\b(?:LAGguard|guard)\(\s*"(\w+)"', code):
        named += 1
        if given not in method_names and given not in attributes:
            problems.append("%s: an error names %s, which no script calls" % (name_of, given))
    for table, body in re.findall(r"PyMethodDef\s+(\w+)\[\]\s*=\s*\{(.*?)\n\s*\{nullptr", code, re.S):
        for method, function in re.findall(r'\{\s*"(\w+)",\s*&?(\w+)', body):
            definition = re.search(r"\nPyObject\*\s+" + function + r"\(PyObject\*[^)]*\)\n\{(.*?)\n\}",
                                   code, re.S)
            if not definition:
                continue
            given = set(re.findall(r'\b(?:LAGguard|guard)\(\s*"(\w+)"', definition.group(1)))
            given |= set(re.findall(r'"[^"]*:(\w+)"', definition.group(1)))
            given |= set(re.findall(r'\(pArgs, "(\w+)"', definition.group(1)))
            given |= set(re.findall(r'\(pObject, pArgs, "(\w+)"', definition.group(1)))
            for other in sorted(given - {method}):
                problems.append("%s: the errors of %s() name %s" % (name_of, method, other))
if named < 50:
    problems.append("only %d error names were found in the sources: the reader of this check "
                    "no longer matches them" % named)

if len(registered) < 10:
    problems.append("only %d object kinds were found in the sources: the reader of this check "
                    "no longer matches them" % len(registered))

# What the page lists.
listed = {}
current = None
for line in text.splitlines():
    heading = re.match(r"#{3,4} .*\((type|class) `([^`]+)`\)\s*$", line) or \
        re.match(r"#{3,4} (Module) `([^`]+)`\s*$", line)
    if heading:
        current = heading.group(1).lower() + " " + heading.group(2)
        listed.setdefault(current, set())
        continue
    if line.startswith("#"):
        current = None
        continue
    row = re.match(r"\|([^|]*)\|", line)
    if row and current:
        listed[current].update(re.findall(r"`(\w+)\(", row.group(1)))

for kind in sorted(set(registered) | set(listed)):
    have, shown = registered.get(kind), listed.get(kind)
    if have is None:
        problems.append("%s is listed but not registered" % kind)
    elif shown is None:
        problems.append("%s is registered but not listed" % kind)
    elif have != shown:
        problems.append("%s: registered and not listed: %s; listed and not registered: %s" %
                        (kind, sorted(have - shown) or "none", sorted(shown - have) or "none"))

# Hooks.
runner = open(os.path.join(source, "src/LAG/LAGexecuteScript.cpp"), encoding="utf-8").read()
names = re.search(r"LAGscriptContextName\(.*?\n\}", runner, re.S).group(0)
kinds = {k[0].upper() + k[1:] for k in
         (re.sub(r"^the ", "", k) for k in re.findall(r'return "([^"]+)";', names))
         if k != "an unknown script kind"}
kinds.add("Validation rules")
hooks = re.search(r"^## Hooks\n(.*?)^## ", text, re.S | re.M)
shown = set(re.findall(r"^### (.+?)\s*$", hooks.group(1), re.M)) if hooks else set()
if kinds != shown:
    problems.append("hooks: registered and not listed: %s; listed and not registered: %s" %
                    (sorted(kinds - shown) or "none", sorted(shown - kinds) or "none"))

# Names bound into a script's globals.
environment = open(os.path.join(source, "src/LAG/LAGenvironment.cpp"), encoding="utf-8").read()
keys = set(re.findall(r'"(\w+)"', re.search(r"KeyNames\[\] = \{(.*?)\};", environment, re.S).group(1)))
given = re.search(r"^## Names a script is given\n(.*?)^## ", text, re.S | re.M)
shown = set(re.findall(r"^\|\s*`(\w+)`\s*\|", given.group(1), re.M)) if given else set()
if keys != shown:
    problems.append("names: bound and not listed: %s; listed and not bound: %s" %
                    (sorted(keys - shown) or "none", sorted(shown - keys) or "none"))

if problems:
    sys.exit("%s does not match the script bridge:\n  %s" % (page, "\n  ".join(problems)))
print("%s lists %d hooks, %d names and %d object kinds" % (page, len(kinds), len(keys), len(registered)))
