#!/usr/bin/env python3
"""Writes the benchmarks' message corpora: HL7 version 2 messages of the sample definition
(examples/hl7v2-sample.vmd), one message per line.

    gen_corpus.py [--count N] [--kind mixed|adt|oru|orm|siu] [--size small|large]
                  [--seed S] [-o FILE]

  --kind   mixed (the default): ADT A01, A04 and A08, ORU R01, ORM O01 and SIU S12 messages
           drawn in the proportions 35:35:15:15; adt, oru, orm or siu: that kind alone
  --size   small (the default): messages as a feed sends them, of a few segments up to a few
           KB; large: ORU R01 messages of 200 to 1,000 OBX segments (about 20 to 100 KB),
           with --kind oru only
  --count  the number of messages (100)
  --seed   any text (1); the same arguments give the same bytes on every run and machine:
           message N is drawn from a random generator seeded with the seed, kind, size and N,
           and every time in it counts from a fixed date, never from the clock
  -o       the output file (standard output)

Each segment ends in a carriage return and each message in a line feed after it; the text is
ASCII. Every message parses with the sample definition under each parser version.

tests/VXJ/sample_corpus.py builds the definition's other message types from the segment
makers of Gen.
"""

import argparse
import calendar
import random
import sys
import time

# --- Text of fields ----------------------------------------------------------------------------


def esc(text):
    """Text with the standard delimiters written as HL7 escape sequences."""
    return (text.replace("\\", "\\E\\").replace("|", "\\F\\").replace("^", "\\S\\")
            .replace("&", "\\T\\").replace("~", "\\R\\"))


def _joined(separator, parts):
    parts = list(parts)
    while parts and parts[-1] == "":
        parts.pop()
    return separator.join(parts)


def c(*components):
    """A field of components, trailing empty ones left out, as senders write them."""
    return _joined("^", components)


def s(*subcomponents):
    """A component of sub-components."""
    return _joined("&", subcomponents)


def r(*repeats):
    """The repeats of a field."""
    return "~".join(repeats)


def ts(moment, precision="s"):
    """A time stamp of seconds since 1970 (UTC): to the day ("d"), minute ("m") or second."""
    form = {"d": "%Y%m%d", "m": "%Y%m%d%H%M", "s": "%Y%m%d%H%M%S"}[precision]
    return time.strftime(form, time.gmtime(moment))


# --- What the messages are made of ---------------------------------------------------------------

# The first message's time; message N comes about N minutes later.
START = calendar.timegm((2025, 3, 1, 6, 0, 0))
VERSIONS = ["2.3", "2.3.1", "2.4", "2.5", "2.5.1", "2.5.1", "2.5.1", "2.6"]
# Sending applications and their facilities, and the applications they send to.
SENDERS = [("REGADT", "GENHOSP"), ("LABSYS", "GENHOSP"), ("EHR", "NORTHCL"),
           ("SCHED", "GENHOSP"), ("RADIS", "STMARY"), ("PHARM", "STMARY")]
# The facilities' universal ids (an OID), which some senders add to their names.
OIDS = {"GENHOSP": "2.16.840.1.113883.3.4410", "NORTHCL": "2.16.840.1.113883.3.7702",
        "STMARY": "2.16.840.1.113883.3.1189"}
RECEIVERS = [("EHR", "GENHOSP"), ("LABSYS", "GENHOSP"), ("HIE", "STATEHIE"), ("BILLING", "NORTHCL")]
FAMILY = ["Okafor", "Haddad", "Lindqvist", "Moreau", "Nakamura", "Rivera", "Kowalski", "Brennan",
          "Osei", "Petrov", "Fitzgerald", "Yilmaz", "Santos", "Chen", "Abara", "Novak", "Duval",
          "Ferreira", "MacLeod", "Ito", "Hughes", "Bauer", "O'Neill", "Van der Berg"]
GIVEN = {"F": ["Grace", "Amina", "Sofia", "Ingrid", "Mei", "Claire", "Nadia", "Ruth", "Elena",
               "Aoife"],
         "M": ["Samir", "Erik", "Daniel", "Kwame", "Tomasz", "Luis", "Hiroshi", "Patrick", "Ivan",
               "Omar"]}
