#!/usr/bin/env python3
"""Writes the seed corpora of the text fuzz targets into fuzz/corpus/<target>/seed-*.

Each corpus holds valid inputs and the malformed classes that message parsers are known to
mishandle: empty input, a header shorter than its encoding characters, repeated delimiters, a
delimiter used as a segment name, a final segment without CR, huge repeat counts, deep
component nesting, NUL bytes, invalid escapes and very long fields. Saved reproducers
(crash-*, repro-*) in the same folders are left alone."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "corpus")
sys.path.insert(0, os.path.join(HERE, "..", "bench"))
import gen_corpus  # noqa: E402

MSH = "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||{type}|CTRL1|P|2.3\r"
ADT = MSH.format(type="ADT^A01") + ("EVN|A01|202403011230\r"
       "PID|1|P100|7^Smith&J~8^Jones&K|alt|Smith^John||198001021530|M|72.5\r"
       "PV1|1|I\r")
ORU = MSH.format(type="ORU^R01") + ("PID|1|P200\r"
       "OBR|1|||GLU^Glucose\r" "OBX|1|NM|GLU||5.5\r" "OBX|2|NM|K||4.1\r"
       "NTE|1||note\r" "OBR|2|||NA^Sodium\r" "OBX|1|NM|NA||140\r")
RTA = ("MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||RTA^A01|CTRL1|P|2.3|\r"
       "PID|5000000000|P\\F\\100\\T\\|7^Smith&J~-9000000000^Jones&K~3^O\\S\\Hara&L|alt|"
       "Smith^John||198001021530|M|72.500000|\r"
       "OBR|1|PL1||GLU^Glucose|\r" "OBX|1|NM|GLU||5.5|\r" "OBX|2|NM|K||4.1|\r"
       "NTE|1||first note|\r" "NTE|2||second \\E\\ note|\r"
       "OBR|2|PL2||NA^Sodium|\r" "OBX|1|NM|NA||140|\r")
UNO = MSH.format(type="UNO") + ("PID|1|P3\r" "OBX|1|ST|X||v~w~x\r" "NTE|1||n\r"
       "OBR|1|||C^D\r" "NTE|2||after\r" "NTE|3||more\r")
ACK = MSH.format(type="ACK") + "MSA|AA|CTRL1\r"

VALID = {"adt": ADT, "oru": ORU, "rta": RTA, "uno": UNO, "ack": ACK}


def malformed(base):
    """The malformed classes, derived from a valid message."""
    return {
        "empty": "",
        "short-header": "MSH|^~",
        "header-only": "MSH|^~\\&",
        "same-delimiters": "MSH||||\r" + base[9:],
        "repeated-delimiters": base.replace("|", "|||").replace("^", "^^^"),
        "delimiter-segment-name": base + "|||\r^^^|x\r~\r",
        "no-final-cr": base.rstrip("\r"),
        "lf-segments": base.replace("\r", "\n"),
        "crlf-segments": base.replace("\r", "\r\n"),
        "huge-repeats": base + "NTE|1||" + "~" * 5000 + "\r",
        "many-segments": base + "OBX|1|NM|K||1\r" * 400,
        "deep-components": base + "OBX|1|ST|" + "^&" * 2000 + "\r",
        "nul-bytes": base.replace("|", "|\0", 3) + "\0\0PID\0|1\r",
        "invalid-escapes": base + "NTE|1||\\X0\\ \\H\\\\Zq\\ \\\\ \\X4G\\ \\E \\.br\\ \\\r",
        "long-field": base + "NTE|1||" + "x" * 70000 + "\r",
        "unknown-segments": base + "ZZZ|1|2\rQQ1|x\r",
        "bad-numbers": base.replace("|1|", "|99999999999999999999|").replace("5.5", "5.5e999"),
        "bad-dates": base.replace("202403011230", "20241399999999"),
        "utf8": base.replace("Smith", "Sm\u00eft\u00e9").encode("utf-8").decode("latin-1"),
        "other-delimiters": base.replace("|", "#").replace("^", "@").replace("&", "%")
                                .replace("~", "*").replace("\\", "!"),
    }


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, "seed-" + name), "wb") as out:
        out.write(data)


def message_seeds(target, prefix=b"", tag=""):
    for name, text in VALID.items():
        write(target, tag + name, prefix + text.encode("latin-1"))
    for name, text in malformed(ORU).items():
        write(target, tag + name, prefix + text.encode("latin-1"))
    for name, text in malformed(RTA).items():
        write(target, tag + "rta-" + name, prefix + text.encode("latin-1"))


def hl7_file_seeds():
    msgs = [ADT, ORU, ACK]
    # First byte: 0-5 a layout by number, 6 recognition from the bytes.
    for layout, (seg, msg) in enumerate([("\r", "\r\n"), ("\r\n", "\r\n"), ("\r", "\r"),
                                         ("\n", "\n")]):
        body = msg.join(m.rstrip("\r").replace("\r", seg) for m in msgs) + msg
        write("hl7_file", "layout%d" % layout, bytes([layout]) + body.encode())
        write("hl7_file", "recognise%d" % layout, bytes([6]) + body.encode())
    batch = ("FHS|^~\\&|SND\rBHS|^~\\&|SND\r" + ADT + ORU + "BTS|2\rFTS|1\r")
    write("hl7_file", "batch", b"\x04" + batch.encode())
    write("hl7_file", "batch-recognise", b"\x06" + batch.encode())
    write("hl7_file", "batch-nested", b"\x04" + ("FHS|x\rBHS|x\r" + ADT + "BHS|y\r" + ORU
                                                 + "BTS\rFTS\r\n").encode())
    write("hl7_file", "batch-no-trailer", b"\x04" + ("FHS|x\rBHS|x\r" + ADT).encode())
    write("hl7_file", "single", b"\x05" + ORU.encode())
    write("hl7_file", "bom", b"\x00\xef\xbb\xbf" + ADT.encode() + b"\r\n")
    write("hl7_file", "end-of-data", b"\x00" + ADT.encode() + b"\r\n\x00" + ORU.encode())
    for layout in range(7):
        for name, text in list(malformed(ADT).items())[:6]:
            write("hl7_file", "%s-%d" % (name, layout), bytes([layout]) + text.encode("latin-1"))
    write("hl7_file", "blank-lines", b"\x00\r\n\r\n\n\n" + ADT.encode() + b"\r\n\r\n")


def x12_interchange(t, control):
    isa = ("ISA*00*          *00*          *ZZ*SENDERID       *ZZ*RECEIVERID     "
           "*240101*1200*U*00401*%s*0*P*>" % control) + t
    return (isa + "\rGS*PO*SENDERID*RECEIVERID*20240101*1200*1*X*004010" + t + "\rST*850*0001"
            + t + "\rBEG*00*SA*PO12345**20240101" + t + "\rREF*DP*038" + t
            + "\rPO1*1*10*EA*9.25**VP*ABC123" + t + "\rSE*5*0001" + t + "\rST*850*0002" + t
            + "\rBEG*00*SA*PO12346**20240101" + t + "\rSE*3*0002" + t + "\rGE*2*1" + t
            + "\rIEA*1*" + control + t + "\r")


def x12_file_seeds():
    one, two = x12_interchange("~", "000000001"), x12_interchange("~", "000000002")
    for choice in range(3):
        p = bytes([choice])
        write("x12_file", "two-%d" % choice, p + (one + two).encode())
        write("x12_file", "cr-%d" % choice, p + x12_interchange("\r", "000000003")
              .replace("\r\r", "\r").encode())
        write("x12_file", "strays-%d" % choice, p + (one.replace("ST*850*0001", "TA1*1~\rST*850*0001")
              + "TA1*between~\r" + two + "NTE*end~\r").encode())
        write("x12_file", "cut-%d" % choice, p + one[: one.find("PO1*")].encode())
        write("x12_file", "no-iea-%d" % choice, p + one[: one.find("IEA*")].encode())
        write("x12_file", "short-isa-%d" % choice, p + b"ISA*00*")
        write("x12_file", "sets-%d" % choice,
              p + b"ST*997*0001\rAK1*PO*1\rSE*3*0001\rST*997*0002\rAK1*PO*2\rSE*3*0002\r")
        write("x12_file", "nested-st-%d" % choice, p + one.replace("SE*5*0001~\r", "").encode())
        write("x12_file", "nul-%d" % choice, p + one.encode()[:200] + b"\0\0" + two.encode())
        write("x12_file", "empty-%d" % choice, p)
        write("x12_file", "long-%d" % choice, p + one.replace("REF*DP*038", "REF*" + "x" * 9000)
              .encode())


def llp_seeds():
    framed = lambda m: b"\x0b" + m.encode() + b"\x1c\x0d"
    write("llp_deframer", "one", b"\x05" + framed(ADT))
    write("llp_deframer", "two-bytewise", b"\x00" + framed(ADT) + framed(ORU))
    write("llp_deframer", "junk-between", b"\x1f" + b"junk" + framed(ADT) + b"\r\n" + framed(ACK))
    write("llp_deframer", "no-trailer", b"\x03" + b"\x0b" + ADT.encode())
    write("llp_deframer", "split-trailer", b"\x01" + framed(ADT)[:-1] + b"\x1c\x1c\x0d")
    write("llp_deframer", "nested-start", b"\x07" + b"\x0bMSH|\x0b" + framed(ORU))
    write("llp_deframer", "nul", b"\x02" + framed(ADT.replace("|", "\0", 4)))
    write("llp_deframer", "cap", b"\x42" + b"\x0b" + b"x" * 300 + b"\x1c\x0d" + framed(ACK))
    write("llp_deframer", "own-blocks", b"\x85" + b"S" + ADT.encode() + b"E" + b"SxE")
    write("llp_deframer", "empty", b"")
    write("llp_deframer", "empty-frame", b"\x00\x0b\x1c\x0d\x0b\x1c\x0d")


# Parse-operation variants (first byte): parser version modulo 3, bit 2 strict checking.
PARSE_VARIANTS = {"v0": b"\x00", "v1": b"\x01", "v2": b"\x02", "v0-strict": b"\x04",
                  "v2-strict": b"\x06"}


def generated_messages(kind, count, size="small"):
    """Messages of the benchmarks' generator (bench/gen_corpus.py), seeded so that every run
    writes the same seeds."""
    return [text.encode("ascii") for text in gen_corpus.corpus(count, "22", kind, size)]


def parse_seeds():
    """The sample definition's messages under every variant, the malformed classes under one
    variant each."""
    messages = {"ack": ACK.encode("latin-1")}
    for kind in ("adt", "oru", "orm", "siu"):
        for i, text in enumerate(generated_messages(kind, 3)):
            messages["%s-%d" % (kind, i)] = text
    for i, text in enumerate(generated_messages("oru", 1, "large")):
        messages["oru-large-%d" % i] = text
    for name, text in messages.items():
        for variant, prefix in PARSE_VARIANTS.items():
            write("parse", variant + "-" + name, prefix + text)
    variants = list(PARSE_VARIANTS.items())
    for i, (name, text) in enumerate(sorted(malformed(ADT).items())):
        variant, prefix = variants[i % len(variants)]
        write("parse", variant + "-" + name, prefix + text.encode("latin-1"))


def main():
    for target in ("message_v0", "message_v1", "message_v2"):
        message_seeds(target)
    message_seeds("generate", b"\x00", "v0-")
    message_seeds("generate", b"\x01", "v1-")
    hl7_file_seeds()
    x12_file_seeds()
    llp_seeds()
    parse_seeds()


if __name__ == "__main__":
    sys.exit(main())
