/* Edits of fields named by validation rules and of table grammars: each is refused, naming why
 * and changing nothing, or accepted; after every accepted edit the definition saves, loads again
 * with the same dump, and the sample messages go through every road without an internal text.
 *  - A rule names a field besides its own (a required field, a pair rule's dependent field): the
 *    rule keeps naming that field as fields are removed, moved and inserted; a removed field it
 *    named gives way to the field that takes its place, and the last field, which none would
 *    replace, is not removed while the rule is there. The sample's file with two rules on
 *    EVN-2 (RecordedDateTime): it requires EVN-5 (OperatorId), and a pair rule depends on EVN-7
 *    (EventFacility); and the three-configuration fixture in ARC and TREBIN, whose MSH-1 rule
 *    requires MSH-3.
 *  - A segment identifier names a field by its address: it keeps naming that field as it and
 *    other fields are moved, inserted and removed, and a field is not removed, nor its maximum
 *    repeat lowered, while the identifier names a repeat that the field there would not have.
 *    The sample's file with an identifier of PID on the second repeat of PID-3.
 *  - A table grammar root given up as a table node keeps its message's name; a group bound again
 *    lets go of the field indexes below it with their bindings.
 * Each case runs in a process of its own, so that a crash fails the case. */
#include "vxmiRoads.h"

#define OK(Call) CHECK_TEXT(takeError(Call), "(no error)")

/* An edit refused with Text changes nothing: the definition saves the same bytes as before. */
static char RefusedBefore[400];

static void beforeRefusal(VXMhandle E)
{
   static unsigned Count;
   snprintf(RefusedBefore, sizeof RefusedBefore, "%s/refused%u.vmd", Scratch, Count++);
   OK(X(_VXMengineSave)(E, RefusedBefore, 3));
}

static void afterRefusal(VXMhandle E)
{
   char After[450];
   snprintf(After, sizeof After, "%s-after", RefusedBefore);
   OK(X(_VXMengineSave)(E, After, 3));
   if (!sameFile(RefusedBefore, After))
   {
      fprintf(stderr, "the refused edit changed the definition\n");
      ++Failures;
   }
}

#define REFUSED(E, Call, Text)                                                                    \
   do                                                                                             \
   {                                                                                              \
      beforeRefusal(E);                                                                           \
      CHECK_TEXT(takeError(Call), Text);                                                          \
      afterRefusal(E);                                                                            \
   } while (0)

/* ---- rules ---- */

static char RuleFile[400];

/* The sample's file with the two rules on EVN-2, as a host stores it. */
static void writeRuleFile(void)
{
   static const char Rules[] = "   <rule>\n"
                               "               <type>conditional_field</type>\n"
                               "               <required_field_index>4</required_field_index>\n"
                               "            </rule>\n"
                               "            <rule>\n"
                               "               <type>regex_pair</type>\n"
                               "               <dep_field_index>6</dep_field_index>\n"
                               "               <dep_field_regex><![CDATA[.]]></dep_field_regex>\n"
                               "               <field_regex><![CDATA[^2]]></field_regex>\n"
                               "            </rule>\n"
                               "         </field>";
   writeEditedSample(RuleFile, sizeof RuleFile, "evn-rules.vmd", "<name>RecordedDateTime</name>",
                     "</field>", Rules);
}

/* Sample message 2 (ADT^A04, its EVN without EVN-5) fails the required-field rule under every
 * parser version, naming the field the rule requires. */
