"""Rewrites XML documents as the tools integration teams use would: xmllint (--format,
--noblanks, --c14n), Python's xml.etree and lxml (Debian's python3-lxml, which scripts/deps.sh
installs; without it the script fails rather than rewrite with fewer tools; also written in the encodings senders use, under the names lxml declares them by: ASCII, LATIN1,
UTF8, WINDOWS-1252, ISO-8859-15); and as
people do by hand: a byte-order mark with CRLF line ends, CDATA sections around values, character
references for every non-ASCII character, and UTF-16.

usage: xmlRewrite.py DIRECTORY
For each DIRECTORY/NAME.xml it writes DIRECTORY/NAME.xml.VARIANT for every variant, and prints
the variants' names. A tool that refuses the document makes DIRECTORY/NAME.xml.VARIANT.refused
instead, holding the tool's reason, and says so on standard error: the library's XML is meant to
be read by every one of these tools."""
import io
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

try:
    from lxml import etree as lxml_etree
except ImportError as missing:
    sys.exit("xmlRewrite.py: lxml cannot be imported (%s); scripts/deps.sh installs Debian's "
             "python3-lxml for %s" % (missing, sys.executable))


def xmllint(option):
    def rewrite(data):
        done = subprocess.run(["xmllint", option, "-"], input=data, capture_output=True,
                              timeout=60)
        if done.returncode != 0:
            raise RuntimeError("xmllint %s exits with %d: %s" % (
                option, done.returncode, done.stderr.decode("utf-8", "replace")))
        return done.stdout
    return rewrite


def etree(encoding):
    def rewrite(data):
        root = ElementTree.fromstring(data)
        return ElementTree.tostring(root, encoding=encoding, xml_declaration=True)
    return rewrite


def with_bom_and_crlf(data):
    root = ElementTree.fromstring(data)
    text = ElementTree.tostring(root, encoding="unicode")
    return b"\xef\xbb\xbf" + ("<?xml version=\"1.0\"?>\n" + text).replace("\n", "\r\n").encode()


def cdata_values(data):
    # Every text between a start and an end tag becomes a CDATA section, references resolved.
    root = ElementTree.fromstring(data)
    text = ElementTree.tostring(root, encoding="unicode")

    def section(match):
        value = (match.group(2).replace("&lt;", "<").replace("&gt;", ">")
                 .replace("&quot;", "\"").replace("&amp;", "&"))
        if "]]>" in value or not value:
            return match.group(0)
        return match.group(1) + "<![CDATA[" + value + "]]>" + match.group(3)
    return re.sub(r"(<[^/!?][^<>]*[^/]>)([^<>]+)(</)", section, text).encode()


def utf16(data):
    root = ElementTree.fromstring(data)
    return ("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" +
            ElementTree.tostring(root, encoding="unicode")).encode("utf-16")


def lxml_rewrite(remove_blank=False, **options):
    def rewrite(data):
        parser = lxml_etree.XMLParser(remove_blank_text=remove_blank)
        root = lxml_etree.fromstring(data, parser)
        return lxml_etree.tostring(root, xml_declaration=True, **options)
    return rewrite


def lxml_write(encoding):
    # ElementTree.write declares the encoding under lxml's own spelling of its name.
    def rewrite(data):
        out = io.BytesIO()
        lxml_etree.ElementTree(lxml_etree.fromstring(data)).write(
            out, encoding=encoding, xml_declaration=True)
        return out.getvalue()
    return rewrite


VARIANTS = [
    ("format", xmllint("--format")),
    ("noblanks", xmllint("--noblanks")),
    ("c14n", xmllint("--c14n")),
    ("etree-utf8", etree("UTF-8")),
    ("etree-ascii", etree("us-ascii")),
    ("etree-latin1", etree("ISO-8859-1")),
    ("bom-crlf", with_bom_and_crlf),
    ("cdata", cdata_values),
    ("utf16", utf16),
    ("lxml-latin1", lxml_rewrite(encoding="ISO-8859-1")),
    ("lxml-pretty", lxml_rewrite(encoding="UTF-8", pretty_print=True, remove_blank=True)),
    ("lxml-ascii", lxml_rewrite(encoding="US-ASCII")),
    ("lxml-write-ascii", lxml_write("ascii")),
    ("lxml-write-latin1", lxml_write("latin1")),
    ("lxml-write-utf8", lxml_write("utf8")),
    ("lxml-write-cp1252", lxml_write("windows-1252")),
    ("lxml-write-latin9", lxml_write("ISO-8859-15")),
]


def main():
    directory = sys.argv[1]
    for name in sorted(os.listdir(directory)):
        if not name.endswith(".xml"):
            continue
        with open(os.path.join(directory, name), "rb") as source:
            data = source.read()
        for variant, rewrite in VARIANTS:
            target = os.path.join(directory, name + "." + variant)
            try:
                rewritten = rewrite(data)
            except Exception as refusal:  # every tool's refusal is reported, never skipped
                reason = "%s: %s" % (type(refusal).__name__, refusal)
                print("refused %s %s: %s" % (name, variant, reason), file=sys.stderr)
                with open(target + ".refused", "w", encoding="utf-8") as refused:
                    refused.write(reason)
                continue
            with open(target, "wb") as written:
                written.write(rewritten)
    print(" ".join(variant for variant, _ in VARIANTS))


if __name__ == "__main__":
    main()
