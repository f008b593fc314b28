/* What a host reads from a parse that fails, as vxm.h describes it: the named parameters each
 * kind of error carries under each parser version, the hint for a message whose segments end
 * in line feeds, a parser version without a parser, which calls keep the engine's working
 * message text, and the width of the message index. */
#include "vxmiSample.h"

#define MSH(Type) "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||" Type "|1|P|2.5.1\r"

/* The parameter names of an error, in the order _VXMerrorGetKey lists them, joined by blanks. */
static const char* keysOf(VXMhandle Error)
{
   static char Keys[1024];
   int64_t Count = 0, i;
   Keys[0] = 0;
   X(_VXMerrorGetCountOfParameter)(Error, &Count);
   for (i = 0; i < Count; ++i)
   {
      const char* Key = "";
      X(_VXMerrorGetKey)(Error, (int32_t)i, &Key);
      if (i != 0)
         strncat(Keys, " ", sizeof Keys - strlen(Keys) - 1);
      strncat(Keys, Key, sizeof Keys - strlen(Keys) - 1);
   }
   return Keys;
}

#define SEGMENT "MessageSegmentIndex MessageSegmentName"
#define FIELD "FieldIndex FieldName"
#define KIND "SegmentGrammarErrorCode SegmentGrammarErrorDescription SegmentGrammarName"

/* Each kind of error and the parameters it carries, parser versions 0, 1 and 2. A value that
 * was sent adds FieldValue and FieldRepeatIndex; a required field that is missing has neither. */
static const struct
{
   const char* Kind;
   const char* Message;
   uint32_t Code[3];
   const char* Keys[3];
} Errors[] = {
   {"unidentified message",
    MSH("ZZZ^Z99") "EVN|Z99|20250301\r",
    {VXM_ERROR_UNIDENTIFIED, VXM_ERROR_UNIDENTIFIED, VXM_ERROR_UNIDENTIFIED},
    {"MessageStructure MessageType PlainError TriggerEvent",
     "MessageStructure MessageType PlainError TriggerEvent",
     "MessageStructure MessageType PlainError TriggerEvent"}},
   {"unknown segment",
    MSH("ADT^A01^ADT_A01") "EVN|A01|20250301\rPID|1||100^^^H^MR||Doe^J\rZPX|1\rPV1|1|I\r",
    {VXM_ERROR_UNDEFINED_SEGMENT, VXM_ERROR_SEGMENT_NOT_IN_GRAMMAR,
     VXM_ERROR_SEGMENT_NOT_IN_GRAMMAR},
    {SEGMENT " PlainError SegmentRepeatIndex",
     "GrammarSegmentName " SEGMENT " PlainError SegmentRepeatIndex",
     "GrammarSegmentName " SEGMENT " PlainError SegmentRepeatIndex"}},
   {"bad value",
    MSH("ADT^A01^ADT_A01") "EVN|A01|20250301\rPID|first||100^^^H^MR||Doe^J\rPV1|1|I\r",
    {VXM_ERROR_INVALID_VALUE, VXM_ERROR_INVALID_VALUE, VXM_ERROR_INVALID_VALUE},
    {FIELD " FieldRepeatIndex FieldValue PlainError " KIND,
     FIELD " FieldRepeatIndex FieldValue GrammarSegmentName " SEGMENT " PlainError " KIND
           " SegmentRepeatIndex",
     FIELD " FieldRepeatIndex FieldValue GrammarSegmentName " SEGMENT " PlainError " KIND
           " SegmentRepeatIndex"}},
   {"bad component",
    MSH("ORU^R01^ORU_R01") "PID|1||100^^^H^MR||Doe^J\rOBR|1|||2345-7^Glucose^LN\rTQ1|1|x^mL\r",
    {VXM_ERROR_INVALID_VALUE, VXM_ERROR_INVALID_VALUE, VXM_ERROR_INVALID_VALUE},
    {FIELD " FieldRepeatIndex FieldValue PlainError " KIND " SubFieldIndex SubFieldName",
     FIELD " FieldRepeatIndex FieldValue GrammarSegmentName " SEGMENT " PlainError " KIND
           " SegmentRepeatIndex SubFieldIndex SubFieldName",
     FIELD " FieldRepeatIndex FieldValue GrammarSegmentName " SEGMENT " PlainError " KIND
           " SegmentRepeatIndex SubFieldIndex SubFieldName"}},
   {"required field missing",
    MSH("ADT^A01^ADT_A01") "EVN|A01|20250301\rPID|1||||Doe^J\rPV1|1|I\r",
    {VXM_ERROR_INVALID_VALUE, VXM_ERROR_INVALID_VALUE, VXM_ERROR_INVALID_VALUE},
    {FIELD " PlainError " KIND,
     FIELD " GrammarSegmentName " SEGMENT " PlainError " KIND " SegmentRepeatIndex",
     FIELD " GrammarSegmentName " SEGMENT " PlainError " KIND " SegmentRepeatIndex"}},
   {"required segment missing",
    MSH("ADT^A04^ADT_A01") "EVN|A04|20250301\rPV1|1|O\r",
    {VXM_ERROR_GRAMMAR, VXM_ERROR_SEGMENT_NOT_IN_GRAMMAR, VXM_ERROR_REQUIRED_MISSING},
    {"PlainError",
     "GrammarSegmentName " SEGMENT " PlainError SegmentRepeatIndex",
     "GrammarSegmentName MessageSegmentIndex PlainError SegmentRepeatIndex"}},
   {"segment without a name",
    MSH("ADT^A01^ADT_A01") "EVN|A01|20250301\r|x\rPID|1||100^^^H^MR||Doe^J\rPV1|1|I\r",
    {VXM_ERROR_NO_SEGMENT_NAME, VXM_ERROR_NO_SEGMENT_NAME, VXM_ERROR_SEGMENT_NOT_IN_GRAMMAR},
    {"PlainError",
     "GrammarSegmentName " SEGMENT " PlainError SegmentRepeatIndex",
     "GrammarSegmentName " SEGMENT " PlainError SegmentRepeatIndex"}},
};