static void checkRuleNames(VXMhandle E, const char* Field, const char* Number, const char* Case)
{
   VXMhandle Config = NULL;
   OK(X(_VXMengineConfig)(E, &Config));
   for (uint32_t Version = 0; Version < 3; ++Version)
   {
      VXMhandle Table = newTable(), Error;
      const char *Name = "", *Given = "";
      uint64_t Index = 0;
      OK(X(_VXMconfigSetParserVersion)(Config, Version));
      Error = X(_VXMengineParseMessageA)(E, RoadMessages[1], &Index, Table);
      CHECK(Error != NULL);
      if (Error != NULL)
      {
         X(_VXMerrorGetParameter)(Error, "RequiredFieldName", &Name);
         X(_VXMerrorGetParameter)(Error, "RequiredFieldIndex", &Given);
         if (strcmp(Name, Field) != 0 || strcmp(Given, Number) != 0)
         {
            fprintf(stderr, "%s, parser version %u: the rule requires %s (%s), not %s (%s)\n",
                    Case, Version, Name, Given, Field, Number);
            ++Failures;
         }
         X(_VXMerrorRelease)(Error);
      }
      X(_VXMtableRelease)(Table);
   }
}

static void checkAccepted(VXMhandle E, const char* Case)
{
   checkRoads(E, Case, 0);
   checkSaveAndReload(E, Case);
}

static void rulesFollowTheirFields(void)
{
   VXMhandle E = loadedEngine(RuleFile);
   VXMhandle Evn = segmentNamed(E, "EVN");
   checkRuleNames(E, "OperatorId", "5", "as loaded");
   REFUSED(E, X(_VXMsegmentRemoveField)(Evn, 6),
           "Field 6 (`EventFacility') of segment `EVN' cannot be removed: validation rule 1 of "
           "field 1 (`RecordedDateTime') names it as its dependent field, and no field would "
           "take its place; remove that rule first (_VXMsegmentRemoveValidationRule).");
   /* A field before the ones named. */
   OK(X(_VXMsegmentRemoveField)(Evn, 2));
   checkRuleNames(E, "OperatorId", "4", "EVN-3 removed");
   checkAccepted(E, "EVN-3 removed");
   /* OperatorId (now 3) moved last, then a field inserted after RecordedDateTime. */
   OK(X(_VXMsegmentMoveField)(Evn, 3, 5));
   checkRuleNames(E, "OperatorId", "6", "OperatorId moved last");
   checkAccepted(E, "OperatorId moved last");
   OK(X(_VXMsegmentAddFieldAt)(Evn, 2));
   checkRuleNames(E, "OperatorId", "7", "a field inserted");
   REFUSED(E, X(_VXMsegmentRemoveField)(Evn, 6),
           "Field 6 (`OperatorId') of segment `EVN' cannot be removed: validation rule 0 of field "
           "1 (`RecordedDateTime') names it as its required field, and no field would take its "
           "place; remove that rule first (_VXMsegmentRemoveValidationRule).");
   /* Without the pair rule, the field it named (EventFacility, now 5) goes. */
   OK(X(_VXMsegmentRemoveValidationRule)(Evn, 1, 1));
   OK(X(_VXMsegmentRemoveField)(Evn, 5));
   checkRuleNames(E, "OperatorId", "6", "EventFacility removed");
   checkAccepted(E, "EventFacility removed");
   /* With a field after it, OperatorId goes: the rule names the field in its place. */
   OK(X(_VXMsegmentAddFieldAt)(Evn, 6));
   OK(X(_VXMsegmentSetFieldName)(Evn, 6, "Added"));
   OK(X(_VXMsegmentRemoveField)(Evn, 5));
   checkRuleNames(E, "Added", "6", "OperatorId removed");
   checkAccepted(E, "OperatorId removed");
   releaseEngine(E);
}

/* The fixture's MSH-1 rule requires MSH-3; MSH-2 has a pair rule of its own, which goes with
 * it. */
static void archiveRules(const char* Name)
{
   char Path[400], Case[64];
   VXMhandle E, Msh;
   snprintf(Path, sizeof Path, "%s/%s", definitionFiles(), Name);
   snprintf(Case, sizeof Case, "%s, MSH-2 removed", Name);
   E = loadedEngine(Path);
   Msh = segmentNamed(E, "MSH");
   REFUSED(E, X(_VXMsegmentRemoveField)(Msh, 2),
                "Field 2 (`F2') of segment `MSH' cannot be removed: validation rule 0 of field 0 "
                "(`F0') names it as its required field, and no field would take its place; "
                "remove that rule first (_VXMsegmentRemoveValidationRule).");
   OK(X(_VXMsegmentRemoveField)(Msh, 1));
   checkSaveAndReload(E, Case);
   releaseEngine(E);
}

