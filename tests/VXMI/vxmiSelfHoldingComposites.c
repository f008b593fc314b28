/* Composites that hold themselves, directly or through others: definition files carry them (the
 * XML, ARC and TREBIN loaders take them) and the composite setters make them as well. Every road
 * stays bounded: where a value would nest composites without end (a plain value of a composite
 * that holds itself in its first sub-field), parser versions 0 and 1 and generation refuse it
 * with the text that names the composite, the field and the bound; a composite that holds
 * itself in a later sub-field nests only as deep as the message does, and parses as before.
 * After every edit the definition saves, loads again with the same dump, and the sample
 * messages go through every road without an internal text. Each case runs in a process of its
 * own, so that a crash fails the case.
 *
 * The definitions: the sample (examples/hl7v2-sample.vmd), the sample's file with XPN's first
 * sub-field typed by XPN, and the three-configuration fixture in ARC and TREBIN (its composite
 * CE holds CE in its third sub-field). */
#include "vxmiRoads.h"

#define OK(Call) CHECK_TEXT(takeError(Call), "(no error)")

/* What parser versions 0 and 1 answer for a sample message whose PID-5 holds a value. */
static const char PatientNameTooDeep[] =
    "Error parsing XPN composite in field 5 (PatientName) of segment PID: its composites nest "
    "more than 64 levels deep.";

static VXMhandle compositeNamed(VXMhandle E, const char* Name)
{
   uint64_t Count = 0;
   OK(X(_VXMengineGetCountOfComposite)(E, &Count));
   for (uint32_t i = 0; i < Count; ++i)
   {
      VXMhandle Composite = NULL;
      const char* Text = NULL;
      OK(X(_VXMengineGetComposite)(E, i, &Composite));
      OK(X(_VXMcompositeGetName)(Composite, &Text));
      if (strcmp(Text, Name) == 0)
         return Composite;
   }
   fprintf(stderr, "no composite %s\n", Name);
   exit(2);
}

/* The dumps of the composite and of a segment (the engine's dump is compared after the save). */
static void checkDumps(VXMhandle E, const char* Composite, const char* Segment)
{
   char* Buffer = NULL;
   OK(X(_VXMcompositeDump)(compositeNamed(E, Composite), &Buffer));
   X(_VXMengineFreeBuffer)(&Buffer);
   OK(X(_VXMsegmentDump)(segmentNamed(E, Segment), &Buffer));
   X(_VXMengineFreeBuffer)(&Buffer);
}

/* The sample message 2 (ADT^A04, "Haddad^Samir" in PID-5) under parser version 2 parses. */
static void checkVersion2Parses(VXMhandle E)
{
   VXMhandle Config = NULL, Table = newTable();
   uint64_t Index = 0;
   OK(X(_VXMengineConfig)(E, &Config));
   OK(X(_VXMconfigSetParserVersion)(Config, 2));
   OK(X(_VXMengineParseMessageA)(E, RoadMessages[1], &Index, Table));
   X(_VXMtableRelease)(Table);
}

/* After the edit: the dumps, every road (the schemas too when asked), the save and the load
 * again. */
static void checkEdited(VXMhandle E, const char* Case, const char* Composite, int TooDeep,
                        int WithSchemas)
{
   checkDumps(E, Composite, "PID");
   checkRoads(E, Case, WithSchemas);
   if (TooDeep != roadsAnswered(PatientNameTooDeep))
   {
      fprintf(stderr, "%s: the roads %s \"%s\"; they answered:\n%s", Case,
              TooDeep ? "never answered" : "answered", PatientNameTooDeep, RoadTexts);
      ++Failures;
   }
   if (TooDeep)
      checkVersion2Parses(E);
   checkSaveAndReload(E, Case);
}

/* ---- the cases ---- */

/* The sample's file with XPN's first sub-field typed by XPN, as a host stores it. */
static void fileWithSelfFirst(void)
{
   char Path[400];
   VXMhandle E;
   writeEditedSample(Path, sizeof Path, "xpn-holds-xpn.vmd", "<composite name=\"XPN\">",
                     "<composite_ref>FN</composite_ref>", "<composite_ref>XPN</composite_ref>");
   E = loadedEngine(Path);
   checkEdited(E, "XPN holding XPN first, from its file", "XPN", 1, 1);
   releaseEngine(E);
}

static void selfFirst(void)
{
   VXMhandle E = loadedEngine(VXMI_SAMPLE_DEFINITION);
   VXMhandle Xpn = compositeNamed(E, "XPN");
   captureRoadXml(E);
   OK(X(_VXMcompositeSetFieldCompositeType)(Xpn, 0, Xpn));
   readCapturedXml(E, "XPN typing its own first sub-field, XML written before");
   checkEdited(E, "XPN typing its own first sub-field", "XPN", 1, 0);
   releaseEngine(E);
}