STREETS = ["12 Harbour Road", "4410 Elm Street", "77 Mill Lane", "301 Cedar Avenue Apt 4B",
           "9 Ridge Way", "1550 Lakeshore Drive", "28 Church Street", "640 Orchard Court"]
CITIES = [("Portsmouth", "NH", "03801"), ("Burlington", "VT", "05401"), ("Salem", "MA", "01970"),
          ("Bangor", "ME", "04401"), ("Hartford", "CT", "06103"), ("Albany", "NY", "12207")]
DOCTORS = [("1234", "Lindqvist", "Erik"), ("5678", "Moreau", "Claire"), ("2290", "Abara", "Chidi"),
           ("4417", "Sato", "Yuki"), ("3021", "Fischer", "Anna"), ("7765", "Grant", "Malcolm")]
UNITS = [("3W", "312", "B"), ("3W", "314", "A"), ("ICU", "2", "1"), ("4E", "401", "A"),
         ("ER", "7", ""), ("CLINIC2", "", "")]
SERVICES = ["MED", "SUR", "CAR", "ONC", "PED", "OBS"]
RELATIONS = [("SPO", "Spouse"), ("CHD", "Child"), ("PAR", "Parent"), ("SIB", "Sibling"),
             ("FND", "Friend")]
RACES = [("2106-3", "White"), ("2054-5", "Black or African American"), ("2028-9", "Asian"),
         ("2131-1", "Other Race")]
ETHNIC_GROUPS = [("2135-2", "Hispanic or Latino"), ("2186-5", "Not Hispanic or Latino")]
LANGUAGES = [("ENG", "English"), ("SPA", "Spanish"), ("FRE", "French"), ("POR", "Portuguese")]
# Laboratory tests: code, name, units, low, high and the decimals of a value.
LABS = [("6690-2", "Leukocytes", "10*3/uL", 4.5, 11.0, 1),
        ("789-8", "Erythrocytes", "10*6/uL", 4.2, 5.4, 2),
        ("718-7", "Hemoglobin", "g/dL", 12.0, 16.0, 1),
        ("4544-3", "Hematocrit", "%", 36.0, 46.0, 1),
        ("787-2", "MCV", "fL", 80.0, 100.0, 1),
        ("785-6", "MCH", "pg", 27.0, 33.0, 1),
        ("786-4", "MCHC", "g/dL", 32.0, 36.0, 1),
        ("788-0", "RDW", "%", 11.5, 14.5, 1),
        ("777-3", "Platelets", "10*3/uL", 150, 400, 0),
        ("770-8", "Neutrophils/100 leukocytes", "%", 40.0, 70.0, 1),
        ("736-9", "Lymphocytes/100 leukocytes", "%", 20.0, 40.0, 1),
        ("2345-7", "Glucose", "mg/dL", 70, 99, 0),
        ("3094-0", "Urea nitrogen", "mg/dL", 7, 20, 0),
        ("2160-0", "Creatinine", "mg/dL", 0.6, 1.2, 2),
        ("2951-2", "Sodium", "mmol/L", 135, 145, 0),
        ("2823-3", "Potassium", "mmol/L", 3.5, 5.1, 1),
        ("2075-0", "Chloride", "mmol/L", 98, 107, 0),
        ("2028-9", "Carbon dioxide", "mmol/L", 22, 29, 0),
        ("17861-6", "Calcium", "mg/dL", 8.6, 10.3, 1),
        ("2885-2", "Protein", "g/dL", 6.0, 8.3, 1),
        ("1751-7", "Albumin", "g/dL", 3.5, 5.0, 1),
        ("1975-2", "Bilirubin", "mg/dL", 0.1, 1.2, 1),
        ("6768-6", "Alkaline phosphatase", "U/L", 44, 147, 0),
        ("1742-6", "ALT", "U/L", 7, 56, 0),
        ("1920-8", "AST", "U/L", 10, 40, 0),
        ("2093-3", "Cholesterol", "mg/dL", 125, 200, 0),
        ("2571-8", "Triglyceride", "mg/dL", 50, 150, 0),
        ("2085-9", "HDL cholesterol", "mg/dL", 40, 90, 0),
        ("13457-7", "LDL cholesterol (calculated)", "mg/dL", 50, 130, 0),
        ("4548-4", "Hemoglobin A1c", "%", 4.0, 5.6, 1),
        ("3016-3", "Thyrotropin", "m[IU]/L", 0.4, 4.0, 2),
        ("3024-7", "Thyroxine free", "ng/dL", 0.8, 1.8, 2),
        ("2498-4", "Iron", "ug/dL", 60, 170, 0),
        ("2276-4", "Ferritin", "ng/mL", 12, 300, 0),
        ("1988-5", "C reactive protein", "mg/L", 0.0, 10.0, 1),
        ("5902-2", "Prothrombin time", "s", 11.0, 13.5, 1),
        ("6301-6", "INR", "{INR}", 0.8, 1.1, 2),
        ("14979-9", "aPTT", "s", 25.0, 35.0, 1),
        ("2532-0", "Lactate dehydrogenase", "U/L", 140, 280, 0)]
