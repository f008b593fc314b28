/* Hand edits of the sample definition that give a number a wrong value, loaded as a host loads
 * them: each is refused, and the engine goes on parsing and acknowledging under parser versions
 * 0, 1 and 2 with the definition it had. A file whose settings hold no separator levels gets
 * the HL7 levels and works; an acknowledgement message name that names no message is refused
 * naming it and its line, and the engine keeps acknowledging with the message it had. */
#include "vxmiSample.h"

static char* Sample;

static char* readAll(const char* Path)
{
   FILE* File = fopen(Path, "rb");
   long Size;
   char* Text;
   CHECK(File != NULL);
   if (File == NULL)
      exit(2);
   fseek(File, 0, SEEK_END);
   Size = ftell(File);
   fseek(File, 0, SEEK_SET);
   Text = (char*)malloc((size_t)Size + 1);
   CHECK(fread(Text, 1, (size_t)Size, File) == (size_t)Size);
   Text[Size] = 0;
   fclose(File);
   return Text;
}

/* The line of the edited file on which the last Element at or before the replacement opens. */
static unsigned EditedLine;

/* Writes the sample with the first Find past After replaced by Replacement into
 * Scratch/edited.vmd; with Element, EditedLine is set. */
static const char* writeEdited(const char* After, const char* Find, const char* Replacement,
                               const char* Element)
{
   static char Path[300];
   size_t Size = strlen(Sample) + strlen(Replacement) + 1;
   char* Text = (char*)malloc(Size);
   const char* From = strstr(Sample, After);
   char* At;
   snprintf(Text, Size, "%s", Sample);
   CHECK(From != NULL);
   At = strstr(Text + (From - Sample), Find);
   CHECK(At != NULL);
   if (At != NULL)
   {
      memmove(At + strlen(Replacement), At + strlen(Find), strlen(At + strlen(Find)) + 1);
      memcpy(At, Replacement, strlen(Replacement));
   }
   EditedLine = 0;
   if (At != NULL && Element != NULL)
   {
      const char* Open = NULL;
      const char* Next = Text;
      const char* p;
      while ((Next = strstr(Next, Element)) != NULL && Next <= At)
         Open = Next++;
      CHECK(Open != NULL);
      for (EditedLine = 1, p = Text; Open != NULL && p < Open; ++p)
         EditedLine += *p == '\n';
   }
   snprintf(Path, sizeof Path, "%s/edited.vmd", Scratch);
   writeFile(Path, Text);
   free(Text);
   return Path;
}

/* The sample's ADT^A04 parses, and is acknowledged, under each parser version. */
static int parsesAndAcknowledges(VXMhandle Engine)
{
   uint32_t Version;
   int Ok = 1;
   for (Version = 0; Version < 3; ++Version)
   {
      VXMhandle Table = NULL;
      const char* Ack = NULL;
      uint64_t Index = 99;
      Ok &= setParserVersion(Engine, Version) == 0;
      Ok &= X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL;
      if (strcmp(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table)),
                 "(no error)") != 0)
      {
         fprintf(stderr, "parse under version %u: %s\n", Version, LastDescription);
         Ok = 0;
      }
      X(_VXMtableRelease)(Table);
      if (strcmp(takeError(X(_VXMengineGenerateAckFromMessage)(Engine, SampleAdtA04, &Ack)),
                 "(no error)") != 0 ||
          Ack == NULL || strstr(Ack, "MSA|AA|1") == NULL)
      {
         fprintf(stderr, "acknowledgement under version %u: %s\n", Version, LastDescription);
         Ok = 0;
      }
   }
   return Ok;
}

/* Each edit and the whole text of its refusal, as vxm.h gives the form ("illegal <element>
 * `<value>' ... on line <L> ...: <why>.", "Two <kind> are named `<name>'."); %u stands for the
 * line on which the last Element before the edit opens. */
struct Edit
{
   const char* After;
   const char* Find;
   const char* Replacement;
   const char* Element;
   const char* Refusal;
};