static void arcRules(void)
{
   archiveRules("three.arc");
}

static void treBinRules(void)
{
   archiveRules("three.trebin");
}

/* ---- segment identifiers ---- */

static char IdentityFile[400];

/* The sample's file with an identifier of PID on the second repeat of PID-3
 * (PatientIdentifierList, which repeats without limit); its pattern takes every value. */
static void writeIdentityFile(void)
{
   writeEditedSample(IdentityFile, sizeof IdentityFile, "pid-identity.vmd", "<segment id=\"3\">",
                     "</segment>",
                     "<identity><value>.*</value><node_address><pair><node_index>2</node_index>"
                     "<repeat_index>1</repeat_index></pair></node_address></identity></segment>");
}

/* The first pair of PID's identifier as the saved file holds it: "node, repeat". */
static void checkIdentityPair(VXMhandle E, const char* Pair, const char* Case)
{
   static unsigned Saves;
   char Path[400], Found[64] = "(no identity)";
   char *Text, *Identity;
   snprintf(Path, sizeof Path, "%s/identity%u.vmd", Scratch, ++Saves);
   OK(X(_VXMengineSave)(E, Path, 3));
   Text = readAll(Path);
   if ((Identity = strstr(Text, "<identity>")) != NULL)
   {
      const char* Node = strstr(Identity, "<node_index>");
      const char* Repeat = strstr(Identity, "<repeat_index>");
      if (Node != NULL && Repeat != NULL)
         snprintf(Found, sizeof Found, "%ld, %ld", strtol(Node + 12, NULL, 10),
                  strtol(Repeat + 14, NULL, 10));
   }
   if (strcmp(Found, Pair) != 0)
   {
      fprintf(stderr, "%s: PID's identifier names field and repeat %s, not %s\n", Case, Found,
              Pair);
      ++Failures;
   }
   free(Text);
}

/* PID's identifier keeps naming PatientIdentifierList as fields are moved, inserted and
 * removed; an edit that would leave it naming a repeat its field does not have is refused,
 * naming the identifier. */
