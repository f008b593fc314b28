#!/usr/bin/env python3
"""Writes the sender-written messages of the test road (sender-messages.hl7): messages of the
sample definition's types as real feeds write them: numbers with leading zeros, signs, exponents
and 20 digits; empty and null repetitions at every level; every escape sequence, valid and not;
custom delimiters and a fifth encoding character; CR, LF and CR LF; Latin-1 and UTF-8; Z segments;
fields and components past the definition.

Each message is framed as a line "#<length> <name>" followed by exactly <length> bytes and a line
feed, since the messages themselves hold carriage returns and line feeds.

    python3 sender_messages.py > sender-messages.hl7
"""
import sys

HEADER = "MSH|^~\\&|SND|FAC|RCV|RFAC|20240101120000||{type}|{id}|P|2.5.1"


def adt(i, pid="PID|1||123^^^H^MR||Doe^John||19700101|M", extra=""):
    return [HEADER.format(type="ADT^A01^ADT_A01", id=i), "EVN|A01|20240101120000", pid,
            "PV1|1|I|W^389^1"] + ([extra] if extra else [])


def oru(i, obx="OBX|1|ST|GLU^Glucose^LN||text||||||F", nte=None):
    segments = [HEADER.format(type="ORU^R01^ORU_R01", id=i),
                "PID|1||123^^^H^MR||Doe^John", "OBR|1||F1|GLU^Glucose^LN", obx]
    if nte is not None:
        segments.append(nte)
    return segments


def siu(i, sch="SCH|A1|F1|||||^Checkup|NORMAL|30|min|^^30^20240302090000^20240302093000",
        ais="AIS|1||SVC^Service|20240302090000|||15|min"):
    return [HEADER.format(type="SIU^S12^SIU_S12", id=i), sch, "PID|1||123^^^H^MR||Doe^John",
            "RGS|1", ais]


def dft(i, ft1="FT1|1|||20240101|20240101|CG|99213^Visit|||1|125.10"):
    return [HEADER.format(type="DFT^P03^DFT_P03", id=i), "EVN|P03|20240101120000",
            "PID|1||123^^^H^MR||Doe^John", ft1]


NUMBERS = ["1", "+1", "-1", "007", "0", "00", "1e2", "1.5E-3", "12345678901234567890",
           "-12345678901234567890", "99999999999999999999", "0012.50", ".5", "-.5", "5.",
           "3.14159265358979323846", "1.5e2", "0.0000001", "1.23456789", "125.10", " 7", "7 ",
           "0x1A", "1,5", "NaN", "inf", "--1", "1e400"]

REPETITIONS = ["123^^^H^MR~~456^^^H^MR", "~123^^^H^MR", "123^^^H^MR~", "~~123^^^H^MR~~",
               '""~123^^^H^MR', '123^^^H^MR~""', "123^^^H^MR~^^^~456", "^^^^~123",
               "123&x^^^H&y^MR", "123^^^&&^MR", "123^^^H&&^MR~456", '123^""^^H^MR']

NAMES = ["Doe^John~~Roe^Jo", "~Doe^John", "Doe^John~", '""', '""^""', "Doe^John^^^^^^^^^^^^X",
         "Doe&Van^John", "&Van^John", "Doe^John&x", "^John", "Doe^", "Doe"]

VALID_ESCAPES = ["a\\F\\b", "a\\S\\b", "a\\T\\b", "a\\R\\b", "a\\E\\b", "\\X41\\", "\\X4142\\",
                 "\\x41\\", "\\Xc3a9\\", "a\\.br\\b", "\\H\\bold\\N\\", "\\C2842\\x", "\\M2442\\x",
                 "a\\.sp2\\b", "a\\.in+4\\b", "a\\.ce\\b", "\\F\\\\S\\\\T\\\\R\\\\E\\",
                 "a\\X0D0A\\b", "\\X7C\\", "\\E\\F\\E\\"]

