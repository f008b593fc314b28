/* A sub-table taken without a reference after its root table is filled again: it is never
 * freed memory while the root lives. Its place filled again, it reads the new message; its place
 * gone (a message of another kind, a failed parse), every call on it but AddRef and Release
 * answers that it is no longer part of its table. Whether the host holds a reference to a
 * sibling changes none of this; a sub-table the host holds a reference to keeps the rows it had.
 * Each case runs in a child process of its own, so that a crash fails that case. */
#include "vxmiSample.h"


static const char PlacelessText[] =
   "The sub-table is no longer part of its table: the table was filled again or emptied since "
   "it was taken. Take it again from the table.";

/* The sample's ADT^A04 of patient Haddad, the same kind of message for patient Okafor, a
 * message of another kind and one that fails. */
static const char HaddadA04[] =
   "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
   "EVN|A04|20250301\rPID|1||100871^^^HOSP^MR||Haddad^Samir\rPV1|1|O\r";
static const char OkaforA04[] =
   "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250302||ADT^A04^ADT_A01|2|P|2.5.1\r"
   "EVN|A04|20250302\rPID|1||100234^^^HOSP^MR||Okafor^Grace\rPV1|1|I\r";
static const char OtherKind[] =
   "MSH|^~\\&|LAB|HOSP|EHR|HOSP|20250301120000||ORU^R01^ORU_R01|3|P|2.5.1\r"
   "PID|1||100234^^^HOSP^MR||Okafor^Grace\rOBR|1|ORD1|LAB1|58410-2^CBC^LN\r";
static const char Failing[] = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|4|P|2.5.1\r"
                              "EVN|A04|20250301\rZZZ|1\r";

static VXMhandle Engine;
static VXMhandle Root;

static void parse(const char* Message, const char* Expected)
{
   uint64_t Index = 0;
   const char* Error = takeError(X(_VXMengineParseMessageA)(Engine, Message, &Index, Root));
   if (strcmp(Expected, "(no error)") == 0)
      CHECK_TEXT(Error, Expected);
   else
      CHECK(strcmp(Error, "(no error)") != 0);
}

/* The sub-table of that name in row 0 of the root, taken without a reference. */
static VXMhandle subTableNamed(const char* Name)
{
   uint64_t Index = 0xFFFFFFFF;
   VXMhandle Sub = NULL;
   CHECK(X(_VXMtableGetSubTableIndex)(Root, Name, &Index) == NULL && Index != 0xFFFFFFFF);
   CHECK(X(_VXMtableSubTable)(Root, 0, Index, &Sub) == NULL && Sub != NULL);
   return Sub;
}

/* The family name in row 0 of a Patient table, or the error text of the read. */
static const char* familyName(VXMhandle Patient)
{
   static char Kept[256];
   uint64_t Column = 0;
   const char* Text = NULL;
   const char* Error = takeError(X(_VXMtableColumnIndex)(Patient, "FamilyName", &Column));
   if (strcmp(Error, "(no error)") == 0)
      Error = takeError(X(_VXMtableGetStringA)(Patient, Column, 0, &Text));
   snprintf(Kept, sizeof Kept, "%s", strcmp(Error, "(no error)") == 0 ? Text : Error);
   return Kept;
}

/* Every call on a placeless sub-table answers the same text; AddRef and Release pass. */
static void checkPlaceless(VXMhandle Sub)
{
   uint64_t Count = 0;
   const char* Text = NULL;
   VXMhandle Grammar = NULL;
   CHECK_TEXT(takeError(X(_VXMtableCountOfRow)(Sub, &Count)), PlacelessText);
   CHECK_TEXT(takeError(X(_VXMtableName)(Sub, &Text)), PlacelessText);
   CHECK_TEXT(takeError(X(_VXMtableGetTableGrammar)(Sub, &Grammar)), PlacelessText);
   CHECK_TEXT(takeError(X(_VXMtableGetStringA)(Sub, 0, 0, &Text)), PlacelessText);
   CHECK_TEXT(takeError(X(_VXMtableAddRow)(Sub)), PlacelessText);
   CHECK_TEXT(takeError(X(_VXMtableAddRef)(Sub)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMtableRelease)(Sub)), "(no error)");
}