static void testParameters(VXMhandle Engine, VXMhandle Table)
{
   uint32_t Version;
   size_t i;
   uint64_t Index = 0;
   for (Version = 0; Version <= 2; ++Version)
   {
      CHECK(setParserVersion(Engine, Version) == 0);
      for (i = 0; i < sizeof Errors / sizeof *Errors; ++i)
      {
         VXMhandle Error = X(_VXMengineParseMessageA)(Engine, Errors[i].Message, &Index, Table);
         const char* Keys = Error != NULL ? keysOf(Error) : "(no error)";
         int64_t Code = 0;
         if (Error != NULL)
            X(_VXMerrorGetCode)(Error, &Code);
         if ((uint32_t)Code != Errors[i].Code[Version] || strcmp(Keys, Errors[i].Keys[Version]))
         {
            fprintf(stderr, "version %u, %s: 0x%x \"%s\", expected 0x%x \"%s\"\n", Version,
                    Errors[i].Kind, (unsigned)Code, Keys, Errors[i].Code[Version],
                    Errors[i].Keys[Version]);
            ++Failures;
         }
         takeError(Error);
      }
   }
}

/* A bad escape sequence (found under version 2 when bad values are rejected) is located by its
 * field, component and sub-component, and, like a missing field, carries no FieldValue. */
