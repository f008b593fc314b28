/* Every road of an engine on a few messages (the sample messages of
 * examples/sample-messages.hl7, named by VXMI_SAMPLE_MESSAGES, or the caller's): under parser
 * versions 0, 1 and 2, each message parses into a table, is generated back from it, goes to the
 * table XML and back, to each XML encoding and back, and is acknowledged; on request the schema
 * of each encoding is written in each format, and XML written before an edit is read after it.
 * A road may refuse a message or a definition, but never with an internal text (a failed
 * contract, or an export refusing the call for a state of an object). The configuration's
 * parser version and XML encoding are restored afterwards.
 * Beside them, the save of a definition that loads again as the same definition, edited copies
 * of the sample's file, and the cases of a host, each in a process of its own. */
#ifndef VXMI_ROADS_H
#define VXMI_ROADS_H

#include "vxmiHarness.h"

static char RoadMessages[16][4096];
static unsigned CountOfRoadMessage;

#ifdef VXMI_SAMPLE_MESSAGES
/* The sample's messages, each segment ended by CR, the batch envelope left out; 0 on success. */
static inline int readRoadMessages(void)
{
   char Line[4096];
   FILE* File = fopen(VXMI_SAMPLE_MESSAGES, "rb");
   CountOfRoadMessage = 0;
   if (File == NULL)
      return 1;
   while (fgets(Line, sizeof Line, File) != NULL)
   {
      size_t Length = strlen(Line);
      while (Length > 0 && (Line[Length - 1] == '\n' || Line[Length - 1] == '\r'))
         Line[--Length] = 0;
      if (Length == 0 || strncmp(Line, "FHS", 3) == 0 || strncmp(Line, "BHS", 3) == 0 ||
          strncmp(Line, "BTS", 3) == 0 || strncmp(Line, "FTS", 3) == 0)
         continue;
      if (strncmp(Line, "MSH", 3) == 0 &&
          CountOfRoadMessage < sizeof RoadMessages / sizeof *RoadMessages)
         RoadMessages[CountOfRoadMessage++][0] = 0;
      if (CountOfRoadMessage == 0 ||
          strlen(RoadMessages[CountOfRoadMessage - 1]) + Length + 2 > sizeof RoadMessages[0])
      {
         fclose(File);
         return 1;
      }
      strcat(RoadMessages[CountOfRoadMessage - 1], Line);
      strcat(RoadMessages[CountOfRoadMessage - 1], "\r");
   }
   fclose(File);
   return CountOfRoadMessage == 0;
}
#endif

/* Messages of the caller's instead, each segment ended by CR. */
static inline void setRoadMessages(const char* const* Messages, unsigned Count)
{
   CountOfRoadMessage = 0;
   for (unsigned m = 0; m < Count && m < sizeof RoadMessages / sizeof *RoadMessages; ++m)
      snprintf(RoadMessages[CountOfRoadMessage++], sizeof RoadMessages[0], "%s", Messages[m]);
}

static inline int isInternalText(const char* Text)
{
   return strstr(Text, "Failed precondition") != NULL ||
          strstr(Text, "Failed postcondition") != NULL || strstr(Text, " refused the call: ") != NULL;
}

/* The first line of the description of every error the roads answered with (for a parse, the
 * line after "Description: "), each once, for a case to look for the one it expects. */
static char RoadTexts[16384];

static inline void noteRoadText(const char* Text)
{
   const char* Line = strstr(Text, "Description: ");
   char Kept[1024];
   size_t Length;
   Line = Line ? Line + strlen("Description: ") : Text;
   Length = strcspn(Line, "\r\n");
   if (Length >= sizeof Kept - 1)
      Length = sizeof Kept - 2;
   memcpy(Kept, Line, Length);
   Kept[Length] = '\n';
   Kept[Length + 1] = 0;
   if (strstr(RoadTexts, Kept) == NULL && strlen(RoadTexts) + strlen(Kept) < sizeof RoadTexts)
      strcat(RoadTexts, Kept);
}