/* XPN's first sub-field is FN, whose first sub-field then is XPN. */
static void throughAnother(void)
{
   VXMhandle E = loadedEngine(VXMI_SAMPLE_DEFINITION);
   captureRoadXml(E);
   OK(X(_VXMcompositeSetFieldCompositeType)(compositeNamed(E, "FN"), 0, compositeNamed(E, "XPN")));
   readCapturedXml(E, "FN typing its first sub-field with XPN, XML written before");
   checkEdited(E, "FN typing its first sub-field with XPN, which holds FN", "FN", 1, 1);
   releaseEngine(E);
}

/* XPN in its second sub-field nests as deep as the message does: nothing changes for the
 * messages; moved first, it is bounded. */
static void selfLaterThenMoved(void)
{
   VXMhandle E = loadedEngine(VXMI_SAMPLE_DEFINITION);
   VXMhandle Xpn = compositeNamed(E, "XPN");
   OK(X(_VXMcompositeSetFieldCompositeType)(Xpn, 1, Xpn));
   checkEdited(E, "XPN typing its own second sub-field", "XPN", 0, 1);
   OK(X(_VXMcompositeMoveField)(Xpn, 1, 0));
   checkEdited(E, "XPN's own sub-field moved first", "XPN", 1, 0);
   releaseEngine(E);
}

/* A composite whose only sub-field is itself types PID-5. */
static void onlySubFieldItself(void)
{
   VXMhandle E = loadedEngine(VXMI_SAMPLE_DEFINITION);
   VXMhandle Wrap = NULL;
   uint64_t Count = 0;
   OK(X(_VXMengineAddComposite)(E));
   OK(X(_VXMengineGetCountOfComposite)(E, &Count));
   OK(X(_VXMengineGetComposite)(E, (uint32_t)Count - 1, &Wrap));
   captureRoadXml(E);
   OK(X(_VXMcompositeSetName)(Wrap, "WRAP"));
   OK(X(_VXMcompositeAddFieldAt)(Wrap, 0));
   OK(X(_VXMcompositeSetFieldName)(Wrap, 0, "inner"));
   OK(X(_VXMcompositeSetFieldCompositeType)(Wrap, 0, Wrap));
   OK(X(_VXMsegmentSetFieldType)(segmentNamed(E, "PID"), 4, Wrap));
   readCapturedXml(E, "WRAP typing its only sub-field, XML written before");
   checkDumps(E, "WRAP", "PID");
   checkRoads(E, "WRAP typing its only sub-field", 1);
   CHECK(roadsAnswered("Error parsing WRAP composite in field 5 (PatientName) of segment PID: its "
                       "composites nest more than 64 levels deep."));
   checkSaveAndReload(E, "WRAP typing its only sub-field");
   releaseEngine(E);
}

/* The archive files of the fixture: CE holds CE in its third sub-field, where it nests no
 * deeper than the message; moved first, it is bounded. */
static void archiveFile(const char* Name)
{
   static const char* const Messages[] = {"MSH|^~\\&|ADT\rPID|1|x^y|z\r",
                                          "MSH|^~\\&|ORU\rPID|1|x|z\rOBX|1|a&b^c|d\r"};
   char Path[400], Case[64];
   VXMhandle E;
   snprintf(Path, sizeof Path, "%s/%s", definitionFiles(), Name);
   snprintf(Case, sizeof Case, "%s, CE's own sub-field moved first", Name);
   E = loadedEngine(Path);
   setRoadMessages(Messages, 2);
   checkRoads(E, Name, 0);
   CHECK(strstr(RoadTexts, "nest more than") == NULL);
   OK(X(_VXMcompositeMoveField)(compositeNamed(E, "CE"), 2, 0));
   checkDumps(E, "CE", "PID");
   checkRoads(E, Case, 0);
   /* The fixture types every first field with CE: MSH-1 holds a plain value. */
   CHECK(roadsAnswered("Error parsing CE composite in field 1 (F0) of segment MSH: its composites "
                       "nest more than 64 levels deep."));
   checkSaveAndReload(E, Case);
   releaseEngine(E);
}

static void arcFile(void)
{
   archiveFile("three.arc");
}

static void treBinFile(void)
{
   archiveFile("three.trebin");
}

static const struct RoadCase Cases[] = {
    {"file with XPN holding XPN first", fileWithSelfFirst},
    {"XPN typing its own first sub-field", selfFirst},
    {"a cycle through FN", throughAnother},
    {"XPN in its second sub-field, then moved first", selfLaterThenMoved},
    {"a composite of itself alone", onlySubFieldItself},
    {"ARC file", arcFile},
    {"TREBIN file", treBinFile},
};

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0 || readRoadMessages() != 0 || definitionFiles() == NULL)
      return 2;
   runRoadCases(Cases, sizeof Cases / sizeof *Cases);
   return closeHarness();
}