INVALID_ESCAPES = ["a\\Z1234\\b c\\X00\\d", "\\Zabc\\", "\\X4\\", "\\Q\\", "a\\\\b", "abc\\",
                   "\\X00\\", "\\XGG\\", "\\.zz\\", "\\C99\\", "\\M1\\", "\\Fx\\", "\\"]

FREE_TEXT = ["Bring ID & card", "A&B&C", "a~b", "50% off", "<tag> & \"quote\" 'apos'",
             "tab\there", "x" * 300, "   padded   "]


def main():
    messages = []

    def add(name, segments, end="\r", trailing=True):
        text = end.join(segments) + (end if trailing else "")
        messages.append((name, text.encode("latin-1") if isinstance(text, str) else text))

    n = 0

    def next_id():
        nonlocal n
        n += 1
        return "S%03d" % n

    # Numbers in integer columns (set ids), number columns (OBX-5 NM, SCH-9, AIS-7, FT1-10/11).
    for value in NUMBERS:
        add("number set id " + value,
            adt(next_id(), pid="PID|%s||123^^^H^MR||Doe^John||19700101|M" % value))
        add("number OBX-5 " + value, oru(next_id(), obx="OBX|1|NM|GLU^Glucose^LN||%s|mg/dL|||||F" % value))
        add("number SCH-9 " + value, siu(next_id(), sch="SCH|A1|F1|||||^Checkup|NORMAL|%s|min" % value))
        add("number AIS-7 " + value, siu(next_id(), ais="AIS|1||SVC^Service|20240302090000|||%s|min" % value))
        add("number FT1-10 " + value, dft(next_id(), ft1="FT1|1|||20240101|20240101|CG|99213^Visit|||%s|125.10" % value))

    # Empty and null repetitions, components and sub-components.
    for value in REPETITIONS:
        add("repetitions PID-3 " + value, adt(next_id(), pid="PID|1||%s||Doe^John||19700101|M" % value))
    for value in NAMES:
        add("name PID-5 " + value, adt(next_id(), pid="PID|1||123^^^H^MR||%s||19700101|M" % value))
    for value in ["~~A~", "A~~B", '""', '~""~', "^", "^^~^^", "&", "A^B^C"]:
        add("race PID-10 " + value, adt(next_id(), pid="PID|1||123^^^H^MR||Doe^John||19700101|M||%s" % value))
    add("null whole fields", adt(next_id(), pid='PID|""||123^^^H^MR||Doe^John|""|""|""'))
    add("trailing separators", adt(next_id(), pid="PID|1||123^^^H^MR^^||Doe^John^^||19700101|M|||||"))

    # Escape sequences, valid and not, in a string field, a component and a sub-component.
    for value in VALID_ESCAPES + INVALID_ESCAPES:
        add("escape OBX-5 " + value, oru(next_id(), obx="OBX|1|ST|GLU^Glucose^LN||%s||||||F" % value))
        add("escape NTE-3 " + value, oru(next_id(), nte="NTE|1||%s" % value))
        add("escape PID-5.1 " + value, adt(next_id(), pid="PID|1||123^^^H^MR||%s^John||19700101|M" % value))
        add("escape PID-11.1.1 " + value,
            adt(next_id(), pid="PID|1||123^^^H^MR||Doe^John||19700101|M|||%s&1^^Town" % value))

    # Free text with the sub-component separator and other characters.
    for value in FREE_TEXT:
        add("free text NTE-3 " + value[:20], oru(next_id(), nte="NTE|1||%s" % value))
    # A field of one value that holds parts.
    for value in ["M&F", "M^F", "M^", "&F", "M~F"]:
        add("one-value PID-8 " + value, adt(next_id(), pid="PID|1||123^^^H^MR||Doe^John||19700101|%s" % value))
    add("one-value OBX-2 with parts", oru(next_id(), obx="OBX|1|CE30955-9&30956-7^Text|GLU^Glucose^LN||x||||||F"))

    # Custom delimiters and a fifth encoding character.
    # (field, component, repeat, escape, sub-component, a fifth encoding character, version)
    for f, c, r, e, s, fifth, version in [("#", "@", "*", "%", "$", "", "2.5.1"),
                                          ("|", "^", "~", "\\", "&", "#", "2.7"),
                                          ("|", "*", "@", "+", "\\", "", "2.5.1"),
                                          ("|", "^", "~", "\\", "&", "", "2.5.1")]:
        i = next_id()
        msh = f.join(["MSH", c + r + e + s + fifth, "SND", "FAC", "RCV", "RFAC", "20240101120000",
                      "", c.join(["ADT", "A01", "ADT_A01"]), i, "P", version])
        pid = f.join(["PID", "1", "", c.join(["123", "", "", "H", "MR"]), "",
                      c.join(["Doe", "Jo" + e + "S" + e + "hn"]) + r + c.join(["Roe", "A" + s + "B"]),
                      "", "19700101", "M"])
        add("delimiters " + f + c + r + e + s + fifth,
            [msh, f.join(["EVN", "A01", "20240101120000"]), pid, f.join(["PV1", "1", "I"])])

    # Segment terminators: LF, CR LF, none after the last segment.
    for name, end in [("LF", "\n"), ("CR LF", "\r\n")]:
        add("terminator " + name, adt(next_id()), end=end)
        add("terminator " + name + " result", oru(next_id()), end=end)
    add("no final terminator", adt(next_id()), trailing=False)

    # Character sets: Latin-1 and UTF-8 names, declared in MSH-18 and not.
    for name, charset, text in [("Latin-1", "8859/1", "M\u00fcller^Ren\u00e9".encode("latin-1")),
                                ("UTF-8", "UNICODE UTF-8", "M\u00fcller^Ren\u00e9".encode("utf-8")),
                                ("UTF-8 CJK", "UNICODE UTF-8", "\u5c71\u7530^\u592a\u90ce".encode("utf-8")),
                                ("UTF-8 undeclared", "", "\u00c5sa^\u00d8".encode("utf-8"))]:
        i = next_id()
        msh = ("MSH|^~\\&|SND|FAC|RCV|RFAC|20240101120000||ADT^A01^ADT_A01|%s|P|2.5.1|||||||%s"
               % (i, charset)).encode("ascii")
        pid = b"PID|1||123^^^H^MR||" + text + b"||19700101|M"
        messages.append(("charset " + name, b"\r".join([msh, b"EVN|A01|20240101120000", pid,
                                                       b"PV1|1|I"]) + b"\r"))

    # Z segments, fields and components past the definition.
    add("Z segment", adt(next_id(), extra="ZPI|1|Nickname"))
    add("Z segment in results", oru(next_id(), nte="ZOB|1|x"))
    add("field past PID", adt(next_id(), pid="PID|1||123^^^H^MR||Doe^John||19700101|M" + "|" * 35 + "|extra"))
    add("components past PV1-2", adt(next_id()) [:3] + ["PV1|1|I^X^Y|W^389^1^^^^^^^^^^extra"])
    add("sub-components past", adt(next_id(), pid="PID|1||123&a&b^^^H^MR||Doe&x&y^John&z||19700101|M"))

    # The common shapes once more, plain, to hold the baseline.
    for k in range(10):
        add("plain ADT %d" % k, adt(next_id()))
        add("plain ORU %d" % k, oru(next_id(), obx="OBX|%d|NM|GLU^Glucose^LN||%d|mg/dL|70-110|N|||F" % (k + 1, 90 + k)))
        add("plain SIU %d" % k, siu(next_id()))
        add("plain DFT %d" % k, dft(next_id()))

    out = sys.stdout.buffer
    for name, data in messages:
        out.write(b"#%d %s\n" % (len(data), name.encode("ascii", "backslashreplace")))
        out.write(data)
        out.write(b"\n")


if __name__ == "__main__":
    main()