/* The error of one road: none, or a text that must not be internal. */
static inline void roadAnswer(VXMhandle Error, const char* Case, const char* Road, unsigned Message)
{
   const char* Text = takeError(Error);
   if (strcmp(Text, "(no error)") == 0)
      return;
   noteRoadText(Text);
   if (isInternalText(Text))
   {
      fprintf(stderr, "%s: %s of message %u: %s\n", Case, Road, Message + 1, Text);
      ++Failures;
   }
}

/* The encodings a configuration can name (_VXMconfigSetXmlEncoder). */
static const char* const RoadEncodings[] = {"STANDARD",           "EXPANDED",
                                            "Full Tree Validation", "TABLE - Short Tags",
                                            "TABLE - Long Tags",  "STANDARD VER 2"};

static inline void setEncoding(VXMhandle Config, const char* Name)
{
   CHECK_TEXT(takeError(X(_VXMconfigSetXmlEncoder)(Config, Name)), "(no error)");
}

static inline void messageRoads(VXMhandle E, VXMhandle Config, const char* Case, unsigned m)
{
   static char Xml[1 << 18];
   const char* Message = RoadMessages[m];
   const char *Text = NULL, *Back = NULL;
   uint64_t Index = 0;
   VXMhandle Table = newTable();
   VXMhandle Error = X(_VXMengineParseMessageA)(E, Message, &Index, Table);
   const int Parsed = Error == NULL;
   roadAnswer(Error, Case, "parse", m);
   if (Parsed)
      roadAnswer(X(_VXMengineGenerateMessage)(E, &Text, Index, Table), Case, "generation", m);
   X(_VXMtableRelease)(Table);
   Error = X(_VXMengineTranslateMessageToXml)(E, Message, &Text);
   if (Error == NULL)
   {
      snprintf(Xml, sizeof Xml, "%s", Text);
      roadAnswer(X(_VXMengineTranslateXmlToMessage)(E, Xml, &Back), Case, "table XML read", m);
   }
   roadAnswer(Error, Case, "table XML", m);
   for (size_t e = 0; e < sizeof RoadEncodings / sizeof *RoadEncodings; ++e)
   {
      setEncoding(Config, RoadEncodings[e]);
      Error = X(_VXMengineTranslateMessageToHl7StandardXml)(E, Message, &Text);
      if (Error == NULL)
      {
         snprintf(Xml, sizeof Xml, "%s", Text);
         roadAnswer(X(_VXMengineTranslateHl7StandardXmlToMessage)(E, Xml, &Back), Case,
                    RoadEncodings[e], m);
      }
      roadAnswer(Error, Case, RoadEncodings[e], m);
   }
   roadAnswer(X(_VXMengineGenerateAckFromMessage)(E, Message, &Text), Case, "ACK", m);
}

/* The schemas of every encoding in the three formats. */
static inline void schemaRoads(VXMhandle E, VXMhandle Config, const char* Case)
{
   char Path[400];
   snprintf(Path, sizeof Path, "%s/schema.out", Scratch);
   for (size_t e = 0; e < sizeof RoadEncodings / sizeof *RoadEncodings; ++e)
   {
      setEncoding(Config, RoadEncodings[e]);
      for (uint32_t Format = 0; Format < 3; ++Format)
         roadAnswer(X(_VXMengineGenerateSchema)(E, Path, Format, NULL), Case, "schema", 0);
   }
}