static void testBadEscape(VXMhandle Engine, VXMhandle Table)
{
   uint64_t Index = 0, Reject = 0;
   const char* Kind = NULL;
   VXMhandle Error;
   CHECK(setParserVersion(Engine, 2) == 0);
   CHECK(X(_VXMengineGetRejectBadSegmentGrammarFlag)(Engine, &Reject) == NULL);
   CHECK(X(_VXMengineSetRejectBadSegmentGrammarFlag)(Engine, 1) == NULL);
   Error = X(_VXMengineParseMessageA)(Engine,
                                      MSH("ADT^A01^ADT_A01") "EVN|A01|20250301\r"
                                                             "PID|1||100^^^H^MR||Do\\Q\\e^J\r"
                                                             "PV1|1|I\r",
                                      &Index, Table);
   CHECK(Error != NULL);
   if (Error != NULL)
   {
      CHECK_TEXT(keysOf(Error), FIELD " FieldRepeatIndex GrammarSegmentName " SEGMENT
                                      " PlainError " KIND " SegmentRepeatIndex SubFieldIndex "
                                      "SubFieldName SubSubFieldIndex SubSubFieldName");
      CHECK(X(_VXMerrorGetParameter)(Error, "SegmentGrammarErrorCode", &Kind) == NULL);
      CHECK_TEXT(Kind, "8");
      takeError(Error);
      CHECK((uint32_t)LastCode == VXM_ERROR_INVALID_VALUE);
   }
   CHECK(X(_VXMengineSetRejectBadSegmentGrammarFlag)(Engine, (unsigned char)Reject) == NULL);
}

/* Reading a parameter the error does not hold adds it with an empty value; testing does not. */
static void testAbsentParameter(VXMhandle Engine, VXMhandle Table)
{
   uint64_t Index = 0;
   int64_t Count = 0, After = 0;
   unsigned char Has = 9;
   const char* Value = NULL;
   VXMhandle Error;
   CHECK(setParserVersion(Engine, 2) == 0);
   Error = X(_VXMengineParseMessageA)(Engine, Errors[4].Message, &Index, Table);
   CHECK(Error != NULL);
   X(_VXMerrorGetCountOfParameter)(Error, &Count);
   CHECK(X(_VXMerrorHasParameter)(Error, "FieldValue", &Has) == NULL && Has == 0);
   CHECK(X(_VXMerrorGetCountOfParameter)(Error, &After) == NULL && After == Count);
   CHECK(X(_VXMerrorGetParameter)(Error, "FieldValue", &Value) == NULL);
   CHECK_TEXT(Value, "");
   CHECK(X(_VXMerrorHasParameter)(Error, "FieldValue", &Has) == NULL && Has == 1);
   CHECK(X(_VXMerrorGetCountOfParameter)(Error, &After) == NULL && After == Count + 1);
   takeError(Error);
}

#define HINT "HL7 ends each segment with a carriage return (CR), and this message holds line " \
             "feeds (LF) but no CR: convert it first with _VXMengineMakeParseable and the line " \
             "end \"\\n\"."

static const char LineFeeds[] = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A01^ADT_A01|1|P|2.5.1\n"
                                "EVN|A01|20250301\nPID|1||100^^^H^MR||Doe^J\nPV1|1|I\n";

/* The error of Call holds the hint, once, between the error and the diagnostic info, and not in
 * PlainError; its code and parameters are those of ExpectedCode and ExpectedKeys. */
static void checkHint(const char* What, VXMhandle Error, int Hinted, uint32_t ExpectedCode,
                      const char* ExpectedKeys)
{
   const char *Description = "", *Plain = "", *Hint, *Diagnostic;
   int64_t Code = 0;
   if (Error == NULL)
   {
      fprintf(stderr, "%s: no error\n", What);
      ++Failures;
      return;
   }
   X(_VXMerrorGetDescription)(Error, &Description);
   X(_VXMerrorGetCode)(Error, &Code);
   Hint = strstr(Description, HINT);
   Diagnostic = strstr(Description, "Diagnostic info follows:");
   if ((Hint != NULL) != Hinted || (Hint != NULL && strstr(Hint + 1, HINT) != NULL) ||
       (Hint != NULL && (Diagnostic == NULL || Hint > Diagnostic)))
   {
      fprintf(stderr, "%s: hint %s where %s\n", What, Hint ? "present" : "absent",
              Hinted ? "expected once, before the diagnostic info" : "not expected");
      ++Failures;
   }
   CHECK((uint32_t)Code == ExpectedCode);
   if (ExpectedKeys != NULL && strcmp(keysOf(Error), ExpectedKeys) != 0)
   {
      fprintf(stderr, "%s: parameters \"%s\", expected \"%s\"\n", What, keysOf(Error),
              ExpectedKeys);
      ++Failures;
   }
   X(_VXMerrorGetParameter)(Error, "PlainError", &Plain);
   CHECK(strstr(Plain, "HL7 ends each segment") == NULL);
   takeError(Error);
}

