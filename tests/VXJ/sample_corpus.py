#!/usr/bin/env python3
"""Generates messages of every type that examples/hl7v2-sample.vmd defines, one per line.

    sample_corpus.py COUNT SEED

The benchmarks' corpus generator (bench/gen_corpus.py) gives the types it makes (ADT
A01/A04/A08, ORU R01, ORM O01, SIU S12); the other types are built from its segment makers and
the few segments added here, in the order and with the optional and repeating segments of each
message's structure. The same arguments give the same output.
"""

import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import gen_corpus as G  # noqa: E402

c, s, esc = G.c, G.s, G.esc


class Sample(G.Gen):
    """The generator's message maker with the segments and structures it lacks."""

    def some(self, maker, most):
        for i in range(1, self.rng.randrange(0, most + 1) + 1):
            maker(i)

    def sft(self):
        self.add("SFT", c(esc("Vendor Inc"), "L", "", "", "", s("VND", "1.2.3", "ISO")), "4.1",
                 "Interface Engine", "B" + self.digits(6))

    def rol(self, i=1):
        self.add("ROL", c(self.alnum(6), "", "", ""), self.pick(["AD", "UP", "DE"]),
                 c(self.pick(["AT", "PP", "CP"]), "Role", "HL70443"), self.xcn(),
                 self.t(self.when(-86400 * 30, 0)))

    def mrg(self):
        self.add("MRG", self.cx(self.digits(8), self.fac, "MR"), "", c(self.digits(10)),
                 "", "", "", self.xpn(self.pick("MF")))

    def db1(self, i=1):
        self.add("DB1", str(i), "PT", "", "Y")

    def pr1(self, i=1):
        self.add("PR1", str(i), "", c("0DTJ4ZZ", "Resection of appendix", "I10P"),
                 "Appendectomy", self.t(self.when(-86400, 0)), "A", "45", "", "", "",
                 self.xcn())

    def gt1(self, i=1):
        self.add("GT1", str(i), c(self.digits(8)), self.xpn(self.pick("MF")), "",
                 self.xad("H"), self.xtn(), "", G.ts(self.dob, "d"), self.pick("MF"), "P",
                 c("SEL", "Self", "HL70063"))

    def in2(self):
        self.add("IN2", c(self.digits(6)), "%s-%s-%s" % (self.digits(3), self.digits(2),
                                                         self.digits(4)))

    def in3(self, i=1):
        self.add("IN3", str(i), c("C" + self.digits(6)), "", "Y")

    def iam(self, i):
        typ, code, text, sysname = self.pick(G.ALLERGENS)
        self.add("IAM", str(i), c(typ, "Allergy", "HL70127"), c(code, text, sysname),
                 c("MO", "Moderate", "HL70128"), esc(self.pick(G.REACTIONS)),
                 c("A", "Add", "HL70323"), c(self.alnum(8), self.sender[0]))

    def tq1(self, i=1):
        self.add("TQ1", str(i), c("1", "EA"), c(s("Once", "", "HL70335")), "", "", "",
                 self.t(self.when(0, 3600)), "", c("R", "Routine", "HL70485"))

    def spm(self, i=1):
        spec = self.pick(G.SPECIMENS)
        self.add("SPM", str(i), c(s(self.alnum(8), self.sender[0]), ""), "",
                 c(spec[0], esc(spec[1]), "HL70487"), "", "", "", "", "", "", "", "", "", "",
                 "", "", c(self.t(self.when(-86400, -3600)), ""), self.t(self.when(-3600, 0)))

    def txa(self):
        self.add("TXA", "1", self.pick(["DS", "HP", "CN"]), "TX", self.t(self.when(-86400, 0)),
                 self.xcn(), self.t(self.when(-86400, 0)), "", "", self.xcn(), "", "",
                 c(self.alnum(12), self.sender[0]), "", "", "", "", self.pick(["AU", "DO", "IP"]),
                 "", "AV")

    def ft1(self, i=1):
        self.add("FT1", str(i), self.alnum(8), "", c(self.t(self.when(-86400, 0)), ""),
                 self.t(self.when(-3600, 0)), self.pick(["CG", "CD", "PY"]),
                 c("99213", "Office visit", "CPT"), "", "", "1", c(s("125.00", "USD")), "", "",
                 "", "", self.pl(), "", "", self.ce(*self.pick(G.DIAGNOSES), "I10"), self.xcn())

    def rxa(self):
        # The end of the administration (RXA-4) is required; senders repeat the start there.
        given = self.t(self.when(-86400, 0))
        self.add("RXA", "0", "1", given, given,
                 c("140", "Influenza, seasonal, injectable", "CVX"), "0.5", c("mL", "mL", "UCUM"),
                 "", c("00", "New immunization record", "NIP001"), self.xcn(), "", "", "", "",
                 self.alnum(7), self.t(self.when(86400 * 100, 86400 * 400), "d"),
                 c("SKB", "GlaxoSmithKline", "MVX"), "", "", "CP", "A")

    def rxr(self):
        self.add("RXR", c("C28161", "Intramuscular", "NCIT"), c("LA", "Left arm", "HL70163"))

    def results(self, most=3):
        for k in range(1, self.rng.randrange(1, most + 1) + 1):
            self.obx(k)
            if self.chance(0.2):
                self.nte(1)

    def order(self, control="NW", result=False):
        placer = self.alnum(10)
        self.orc(control, placer, self.alnum(10) if result else "")
        return placer

    # -- structures ------------------------------------------------------------------------
    def head(self, code, trigger, structure):
        self.msh(code, trigger, structure)
        if self.version >= "2.5" and self.chance(0.3):
            self.sft()

    def adt_body(self, trigger, structure):
        self.evn(trigger)
        self.pid()
        full = structure in ("ADT_A01", "ADT_A03", "ADT_A05", "ADT_A06")
        if structure == "ADT_A30":
            if self.chance(0.3):
                self.pd1()
            self.mrg()
            return
        if self.chance(0.3):
            self.pd1()
        if structure in ("ADT_A01", "ADT_A02", "ADT_A03", "ADT_A05", "ADT_A06"):
            self.some(self.rol, 1)
        if structure == "ADT_A06" and self.chance(0.7):
            self.mrg()
        if full:
            self.some(self.nk1, 2)
        self.pv1()
        if self.chance(0.5):
            self.pv2()
        if structure in ("ADT_A01", "ADT_A02", "ADT_A03", "ADT_A05", "ADT_A06"):
            self.some(self.rol, 2)
        if self.chance(0.1):
            self.db1()
        if structure != "ADT_A03":
            for k in range(1, self.rng.randrange(0, 3) + 1):
                self.obx(k, test=self.pick(G.VITALS), vtype="NM")
        if structure in ("ADT_A09", "ADT_A12"):
            for k in range(1, (1 if structure == "ADT_A12" else 2) + 1):
                if self.chance(0.5):
                    self.dg1(k)
            return
        if structure == "ADT_A02":
            return
        self.some(self.al1, 2)
        self.some(self.dg1, 2)
        if self.chance(0.3):
            self.pr1()
            self.some(self.rol, 1)
        if structure == "ADT_A03":
            for k in range(1, self.rng.randrange(0, 2) + 1):
                self.obx(k)
        self.some(self.gt1, 1)
        if self.chance(0.5):
            self.in1()
            if self.chance(0.5):
                self.in2()
            if self.chance(0.2):
                self.in3()

    def adt_message(self, trigger, structure):
        self.head("ADT", trigger, structure)
        if structure == "ADT_A17":
            self.evn(trigger)
            for _ in range(2):
                self.pid()
                self.pv1()
                if self.chance(0.3):
                    self.pv2()
        elif structure == "ADT_A39":
            self.evn(trigger)
            for _ in range(self.rng.randrange(1, 3)):
                self.pid()
                self.mrg()
                if self.chance(0.3):
                    self.pv1()
        elif structure == "ADT_A60":
            self.evn(trigger)
            self.pid()
            if self.chance(0.7):
                self.pv1()
            for k in range(1, self.rng.randrange(1, 4) + 1):
                self.iam(k)
        else:
            self.adt_body(trigger, structure)

    def oml(self):
        self.head("OML", "O21", "OML_O21")
        self.pid()
        self.pv1()
        if self.chance(0.3):
            self.in1()
        for i in range(1, self.rng.randrange(1, 3) + 1):
            placer = self.order("NW")
            if self.chance(0.5):
                self.tq1()
            self.obr(i, placer, "", self.pick(G.PANELS)[:2], result=False)
            if self.chance(0.5):
                self.spm()

    def oru_r30(self):
        self.head("ORU", "R30", "ORU_R30")
        self.pid()
        self.pv1()
        placer = self.order("NW", result=True)
        self.obr(1, placer, "", self.pick(G.PANELS)[:2])
        self.results()

    def siu_message(self, trigger):
        self.head("SIU", trigger, "SIU_S12")
        self.segments.extend(self.siu_segments())

    def siu_segments(self):
        # The generator's SIU without its header.
        other = Sample(self.rng, self.index, self.size)
        other.siu()
        return other.segments[1:]

    def mdm(self):
        self.head("MDM", "T02", "MDM_T02")
        self.evn("T02")
        self.pid()
        self.pv1()
        if self.chance(0.3):
            placer = self.order("NW")
            self.obr(1, placer, "", self.pick(G.PANELS)[:2], result=False)
        self.txa()
        for k in range(1, self.rng.randrange(1, 4) + 1):
            self.obx(k, vtype=self.pick(["TX", "FT", "ST"]))

    def dft(self):
        self.head("DFT", "P03", "DFT_P03")
        self.evn("P03")
        self.pid()
        self.pv1()
        for i in range(1, self.rng.randrange(1, 4) + 1):
            self.ft1(i)
            if self.chance(0.3):
                self.pr1()
        self.some(self.dg1, 2)
        self.some(self.gt1, 1)
        if self.chance(0.5):
            self.in1()

    def vxu(self):
        self.head("VXU", "V04", "VXU_V04")
        self.pid()
        self.some(self.nk1, 1)
        if self.chance(0.5):
            self.pv1()
        for _ in range(self.rng.randrange(1, 3)):
            self.order("RE")
            self.rxa()
            if self.chance(0.7):
                self.rxr()
            for k in range(1, self.rng.randrange(0, 3) + 1):
                self.obx(k, vtype="CWE" if self.version >= "2.5" else "CE")

    def ack(self):
        self.head("ACK", self.pick(["A01", "R01", "O01"]), "ACK")
        self.add("MSA", self.pick(["AA", "AE", "AR"]), self.alnum(4) + self.digits(8))
        if self.chance(0.3):
            self.add("ERR", "", c("PID", "1", "3"), c("103", "Table value not found", "HL70357"),
                     "E")

    def text(self):
        return "\r".join(self.segments) + "\r"


