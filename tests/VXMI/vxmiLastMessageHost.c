/* What the engine answers for its last call on a message, whatever road made that call: after a
 * parse of the patient Okafor under parser version 1, each road runs under parser version 0, 1
 * and 2 on a message for another patient, and the error tree is that message's (its patient's
 * name in it, Okafor's not) or is refused by name; it is never Okafor's. The scripts a road runs
 * never read Okafor's message as their input either. */
#include "vxmiSample.h"

/* Fails under every parser version: PID-1, the set id, is the letter X. */
static const char Moreau[] = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|3|P|2.5.1\r"
                             "EVN|A04|20250301\rPID|X||100872^^^HOSP^MR||Moreau^Claire\r"
                             "PV1|1|O\r";

static const char Refused[] = "The engine's last call on a message left no error tree of it: ";

static VXMhandle Engine, Table;

static VXMhandle config(void)
{
   VXMhandle Config = NULL;
   CHECK(ok(X(_VXMengineConfig)(Engine, &Config)));
   return Config;
}

/* The engine's last message is Okafor's, parsed under version 1; then Version is set. */
static void okaforFirst(uint32_t Version)
{
   uint64_t Index = 0;
   CHECK(setParserVersion(Engine, 1) == 0);
   CHECK(ok(X(_VXMengineParseMessageA)(Engine, SampleAdtA01, &Index, Table)));
   CHECK(setParserVersion(Engine, Version) == 0);
}

/* The error tree now: "refused" when the call is refused with the text above, else the tree's
 * message text (at most 1 KB). */
static char LastRefusal[1024];

static const char* errorTree(void)
{
   static char Text[1024];
   VXMhandle Tree = NULL;
   uint64_t Length = 0;
   const char* Error = takeError(X(_VXMengineGetErrorTree)(Engine, &Tree));
   LastRefusal[0] = 0;
   if (strcmp(Error, "(no error)") != 0)
   {
      CHECK(startsWith(Error, Refused));
      CHECK((uint32_t)LastCode == 0x80000100u);
      snprintf(LastRefusal, sizeof LastRefusal, "%s", Error);
      return "refused";
   }
   CHECK(ok(X(_VXMuntypedMessageTreeAddRef)(Tree)));
   Text[0] = 0;
   CHECK(ok(X(_VXMuntypedMessageTreeFlatwire)(Tree, 0, config(), Text, sizeof Text - 1, &Length)));
   CHECK(ok(X(_VXMuntypedMessageTreeRelease)(Tree)));
   return Text;
}

/* The roads, each on the message it is given. */
static void parse(const char* Message)
{
   uint64_t Index = 0;
   takeError(X(_VXMengineParseMessageA)(Engine, Message, &Index, Table));
}

static void parseNoPostProcess(const char* Message)
{
   uint64_t Index = 0;
   takeError(X(_VXMengineParseMessageNoPostProcessA)(Engine, Message, &Index, Table));
}

static void postProcess(const char* Message)
{
   takeError(X(_VXMenginePostProcessMessageA)(Engine, Message));
}

static void simpleParse(const char* Message)
{
   VXMhandle Tree = NULL;
   uint64_t Index = 0;
   CHECK(ok(X(_VXMuntypedMessageTreeCreate)(&Tree)) && ok(X(_VXMuntypedMessageTreeAddRef)(Tree)));
   takeError(X(_VXMengineSimpleParse)(Engine, Message, Tree, &Index));
   CHECK(ok(X(_VXMuntypedMessageTreeRelease)(Tree)));
}

static void toTreeXml(const char* Message)
{
   const char* Xml = NULL;
   takeError(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Message, &Xml));
}

/* The tree encoding written from the untyped tree (EXPANDED), then the sample's own again. */
static void toExpandedXml(const char* Message)
{
   char Kept[64];
   const char* Encoder = NULL;
   CHECK(ok(X(_VXMconfigGetXmlEncoder)(config(), &Encoder)));
   snprintf(Kept, sizeof Kept, "%s", Encoder != NULL ? Encoder : "");
   CHECK(ok(X(_VXMconfigSetXmlEncoder)(config(), "EXPANDED")));
   toTreeXml(Message);
   CHECK(ok(X(_VXMconfigSetXmlEncoder)(config(), Kept)));
}