/* A message whose segments end in LF alone fails, under every parser version and through every
 * call that reads a whole message, with its error as before and the hint added; a message that
 * holds a CR, and one that a configuration ending segments with LF reads, get no hint. */
static void testLineFeedHint(VXMhandle Engine, VXMhandle Table)
{
   /* The whole text is one MSH segment: versions 0 and 1 find MSH-13 not a number, version 2
      misses EVN. */
   static const struct
   {
      uint32_t Code;
      const char* Keys;
   } Expected[3] = {
      {VXM_ERROR_INVALID_VALUE, FIELD " FieldRepeatIndex FieldValue PlainError " KIND},
      {VXM_ERROR_INVALID_VALUE, FIELD " FieldRepeatIndex FieldValue GrammarSegmentName " SEGMENT
                                      " PlainError " KIND " SegmentRepeatIndex"},
      {VXM_ERROR_REQUIRED_MISSING,
       "GrammarSegmentName MessageSegmentIndex PlainError SegmentRepeatIndex"},
   };
   uint32_t Version;
   uint64_t Index = 0;
   const char* Text = NULL;
   VXMhandle Config = NULL;
   for (Version = 0; Version <= 2; ++Version)
   {
      const uint32_t Code = Expected[Version].Code;
      const char* Keys = Expected[Version].Keys;
      CHECK(setParserVersion(Engine, Version) == 0);
      checkHint("parse", X(_VXMengineParseMessageA)(Engine, LineFeeds, &Index, Table), 1, Code,
                Keys);
      checkHint("parse without post-processing",
                X(_VXMengineParseMessageNoPostProcessA)(Engine, LineFeeds, &Index, Table), 1, Code,
                Keys);
      checkHint("table XML", X(_VXMengineTranslateMessageToXml)(Engine, LineFeeds, &Text), 1, Code,
                Keys);
      /* The tree encoding reads the message with the checks of its own converter. */
      checkHint("tree XML", X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, LineFeeds, &Text),
                1, VXM_ERROR_INVALID_VALUE, NULL);
      checkHint("tree XML with index",
                X(_VXMengineTranslateMessageToHl7StandardXmlWithIndex)(Engine, LineFeeds, &Text,
                                                                       &Index),
                1, VXM_ERROR_INVALID_VALUE, NULL);
      checkHint("transformation",
                X(_VXMengineTransformMessage)(Engine, LineFeeds, 0, 0, &Text, &Index, 0), 1, Code,
                Keys);
      checkHint("transformation, modules reloaded",
                X(_VXMengineTransformMessageReloadAllPythonModules)(Engine, LineFeeds, 0, 0, &Text,
                                                                    &Index, 0),
                1, Code, Keys);
      /* A CR in the text: the line ends are not the fault. */
      checkHint("CR", X(_VXMengineParseMessageA)(Engine, Errors[4].Message, &Index, Table), 0,
                VXM_ERROR_INVALID_VALUE, NULL);
   }
   /* A configuration that ends segments with LF reads the text as it is. */
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMconfigSetSepChar)(Config, 0, '\n') == NULL);
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, LineFeeds, &Index, Table)),
              "(no error)");
   checkHint("LF configuration",
             X(_VXMengineParseMessageA)(Engine, "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ZZZ^Z99|1|"
                                                "P|2.5.1\nEVN|Z99\n",
                                        &Index, Table),
             0, VXM_ERROR_UNIDENTIFIED, NULL);
   CHECK(X(_VXMconfigSetSepChar)(Config, 0, '\r') == NULL);
}

/* The acknowledgement ends the header where the parse ends a segment: at the segment delimiter
 * (CR), with a line feed right after it belonging to the delimiter. A header that runs on past a
 * line feed would give the ACK fields of the next segment, so it is refused, under every parser
 * version, with the hint when the message holds line feeds alone. */