static void identifiersFollowTheirFields(void)
{
   VXMhandle E = loadedEngine(IdentityFile);
   VXMhandle Pid = segmentNamed(E, "PID");
   checkIdentityPair(E, "2, 1", "as loaded");
   /* Another field moved across it, each way: SetId after it, then back before it. The
    * identifier follows PatientIdentifierList as the fields around it shift. */
   OK(X(_VXMsegmentMoveField)(Pid, 0, 2));
   checkIdentityPair(E, "1, 1", "SetId moved after it");
   checkAccepted(E, "SetId moved after it");
   OK(X(_VXMsegmentMoveField)(Pid, 2, 0));
   checkIdentityPair(E, "2, 1", "SetId moved back before it");
   /* PatientIdentifierList moved first: SetId and PatientId, which do not repeat, follow it. */
   OK(X(_VXMsegmentMoveField)(Pid, 2, 0));
   checkIdentityPair(E, "0, 1", "PatientIdentifierList moved first");
   checkAccepted(E, "PatientIdentifierList moved first");
   OK(X(_VXMsegmentAddFieldAt)(Pid, 0));
   checkIdentityPair(E, "1, 1", "a field inserted before it");
   checkAccepted(E, "a field inserted before it");
   /* Now: Added, PatientIdentifierList, SetId, PatientId, AlternatePatientId, ... */
   REFUSED(E, X(_VXMsegmentSetFieldMaxRepeats)(Pid, 1, 0),
           "The maximum repeat of field 1 (`PatientIdentifierList') of segment `PID' cannot be 0: "
           "identifier 0 of the segment names repeat 1 of field 1, which the field there would "
           "not have (it would not repeat); remove that identifier first "
           "(_VXMsegmentRemoveIdentifier).");
   REFUSED(E, X(_VXMsegmentRemoveField)(Pid, 1),
           "Field 1 (`PatientIdentifierList') of segment `PID' cannot be removed: identifier 0 of "
           "the segment names repeat 1 of field 1, which the field there would not have (it "
           "would not repeat); remove that identifier first (_VXMsegmentRemoveIdentifier).");
   OK(X(_VXMsegmentSetFieldMaxRepeats)(Pid, 1, 1));
   checkAccepted(E, "PatientIdentifierList repeats once");
   /* AlternatePatientId, which repeats, moved after it takes its place when it goes. */
   OK(X(_VXMsegmentMoveField)(Pid, 4, 2));
   checkIdentityPair(E, "1, 1", "AlternatePatientId moved after it");
   OK(X(_VXMsegmentRemoveField)(Pid, 1));
   checkIdentityPair(E, "1, 1", "PatientIdentifierList removed");
   checkAccepted(E, "PatientIdentifierList removed");
   /* AlternatePatientId, now named by the identifier, moved first. */
   OK(X(_VXMsegmentMoveField)(Pid, 1, 0));
   checkIdentityPair(E, "0, 1", "AlternatePatientId moved first");
   checkAccepted(E, "AlternatePatientId moved first");
   releaseEngine(E);
}

static VXMhandle messageNamed(VXMhandle E, const char* Name)
{
   uint64_t Index = 0;
   VXMhandle Message = NULL;
   OK(X(_VXMengineMessageByName)(E, Name, &Index));
   OK(X(_VXMengineGetMessage)(E, (uint32_t)Index, &Message));
   return Message;
}

/* ---- the "STANDARD" element of a message ---- */

/* ADT_A01's identifier values (of MSH-9.1 and MSH-9.2), each still taking sample message 1
 * (ADT^A01), and the element the "STANDARD" encoding names after them. The message is renamed
 * Admission first; Segment and Composite, when given, name a segment and a composite added, and
 * with Twin ADT_A02 takes the same values. */
struct ElementCase
{
   const char* Type;
   const char* Event;
   const char* Segment;
   int Twin;
   const char* Element;
   const char* Composite;
};
static const struct ElementCase ElementCases[] = {
    {"^ADT$", "^A01$", NULL, 0, "ADT_A01"},
    /* Only letters, digits, "_" and "." of a pattern are taken, ":" and ";" as "_", and a
     * leading digit as "_". */
    {"^(ADT|ORM)$", "^A0[1-4]$", NULL, 0, "ADTORM_A014"},
    {"^ADT:?$", "^A01;?$", NULL, 0, "ADT__A01_"},
    {"^[0-9]*ADT$", "^A01$", NULL, 0, "_9ADT_A01"},
    {"^A.T$", "^A01$", NULL, 0, "A.T_A01"},
    /* No element name: a leading ".", or no value giving a byte of it (only the "_" that
     * joins them). One value that gives none leaves the other's. */
    {"^.*$", "^A01$", NULL, 0, "Admission"},
    {"^.*$", "^.*$", NULL, 0, "Admission"},
    {"", "", NULL, 0, "Admission"},
    {"[^|]*", "^[^|]+$", NULL, 0, "Admission"},
    {"", "^A01$", NULL, 0, "_A01"},
    /* A name the schemas give another element: a segment's, a composite's, another message's. */
    {"^ADT$", "^A01$", "ADT_A01", 0, "Admission"},
    {"^ADT$", "^A01$", NULL, 0, "Admission", "ADT_A01"},
    {"^ADT$", "^A01$", NULL, 1, "Admission"},
};