ADT = {"A01": "ADT_A01", "A02": "ADT_A02", "A03": "ADT_A03", "A04": "ADT_A01",
       "A05": "ADT_A05", "A06": "ADT_A06", "A07": "ADT_A06", "A08": "ADT_A01",
       "A09": "ADT_A09", "A10": "ADT_A09", "A11": "ADT_A09", "A12": "ADT_A12",
       "A13": "ADT_A01", "A17": "ADT_A17", "A28": "ADT_A05", "A31": "ADT_A05",
       "A34": "ADT_A30", "A40": "ADT_A39", "A60": "ADT_A60"}
SIU = ["S%d" % n for n in range(12, 25)] + ["S26"]


def messages(count, seed):
    out = []
    for kind in ("adt", "oru", "orm", "siu"):
        out += [G.generate(i, seed, kind, "small") for i in range(count)]
    makers = [("ADT_" + t, lambda g, t=t: g.adt_message(t, ADT[t])) for t in ADT]
    makers += [("SIU_" + t, lambda g, t=t: g.siu_message(t)) for t in SIU]
    makers += [("OML_O21", Sample.oml), ("ORU_R30", Sample.oru_r30), ("MDM_T02", Sample.mdm),
               ("DFT_P03", Sample.dft), ("VXU_V04", Sample.vxu), ("ACK", Sample.ack)]
    for name, make in makers:
        for i in range(count):
            rng = random.Random("%s:%s:%d" % (seed, name, i))
            g = Sample(rng, i, "small")
            make(g)
            out.append(g.text())
    return out


if __name__ == "__main__":
    for message in messages(int(sys.argv[1]), sys.argv[2]):
        sys.stdout.write(message + "\n")