static void toTableXml(const char* Message)
{
   const char* Xml = NULL;
   takeError(X(_VXMengineTranslateMessageToXml)(Engine, Message, &Xml));
}

/* The message's table XML (made on a second engine), read back into a message. */
static void fromTableXml(const char* Message)
{
   static char Xml[8192];
   const char* Text = NULL;
   VXMhandle Other = loadSampleEngine();
   CHECK(Other != NULL);
   if (Other == NULL)
      return;
   CHECK(ok(X(_VXMengineTranslateMessageToXml)(Other, Message, &Text)));
   snprintf(Xml, sizeof Xml, "%s", Text != NULL ? Text : "");
   CHECK(ok(X(_VXMengineRelease)(Other)));
   takeError(X(_VXMengineTranslateXmlToMessage)(Engine, Xml, &Text));
}

static void fromTreeXml(const char* Message)
{
   static char Xml[8192];
   const char* Text = NULL;
   VXMhandle Other = loadSampleEngine();
   CHECK(Other != NULL);
   if (Other == NULL)
      return;
   CHECK(ok(X(_VXMengineTranslateMessageToHl7StandardXml)(Other, Message, &Text)));
   snprintf(Xml, sizeof Xml, "%s", Text != NULL ? Text : "");
   CHECK(ok(X(_VXMengineRelease)(Other)));
   takeError(X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Xml, &Text));
}

/* A generation from the message's table, filled before Okafor's parse came last. */
static void generate(const char* Message)
{
   VXMhandle Filled = newTable();
   uint64_t Index = 0, Other = 0, Version = 0;
   const char* Text = NULL;
   CHECK(ok(X(_VXMconfigGetParserVersion)(config(), &Version)));
   CHECK(setParserVersion(Engine, 1) == 0);
   CHECK(ok(X(_VXMengineParseMessageA)(Engine, Message, &Index, Filled)));
   CHECK(ok(X(_VXMengineParseMessageA)(Engine, SampleAdtA01, &Other, Table)));
   CHECK(setParserVersion(Engine, (uint32_t)Version) == 0);
   takeError(X(_VXMengineGenerateMessage)(Engine, &Text, Index, Filled));
   CHECK(ok(X(_VXMtableRelease)(Filled)));
}

static void transform(const char* Message)
{
   const char* Text = NULL;
   uint64_t Index = 0;
   takeError(X(_VXMengineTransformMessage)(Engine, Message, 0, 0, &Text, &Index, 0));
}

/* A transformation to a configuration the engine does not have: it fails before its parse. */
static void transformToNoConfiguration(const char* Message)
{
   const char* Text = NULL;
   uint64_t Index = 0;
   CHECK(strstr(takeError(X(_VXMengineTransformMessage)(Engine, Message, 0, 99, &Text, &Index, 0)),
                "Config Index of '99' is not a valid index") != NULL);
}

/* A transformation that keeps the message's format (passthru): its definition's outgoing script
 * runs on the message the engine reads. */
static void transformPassthru(const char* Message)
{
   CHECK(ok(X(_VXMengineSetIsUsingPassthruMapping)(Engine, 1)));
   transform(Message);
   CHECK(ok(X(_VXMengineSetIsUsingPassthruMapping)(Engine, 0)));
}

static void acknowledge(const char* Message)
{
   const char* Ack = NULL;
   takeError(X(_VXMengineGenerateAckFromMessage)(Engine, Message, &Ack));
}

/* A road whose global inbound script fails before the parser reads the message. */
static void failingInbound(void (*Road)(const char*), const char* Message)
{
   CHECK(ok(X(_VXMconfigSetMainFunction)(config(), "raise ValueError('refused inbound')")));
   Road(Message);
   CHECK(strstr(LastDescription, "refused inbound") != NULL);
   CHECK(ok(X(_VXMconfigSetMainFunction)(config(), "")));
}
static void parseFailingInbound(const char* Message) { failingInbound(parse, Message); }
static void toTreeXmlFailingInbound(const char* Message) { failingInbound(toTreeXml, Message); }
static void transformFailingInbound(const char* Message) { failingInbound(transform, Message); }

