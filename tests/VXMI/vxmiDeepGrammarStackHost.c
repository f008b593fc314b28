/* A host of libvxm.so that runs every road of message and table grammars nested as deep as an
 * XML definition file allows on a thread with the stack the header names (512 KiB): the load,
 * the save, the load of the save, the parse under parser versions 0, 1 and 2 into a result
 * table as deep, the translations of the message to XML and the release of the engine. Each road
 * runs on a thread of its own whose stack is painted first, so that the host also prints what each
 * road used at two depths and the bytes per nesting level that follow from them.
 *
 * The sanitizer's instrumentation makes every frame several times larger, so its build runs the
 * roads on a stack as many times larger; the plain build runs them on the stated size. */
#include "vxmiDefinition.h"

#include <stdint.h>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define VXMI_STACK_FACTOR 4
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VXMI_STACK_FACTOR 4
#endif
#endif
#ifndef VXMI_STACK_FACTOR
#define VXMI_STACK_FACTOR 1
#endif

/* The thread stack the header states the library needs. */
static const size_t StatedStack = 512u * 1024u;
/* Groups nested below the root: the engine, config, message and root message_grammar elements
 * above them and the segment leaf and its name below them make 1000 levels of XML. */
static const unsigned DeepestGroups = 994;
static const unsigned ShallowGroups = 10;
static const unsigned char Paint = 0xA5;

/* A road and what it is given, for the thread that runs it. */
struct Run
{
   void (*Road)(void*);
   void* Argument;
};

static void* runRoad(void* Argument)
{
   const struct Run* What = Argument;
   What->Road(What->Argument);
   return NULL;
}

/* Runs Road(Argument) on a new thread whose stack is Size bytes of painted memory above a
 * guard page; the bytes of that stack the road touched. */