static void testAcknowledgementSegmentEnds(VXMhandle Engine)
{
#define ACK_REFUSED "Cannot generate ACK, as the header segment holds a line feed (LF), which " \
                    "does not end a segment here: the ACK would take fields from the text after it."
   static const struct
   {
      const char* Kind;
      const char* Message;
      int Hinted;    /* refused with the line-feed hint */
      const char* Msa; /* the MSA segment of the ACK; NULL when refused */
   } Cases[] = {
      {"LF alone", "MSH|^~\\&|REGADT|GENHOSP|LABSYS|GENHOSP|20250302080000||ADT^A01^ADT_A01|"
                   "CTRL0001\nEVN|A01|20250302080000\nPID|1\n",
       1, NULL},
      {"LF alone, one segment", "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A01^ADT_A01|C2|P|2.5.1\n",
       1, NULL},
      {"LF in the header, CR later",
       "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A01^ADT_A01|C3\nEVN|A01|20250301\rPID|1\r", 0,
       NULL},
      {"CR and LF", "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A01^ADT_A01|C4|P|2.5.1\r\n"
                    "EVN|A01|20250301\r\nPID|1\r\n",
       0, "MSA|AA|C4"},
      {"CR", "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A01^ADT_A01|C5|P|2.5.1\rEVN|A01\r", 0,
       "MSA|AA|C5"},
   };
   uint32_t Version;
   size_t i;
   for (Version = 0; Version <= 2; ++Version)
   {
      CHECK(setParserVersion(Engine, Version) == 0);
      for (i = 0; i < sizeof Cases / sizeof *Cases; ++i)
      {
         const char* Ack = NULL;
         const char* Plain = "";
         char What[128];
         VXMhandle Error = X(_VXMengineGenerateAckFromMessage)(Engine, Cases[i].Message, &Ack);
         snprintf(What, sizeof What, "version %u, ACK of %s", Version, Cases[i].Kind);
         if (Cases[i].Msa != NULL)
         {
            if (Error != NULL || strstr(Ack, "\r") == NULL ||
                strncmp(strstr(Ack, "\r") + 1, Cases[i].Msa, strlen(Cases[i].Msa)) != 0 ||
                strchr(Ack, '\n') != NULL)
            {
               fprintf(stderr, "%s: %s\n", What, Error != NULL ? "refused" : Ack);
               ++Failures;
            }
            takeError(Error);
            continue;
         }
         if (Error != NULL)
            X(_VXMerrorGetParameter)(Error, "PlainError", &Plain);
         if (Error == NULL || strcmp(Plain, ACK_REFUSED) != 0)
         {
            fprintf(stderr, "%s: \"%s\"\n", What, Error != NULL ? Plain : Ack);
            ++Failures;
            takeError(Error);
            continue;
         }
         checkHint(What, Error, Cases[i].Hinted, VXM_ERROR_GENERAL, "PlainError");
      }
   }
#undef ACK_REFUSED
}

/* Whether Error holds PlainError; the error is released. */
static int hasPlainError(VXMhandle Error)
{
   unsigned char Has = 9;
   CHECK(Error != NULL);
   if (Error == NULL)
      return -1;
   CHECK(X(_VXMerrorHasParameter)(Error, "PlainError", &Has) == NULL);
   takeError(Error);
   return Has;
}

/* The errors of the calls that read a message hold PlainError, and their description is a
 * report of CR LF-ended lines: the code, the text, the parameters, the hint, the diagnostic part.
 * Other errors have no PlainError and their description is their text alone. */