/* The roads of the current configuration; RoadTexts then holds what they answered. */
static inline void checkRoads(VXMhandle E, const char* Case, int WithSchemas)
{
   VXMhandle Config = NULL;
   const char* Encoder = NULL;
   char Kept[64];
   uint64_t Version = 0;
   RoadTexts[0] = 0;
   CHECK(X(_VXMengineConfig)(E, &Config) == NULL);
   CHECK(X(_VXMconfigGetParserVersion)(Config, &Version) == NULL);
   CHECK(X(_VXMconfigGetXmlEncoder)(Config, &Encoder) == NULL);
   snprintf(Kept, sizeof Kept, "%s", Encoder ? Encoder : "");
   for (uint32_t Parser = 0; Parser < 3; ++Parser)
   {
      CHECK(X(_VXMconfigSetParserVersion)(Config, Parser) == NULL);
      for (unsigned m = 0; m < CountOfRoadMessage; ++m)
         messageRoads(E, Config, Case, m);
   }
   if (WithSchemas)
      schemaRoads(E, Config, Case);
   CHECK(X(_VXMconfigSetParserVersion)(Config, (uint32_t)Version) == NULL);
   setEncoding(Config, Kept);
}

/* The XML of each message in each encoding (the table encoding last), written before an edit
 * and read back after it: a reader meets the edited definition with a document it did not
 * write. */
static char* CapturedXml[16][sizeof RoadEncodings / sizeof *RoadEncodings + 1];

static inline void captureOneXml(VXMhandle E, unsigned m, size_t e, const char* Case)
{
   const char* Text = NULL;
   VXMhandle Error = e < sizeof RoadEncodings / sizeof *RoadEncodings
                         ? X(_VXMengineTranslateMessageToHl7StandardXml)(E, RoadMessages[m], &Text)
                         : X(_VXMengineTranslateMessageToXml)(E, RoadMessages[m], &Text);
   (void)Case;
   free(CapturedXml[m][e]);
   CapturedXml[m][e] = Error == NULL ? strdup(Text) : NULL;
   takeError(Error);
}

static inline void readOneXml(VXMhandle E, unsigned m, size_t e, const char* Case)
{
   const char* Back = NULL;
   if (CapturedXml[m][e] == NULL)
      return;
   if (e < sizeof RoadEncodings / sizeof *RoadEncodings)
      roadAnswer(X(_VXMengineTranslateHl7StandardXmlToMessage)(E, CapturedXml[m][e], &Back), Case,
                 RoadEncodings[e], m);
   else
      roadAnswer(X(_VXMengineTranslateXmlToMessage)(E, CapturedXml[m][e], &Back), Case,
                 "table XML read", m);
}

/* Visit(E, m, e, Case) for each message m and encoding e (the table encoding last), the
 * configuration set to the encoding; the configuration's encoding is restored afterwards. */
static inline void everyXml(VXMhandle E, void (*Visit)(VXMhandle, unsigned, size_t, const char*),
                            const char* Case)
{
   const size_t Table = sizeof RoadEncodings / sizeof *RoadEncodings;
   VXMhandle Config = NULL;
   const char* Encoder = NULL;
   char Kept[64];
   CHECK(X(_VXMengineConfig)(E, &Config) == NULL);
   CHECK(X(_VXMconfigGetXmlEncoder)(Config, &Encoder) == NULL);
   snprintf(Kept, sizeof Kept, "%s", Encoder ? Encoder : "");
   for (unsigned m = 0; m < CountOfRoadMessage; ++m)
      for (size_t e = 0; e <= Table; ++e)
      {
         if (e < Table)
            setEncoding(Config, RoadEncodings[e]);
         Visit(E, m, e, Case);
      }
   setEncoding(Config, Kept);
}

static inline void captureRoadXml(VXMhandle E)
{
   everyXml(E, captureOneXml, "");
}

static inline void readCapturedXml(VXMhandle E, const char* Case)
{
   everyXml(E, readOneXml, Case);
}

/* Whether the roads answered with Text (a whole first line of a description). */
static inline int roadsAnswered(const char* Text)
{
   char Line[1024];
   snprintf(Line, sizeof Line, "%s\n", Text);
   return strncmp(RoadTexts, Line, strlen(Line)) == 0 || strstr(RoadTexts, Line) != NULL;
}