# Vital signs, as ADT messages carry them.
VITALS = [("8867-4", "Heart rate", "/min", 60, 100, 0),
          ("9279-1", "Respiratory rate", "/min", 12, 20, 0),
          ("8310-5", "Body temperature", "Cel", 36.1, 37.2, 1),
          ("8480-6", "Systolic blood pressure", "mm[Hg]", 90, 120, 0),
          ("8462-4", "Diastolic blood pressure", "mm[Hg]", 60, 80, 0),
          ("29463-7", "Body weight", "kg", 50.0, 100.0, 1)]
TESTS = LABS + VITALS
PANELS = [("58410-2", "CBC panel"), ("24323-8", "Comprehensive metabolic panel"),
          ("24331-1", "Lipid panel"), ("24362-6", "Renal function panel"),
          ("34528-0", "Coagulation panel"), ("24325-3", "Hepatic function panel")]
# Coded results: code, text and coding system.
CODED = [("260385009", "Negative", "SCT"), ("10828004", "Positive", "SCT"),
         ("419984006", "Inconclusive", "SCT"), ("131194007", "Not detected", "SCT")]
COMMENTS = ["Specimen slightly hemolyzed; potassium may be raised.",
            "Repeat in 48 hours.", "Results called to Dr Moreau at 10:42.",
            "Fasting sample.", "Verified by second analyzer & manual review.",
            "Reference range changed 2024-11-01 (method update)."]
ALLERGENS = [("DA", "70618", "Penicillin", "RXNORM"), ("DA", "2670", "Codeine", "RXNORM"),
             ("FA", "256349002", "Peanut", "SCT"), ("EA", "111088007", "Latex", "SCT"),
             ("DA", "10831", "Sulfamethoxazole & trimethoprim", "RXNORM")]
REACTIONS = ["Hives", "Anaphylaxis", "Rash & itching", "Nausea", "Wheezing"]
SEVERITIES = [("SV", "Severe"), ("MO", "Moderate"), ("MI", "Mild")]
DIAGNOSES = [("J18.9", "Pneumonia, unspecified organism"), ("I10", "Essential hypertension"),
             ("E11.9", "Type 2 diabetes mellitus without complications"),
             ("N39.0", "Urinary tract infection, site not specified"),
             ("I48.91", "Unspecified atrial fibrillation"), ("K35.80", "Acute appendicitis"),
             ("R07.9", "Chest pain, unspecified")]
SPECIMENS = [("BLD", "Whole blood"), ("SER", "Serum"), ("PLAS", "Plasma"), ("UR", "Urine"),
             ("CSF", "Cerebrospinal fluid")]
INSURERS = [("PPO100", "Preferred Provider", "INS77", "Granite Mutual Health"),
            ("HMO200", "Health Maintenance", "INS12", "Northern Lights Health Plan"),
            ("MCR", "Medicare Part A", "CMS", "Medicare"),
            ("BCB300", "Blue Plan", "INS31", "Coastal Blue Cross & Blue Shield")]
APPOINTMENTS = [("CARDFU", "Cardiology follow-up", 30), ("NEWPT", "New patient visit", 60),
                ("ECHO", "Echocardiogram", 45), ("PREOP", "Pre-operative assessment", 40),
                ("DIAB", "Diabetes review", 20)]