/* Holding a reference to a sibling (PatientIdentifier) or not changes nothing for Patient. */
static void sameKind(int HoldSibling)
{
   VXMhandle Patient, Sibling = NULL;
   parse(HaddadA04, "(no error)");
   Patient = subTableNamed("Patient");
   if (HoldSibling)
   {
      Sibling = subTableNamed("PatientIdentifier");
      CHECK(X(_VXMtableAddRef)(Sibling) == NULL);
   }
   CHECK_TEXT(familyName(Patient), "Haddad");
   parse(OkaforA04, "(no error)");
   CHECK_TEXT(familyName(subTableNamed("Patient")), "Okafor");
   CHECK_TEXT(familyName(Patient), "Okafor");
   CHECK(Patient == subTableNamed("Patient"));
   if (Sibling != NULL)
   {
      uint64_t Rows = 0;
      /* The held sibling keeps the rows it had and leaves the table: its place has a new one. */
      CHECK(X(_VXMtableCountOfRow)(Sibling, &Rows) == NULL && Rows == 1);
      CHECK(Sibling != subTableNamed("PatientIdentifier"));
      CHECK_TEXT(takeError(X(_VXMtableRelease)(Sibling)), "(no error)");
   }
}
static void sameKindAlone(void) { sameKind(0); }
static void sameKindWithHeldSibling(void) { sameKind(1); }

/* The place gone: another kind of message, or a failed parse (no rows). */
static void placeGone(const char* Message, const char* Expected, int HoldSibling)
{
   VXMhandle Patient, Sibling = NULL;
   parse(HaddadA04, "(no error)");
   Patient = subTableNamed("Patient");
   if (HoldSibling)
   {
      Sibling = subTableNamed("PatientIdentifier");
      CHECK(X(_VXMtableAddRef)(Sibling) == NULL);
   }
   parse(Message, Expected);
   checkPlaceless(Patient);
   /* The place back: the handle reads it again. */
   parse(OkaforA04, "(no error)");
   CHECK_TEXT(familyName(Patient), "Okafor");
   if (Sibling != NULL)
      CHECK_TEXT(takeError(X(_VXMtableRelease)(Sibling)), "(no error)");
}
static void otherKind(void) { placeGone(OtherKind, "(no error)", 0); }
static void otherKindWithHeldSibling(void) { placeGone(OtherKind, "(no error)", 1); }
static void failedParse(void) { placeGone(Failing, "fails", 0); }
static void failedParseWithHeldSibling(void) { placeGone(Failing, "fails", 1); }

/* A message definition reloaded: the root and the held sub-table both say so, never freed
 * memory; the handle of a sub-table of a reloaded message has no place to come back to. */
static void reload(void)
{
   VXMhandle Patient;
   parse(HaddadA04, "(no error)");
   Patient = subTableNamed("Patient");
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, VXMI_SAMPLE_DEFINITION)), "(no error)");
   {
      /* Until the root is filled again, the sub-table answers as its root does. */
      uint64_t Rows = 0;
      const char* const Reloaded =
         "The table's message definition was removed or reloaded: parse into it again.";
      CHECK_TEXT(takeError(X(_VXMtableCountOfRow)(Root, &Rows)), Reloaded);
      CHECK_TEXT(takeError(X(_VXMtableCountOfRow)(Patient, &Rows)), Reloaded);
   }
   parse(OkaforA04, "(no error)");
   checkPlaceless(Patient);
   CHECK_TEXT(familyName(subTableNamed("Patient")), "Okafor");
}

static const struct
{
   const char* Name;
   void (*Run)(void);
} Cases[] = {
   {"same kind", sameKindAlone},
   {"same kind, sibling held", sameKindWithHeldSibling},
   {"another kind", otherKind},
   {"another kind, sibling held", otherKindWithHeldSibling},
   {"failed parse", failedParse},
   {"failed parse, sibling held", failedParseWithHeldSibling},
   {"reload", reload},
};

static void runCase(unsigned i)
{
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
   if (Engine == NULL)
      return;
   CHECK(X(_VXMtableCreate)(&Root) == NULL && X(_VXMtableAddRef)(Root) == NULL);
   Cases[i].Run();
   CHECK_TEXT(takeError(X(_VXMtableRelease)(Root)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineRelease)(Engine)), "(no error)");
}

int main(int argc, char** argv)
{
   unsigned i;
   if (openHarness(argc, argv) != 0)
      return 2;
   for (i = 0; i < sizeof Cases / sizeof *Cases; ++i)
      Failures += runInChild(Cases[i].Name, runCase, i);
   return closeHarness();
}