/* The full dump of an engine's definition, in a buffer the caller frees with free. */
static inline char* engineDump(VXMhandle E)
{
   char* Buffer = NULL;
   char* Copy;
   CHECK_TEXT(takeError(X(_VXMengineDump)(E, &Buffer)), "(no error)");
   Copy = strdup(Buffer ? Buffer : "");
   X(_VXMengineFreeBuffer)(&Buffer);
   return Copy;
}

/* Saves E as XML to a file of the scratch folder; the file loads into a new engine, whose dump
 * is E's and which saves the same bytes again. */
static inline void checkSaveAndReload(VXMhandle E, const char* Case)
{
   static unsigned Saves;
   char Path[400], Again[450];
   VXMhandle Other = newHeldEngine();
   const char* Text;
   snprintf(Path, sizeof Path, "%s/save%u.vmd", Scratch, ++Saves);
   snprintf(Again, sizeof Again, "%s-again", Path);
   Text = takeError(X(_VXMengineSave)(E, Path, 3));
   if (strcmp(Text, "(no error)") != 0)
   {
      fprintf(stderr, "%s: the save is refused: %s\n", Case, Text);
      ++Failures;
   }
   else if (strcmp(Text = takeError(X(_VXMengineLoad)(Other, Path)), "(no error)") != 0)
   {
      fprintf(stderr, "%s: the saved file does not load: %s\n", Case, Text);
      ++Failures;
   }
   else
   {
      char* Before = engineDump(E);
      char* After = engineDump(Other);
      if (strcmp(Before, After) != 0)
      {
         fprintf(stderr, "%s: the reloaded definition dumps differently\n", Case);
         ++Failures;
      }
      free(Before);
      free(After);
      CHECK_TEXT(takeError(X(_VXMengineSave)(Other, Again, 3)), "(no error)");
      if (!sameFile(Path, Again))
      {
         fprintf(stderr, "%s: the reloaded definition saves differently\n", Case);
         ++Failures;
      }
   }
   releaseEngine(Other);
}

/* ---- fixtures and cases ---- */

static inline char* readAll(const char* Path)
{
   FILE* File = fopen(Path, "rb");
   long Size;
   char* Text;
   if (File == NULL)
      exit(2);
   fseek(File, 0, SEEK_END);
   Size = ftell(File);
   fseek(File, 0, SEEK_SET);
   Text = malloc((size_t)Size + 1);
   if (Text == NULL || fread(Text, 1, (size_t)Size, File) != (size_t)Size)
      exit(2);
   Text[Size] = 0;
   fclose(File);
   return Text;
}

#ifdef VXMI_SAMPLE_DEFINITION
/* The sample's file with the first From after Anchor written as To, as a host stores it, at
 * Path (a file of the scratch folder named Name). */
static inline void writeEditedSample(char* Path, size_t Size, const char* Name, const char* Anchor,
                                     const char* From, const char* To)
{
   char* Text = readAll(VXMI_SAMPLE_DEFINITION);
   char* Hit = strstr(strstr(Text, Anchor), From);
   FILE* File;
   snprintf(Path, Size, "%s/%s", Scratch, Name);
   File = fopen(Path, "wb");
   fwrite(Text, 1, (size_t)(Hit - Text), File);
   fputs(To, File);
   fputs(Hit + strlen(From), File);
   fclose(File);
   free(Text);
}
#endif

static inline VXMhandle loadedEngine(const char* Path)
{
   VXMhandle Engine = newHeldEngine();
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");
   return Engine;
}

/* The cases of a host, each run in a process of its own, so that a crash fails the case. */
struct RoadCase
{
   const char* Name;
   void (*run)(void);
};

static const struct RoadCase* RoadCases;

static inline void runRoadCase(unsigned Index)
{
   fprintf(stderr, "case: %s\n", RoadCases[Index].Name);
   RoadCases[Index].run();
}

static inline void runRoadCases(const struct RoadCase* Cases, unsigned Count)
{
   RoadCases = Cases;
   for (unsigned i = 0; i < Count; ++i)
      Failures += runInChild(Cases[i].Name, runRoadCase, i);
}

#endif