ROOMS = [("CLINIC2", "201"), ("CLINIC2", "204"), ("CARD", "1"), ("IMG", "ECHO3")]
EQUIPMENT = [("ECG01", "ECG machine"), ("US4", "Ultrasound unit"), ("WCH", "Wheelchair")]


class Gen:
    """The segments of one message, drawn from Rng. Index is the message's place in its corpus
    (its time and control id follow from it); Size is "small" or "large"."""

    def __init__(self, rng, index, size):
        self.rng, self.index, self.size = rng, index, size
        self.segments = []
        self.now = START + index * 60 + rng.randrange(60)
        self.version = rng.choice(VERSIONS)
        self.sender = rng.choice(SENDERS)
        self.receiver = rng.choice(RECEIVERS)
        self.fac = self.sender[1]
        # Whether the sender names its facility with its OID too.
        self.oids = rng.random() < 0.3
        self.sex = rng.choice("FM")
        self.family = rng.choice(FAMILY)
        self.given = rng.choice(GIVEN[self.sex])
        self.dob = self.now - rng.randrange(86400 * 365, 86400 * 365 * 95)
        self.mrn = self.digits(7)

    # -- drawing -------------------------------------------------------------------------------
    def pick(self, choices):
        return self.rng.choice(choices)

    def chance(self, p):
        return self.rng.random() < p

    def digits(self, n):
        return str(self.rng.randrange(1, 10)) + "".join(
            str(self.rng.randrange(10)) for _ in range(n - 1))

    def alnum(self, n):
        return "".join(self.rng.choice("ABCDEFGHJKLMNPQRSTUVWXYZ0123456789") for _ in range(n))

    def when(self, low, high):
        """A moment Low to High seconds from the message's time."""
        return self.now + self.rng.randint(low, high)

    def t(self, moment, precision="s"):
        return ts(moment, precision)

    # -- data types ----------------------------------------------------------------------------
    def xpn(self, sex):
        return c(esc(self.pick(FAMILY)), self.pick(GIVEN[sex]),
                 self.pick(["", "", "A", "J", "M"]))

    def xcn(self):
        number, family, given = self.pick(DOCTORS)
        return c(number, esc(family), given, "", "", "Dr")

    def xad(self, kind):
        city, state, zip_code = self.pick(CITIES)
        return c(self.pick(STREETS), "", city, state, zip_code, "USA", kind)

    def xtn(self):
        return c("", "PRN", "PH", "", "1", self.digits(3), self.digits(7))

    def cx(self, number, authority, kind):
        return c(number, "", "", authority, kind)

    def pl(self):
        unit, room, bed = self.pick(UNITS)
        return c(unit, room, bed, self.fac)

    def ce(self, code, text, system):
        return c(code, esc(text), system)

    def number(self, low, high, decimals):
        """A value mostly within Low and High, now and then outside them."""
        spread = (high - low) * 0.3
        value = self.rng.uniform(low - spread, high + spread)
        return "%.*f" % (decimals, max(value, 0))

    # -- segments ------------------------------------------------------------------------------
    def add(self, name, *fields):
        self.segments.append(_joined("|", (name,) + fields))

    def msh(self, code, trigger, structure):
        # Version 2.3 names no message structure in MSH-9.
        kind = c(code, trigger) if self.version == "2.3" else c(code, trigger, structure)
        self.control = "%s%06d%s" % (code, self.index, self.digits(4))
        facility = c(self.fac, OIDS[self.fac], "ISO") if self.oids else self.fac
        self.segments.append(_joined("|", [
            "MSH", "^~\\&", self.sender[0], facility, self.receiver[0], self.receiver[1],
            self.t(self.now), "", kind, self.control, self.pick(["P", "P", "P", "T"]),
            self.version, "", "", self.pick(["", "AL"]), self.pick(["", "NE"])]))

    def evn(self, trigger):
        operator = self.xcn() if self.chance(0.5) else ""
        self.add("EVN", trigger, self.t(self.now), "", self.pick(["", "", "01", "03"]), operator,
                 self.t(self.when(-900, 0)) if self.chance(0.5) else "")

    def pid(self):
        authority = s(self.fac, OIDS[self.fac], "ISO") if self.oids else self.fac
        ids = [self.cx(self.mrn, authority, "MR")]
        if self.chance(0.4):
            ids.append(self.cx("%s-%s-%s" % (self.digits(3), self.digits(2), self.digits(4)),
                               "SSA", "SS"))
        if self.chance(0.2):
            ids.append(self.cx(self.alnum(10), "", "MB"))
        race = self.ce(*self.pick(RACES), "CDCREC") if self.chance(0.6) else ""
        address = self.xad("H") if self.chance(0.8) else ""
        phones = []
        if self.chance(0.7):
            phones.append(self.xtn())
        if self.chance(0.4):
            phones.append(c("", "ORN", "CP", "", "1", self.digits(3), self.digits(7)))
        if self.chance(0.2):
            user = "%s.%s" % (self.given, self.family.replace(" ", "").replace("'", ""))
            phones.append(c("", "NET", "Internet", user.lower() + "@example.org"))
        language = self.ce(*self.pick(LANGUAGES), "ISO6392") if self.chance(0.3) else ""
        marital = self.pick(["", "S", "M", "D", "W"])
        account = c("AC" + self.mrn) if self.chance(0.6) else ""
        ethnic = self.ce(*self.pick(ETHNIC_GROUPS), "CDCREC") if self.chance(0.4) else ""
        self.add("PID", "1", "", r(*ids), "",
                 c(esc(self.family), self.given, self.pick(["", "A", "B", "J"]), "", "", "",
                   self.pick(["", "L"])), "",
                 self.t(self.dob, "d"), self.sex, "", race, address, "", r(*phones), "",
                 language, marital, "", account, "", "", "", ethnic)

    def pd1(self):
        practice = self.pick(["Harbour Family Practice", "North Clinic", "St Mary & St Anne Group"])
        self.add("PD1", "", "", c(esc(practice), "", self.digits(5)), self.xcn())

    def nk1(self, i=1):
        code, text = self.pick(RELATIONS)
        self.add("NK1", str(i), self.xpn(self.pick("FM")), self.ce(code, text, "HL70063"),
                 self.xad("H"), self.xtn())

    def pv1(self):
        kind = self.pick(["I", "I", "O", "E"])
        fields = [""] * 44
        fields[0] = "1"
        fields[1] = kind
        fields[2] = self.pl()
        fields[3] = self.pick(["", "R", "E", "EL"])
        fields[6] = self.xcn()
        if self.chance(0.4):
            fields[7] = self.xcn()
        fields[9] = self.pick(SERVICES)
        fields[13] = self.pick(["", "1", "7"])
        fields[16] = self.xcn() if self.chance(0.3) else ""
        fields[17] = {"I": "IP", "O": "OP", "E": "ER"}[kind]
        fields[18] = c("V" + self.digits(6))
        fields[19] = self.pick(["", "", "01", "02"])
        fields[43] = self.t(self.when(-86400 * 3, 0))
        self.add("PV1", *fields)

    def pv2(self):
        code, text = self.pick(DIAGNOSES)
        self.add("PV2", "", self.pick(["", "PRI", "SEM"]), self.ce(code, text, "I10"), "", "",
                 "", "", "", self.t(self.when(86400, 86400 * 7), "d"), "", "",
                 esc(self.pick(["Admitted via ER", "Elective admission", "Transfer in"])))

    def obx(self, k, test=None, vtype=None):
        """OBX with set ID K: a result of Test (from TESTS) of value type VType (NM, SN, ST,
        TX, FT, CWE or CE; drawn when not given)."""
        code, name, units, low, high, decimals = test or self.pick(LABS)
        vtype = vtype or self.pick(["NM"] * 8 + ["SN", "ST", "CWE", "TX", "FT"])
        flag = ""
        if vtype == "NM":
            value = self.number(low, high, decimals)
            flag = "H" if float(value) > high else "L" if float(value) < low else "N"
        elif vtype == "SN":
            value = c(self.pick([">", "<", ""]), self.number(low, high, decimals))
        elif vtype in ("CWE", "CE"):
            value = self.ce(*self.pick(CODED))
            units = ""
        else:
            value = esc(self.pick(COMMENTS))
            units = ""
        limits = "%.*f-%.*f" % (decimals, low, decimals, high) if units else ""
        self.add("OBX", str(k), vtype, c(code, esc(name), "LN"), "", value, c(esc(units)),
                 limits, flag, "", "",
                 self.pick(["F", "F", "F", "P", "C"]), "", "", self.t(self.when(-7200, 0)), "",
                 self.xcn() if self.chance(0.2) else "")

    def nte(self, i=1):
        self.add("NTE", str(i), self.pick(["L", "P"]), esc(self.pick(COMMENTS)))

    def al1(self, i=1):
        kind, code, text, system = self.pick(ALLERGENS)
        severity = self.pick(SEVERITIES)
        self.add("AL1", str(i), c(kind), self.ce(code, text, system), c(severity[0]),
                 esc(self.pick(REACTIONS)))

    def dg1(self, i=1):
        code, text = self.pick(DIAGNOSES)
        self.add("DG1", str(i), "", self.ce(code, text, "I10"), "", self.t(self.when(-86400, 0)),
                 self.pick(["A", "W", "F"]))

    def in1(self, i=1):
        plan, plan_name, company, company_name = self.pick(INSURERS)
        self.add("IN1", str(i), c(plan, esc(plan_name)), c(company), c(esc(company_name)),
                 self.xad("B") if self.chance(0.5) else "", "", "", "G" + self.digits(5), "", "",
                 "", self.t(self.when(-86400 * 700, -86400 * 30), "d"), "", "",
                 self.pick(["", "PPO", "HMO"]), c(esc(self.family), self.given),
                 c("SEL", "Self", "HL70063"))

    def orc(self, control, placer, filler=""):
        timing = c("", "", "", self.t(self.when(0, 86400)), "", "R") if self.chance(0.4) else ""
        self.add("ORC", control, c(placer, self.sender[0]), c(filler, "LAB") if filler else "",
                 "", self.pick(["", "CM", "IP", "SC"]), "", timing, "",
                 self.t(self.when(-3600, 0)), "", "", self.xcn())

    def obr(self, i, placer, filler, panel, result=True):
        code, text = panel
        self.add("OBR", str(i), c(placer, self.sender[0]), c(filler, "LAB") if filler else "",
                 c(code, esc(text), "LN"), self.pick(["", "R", "S"]), "",
                 self.t(self.when(-7200, -3600)), "", "", "", "", "", "",
                 self.t(self.when(-3600, -1800)) if result else "", "", self.xcn(), "", "", "",
                 "", "", self.t(self.when(-600, 0)) if result else "", "",
                 self.pick(["HM", "CH", "LAB"]) if result else "", "F" if result else "")

    def orders(self, results):
        """One to three orders of ORC (mostly), OBR, notes and Results OBX each."""
        for i in range(1, self.rng.randrange(1, 4) + 1):
            placer, filler = self.alnum(10), self.alnum(10)
            if self.chance(0.8):
                self.orc("RE", placer, filler)
            self.obr(i, placer, filler, self.pick(PANELS))
            if self.chance(0.2):
                self.nte(1)
            for k in range(1, results() + 1):
                self.obx(k)
                if self.chance(0.1):
                    self.nte(1)

    # -- messages ------------------------------------------------------------------------------
    def adt(self):
        trigger = self.pick(["A01", "A04", "A08"])
        self.msh("ADT", trigger, "ADT_A01")
        self.evn(trigger)
        self.pid()
        if self.chance(0.3):
            self.pd1()
        for i in range(1, self.rng.randrange(0, 3) + 1):
            self.nk1(i)
        self.pv1()
        if self.chance(0.5):
            self.pv2()
        for k in range(1, self.rng.randrange(0, 4) + 1):
            self.obx(k, self.pick(VITALS), "NM")
        for i in range(1, self.rng.randrange(0, 3) + 1):
            self.al1(i)
        for i in range(1, self.rng.randrange(0, 3) + 1):
            self.dg1(i)
        if self.chance(0.4):
            self.in1()

    def oru(self):
        self.msh("ORU", "R01", "ORU_R01")
        self.pid()
        if self.chance(0.7):
            self.pv1()
        if self.size == "large":
            count = self.rng.randint(200, 1000)
            placer, filler = self.alnum(10), self.alnum(10)
            self.orc("RE", placer, filler)
            self.obr(1, placer, filler, self.pick(PANELS))
            for k in range(1, count + 1):
                self.obx(k)
        else:
            self.orders(lambda: self.rng.randrange(1, 9))

    def orm(self):
        self.msh("ORM", "O01", "ORM_O01")
        self.pid()
        if self.chance(0.7):
            self.pv1()
        if self.chance(0.3):
            self.in1()
        for i in range(1, self.rng.randrange(0, 2) + 1):
            self.al1(i)
        for i in range(1, self.rng.randrange(1, 4) + 1):
            placer = self.alnum(10)
            self.orc("NW", placer)
            self.obr(i, placer, "", self.pick(PANELS), result=False)
            if self.chance(0.3):
                self.nte(1)
            if self.chance(0.3):
                self.dg1(1)

    def siu(self):
        self.msh("SIU", "S12", "SIU_S12")
        code, text, minutes = self.pick(APPOINTMENTS)
        start = self.when(86400, 86400 * 30) // 900 * 900
        end = start + minutes * 60
        placer = "APT" + self.digits(5)
        self.add("SCH", c(placer, self.sender[0]), c(placer, "SCHED"), "", "", "", "",
                 c("ROUTINE", "Routine appointment"), c(code, esc(text)), str(minutes),
                 c("MIN", "Minutes"), c("", "", str(minutes), self.t(start), self.t(end)),
                 self.xcn(), "", "", "", "", "", "", "", self.xcn(), "", "", "", "",
                 c(self.pick(["BOOKED", "PENDING"])))
        if self.chance(0.2):
            self.nte(1)
        self.pid()
        if self.chance(0.5):
            self.pv1()
        self.add("RGS", "1", "A")
        self.add("AIS", "1", "A", c(code, esc(text)), self.t(start), "", "", str(minutes),
                 c("MIN", "Minutes"))
        if self.chance(0.3):
            item, name = self.pick(EQUIPMENT)
            self.add("AIG", "1", "A", c(item, esc(name)), c("EQ", "Equipment"))
        unit, room = self.pick(ROOMS)
        self.add("AIL", "1", "A", c(unit, room, "", self.fac), "", "", self.t(start), "", "",
                 str(minutes), c("MIN", "Minutes"))
        self.add("AIP", "1", "A", self.xcn(), c("ATT", "Attending"), "", self.t(start), "", "",
                 str(minutes), c("MIN", "Minutes"))

    def text(self):
        return "\r".join(self.segments) + "\r"