/* What the error tree must be after a road, per parser version 0, 1, 2: the road's message
 * (Own), a refusal naming parser version 2, or a refusal naming the road (Why). */
enum Answer
{
   Own,
   Version2,
   Refusal
};

static const char Version2Reason[] = "parser version 2 parsed it";

static const struct
{
   const char* Name;
   void (*Road)(const char* Message);
   const char* Message;
   const char* Patient;
   enum Answer Versions[3];
   const char* Why;
} Roads[] = {
    {"parse", parse, SampleAdtA04, "Haddad", {Own, Own, Version2}, NULL},
    {"failed parse", parse, Moreau, "Moreau", {Own, Own, Version2}, NULL},
    {"parse without post-process", parseNoPostProcess, SampleAdtA04, "Haddad",
     {Own, Own, Version2}, NULL},
    {"parse with a failing inbound script", parseFailingInbound, SampleAdtA04, "Haddad",
     {Refusal, Refusal, Refusal}, "it did not get to read its message into a tree"},
    /* The post-process of the message parsed last keeps its tree; of another, none. */
    {"post-process of the message parsed", postProcess, SampleAdtA01, "Okafor", {Own, Own, Own},
     NULL},
    {"post-process of another message", postProcess, SampleAdtA04, "Haddad",
     {Refusal, Refusal, Refusal}, "_VXMenginePostProcessMessageA ran its script"},
    {"simple parse", simpleParse, SampleAdtA04, "Haddad", {Refusal, Refusal, Refusal},
     "_VXMengineSimpleParse read it into the host's tree"},
    {"translation to tree XML", toTreeXml, SampleAdtA04, "Haddad", {Own, Own, Own}, NULL},
    {"failed translation to tree XML", toTreeXml, Moreau, "Moreau", {Own, Own, Own}, NULL},
    {"translation to EXPANDED XML", toExpandedXml, SampleAdtA04, "Haddad", {Own, Own, Own}, NULL},
    {"failed translation to EXPANDED XML", toExpandedXml, Moreau, "Moreau", {Own, Own, Own},
     NULL},
    {"translation to tree XML with a failing inbound script", toTreeXmlFailingInbound,
     SampleAdtA04, "Haddad", {Refusal, Refusal, Refusal},
     "it did not get to read its message into a tree"},
    {"translation to table XML", toTableXml, SampleAdtA04, "Haddad", {Own, Own, Version2}, NULL},
    {"failed translation to table XML", toTableXml, Moreau, "Moreau", {Own, Own, Version2},
     NULL},
    {"translation from table XML", fromTableXml, SampleAdtA04, "Haddad",
     {Refusal, Refusal, Refusal}, "it read XML"},
    {"translation from tree XML", fromTreeXml, SampleAdtA04, "Haddad",
     {Refusal, Refusal, Refusal}, "it read XML"},
    {"generation", generate, SampleAdtA04, "Haddad", {Refusal, Refusal, Refusal},
     "_VXMengineGenerateMessage made a message from a table"},
    {"transformation", transform, SampleAdtA04, "Haddad", {Own, Own, Version2}, NULL},
    {"failed transformation", transform, Moreau, "Moreau", {Own, Own, Version2}, NULL},
    {"transformation to a configuration the engine does not have", transformToNoConfiguration,
     SampleAdtA04, "Haddad", {Refusal, Refusal, Refusal},
     "it did not get to read its message into a tree"},
    {"transformation keeping the message's format", transformPassthru, SampleAdtA04, "Haddad",
     {Own, Own, Own}, NULL},
    {"transformation with a failing inbound script", transformFailingInbound, SampleAdtA04,
     "Haddad", {Refusal, Refusal, Refusal}, "it did not get to read its message into a tree"},
    {"acknowledgement", acknowledge, SampleAdtA04, "Haddad", {Refusal, Refusal, Refusal},
     "_VXMengineGenerateAckFromMessage read only the header"},
};