/* The root element's name of an XML document, after its declaration. */
static void rootName(const char* Xml, char* Name, size_t Size)
{
   size_t Length = 0;
   while (*Xml != 0 && (Xml[0] != '<' || Xml[1] == '?' || Xml[1] == '!'))
      ++Xml;
   if (*Xml == '<')
      ++Xml;
   while (Xml[Length] != 0 && strchr(" />\r\n\t", Xml[Length]) == NULL && Length + 1 < Size)
      ++Length;
   memcpy(Name, Xml, Length);
   Name[Length] = 0;
}

static int writeText(const char* Path, const char* Text)
{
   FILE* File = fopen(Path, "wb");
   if (File == NULL)
      return 1;
   fputs(Text, File);
   return fclose(File);
}

/* Each case's identifier values kept: the document of sample message 1 in "STANDARD" has the
 * case's element as its root, and validates against the XSD the library generates for the
 * definition (xmllint, which also requires both well-formed and the XSD to compile). */
static void standardElementNames(void)
{
   for (size_t c = 0; c < sizeof ElementCases / sizeof *ElementCases; ++c)
   {
      const struct ElementCase* Case = &ElementCases[c];
      VXMhandle E = loadedEngine(VXMI_SAMPLE_DEFINITION);
      VXMhandle Message = messageNamed(E, "ADT_A01"), Config = NULL;
      const char* Xml = NULL;
      char Root[128], Document[400], Schema[400], Command[1000];
      OK(X(_VXMmessageSetName)(Message, "Admission"));
      if (Case->Twin)
      {
         OK(X(_VXMmessageSetIdentValue)(messageNamed(E, "ADT_A02"), 0, Case->Type));
         OK(X(_VXMmessageSetIdentValue)(messageNamed(E, "ADT_A02"), 1, Case->Event));
      }
      if (Case->Segment != NULL)
      {
         uint64_t Count = 0;
         VXMhandle Added = NULL;
         OK(X(_VXMengineAddSegment)(E));
         OK(X(_VXMengineGetCountOfSegment)(E, &Count));
         OK(X(_VXMengineGetSegment)(E, (uint32_t)Count - 1, &Added));
         OK(X(_VXMsegmentSetName)(Added, Case->Segment));
      }
      if (Case->Composite != NULL)
      {
         uint64_t Count = 0;
         VXMhandle Added = NULL;
         OK(X(_VXMengineAddComposite)(E));
         OK(X(_VXMengineGetCountOfComposite)(E, &Count));
         OK(X(_VXMengineGetComposite)(E, (uint32_t)Count - 1, &Added));
         OK(X(_VXMcompositeSetName)(Added, Case->Composite));
      }
      OK(X(_VXMmessageSetIdentValue)(Message, 0, Case->Type));
      OK(X(_VXMmessageSetIdentValue)(Message, 1, Case->Event));
      OK(X(_VXMengineConfig)(E, &Config));
      OK(X(_VXMconfigSetXmlEncoder)(Config, "STANDARD"));
      OK(X(_VXMconfigSetXmlSchemaSingleFile)(Config, 1));
      OK(X(_VXMengineTranslateMessageToHl7StandardXml)(E, RoadMessages[0], &Xml));
      rootName(Xml != NULL ? Xml : "", Root, sizeof Root);
      if (strcmp(Root, Case->Element) != 0)
      {
         fprintf(stderr, "values %s and %s: the element is <%s>, not <%s>\n", Case->Type,
                 Case->Event, Root, Case->Element);
         ++Failures;
      }
      snprintf(Document, sizeof Document, "%s/standard%zu.xml", Scratch, c);
      snprintf(Schema, sizeof Schema, "%s/standard%zu.xsd", Scratch, c);
      CHECK(writeText(Document, Xml != NULL ? Xml : "") == 0);
      OK(X(_VXMengineGenerateSchema)(E, Schema, 0, NULL));
      snprintf(Command, sizeof Command, "xmllint --noout --schema '%s' '%s' >/dev/null 2>&1",
               Schema, Document);
      if (system(Command) != 0)
      {
         /* Again, to show what xmllint says. */
         snprintf(Command, sizeof Command, "xmllint --noout --schema '%s' '%s'", Schema, Document);
         CHECK(system(Command) != 0);
         fprintf(stderr, "values %s and %s: the document does not validate against its XSD\n",
                 Case->Type, Case->Event);
         ++Failures;
      }
      releaseEngine(E);
   }
}