KINDS = ("mixed", "adt", "oru", "orm", "siu")
# The kinds of the mixed corpus, in proportion.
MIXED = ["adt"] * 7 + ["oru"] * 7 + ["orm"] * 3 + ["siu"] * 3


def generate(index, seed, kind, size="small"):
    """Message Index of the corpus of Seed, Kind and Size."""
    rng = random.Random("%s:%s:%s:%d" % (seed, kind, size, index))
    if kind == "mixed":
        kind = rng.choice(MIXED)
    gen = Gen(rng, index, size)
    getattr(gen, kind)()
    return gen.text()


def corpus(count, seed, kind="mixed", size="small"):
    if kind not in KINDS:
        raise ValueError("no kind %r: one of %s" % (kind, ", ".join(KINDS)))
    if size not in ("small", "large"):
        raise ValueError("no size %r: small or large" % size)
    if size == "large" and kind != "oru":
        raise ValueError("--size large makes ORU messages only (--kind oru)")
    return [generate(i, seed, kind, size) for i in range(count)]


def main(argv):
    parser = argparse.ArgumentParser(description="Writes the benchmarks' message corpora.")
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--kind", default="mixed", choices=KINDS)
    parser.add_argument("--size", default="small", choices=("small", "large"))
    parser.add_argument("--seed", default="1")
    parser.add_argument("-o", "--output", default="-")
    args = parser.parse_args(argv)
    try:
        messages = corpus(args.count, args.seed, args.kind, args.size)
    except ValueError as error:
        parser.error(str(error))
    text = "".join(message + "\n" for message in messages).encode("ascii")
    if args.output == "-":
        sys.stdout.buffer.write(text)
    else:
        with open(args.output, "wb") as out:
            out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