static size_t runOnStack(size_t Size, void (*Road)(void*), void* Argument)
{
   const size_t Page = (size_t)sysconf(_SC_PAGESIZE);
   unsigned char* Block =
       mmap(NULL, Size + Page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
   unsigned char* Stack = Block + Page;
   pthread_attr_t Attributes;
   pthread_t Thread;
   struct Run What;
   size_t Untouched = 0;
   CHECK(Block != MAP_FAILED);
   if (Block == MAP_FAILED)
      return 0;
   CHECK(mprotect(Block, Page, PROT_NONE) == 0);
   memset(Stack, Paint, Size);
   pthread_attr_init(&Attributes);
   CHECK(pthread_attr_setstack(&Attributes, Stack, Size) == 0);
   What.Road = Road;
   What.Argument = Argument;
   CHECK(pthread_create(&Thread, &Attributes, runRoad, &What) == 0);
   pthread_join(Thread, NULL);
   pthread_attr_destroy(&Attributes);
   while (Untouched < Size && Stack[Untouched] == Paint)
      ++Untouched;
   munmap(Block, Size + Page);
   return Size - Untouched;
}

/* One deep definition and what its roads share. */
struct Deep
{
   unsigned Groups;
   char Path[300];
   char Refused[300];
   char Saved[300];
   char SavedAgain[300];
   VXMhandle Engine;
   uint32_t Version;
};

/* Appends Text to the growing buffer. */
static void append(char** pText, size_t* pUsed, size_t* pSize, const char* Text)
{
   const size_t Length = strlen(Text);
   if (*pUsed + Length + 1 > *pSize)
   {
      *pSize = (*pUsed + Length + 1) * 2;
      *pText = realloc(*pText, *pSize);
      CHECK(*pText != NULL);
      if (*pText == NULL)
         exit(2);
   }
   memcpy(*pText + *pUsed, Text, Length + 1);
   *pUsed += Length;
}

/* The message: its second PID goes to the deep one. */
static const char DeepMessage[] = "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301||ADT^A01|C1\r"
                                  "PID|1|P100|Smith^John\rPID|2|P200|Deep^Jane\r";

/* Appends the text from *pFrom to the end of Marker, then a chain of Groups elements opened by
 * OpenFormat (given the level and its group's preorder number) and closed by Close, with Leaf
 * inside the last; *pFrom moves past Marker. */
static void appendChain(char** pText, size_t* pUsed, size_t* pSize, const char** pFrom,
                        const char* Marker, unsigned Groups, const char* OpenFormat,
                        const char* Leaf, const char* Close)
{
   const char* At = strstr(*pFrom, Marker);
   char Line[300];
   unsigned Level;
   CHECK(At != NULL);
   if (At == NULL)
      exit(2);
   At += strlen(Marker);
   while (*pFrom < At)
   {
      const size_t Length =
          (size_t)(At - *pFrom) < sizeof Line - 1 ? (size_t)(At - *pFrom) : sizeof Line - 1;
      memcpy(Line, *pFrom, Length);
      Line[Length] = 0;
      append(pText, pUsed, pSize, Line);
      *pFrom += Length;
   }
   for (Level = 0; Level < Groups; ++Level)
   {
      snprintf(Line, sizeof Line, OpenFormat, Level, Level + 3);
      append(pText, pUsed, pSize, Line);
   }
   append(pText, pUsed, pSize, Leaf);
   for (Level = 0; Level < Groups; ++Level)
      append(pText, pUsed, pSize, Close);
}

/* The definition of vxmiDefinition.h with a chain of groups after its PID node, each the only
 * child of the one above it, and the node Leaf at the bottom; and a chain of as many table
 * grammar groups after the patient table, each bound to the message grammar group of its level
 * (the groups' preorder numbers start at 3, after the root, MSH and PID). */
static void writeDeepFile(unsigned Groups, const char* Leaf, const char* Path)
{
   char FlatPath[300];
   char* Text = NULL;
   const char* From = DefinitionText;
   size_t Used = 0, Size = 0;
   writeDefinition("flat", "STANDARD", "", 0, FlatPath, sizeof FlatPath);
   appendChain(&Text, &Used, &Size, &From,
               "<table_grammar name=\"Patient\"><type>table</type><table_ref>Patient</table_ref>"
               "</table_grammar>\n",
               Groups, "<table_grammar name=\"T%u\"><type>group</type>\n", "",
               "</table_grammar>\n");
   appendChain(&Text, &Used, &Size, &From,
               "<message_grammar id=\"2\"><name>PID</name><type>segment</type>"
               "<segment_ref>1</segment_ref></message_grammar>\n",
               Groups, "<message_grammar id=\"0\"><name>G%u</name><type>group</type>\n", Leaf,
               "</message_grammar>\n");
   appendChain(&Text, &Used, &Size, &From,
               "<mapset_ref>Main</mapset_ref><grammar_root_ref>2</grammar_root_ref>"
               "</table_grammar>\n",
               Groups,
               "<table_grammar name=\"T%u\"><type>group</type><grammar_field_index>-1"
               "</grammar_field_index><grammar_root_ref>%u</grammar_root_ref>\n",
               "", "</table_grammar>\n");
   append(&Text, &Used, &Size, From);
   writeFile(Path, Text);
   free(Text);
}

/* The deep definition, and one whose deepest node names a segment that is not there. */
static void writeDeepDefinition(struct Deep* Deep)
{
   snprintf(Deep->Path, sizeof Deep->Path, "%s/deep%u.vmd", Scratch, Deep->Groups);
   snprintf(Deep->Refused, sizeof Deep->Refused, "%s/refused%u.vmd", Scratch, Deep->Groups);
   snprintf(Deep->Saved, sizeof Deep->Saved, "%s/deep%u-saved.vmd", Scratch, Deep->Groups);
   snprintf(Deep->SavedAgain, sizeof Deep->SavedAgain, "%s/deep%u-again.vmd", Scratch,
            Deep->Groups);
   writeDeepFile(Deep->Groups,
                 "<message_grammar id=\"0\"><name>PID</name><type>segment</type>"
                 "<segment_ref>1</segment_ref></message_grammar>\n",
                 Deep->Path);
   writeDeepFile(Deep->Groups,
                 "<message_grammar id=\"0\"><name>PID</name><type>segment</type>"
                 "<segment_ref>7</segment_ref></message_grammar>\n",
                 Deep->Refused);
}

#define OK(Call) CHECK_TEXT(takeError(Call), "(no error)")

static void load(void* Argument)
{
   struct Deep* Deep = Argument;
   OK(X(_VXMengineLoad)(Deep->Engine, Deep->Path));
}

/* A load that fails as the deepest node is read drops all it read, and the engine keeps the
 * definition it had. */
static void refusedLoad(void* Argument)
{
   struct Deep* Deep = Argument;
   takeError(X(_VXMengineLoad)(Deep->Engine, Deep->Refused));
   CHECK(strstr(LastDescription, "illegal reference to nonexistent segment `7'") != NULL);
}

static void save(void* Argument)
{
   struct Deep* Deep = Argument;
   OK(X(_VXMengineSave)(Deep->Engine, Deep->Saved, 3));
}

/* Loads the save into the cleared engine and saves it again: the same file. */
static void reload(void* Argument)
{
   struct Deep* Deep = Argument;
   OK(X(_VXMengineClear)(Deep->Engine));
   OK(X(_VXMengineLoad)(Deep->Engine, Deep->Saved));
   OK(X(_VXMengineSave)(Deep->Engine, Deep->SavedAgain, 3));
   CHECK(sameFile(Deep->Saved, Deep->SavedAgain));
}

/* The message parses under the parser version, and its patient row comes from the deep PID. */
static void parse(void* Argument)
{
   struct Deep* Deep = Argument;
   VXMhandle Config = NULL, Table = NULL, Patient = NULL;
   uint64_t Index = 99, Count = 0;
   const char* Cell = NULL;
   OK(X(_VXMengineConfig)(Deep->Engine, &Config));
   OK(X(_VXMconfigSetParserVersion)(Config, Deep->Version));
   OK(X(_VXMtableCreate)(&Table));
   OK(X(_VXMtableAddRef)(Table));
   OK(X(_VXMengineParseMessageA)(Deep->Engine, DeepMessage, &Index, Table));
   CHECK(Index == 0);
   /* The patient table and the first of the chain of group tables. */
   OK(X(_VXMtableCountOfSubTable)(Table, &Count));
   CHECK(Count == 2);
   if (Count == 2 && X(_VXMtableSubTable)(Table, 0, 0, &Patient) == NULL && Patient != NULL)
   {
      OK(X(_VXMtableGetStringA)(Patient, 0, 0, &Cell));
      CHECK_TEXT(Cell, "P100");
      OK(X(_VXMtableGetStringA)(Patient, 1, 0, &Cell));
      CHECK_TEXT(Cell, "Smith");
   }
   X(_VXMtableRelease)(Table);
}

/* The message in the XML of the engine's encoding and in the standard XML: a result or an
 * error (the message XML is nested deeper than its own limit), never a crash. */
static void translate(void* Argument)
{
   struct Deep* Deep = Argument;
   const char* Xml = NULL;
   takeError(X(_VXMengineTranslateMessageToXml)(Deep->Engine, DeepMessage, &Xml));
   takeError(X(_VXMengineTranslateMessageToHl7StandardXml)(Deep->Engine, DeepMessage, &Xml));
}

static void release(void* Argument)
{
   struct Deep* Deep = Argument;
   OK(X(_VXMengineRelease)(Deep->Engine));
}

/* Each road's stack at both depths: what the deepest used, and per nesting level. */
struct Road
{
   const char* Name;
   void (*Run)(void*);
   uint32_t Version;
};

static const struct Road Roads[] = {
    {"load", load, 0},
    {"refused load", refusedLoad, 0},
    {"save", save, 0},
    {"reload and save", reload, 0},
    {"parse, version 0", parse, 0},
    {"parse, version 1", parse, 1},
    {"parse, version 2", parse, 2},
    {"message to XML", translate, 0},
    {"release", release, 0},
};
enum
{
   RoadCount = sizeof Roads / sizeof *Roads
};

/* Runs every road over a definition of Groups nested groups on stacks of Size bytes. */
static void runRoads(unsigned Groups, size_t Size, size_t* Used)
{
   struct Deep Deep;
   unsigned r;
   memset(&Deep, 0, sizeof Deep);
   Deep.Groups = Groups;
   writeDeepDefinition(&Deep);
   CHECK(X(_VXMengineCreate)(&Deep.Engine) == NULL && X(_VXMengineAddRef)(Deep.Engine) == NULL);
   for (r = 0; r < RoadCount; ++r)
   {
      fprintf(stderr, "%u groups: %s\n", Groups, Roads[r].Name);
      Deep.Version = Roads[r].Version;
      Used[r] = runOnStack(Size, Roads[r].Run, &Deep);
   }
}

int main(int argc, char** argv)
{
   size_t Shallow[RoadCount], Deepest[RoadCount];
   /* VXMI_MEASURE_STACK (bytes) runs the roads on another size, to measure them. */
   const char* Measure = getenv("VXMI_MEASURE_STACK");
   const size_t Size =
       Measure ? (size_t)strtoull(Measure, NULL, 10) : StatedStack * VXMI_STACK_FACTOR;
   unsigned r;
   if (openHarness(argc, argv) != 0)
      return 2;
   runRoads(ShallowGroups, Size, Shallow);
   runRoads(DeepestGroups, Size, Deepest);
   printf("stack of %zu bytes; road: bytes at %u and %u groups, bytes per level\n", Size,
          ShallowGroups, DeepestGroups);
   for (r = 0; r < RoadCount; ++r)
      printf("  %-18s %7zu %7zu %6.0f\n", Roads[r].Name, Shallow[r], Deepest[r],
             ((double)Deepest[r] - (double)Shallow[r]) / (DeepestGroups - ShallowGroups));
   return closeHarness();
}