/* ---- table grammars ---- */


static VXMhandle tableNamed(VXMhandle E, const char* Name)
{
   uint64_t Count = 0;
   OK(X(_VXMengineGetCountOfTable)(E, &Count));
   for (uint32_t i = 0; i < Count; ++i)
   {
      VXMhandle Table = NULL;
      const char* Text = NULL;
      OK(X(_VXMengineGetTable)(E, i, &Table));
      OK(X(_VXMtableDefinitionGetTableName)(Table, &Text));
      if (strcmp(Text, Name) == 0)
         return Table;
   }
   fprintf(stderr, "no table %s\n", Name);
   exit(2);
}

/* The first node named Name below Grammar, depth first. */
static VXMhandle nodeNamed(VXMhandle Grammar, const char* Name)
{
   uint64_t Count = 0, IsNode = 0;
   const char* Text = NULL;
   OK(X(_VXMtableGrammarGetName)(Grammar, &Text));
   if (strcmp(Text, Name) == 0)
      return Grammar;
   OK(X(_VXMtableGrammarGetIsNode)(Grammar, &IsNode));
   if (!IsNode)
      OK(X(_VXMtableGrammarGetCountOfSubGrammar)(Grammar, &Count));
   for (uint32_t i = 0; i < Count; ++i)
   {
      VXMhandle Sub = NULL, Found;
      OK(X(_VXMtableGrammarGetSubGrammar)(Grammar, i, &Sub));
      if ((Found = nodeNamed(Sub, Name)) != NULL)
         return Found;
   }
   return NULL;
}

static VXMhandle rootOf(VXMhandle Message)
{
   VXMhandle Root = NULL;
   OK(X(_VXMmessageGetTableGrammar)(Message, &Root));
   return Root;
}

/* A new message's root bound to a table and made a group again keeps the name it showed. */
static void rootBoundAndFreed(void)
{
   VXMhandle E = loadedEngine(VXMI_SAMPLE_DEFINITION);
   VXMhandle Message = NULL, Root;
   uint64_t Count = 0;
   const char* Name = NULL;
   OK(X(_VXMengineAddMessage)(E));
   OK(X(_VXMengineCountOfMessage)(E, &Count));
   OK(X(_VXMengineGetMessage)(E, (uint32_t)Count - 1, &Message));
   Root = rootOf(Message);
   OK(X(_VXMtableGrammarSetTable)(Root, tableNamed(E, "Acknowledgment")));
   OK(X(_VXMmessageGetName)(Message, &Name));
   CHECK_TEXT(Name, "Acknowledgment");
   checkAccepted(E, "a new message's root bound to a table");
   REFUSED(E, X(_VXMmessageSetName)(Message, "Other"),
                "Message `Acknowledgment' is named by the table bound to its table grammar root: "
                "rename the table (_VXMtableDefinitionSetTableName), or make the root a group "
                "first.");
   OK(X(_VXMtableGrammarSetIsNode)(Root, 0));
   OK(X(_VXMmessageGetName)(Message, &Name));
   CHECK_TEXT(Name, "Acknowledgment");
   checkAccepted(E, "the root made a group again");
   releaseEngine(E);
}

/* The ACK's table grammar root, emptied, made a table node of the Acknowledgment table: the
 * message parses into one row of that table under every parser version, and its table XML is
 * the same under each. */