static const struct Edit Refused[] = {
    {"<value>^ACK$</value>", "<repeat_index>0</repeat_index>",
     "<repeat_index>4000000000</repeat_index>", "<message name=\"ACK\">",
     "illegal repeat_index `4000000000' (pair 1 of the node_address of identifier 1 of message "
     "`ACK' on line %u, configuration `default'): field 9 `MessageType' of segment `MSH' does not "
     "repeat."},
    {"",
     "<table_grammar name=\"ORU_R01\">\n            <type>group</type>\n"
     "            <grammar_field_index>-1</grammar_field_index>",
     "<table_grammar name=\"ORU_R01\"><type>group</type>"
     "<grammar_field_index>3</grammar_field_index>",
     "<table_grammar name=\"ORU_R01\">",
     "illegal grammar_field_index `3' (table_grammar `ORU_R01' on line %u of message `ORU_R01', "
     "configuration `default'): a group has no field index, only -1."},
    {"<segment id=\"3\">", "</field>",
     "<rule><type>regex_pair</type><dep_field_index>65536</dep_field_index></rule></field>",
     "<segment id=\"3\">",
     "illegal dep_field_index `65536' (rule 1 of field 1 `SetId' of segment `PID' on line %u, "
     "configuration `default'): segment `PID' has 39 fields."},
    {"<app_settings>", "<sep_char_default>13</sep_char_default>",
     "<sep_char_default>0</sep_char_default>", "<separator_info>",
     "illegal sep_char_default `0' (separator_info 1 on line %u of configuration `default'): a "
     "separator is a character other than 0."},
    {"<app_settings>", "<header_fields_to_skip>3</header_fields_to_skip>",
     "<header_fields_to_skip>4000000000</header_fields_to_skip>", "<config name=\"default\">",
     "illegal header_fields_to_skip `4000000000' (app_settings on line %u of configuration "
     "`default'): the header segment `MSH' has 25 fields, so at most 26 fields (with its name) "
     "are skipped."},
    {"<match msg=", "<mapset name=\"Mapset\">",
     "<mapset name=\"Mapset\"></mapset><mapset name=\"Mapset\">", NULL,
     "Two map sets of table `MessageHeader' in configuration `default' are named `Mapset'."},
};

int main(int argc, char** argv)
{
   VXMhandle Engine;
   size_t Index;
   if (openHarness(argc, argv) != 0)
      return 2;
   Sample = readAll(VXMI_SAMPLE_DEFINITION);
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
   if (Engine == NULL)
      return closeHarness();

   for (Index = 0; Index < sizeof Refused / sizeof Refused[0]; ++Index)
   {
      char Expected[512];
      const char* Path = writeEdited(Refused[Index].After, Refused[Index].Find,
                                     Refused[Index].Replacement, Refused[Index].Element);
      const char* Text = takeError(X(_VXMengineLoad)(Engine, Path));
      snprintf(Expected, sizeof Expected, Refused[Index].Refusal, EditedLine);
      if (strcmp(Text, Expected) != 0)
      {
         fprintf(stderr, "edit %u: load answered \"%s\", not \"%s\"\n", (unsigned)Index, Text,
                 Expected);
         ++Failures;
      }
      CHECK(parsesAndAcknowledges(Engine));
   }

   /* Settings without separator levels keep the HL7 levels. */
   {
      char Path[300];
      char* Text = readAll(VXMI_SAMPLE_DEFINITION);
      char* First = strstr(strstr(Text, "<app_settings>"), "<separator_info>");
      char* Last = First;
      char* Next;
      while ((Next = strstr(Last + 1, "</separator_info>")) != NULL)
         Last = Next;
      Last += strlen("</separator_info>");
      memmove(First, Last, strlen(Last) + 1);
      CHECK(strstr(Text, "separator_info") == NULL);
      snprintf(Path, sizeof Path, "%s/levels.vmd", Scratch);
      writeFile(Path, Text);
      free(Text);
      CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");
      CHECK(parsesAndAcknowledges(Engine));
   }

   /* An acknowledgement message that names no message: refused, and the engine keeps the one
    * it had. */
   {
      uint64_t Before = 0, After = 1;
      CHECK(X(_VXMengineGetAckMessageIndex)(Engine, &Before) == NULL);
      CHECK(Before != 0xFFFFFFFFu);
      CHECK_TEXT(
          takeError(X(_VXMengineLoad)(Engine, writeEdited("", "<ack_message>ACK</ack_message>",
                                                          "<ack_message>NOPE</ack_message>", NULL))),
          "illegal reference to message `NOPE' (ack_message on line 37885, configuration "
          "`default').");
      CHECK(X(_VXMengineGetAckMessageIndex)(Engine, &After) == NULL);
      CHECK(After == Before);
      CHECK(parsesAndAcknowledges(Engine));
   }

   releaseEngine(Engine);
   free(Sample);
   return closeHarness();
}