static void errorTreeAfterEachRoad(uint32_t Version)
{
   unsigned i;
   for (i = 0; i < sizeof Roads / sizeof *Roads; ++i)
   {
      const char* Tree;
      const enum Answer Expected = Roads[i].Versions[Version];
      int Before = Failures;
      okaforFirst(Version);
      Roads[i].Road(Roads[i].Message);
      Tree = errorTree();
      if (Expected == Own)
         CHECK(strstr(Tree, Roads[i].Patient) != NULL);
      else
      {
         CHECK_TEXT(Tree, "refused");
         CHECK(strstr(LastRefusal, Expected == Version2 ? Version2Reason : Roads[i].Why) != NULL);
      }
      if (strcmp(Roads[i].Patient, "Okafor") != 0)
         CHECK(strstr(Tree, "Okafor") == NULL);
      if (Failures != Before)
         fprintf(stderr, "  after the road \"%s\" under parser version %u (%s)\n", Roads[i].Name,
                 Version, LastRefusal);
   }
}

/* A script that fails when the message it reads as its input is Okafor's. */
static const char SeesNoOkafor[] =
    "seen = []\n"
    "i = environment.input_segment_iterator()\n"
    "try:\n"
    "   while True:\n"
    "      seen.append(str(i.field(5)) if i.segment_id() == 'PID' else '')\n"
    "      if not i.move_one():\n"
    "         break\n"
    "except RuntimeError:\n"
    "   pass\n"
    "if 'Okafor' in ' '.join(seen):\n"
    "   raise RuntimeError('the input is an earlier message: ' + ' '.join(seen))\n";

typedef VXMhandle (*SetScript)(VXMhandle Config, const char* Source);

static void scriptsReadNoEarlierMessage(uint32_t Version)
{
   static const struct
   {
      const char* Name;
      void (*Road)(const char* Message);
      int Hook; /* 0 inbound, 1 parse-complete, 2 outgoing main */
   } Cases[] = {
       {"parse, inbound script", parse, 0},
       {"parse, parse-complete script", parse, 1},
       {"acknowledgement, inbound script", acknowledge, 0},
       {"simple parse, inbound script", simpleParse, 0},
   };
   unsigned i;
   for (i = 0; i < sizeof Cases / sizeof *Cases; ++i)
   {
      SetScript Set = Cases[i].Hook == 0 ? X(_VXMconfigSetMainFunction)
                      : Cases[i].Hook == 1 ? X(_VXMconfigSetParseCompleteFunction)
                                          : X(_VXMconfigSetOutgoingMainFunction);
      okaforFirst(Version);
      CHECK(ok(Set(config(), SeesNoOkafor)));
      Cases[i].Road(SampleAdtA04);
      if (strstr(LastDescription, "an earlier message") != NULL)
      {
         fprintf(stderr, "  %s under parser version %u: %s\n", Cases[i].Name, Version,
                 LastDescription);
         ++Failures;
      }
      CHECK(ok(Set(config(), "")));
   }
   /* The outgoing main script of a generation from a table filled before Okafor's parse. */
   okaforFirst(Version);
   CHECK(ok(X(_VXMconfigSetOutgoingMainFunction)(config(), SeesNoOkafor)));
   generate(SampleAdtA04);
   CHECK(strstr(LastDescription, "an earlier message") == NULL);
   CHECK(ok(X(_VXMconfigSetOutgoingMainFunction)(config(), "")));
}

static void runVersion(unsigned Version)
{
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
   if (Engine == NULL)
      return;
   Table = newTable();
   errorTreeAfterEachRoad(Version);
   scriptsReadNoEarlierMessage(Version);
   CHECK(ok(X(_VXMtableRelease)(Table)));
   CHECK(ok(X(_VXMengineRelease)(Engine)));
}

int main(int argc, char** argv)
{
   unsigned Version;
   if (openHarness(argc, argv) != 0)
      return 2;
   for (Version = 0; Version <= 2; ++Version)
   {
      char Name[64];
      snprintf(Name, sizeof Name, "parser version %u", Version);
      Failures += runInChild(Name, runVersion, Version);
   }
   return closeHarness();
}
