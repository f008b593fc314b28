/* The good sample messages (examples/sample-messages.hl7, named by VXMI_SAMPLE_MESSAGES) with
 * the sample definition: each parses, and its tree XML (the encoding the definition names)
 * reads back as the same message, so every value stands in the field HL7 gives it. */
#include "vxmiSample.h"

#include <errno.h>

/* The messages of the file, each segment ended by CR, the batch envelope left out. */
static char Messages[16][8192];
static unsigned CountOfMessage;

static int readMessages(const char* Path)
{
   char Line[4096];
   FILE* File = fopen(Path, "rb");
   if (File == NULL)
   {
      fprintf(stderr, "%s: %s\n", Path, strerror(errno));
      return 1;
   }
   while (fgets(Line, sizeof Line, File) != NULL)
   {
      size_t Length = strlen(Line);
      while (Length > 0 && (Line[Length - 1] == '\n' || Line[Length - 1] == '\r'))
         Line[--Length] = 0;
      if (Length == 0 || strncmp(Line, "FHS", 3) == 0 || strncmp(Line, "BHS", 3) == 0 ||
          strncmp(Line, "BTS", 3) == 0 || strncmp(Line, "FTS", 3) == 0)
         continue;
      if (strncmp(Line, "MSH", 3) == 0 && CountOfMessage < sizeof Messages / sizeof *Messages)
         ++CountOfMessage;
      if (CountOfMessage == 0 ||
          strlen(Messages[CountOfMessage - 1]) + Length + 2 > sizeof Messages[0])
      {
         fclose(File);
         fprintf(stderr, "%s: a segment before the first MSH, or a message too long\n", Path);
         return 1;
      }
      strcat(Messages[CountOfMessage - 1], Line);
      strcat(Messages[CountOfMessage - 1], "\r");
   }
   fclose(File);
   return 0;
}

/* The message with one segment a line, for a report. */
static void printMessage(const char* Title, const char* Message)
{
   fprintf(stderr, "%s:\n", Title);
   for (; *Message != 0; ++Message)
      fputc(*Message == '\r' ? '\n' : *Message, stderr);
}

int main(int argc, char** argv)
{
   VXMhandle Engine, Table = NULL;
   static char Xml[65536];
   unsigned i;
   if (openHarness(argc, argv) != 0 || readMessages(VXMI_SAMPLE_MESSAGES) != 0)
      return 2;
   CHECK(CountOfMessage == 7);
   Engine = loadSampleEngine();
   if (Engine == NULL)
      return 1;
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   for (i = 0; i < CountOfMessage; ++i)
   {
      const char *Text = NULL, *Back = NULL;
      uint64_t Index = 0;
      CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, Messages[i], &Index, Table)),
                 "(no error)");
      CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Messages[i],
                                                                         &Text)),
                 "(no error)");
      snprintf(Xml, sizeof Xml, "%s", Text ? Text : "");
      CHECK_TEXT(takeError(X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Xml, &Back)),
                 "(no error)");
      if (Back == NULL || strcmp(Back, Messages[i]) != 0)
      {
         fprintf(stderr, "message %u does not come back from its tree XML as it was\n", i + 1);
         printMessage("sent", Messages[i]);
         printMessage("back", Back ? Back : "");
         ++Failures;
      }
   }
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
   return closeHarness();
}