static void testDescriptions(VXMhandle Engine, VXMhandle Table)
{
   VXMhandle Error, Empty = NULL;
   const char *Description = "", *Plain = "", *Text = NULL;
   char Head[512];
   uint64_t Index = 0, Count = 0;
   uint32_t Differences = 0;
   CHECK(setParserVersion(Engine, 2) == 0);
   Error = X(_VXMengineParseMessageA)(Engine, LineFeeds, &Index, Table);
   CHECK(Error != NULL);
   if (Error != NULL)
   {
      X(_VXMerrorGetDescription)(Error, &Description);
      X(_VXMerrorGetParameter)(Error, "PlainError", &Plain);
      snprintf(Head, sizeof Head, "Error Code: 0x80002008\r\nDescription: %s\r\n", Plain);
      CHECK(startsWith(Description, Head));
      CHECK(strstr(Description, "\r\nGrammarSegmentName: EVN\r\nMessageSegmentIndex: 1\r\n"
                                "SegmentRepeatIndex: 0\r\n" HINT "\r\n\r\n"
                                "Diagnostic info follows:\r\n") != NULL);
      CHECK(strstr(Description, "PlainError: ") == NULL);
      takeError(Error);
   }
   CHECK(hasPlainError(X(_VXMengineGenerateAckFromMessage)(Engine, "MSH|", &Text)) == 1);
   CHECK(hasPlainError(X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, "<x/>", &Text)) == 1);

   CHECK(hasPlainError(X(_VXMengineLoad)(Engine, "/no-such-folder/x.vmd")) == 0);
   CHECK_TEXT(LastDescription, "Open file '/no-such-folder/x.vmd' failed. No such file or directory.");
   CHECK(hasPlainError(X(_VXMengineMessageDiff)(Engine, "MSH|", SampleAdtA04, &Text,
                                                 &Differences)) == 0);
   CHECK(hasPlainError(X(_VXMengineTranslateXmlToMessage)(Engine, "<x/>", &Text)) == 0);
   CHECK(X(_VXMtableCreate)(&Empty) == NULL && X(_VXMtableAddRef)(Empty) == NULL);
   CHECK(hasPlainError(X(_VXMtableCountOfRowSubTable)(Empty, 0, &Count)) == 0);
   CHECK_TEXT(LastDescription, "The table has no shape yet: it is bound to no message.");
   X(_VXMtableRelease)(Empty);
}

/* The PlainError of a call that must fail for the parser version 7, and its code. */
static void checkNoParser(const char* What, VXMhandle Error)
{
   const char* Plain = NULL;
   if (Error == NULL)
   {
      fprintf(stderr, "%s: no error under parser version 7\n", What);
      ++Failures;
      return;
   }
   X(_VXMerrorGetParameter)(Error, "PlainError", &Plain);
   CHECK_TEXT(Plain, "Unknown Parser Version : 7");
   takeError(Error);
   CHECK((uint32_t)LastCode == VXM_ERROR_GENERAL);
}

/* A parser version without a parser is stored, and every call that reads a message against the
 * definition then fails, whatever XML encoding the configuration names. */
static void testParserVersionWithoutParser(VXMhandle Engine, VXMhandle Table)
{
   static const char* const Encodings[] = {"STANDARD VER 2", "EXPANDED", "TABLE - Long Tags"};
   VXMhandle Config = NULL;
   uint64_t Version = 0, Index = 0;
   const char *Text = NULL, *Kept = NULL;
   size_t i;
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMconfigGetXmlEncoder)(Config, &Kept) == NULL);
   CHECK_TEXT(Kept, "STANDARD VER 2");
   CHECK(X(_VXMconfigSetParserVersion)(Config, 7) == NULL);
   CHECK(X(_VXMconfigGetParserVersion)(Config, &Version) == NULL && Version == 7);
   checkNoParser("parse", X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table));
   checkNoParser("parse without post-processing",
                 X(_VXMengineParseMessageNoPostProcessA)(Engine, SampleAdtA04, &Index, Table));
   checkNoParser("table XML", X(_VXMengineTranslateMessageToXml)(Engine, SampleAdtA04, &Text));
   checkNoParser("transformation",
                 X(_VXMengineTransformMessage)(Engine, SampleAdtA04, 0, 0, &Text, &Index, 0));
   for (i = 0; i < sizeof Encodings / sizeof *Encodings; ++i)
   {
      CHECK(X(_VXMconfigSetXmlEncoder)(Config, Encodings[i]) == NULL);
      checkNoParser(Encodings[i],
                    X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, SampleAdtA04, &Text));
      checkNoParser(Encodings[i], X(_VXMengineTranslateMessageToHl7StandardXmlWithIndex)(
                                     Engine, SampleAdtA04, &Text, &Index));
   }
   CHECK(X(_VXMconfigSetXmlEncoder)(Config, "STANDARD VER 2") == NULL);
   CHECK(setParserVersion(Engine, 2) == 0);
}

