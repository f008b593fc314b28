/* A host of libvxm.so that sends a field repeated past the engine's limit down every export that
 * tokenizes message text: each refuses it with error 0x80001206 naming the segment and field,
 * and takes a field repeated exactly as often as allowed like any other message. The
 * acknowledgement tokenizes only the header segment. */
#include "vxmiDefinition.h"

enum
{
   MostRepeats = 10000
};

enum Road
{
   Parse,
   ParseNoPostProcess,
   SimpleParse,
   ToXml,
   ToTableXml,
   Transform,
   PassthruTransform,
   Ack,
   Diff
};

/* Runs Message down Road; the error handle of the export. */
static VXMhandle runRoad(VXMhandle Engine, enum Road Road, const char* Message)
{
   VXMhandle Table = NULL, Tree = NULL, Error = NULL;
   const char* Out = NULL;
   uint64_t Index = 0;
   uint32_t Differences = 0;
   switch (Road)
   {
   case Parse:
   case ParseNoPostProcess:
      CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
      Error = Road == Parse ? X(_VXMengineParseMessageA)(Engine, Message, &Index, Table)
                            : X(_VXMengineParseMessageNoPostProcessA)(Engine, Message, &Index,
                                                                       Table);
      X(_VXMtableRelease)(Table);
      return Error;
   case SimpleParse:
      CHECK(X(_VXMuntypedMessageTreeCreate)(&Tree) == NULL &&
            X(_VXMuntypedMessageTreeAddRef)(Tree) == NULL);
      Error = X(_VXMengineSimpleParse)(Engine, Message, Tree, &Index);
      X(_VXMuntypedMessageTreeRelease)(Tree);
      return Error;
   case ToXml:
      return X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Message, &Out);
   case ToTableXml:
      return X(_VXMengineTranslateMessageToXml)(Engine, Message, &Out);
   case Transform:
      return X(_VXMengineTransformMessage)(Engine, Message, 0, 0, &Out, &Index, 0);
   case PassthruTransform:
      CHECK(X(_VXMengineSetIsUsingPassthruMapping)(Engine, 1) == NULL);
      return X(_VXMengineTransformMessage)(Engine, Message, 0, 0, &Out, &Index, 0);
   case Ack:
      /* The fixture has one message definition: it stands in for the acknowledgement. */
      CHECK(X(_VXMengineSetAckMessageIndex)(Engine, 0) == NULL);
      return X(_VXMengineGenerateAckFromMessage)(Engine, Message, &Out);
   case Diff:
      return X(_VXMengineMessageDiff)(Engine, Adt, Message, &Out, &Differences);
   }
   return NULL;
}

/* The fixture's ADT with Repeats repeats in PID-3, or in MSH-4 when InHeader is set. PID-3 ends
 * the text: its last repeat counts once, with no segment delimiter after it. */
static char* repeatedMessage(int InHeader, unsigned Repeats)
{
   const char* Head = InHeader ? "MSH|^~\\&|SND|"
                               : "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301||ADT^A01|C1\rPID|1|P100|";
   const char* Tail = InHeader ? "FAC|RCV|RFAC|20240301||ADT^A01|C1\rPID|1|P100|Smith^John\r"
                               : "Smith";
   const size_t HeadSize = strlen(Head), TailSize = strlen(Tail);
   char* Text = malloc(HeadSize + Repeats + TailSize + 1);
   memcpy(Text, Head, HeadSize);
   memset(Text + HeadSize, '~', Repeats - 1);
   memcpy(Text + HeadSize + Repeats - 1, Tail, TailSize + 1);
   return Text;
}

static void testEveryRoadRefusesAFieldRepeatedPastTheLimit(void)
{
   static const struct
   {
      const char* Name;
      enum Road Road;
      const char* Encoding;
      uint32_t Version;
      int InHeader;
   } Cases[] = {
      {"parse v0", Parse, "STANDARD", 0, 0},
      {"parse v1", Parse, "STANDARD", 1, 0},
      {"parse v2", Parse, "STANDARD", 2, 0},
      {"parse without post-process v1", ParseNoPostProcess, "STANDARD", 1, 0},
      {"simple parse", SimpleParse, "STANDARD", 1, 0},
      {"xml STANDARD v1", ToXml, "STANDARD", 1, 0},
      {"xml STANDARD v2", ToXml, "STANDARD", 2, 0},
      {"xml EXPANDED", ToXml, "EXPANDED", 1, 0},
      {"xml Full Tree Validation", ToXml, "Full Tree Validation", 1, 0},
      {"xml X12", ToXml, "X12", 1, 0},
      {"xml STANDARD VER 2", ToXml, "STANDARD VER 2", 1, 0},
      {"xml TABLE - Short Tags", ToXml, "TABLE - Short Tags", 0, 0},
      {"xml TABLE - Long Tags v2", ToXml, "TABLE - Long Tags", 2, 0},
      {"table xml v1", ToTableXml, "STANDARD", 1, 0},
      {"transform v0", Transform, "STANDARD", 0, 0},
      {"passthru transform", PassthruTransform, "STANDARD", 1, 0},
      {"ack", Ack, "STANDARD", 1, 1},
      {"diff", Diff, "STANDARD", 1, 0},
   };
   char* const Allowed[2] = {repeatedMessage(0, MostRepeats), repeatedMessage(1, MostRepeats)};
   char* const Refused[2] = {repeatedMessage(0, MostRepeats + 1),
                             repeatedMessage(1, MostRepeats + 1)};
   static const char* const Expected[2] = {
      "Field 3 of segment 2 (PID) repeats more than 10000 times. The message is refused.",
      "Field 4 of segment 1 (MSH) repeats more than 10000 times. The message is refused."};
   unsigned i;
   for (i = 0; i < sizeof Cases / sizeof *Cases; ++i)
   {
      VXMhandle Engine = loadEngine("repeats", Cases[i].Encoding, "", 0);
      VXMhandle Config = NULL;
      const int Where = Cases[i].InHeader;
      fprintf(stderr, "road %s\n", Cases[i].Name);
      CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
      CHECK(X(_VXMconfigSetParserVersion)(Config, Cases[i].Version) == NULL);

      takeFailure(runRoad(Engine, Cases[i].Road, Refused[Where]));
      CHECK((uint32_t)LastCode == 0x80001206u);
      CHECK(strstr(LastPlain[0] ? LastPlain : LastDescription, Expected[Where]) != NULL);
      if ((uint32_t)LastCode != 0x80001206u)
         fprintf(stderr, "  failed as: %.300s\n", LastDescription);

      CHECK_TEXT(takeError(runRoad(Engine, Cases[i].Road, Allowed[Where])), "(no error)");
      CHECK(X(_VXMengineRelease)(Engine) == NULL);
   }
   for (i = 0; i < 2; ++i)
   {
      free(Allowed[i]);
      free(Refused[i]);
   }
}

/* The acknowledgement reads only the header: a field repeated past the limit in a later segment
 * is never read, and the message is acknowledged. */
static void testAckReadsOnlyTheHeader(void)
{
   VXMhandle Engine = loadEngine("repeats-ack", "STANDARD", "", 0);
   char* const Refused = repeatedMessage(0, MostRepeats + 1);
   const char* Ack = NULL;
   CHECK(X(_VXMengineSetAckMessageIndex)(Engine, 0) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineGenerateAckFromMessage)(Engine, Refused, &Ack)), "(no error)");
   CHECK(Ack != NULL && startsWith(Ack, "MSH|"));
   free(Refused);
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   testEveryRoadRefusesAFieldRepeatedPastTheLimit();
   testAckReadsOnlyTheHeader();
   return closeHarness();
}
