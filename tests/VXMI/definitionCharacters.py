"""Writes definition files with lxml, as a tool of an integration team would: each class of
character in each place of a definition (element texts, attributes, names and every reference to
them, a script, comments), written by lxml in UTF-8 (with and without an XML declaration),
ISO-8859-1 and US-ASCII (with character references where the encoding has no byte), and reports
what lxml reads back from each file: the oracle the library's getters are compared with. The
same shape as xmlRewrite.py, for definition files: lxml writes whole documents here, comments
before the root element included.

usage: definitionCharacters.py DIRECTORY
Reads DIRECTORY/base.xml (a definition file), writes DIRECTORY/NAME.xml for every class, place
and writer, and prints one line per file, tab-separated:
    NAME  CLASS  PLACE  VALUE  WHERE
VALUE is the hex of the UTF-8 of what lxml reads at the place's first spot (empty for the
comments); WHERE is "element attribute line" of the first spot in document order ("-" for no
attribute; "- - 0" for the comments)."""
import os
import sys

from lxml import etree

# Each class as the characters put into a value, around which the places put their own text.
CLASSES = [
    ("ASCII", "Plain"),
    ("Latin-1", "\u00e9\u00fc\u00ff"),
    ("DEL and C1", "\u007f\u0085\u009f"),
    ("above U+00FF", "\u20ac\u2014\u4e2d"),
    ("astral", "\U0001f600\U0001d11e"),
    ("combining marks", "e\u0301n\u0303"),
    ("U+FEFF", "a\ufeffb"),
    ("U+2028", "a\u2028b"),
    ("noncharacters", "\ufdd0\ufdef\U0001ffff"),
    ("stand-ins", "\ue001\ue00d\ue01f"),
    ("stand-in of the zero byte", "a\ue000b"),
]

# Each place: the spots that hold it, as (XPath of elements, attribute or None), and how the
# characters become the place's text there. A name is written the same at every spot that names
# it. The first spot is the one the library's getter answers for.
PLACES = [
    ("vmd_description", [("/engine/vmd_description", None)], "{}"),
    ("table description", [("/engine/global/table/description", None)], "d{}"),
    ("column description", [("/engine/global/table/column/description", None)], "d{}"),
    ("message description", [("/engine/global/message/description", None)], "d{}"),
    ("segment description", [("/engine/config/segment/description", None)], "d{}"),
    ("stub_file_language", [("//app_settings/config/stub_file_language", None)], "{}"),
    ("stub_file_dir", [("//app_settings/config/stub_file_dir", None)], "/d{}"),
    ("table name", [("/engine/global/table", "name"), ("/engine/config/table", "name"),
                    ("//table_grammar/table_ref", None)], "T{}"),
    ("column name", [("/engine/global/table/column", "name"),
                     ("/engine/config/table/column", "name")], "C{}"),
    ("message name", [("/engine/global/message", "name"),
                      ("/engine/global/message/table_grammar", "name"),
                      ("/engine/config/match", "msg"), ("/engine/config/message", "name"),
                      ("/engine/config/message/table_grammar", "name"),
                      ("//app_settings/config/ack_message", None)], "M{}"),
    ("configuration name", [("/engine/config", "name"), ("//config_mapset", "name"),
                            ("/engine/config/table/column/config", "name"),
                            ("//app_settings/config", "name")], "K{}"),
    ("composite name", [("/engine/config/composite", "name"),
                        ("/engine/config/segment/field/composite_ref", None)], "S{}"),
    ("script", [("//app_settings/config/postprocess_equation", None)], "x = '{}'\n"),
    ("comments", [], "{}"),
]

# lxml's writers: the whole document, in UTF-8 under a declaration and on one line without
# one, in ISO-8859-1 and in US-ASCII.
WRITERS = [
    ("utf8", dict(encoding="UTF-8", xml_declaration=True, pretty_print=True)),
    ("plain", dict(encoding="UTF-8", xml_declaration=False)),
    ("latin1", dict(encoding="ISO-8859-1", xml_declaration=True, pretty_print=True)),
    ("ascii", dict(encoding="US-ASCII", xml_declaration=True, pretty_print=True)),
]


def spots(root, place):
    found = []
    for path, attribute in place:
        for element in root.xpath(path):
            found.append((element, attribute))
    return found


def put(root, place, characters):
    """Puts the characters into every spot of the place."""
    name, places, text = place
    if not places:
        # Comments before the root element, inside it and deep inside.
        for parent, at in ((None, 0), (root, 0), (root.find("global/table"), 1)):
            comment = etree.Comment(" " + characters + " ")
            if parent is None:
                root.addprevious(comment)
            else:
                parent.insert(at, comment)
        return
    for element, attribute in spots(root, places):
        if attribute is not None:
            element.set(attribute, text.format(characters))
        elif element.tag.endswith("_equation"):
            element.text = etree.CDATA(text.format(characters))
        else:
            element.text = text.format(characters)


def read_back(data, place):
    """What lxml reads from the written file at the place's first spot, and where."""
    root = etree.fromstring(data, etree.XMLParser(strip_cdata=False))
    name, places, text = place
    if not places:
        return "", "- - 0"
    element, attribute = spots(root, places)[0]
    value = (element.text or "") if attribute is None else element.get(attribute)
    # The first spot in document order where the written characters stand.
    order = {element: index for index, element in enumerate(root.iter())}
    first = min(spots(root, places), key=lambda spot: order[spot[0]])
    where = "%s %s %d" % (first[0].tag, first[1] or "-", first[0].sourceline)
    return value.encode("utf-8").hex(), where


def main():
    directory = sys.argv[1]
    with open(os.path.join(directory, "base.xml"), "rb") as source:
        base = source.read()
    parser = etree.XMLParser(remove_blank_text=True, strip_cdata=False)
    for c, (class_name, characters) in enumerate(CLASSES):
        for p, place in enumerate(PLACES):
            tree = etree.ElementTree(etree.fromstring(base, parser))
            put(tree.getroot(), place, characters)
            for writer_name, options in WRITERS:
                data = etree.tostring(tree, **options)
                name = "c%02d-p%02d-%s.xml" % (c, p, writer_name)
                with open(os.path.join(directory, name), "wb") as target:
                    target.write(data)
                value, where = read_back(data, place)
                print("\t".join([name, class_name, place[0], value, where]))


if __name__ == "__main__":
    main()