/* The working message text (here an acknowledgement) is kept by the calls that do not write it. */
static void testWorkingText(VXMhandle Engine)
{
   VXMhandle Tree = NULL, Empty = NULL;
   const char *Ack = NULL, *Other = NULL;
   char Kept[4096];
   uint64_t Index = 0;
   uint32_t Differences = 0;
   CHECK(X(_VXMuntypedMessageTreeCreate)(&Tree) == NULL &&
         X(_VXMuntypedMessageTreeAddRef)(Tree) == NULL);
   CHECK(X(_VXMtableCreate)(&Empty) == NULL && X(_VXMtableAddRef)(Empty) == NULL);
   CHECK(X(_VXMengineGenerateAckFromMessage)(Engine, SampleAdtA04, &Ack) == NULL);
   snprintf(Kept, sizeof Kept, "%s", Ack);
   CHECK(startsWith(Kept, "MSH|"));
   CHECK(X(_VXMengineSimpleParse)(Engine, SampleAdtA04, Tree, &Index) == NULL);
   CHECK(X(_VXMengineMessageDiff)(Engine, SampleAdtA04, SampleAdtA04, &Other, &Differences) ==
         NULL);
   CHECK(X(_VXMenginePostProcessMessageA)(Engine, SampleAdtA04) == NULL);
   CHECK(X(_VXMengineCreateEmptyMessageTable)(Engine, 0, Empty) == NULL);
   CHECK(X(_VXMengineMakeParseable)(Engine, "A\nB", "\n", &Other) == NULL);
   CHECK_TEXT(Ack, Kept);
   X(_VXMtableRelease)(Empty);
   X(_VXMuntypedMessageTreeRelease)(Tree);
}

/* The message index a parse writes is 64 bits wide and holds a 32-bit index below the count of
 * message definitions, which the calls that take a uint32_t index accept as it is; a simple
 * parse that matches nothing writes the count itself. */
static void testMessageIndex(VXMhandle Engine, VXMhandle Table)
{
   VXMhandle Tree = NULL;
   uint64_t Index = 0xFFFFFFFFFFFFFFFFull, Count = 0;
   const char* Name = NULL;
   CHECK(X(_VXMengineCountOfMessage)(Engine, &Count) == NULL && Count > 0);
   CHECK(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table) == NULL);
   CHECK(Index < Count);
   CHECK(X(_VXMengineMessageName)(Engine, (uint32_t)Index, &Name) == NULL);
   CHECK_TEXT(Name, "ADT_A04");
   CHECK(X(_VXMuntypedMessageTreeCreate)(&Tree) == NULL &&
         X(_VXMuntypedMessageTreeAddRef)(Tree) == NULL);
   Index = 0xFFFFFFFFFFFFFFFFull;
   CHECK(X(_VXMengineSimpleParse)(Engine, Errors[0].Message, Tree, &Index) == NULL);
   CHECK(Index == Count);
   X(_VXMuntypedMessageTreeRelease)(Tree);
}

int main(int argc, char** argv)
{
   VXMhandle Engine, Table = NULL;
   if (openHarness(argc, argv) != 0)
      return 2;
   Engine = loadSampleEngine();
   if (Engine == NULL)
      return 1;
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   testParameters(Engine, Table);
   testAbsentParameter(Engine, Table);
   testBadEscape(Engine, Table);
   testLineFeedHint(Engine, Table);
   testAcknowledgementSegmentEnds(Engine);
   testParserVersionWithoutParser(Engine, Table);
   testDescriptions(Engine, Table);
   testWorkingText(Engine);
   testMessageIndex(Engine, Table);
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
   return closeHarness();
}