static void ackRootTableNode(void)
{
   VXMhandle E = loadedEngine(VXMI_SAMPLE_DEFINITION);
   VXMhandle Root = rootOf(messageNamed(E, "ACK"));
   VXMhandle Config = NULL;
   const char *Ack = NULL, *Xml = NULL;
   static char FirstXml[1 << 16];
   uint64_t Subs = 0;
   OK(X(_VXMtableGrammarGetCountOfSubGrammar)(Root, &Subs));
   while (Subs-- > 0)
      OK(X(_VXMtableGrammarRemoveSubGrammar)(Root, 0));
   OK(X(_VXMtableGrammarSetTable)(Root, tableNamed(E, "Acknowledgment")));
   checkAccepted(E, "the ACK's root a table node");
   for (unsigned m = 0; m < CountOfRoadMessage; ++m)
      if (strstr(RoadMessages[m], "|ACK^") != NULL)
         Ack = RoadMessages[m];
   CHECK(Ack != NULL);
   OK(X(_VXMengineConfig)(E, &Config));
   for (uint32_t Parser = 0; Ack != NULL && Parser < 3; ++Parser)
   {
      VXMhandle Table = newTable();
      uint64_t Index = 0, Rows = 0;
      OK(X(_VXMconfigSetParserVersion)(Config, Parser));
      OK(X(_VXMengineParseMessageA)(E, Ack, &Index, Table));
      OK(X(_VXMtableCountOfRow)(Table, &Rows));
      CHECK(Rows == 1);
      X(_VXMtableRelease)(Table);
      OK(X(_VXMengineTranslateMessageToXml)(E, Ack, &Xml));
      if (Parser == 0)
         snprintf(FirstXml, sizeof FirstXml, "%s", Xml);
      else
         CHECK_TEXT(Xml, FirstXml);
   }
   releaseEngine(E);
}

/* ORU_R01's PATIENT group bound to the message's root: PatientIdentifier below it, bound to
 * PID-3, lets go of its field with its binding. */
static void groupBoundAgain(void)
{
   VXMhandle E = loadedEngine(VXMI_SAMPLE_DEFINITION);
   VXMhandle Message = messageNamed(E, "ORU_R01");
   VXMhandle Patient = nodeNamed(rootOf(Message), "PATIENT");
   VXMhandle Identifier = nodeNamed(Patient, "PatientIdentifier");
   VXMhandle Grammar = NULL, Bound = (VXMhandle)1;
   uint64_t FieldIndex = 0;
   OK(X(_VXMtableGrammarGetFieldIndex)(Identifier, &FieldIndex));
   CHECK(FieldIndex == 2);
   OK(X(_VXMmessageGetGrammar)(Message, &Grammar));
   OK(X(_VXMtableGrammarSetGrammarRoot)(Patient, Grammar, 0, 0xFFFFFFFFu));
   OK(X(_VXMtableGrammarGetMessageGrammar)(Identifier, &Bound));
   OK(X(_VXMtableGrammarGetFieldIndex)(Identifier, &FieldIndex));
   CHECK(Bound == NULL && FieldIndex == 0xFFFFFFFFu);
   checkAccepted(E, "ORU_R01's PATIENT bound again");
   releaseEngine(E);
}

static const struct RoadCase Cases[] = {
    {"rules follow their fields", rulesFollowTheirFields},
    {"ARC file's rules", arcRules},
    {"TREBIN file's rules", treBinRules},
    {"identifiers follow their fields", identifiersFollowTheirFields},
    {"the STANDARD element named after identifier values", standardElementNames},
    {"a root bound to a table and freed", rootBoundAndFreed},
    {"a group bound again", groupBoundAgain},
    {"the ACK's root a table node", ackRootTableNode},
};

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0 || readRoadMessages() != 0 || definitionFiles() == NULL)
      return 2;
   writeRuleFile();
   writeIdentityFile();
   runRoadCases(Cases, sizeof Cases / sizeof *Cases);
   return closeHarness();
}
