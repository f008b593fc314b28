/* Engines of their own on threads of their own share nothing a call writes: every export family
 * runs on a lone engine first, then on several threads at once, each with an engine it made and
 * loaded itself, and each thread's results must be the lone engine's, byte for byte. The families:
 * loads (the sample, and the fixture's XML, ARC and TREBIN files when VXM_DEFINITION_FILES names
 * them; a load is compared through the definition it saves), saves, schemas in each format for
 * each XML encoding, every XML encoding both ways (the tree encodings and the table encoding),
 * parses under each parser version (the table's dump), simple parses (the tree's dump), message
 * generation from the parsed table, acknowledgements (whose script starts each engine's
 * sub-interpreter), diffs, the parseable form and the date-time conversions. A failed call is a
 * result too: its code and text are compared. The lone engine's results are first compared with
 * what the test started from (the sample file, each message as sent, its values, and the
 * acknowledgement its header calls for, its time and control id aside), so that a wrong answer
 * every engine gives fails too. Meanwhile another thread changes a variable of the
 * process environment and TZ (between two names of UTC, so that every answer stays the same) with
 * _VXMputenv, as a host may while calls run: the library and its interpreter find the host's own
 * putenv, setenv, unsetenv and getenv first, which count the changes and read the count in a
 * plain variable, and its own tzset, mktime (which sets the C library's zone state at every call)
 * and localtime_r, which do the same with the changes of the zone state; ThreadSanitizer then
 * reports a read of the environment or of the zone that the library's lock does not order after
 * a change of it, also one the interpreter makes as it starts. Run under the sanitizer build and
 * under ThreadSanitizer, where a race report fails the test.
 * Arguments: the library, then the rounds each thread runs (VXMI_ROUNDS, from the build, unless
 * given). */
#include "vxmiSample.h"

#include <errno.h>
#include <stdatomic.h>
#include <stdint.h>
#include <sys/stat.h>

enum
{
   CountOfThread = 4,
   MaxResults = 320
};

/* The XML encodings by their names (_VXMconfigSetXmlEncoder). */
static const char* const Encodings[] = {"EXPANDED",           "Full Tree Validation",
                                        "TABLE - Short Tags", "TABLE - Long Tags",
                                        "STANDARD VER 2",     "STANDARD"};
enum
{
   CountOfEncoding = sizeof Encodings / sizeof Encodings[0]
};

/* The sample's ORU, with its numbers filled in. */
static char SampleOru[1024];

static const char* const Messages[] = {SampleAdtA01, SampleAdtA04, SampleOru};
enum
{
   CountOfMessage = sizeof Messages / sizeof Messages[0]
};

/* One result: what a call gave back (text, file bytes, or its failure), named for the report. */
struct Result
{
   char Name[96];
   char* Bytes;
   size_t Size;
};

/* The results of one run of every family, in the order they ran. */
struct Run
{
   struct Result Items[MaxResults];
   int Count;
   char Folder[300];
   const char* Trouble; /* set when the run could not go on; NULL otherwise */
};

static const char* FixtureFolder;

/* The C library's environment and zone calls, found once before the threads start (or at a
 * call made before main). */
typedef int (*PutenvFunction)(char*);
typedef char* (*GetenvFunction)(const char*);
typedef int (*SetenvFunction)(const char*, const char*, int);
typedef int (*UnsetenvFunction)(const char*);
typedef void (*TzsetFunction)(void);
typedef time_t (*MktimeFunction)(struct tm*);
typedef struct tm* (*LocaltimeFunction)(const time_t*, struct tm*);
static PutenvFunction RealPutenv;
static GetenvFunction RealGetenv;
static SetenvFunction RealSetenv;
static UnsetenvFunction RealUnsetenv;
static TzsetFunction RealTzset;
static MktimeFunction RealMktime;
static LocaltimeFunction RealLocaltime;
/* Changes of the environment and of the zone state: written by the setters (tzset and mktime for
 * the zone) and read by getenv (localtime_r) without a lock of their own, so that only the
 * library's lock orders them. */
static unsigned EnvironmentChanges;
static unsigned ZoneChanges;

static void findRealEnvironment(void)
{
   RealPutenv = (PutenvFunction)dlsym(RTLD_NEXT, "putenv");
   RealGetenv = (GetenvFunction)dlsym(RTLD_NEXT, "getenv");
   RealSetenv = (SetenvFunction)dlsym(RTLD_NEXT, "setenv");
   RealUnsetenv = (UnsetenvFunction)dlsym(RTLD_NEXT, "unsetenv");
   RealTzset = (TzsetFunction)dlsym(RTLD_NEXT, "tzset");
   RealMktime = (MktimeFunction)dlsym(RTLD_NEXT, "mktime");
   RealLocaltime = (LocaltimeFunction)dlsym(RTLD_NEXT, "localtime_r");
}

__attribute__((visibility("default"))) int setenv(const char* Name, const char* Value,
                                                  int Overwrite)
{
   if (RealSetenv == NULL)
      findRealEnvironment();
   ++EnvironmentChanges;
   return RealSetenv(Name, Value, Overwrite);
}

__attribute__((visibility("default"))) int unsetenv(const char* Name)
{
   if (RealUnsetenv == NULL)
      findRealEnvironment();
   ++EnvironmentChanges;
   return RealUnsetenv(Name);
}

__attribute__((visibility("default"))) void tzset(void)
{
   if (RealTzset == NULL)
      findRealEnvironment();
   ++ZoneChanges;
   RealTzset();
}

__attribute__((visibility("default"))) time_t mktime(struct tm* Time)
{
   if (RealMktime == NULL)
      findRealEnvironment();
   ++ZoneChanges;
   return RealMktime(Time);
}

/* A read of the zone, unless a script's time module makes it: the C library orders its own
 * conversions with the zone's re-reading (both take its zone lock), and a script's calls are its
 * own; the library's reads, and the interpreter's as it starts, are what its lock must order. */
__attribute__((visibility("default"))) struct tm* localtime_r(const time_t* Time, struct tm* Local)
{
   Dl_info Caller;
   if (RealLocaltime == NULL)
      findRealEnvironment();
   if (dladdr(__builtin_return_address(0), &Caller) == 0 || Caller.dli_fname == NULL ||
       strstr(Caller.dli_fname, "libpython") == NULL)
      (void)*(volatile unsigned*)&ZoneChanges;
   return RealLocaltime(Time, Local);
}

__attribute__((visibility("default"))) int putenv(char* Text)
{
   if (RealPutenv == NULL)
      findRealEnvironment();
   ++EnvironmentChanges;
   return RealPutenv(Text);
}

__attribute__((visibility("default"))) char* getenv(const char* Name)
{
   if (RealGetenv == NULL)
      findRealEnvironment();
   (void)*(volatile unsigned*)&EnvironmentChanges;
   return RealGetenv(Name);
}

static void addBytes(struct Run* R, const char* Name, const char* Bytes, size_t Size)
{
   struct Result* Item;
   if (R->Count == MaxResults)
   {
      R->Trouble = "too many results";
      return;
   }
   Item = &R->Items[R->Count++];
   snprintf(Item->Name, sizeof Item->Name, "%s", Name);
   Item->Bytes = (char*)malloc(Size + 1);
   if (Item->Bytes == NULL)
   {
      R->Trouble = "out of memory";
      Item->Size = 0;
      return;
   }
   memcpy(Item->Bytes, Bytes, Size);
   Item->Bytes[Size] = 0;
   Item->Size = Size;
}

static void addText(struct Run* R, const char* Name, const char* Text)
{
   addBytes(R, Name, Text ? Text : "(null)", Text ? strlen(Text) : 6);
}

/* A call's result: its error's code and text (the error is released), or "ok" and Text. */
static void addCall(struct Run* R, const char* Name, VXMhandle Error, const char* Text)
{
   char Failure[4096];
   if (Error != NULL)
   {
      const char* Description = "";
      int64_t Code = 0;
      X(_VXMerrorGetDescription)(Error, &Description);
      X(_VXMerrorGetCode)(Error, &Code);
      snprintf(Failure, sizeof Failure, "failed 0x%llx: %s", (unsigned long long)Code,
               Description ? Description : "");
      X(_VXMerrorRelease)(Error);
      addText(R, Name, Failure);
      return;
   }
   addText(R, Name, Text);
}

/* The bytes of a file a call wrote; the file is removed. */
static void addFile(struct Run* R, const char* Name, VXMhandle Error, const char* Path)
{
   FILE* File;
   char* Bytes = NULL;
   long Size;
   if (Error != NULL)
   {
      addCall(R, Name, Error, NULL);
      return;
   }
   File = fopen(Path, "rb");
   if (File == NULL || fseek(File, 0, SEEK_END) != 0 || (Size = ftell(File)) < 0 ||
       fseek(File, 0, SEEK_SET) != 0 || (Bytes = (char*)malloc((size_t)Size + 1)) == NULL ||
       fread(Bytes, 1, (size_t)Size, File) != (size_t)Size)
   {
      addText(R, Name, "the file written cannot be read");
      Size = 0;
   }
   else
      addBytes(R, Name, Bytes, (size_t)Size);
   free(Bytes);
   if (File != NULL)
      fclose(File);
   remove(Path);
}

static VXMhandle configOf(VXMhandle Engine)
{
   VXMhandle Config = NULL;
   X(_VXMengineConfig)(Engine, &Config);
   return Config;
}

/* Schemas in each format of every encoding, into one file each. */
static void schemas(struct Run* R, VXMhandle Engine)
{
   char Path[400], Name[96];
   int Encoding;
   uint32_t Format;
   snprintf(Path, sizeof Path, "%s/schema", R->Folder);
   for (Encoding = 0; Encoding < CountOfEncoding; ++Encoding)
   {
      X(_VXMconfigSetXmlEncoder)(configOf(Engine), Encodings[Encoding]);
      for (Format = 0; Format < 3; ++Format)
      {
         snprintf(Name, sizeof Name, "schema %u of %s", Format, Encodings[Encoding]);
         addFile(R, Name, X(_VXMengineGenerateSchema)(Engine, Path, Format, NULL), Path);
      }
   }
   X(_VXMconfigSetXmlEncoder)(configOf(Engine), "STANDARD VER 2");
}

/* Each message to the XML of every encoding and back, and to the table XML and back. */
static void xmlBothWays(struct Run* R, VXMhandle Engine, int Message)
{
   char Name[96];
   int Encoding;
   for (Encoding = 0; Encoding < CountOfEncoding; ++Encoding)
   {
      const char* Xml = NULL;
      const char* Back = NULL;
      VXMhandle Error;
      char* Copy;
      X(_VXMconfigSetXmlEncoder)(configOf(Engine), Encodings[Encoding]);
      snprintf(Name, sizeof Name, "message %d to %s", Message, Encodings[Encoding]);
      Error = X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Messages[Message], &Xml);
      if (Error != NULL)
      {
         addCall(R, Name, Error, NULL);
         continue;
      }
      addText(R, Name, Xml);
      Copy = strdup(Xml);
      snprintf(Name, sizeof Name, "message %d from %s", Message, Encodings[Encoding]);
      Error = X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Copy, &Back);
      addCall(R, Name, Error, Back);
      free(Copy);
   }
   X(_VXMconfigSetXmlEncoder)(configOf(Engine), "STANDARD VER 2");
   {
      const char* Xml = NULL;
      const char* Back = NULL;
      VXMhandle Error = X(_VXMengineTranslateMessageToXml)(Engine, Messages[Message], &Xml);
      snprintf(Name, sizeof Name, "message %d to the table XML", Message);
      if (Error != NULL)
         addCall(R, Name, Error, NULL);
      else
      {
         char* Copy = strdup(Xml);
         addText(R, Name, Xml);
         snprintf(Name, sizeof Name, "message %d from the table XML", Message);
         Error = X(_VXMengineTranslateXmlToMessage)(Engine, Copy, &Back);
         addCall(R, Name, Error, Back);
         free(Copy);
      }
   }
}

/* Parses under each parser version (the table's dump and the index), the message generated
 * from the table, and the simple parse's tree. */
static void parses(struct Run* R, VXMhandle Engine, int Message)
{
   char Name[96];
   uint32_t Version;
   uint64_t Sample = 0;
   X(_VXMconfigGetParserVersion)(configOf(Engine), &Sample);
   for (Version = 0; Version <= 2; ++Version)
   {
      VXMhandle Table = newTable(), Error;
      uint64_t Index = 99;
      setParserVersion(Engine, Version);
      snprintf(Name, sizeof Name, "message %d parsed by version %u", Message, Version);
      Error = X(_VXMengineParseMessageA)(Engine, Messages[Message], &Index, Table);
      if (Error != NULL)
         addCall(R, Name, Error, NULL);
      else
      {
         char* Dump = NULL;
         char Text[64];
         const char* Generated = NULL;
         snprintf(Text, sizeof Text, "index %llu", (unsigned long long)Index);
         addText(R, Name, Text);
         snprintf(Name, sizeof Name, "message %d's table by version %u", Message, Version);
         Error = X(_VXMtableDump)(Table, &Dump);
         addCall(R, Name, Error, Dump);
         X(_VXMtableFreeBuffer)(&Dump);
         snprintf(Name, sizeof Name, "message %d generated by version %u", Message, Version);
         Error = X(_VXMengineGenerateMessage)(Engine, &Generated, Index, Table);
         addCall(R, Name, Error, Generated);
      }
      X(_VXMtableRelease)(Table);
   }
   setParserVersion(Engine, (uint32_t)Sample);
   {
      VXMhandle Tree = NULL, Error;
      uint64_t Index = 99;
      char* Dump = NULL;
      X(_VXMuntypedMessageTreeCreate)(&Tree);
      X(_VXMuntypedMessageTreeAddRef)(Tree);
      snprintf(Name, sizeof Name, "message %d's simple parse", Message);
      Error = X(_VXMengineSimpleParse)(Engine, Messages[Message], Tree, &Index);
      if (Error == NULL)
         Error = X(_VXMuntypedMessageTreeDump)(Tree, &Dump);
      addCall(R, Name, Error, Dump);
      if (Dump != NULL)
         X(_VXMuntypedMessageTreeFreeBuffer)(Dump);
      X(_VXMuntypedMessageTreeRelease)(Tree);
   }
}

/* An acknowledgement with the two fields each one makes anew (MSH-7, the time it was made, and
 * MSH-10, its control id) written as "(time)" and "(control id)", so that acknowledgements made
 * at other times compare; a field that is not of its form (14 digits, a control id of 20
 * letters and digits) stays as it is, and the comparison shows it. The text is malloc'ed. */
static char* maskedAck(const char* Ack)
{
   const char* Fields[12];
   const char* End = strchr(Ack, '\r');
   size_t Count = 0, Length = strlen(Ack);
   const char* Cursor = Ack;
   char* Masked = (char*)malloc(Length + 32);
   char* Out = Masked;
   size_t Field;
   if (End == NULL)
      End = Ack + Length;
   Fields[Count++] = Ack;
   while (Count < 12 && (Cursor = memchr(Cursor, '|', (size_t)(End - Cursor))) != NULL)
      Fields[Count++] = ++Cursor;
   if (Count < 11)
   {
      memcpy(Masked, Ack, Length + 1);
      return Masked;
   }
   /* Fields[i] starts MSH-(i+1): Fields[6] is MSH-7, Fields[9] MSH-10. */
   for (Field = 0; Field < Count; ++Field)
   {
      const char* Start = Fields[Field];
      const char* Stop = Field + 1 < Count ? Fields[Field + 1] - 1 : End;
      const size_t Size = (size_t)(Stop - Start);
      size_t i, Digits = 0, Alphanumerics = 0;
      for (i = 0; i < Size; ++i)
      {
         Digits += Start[i] >= '0' && Start[i] <= '9';
         Alphanumerics +=
             (Start[i] >= '0' && Start[i] <= '9') || (Start[i] >= 'A' && Start[i] <= 'Z');
      }
      if (Field == 6 && Size == 14 && Digits == 14)
         Out += sprintf(Out, "(time)");
      else if (Field == 9 && Size == 20 && Alphanumerics == 20)
         Out += sprintf(Out, "(control id)");
      else
      {
         memcpy(Out, Start, Size);
         Out += Size;
      }
      if (Field + 1 < Count)
         *Out++ = '|';
   }
   memcpy(Out, End, strlen(End) + 1);
   return Masked;
}

/* The acknowledgement, the diff against the next message, and the parseable form. */
static void replies(struct Run* R, VXMhandle Engine, int Message)
{
   char Name[96];
   const char* Ack = NULL;
   const char* Html = NULL;
   const char* Parseable = NULL;
   uint32_t Differences = 0;
   VXMhandle Error;
   char* WithLineFeeds = strdup(Messages[Message]);
   char* Cursor;
   snprintf(Name, sizeof Name, "message %d's ACK", Message);
   Error = X(_VXMengineGenerateAckFromMessage)(Engine, Messages[Message], &Ack);
   if (Error == NULL)
   {
      char* Masked = maskedAck(Ack);
      addText(R, Name, Masked);
      free(Masked);
   }
   else
      addCall(R, Name, Error, NULL);
   snprintf(Name, sizeof Name, "message %d's diff", Message);
   Error = X(_VXMengineMessageDiff)(Engine, Messages[Message],
                                    Messages[(Message + 1) % CountOfMessage], &Html, &Differences);
   if (Error == NULL)
   {
      char* Text = (char*)malloc(strlen(Html) + 32);
      sprintf(Text, "%u: %s", Differences, Html);
      addText(R, Name, Text);
      free(Text);
   }
   else
      addCall(R, Name, Error, NULL);
   for (Cursor = WithLineFeeds; *Cursor; ++Cursor)
      if (*Cursor == '\r')
         *Cursor = '\n';
   snprintf(Name, sizeof Name, "message %d made parseable", Message);
   Error = X(_VXMengineMakeParseable)(Engine, WithLineFeeds, "\n", &Parseable);
   addCall(R, Name, Error, Parseable);
   free(WithLineFeeds);
}

/* A fixture file loaded into an engine of its own, compared through the XML it saves. */
static void fixtureLoad(struct Run* R, const char* File)
{
   char Path[400], Saved[400], Name[96];
   VXMhandle Engine = NULL, Error;
   snprintf(Path, sizeof Path, "%s/%s", FixtureFolder, File);
   snprintf(Saved, sizeof Saved, "%s/fixture.vmd", R->Folder);
   snprintf(Name, sizeof Name, "%s loaded and saved", File);
   if (X(_VXMengineCreate)(&Engine) != NULL || X(_VXMengineAddRef)(Engine) != NULL)
   {
      R->Trouble = "no engine for a fixture file";
      return;
   }
   Error = X(_VXMengineLoad)(Engine, Path);
   if (Error == NULL)
      Error = X(_VXMengineSave)(Engine, Saved, 3);
   addFile(R, Name, Error, Saved);
   X(_VXMengineRelease)(Engine);
}

/* The date-time conversions between times and the local clock, and the seconds of a format. */
static void dateTimes(struct Run* R)
{
   VXMhandle Value = NULL, Error;
   double Date = 0, Epoch = 0;
   int64_t Time = 0;
   int32_t Short = 0;
   const char* Text = NULL;
   char Line[200];
   if (X(_VXMdateTimeCreate)(&Value) != NULL || X(_VXMdateTimeAddRef)(Value) != NULL)
   {
      R->Trouble = "no date-time";
      return;
   }
   addCall(R, "time 86400 set", X(_VXMdateTimeSetTimeT)(Value, 86400), "");
   addCall(R, "its DATE", X(_VXMdateTimeGetDATE)(Value, &Date), "");
   addCall(R, "its time", X(_VXMdateTimeGetTimeT)(Value, &Time), "");
   Error = X(_VXMdateTimeFormat)(Value, "%s %Y-%m-%d %H:%M", &Text);
   addCall(R, "its seconds", Error, Text);
   addCall(R, "OLE date of 0", X(_VXMtimeTToOleDate)(0, &Epoch), "");
   addCall(R, "time of its OLE date", X(_VXMoleDateToTimeT)(Epoch, &Short), "");
   snprintf(Line, sizeof Line, "%.9f %lld %.9f %d", Date, (long long)Time, Epoch, (int)Short);
   addText(R, "the date-time numbers", Line);
   X(_VXMdateTimeRelease)(Value);
}

/* One run of every family on an engine made and loaded here. */
static void runFamilies(struct Run* R)
{
   char Path[400];
   int Message;
   VXMhandle Engine = loadSampleEngine();
   if (Engine == NULL)
   {
      R->Trouble = "the sample did not load";
      return;
   }
   snprintf(Path, sizeof Path, "%s/saved.vmd", R->Folder);
   addFile(R, "the sample saved", X(_VXMengineSave)(Engine, Path, 3), Path);
   schemas(R, Engine);
   dateTimes(R);
   for (Message = 0; Message < CountOfMessage; ++Message)
   {
      xmlBothWays(R, Engine, Message);
      parses(R, Engine, Message);
      replies(R, Engine, Message);
   }
   X(_VXMengineRelease)(Engine);
   if (FixtureFolder != NULL)
   {
      fixtureLoad(R, "three.xml");
      fixtureLoad(R, "three.arc");
      fixtureLoad(R, "three.trebin");
   }
}

/* --- What the results hold of the test's inputs -------------------------------------------- */

/* What each message's results must show of it, written from the message: the root of its table
 * (its type and trigger), values its table holds, and its acknowledgement (the receiving and
 * sending sides swapped, the trigger, the message's control id accepted). */
static const struct
{
   const char* Root;
   const char* Values[4];
   const char* Ack;
} Expectations[CountOfMessage] = {
    {"ADT_A01",
     {"Okafor", "100234", "19820714", "3W"},
     "MSH|^~\\&|LABSYS|GENHOSP|REGADT|GENHOSP|(time)||ACK^A01^ACK|(control id)|P|2.5.1\r"
     "MSA|AA|MSG00001|\r"},
    {"ADT_A04",
     {"Haddad", "Samir", "100871", "20250301"},
     "MSH|^~\\&|LAB|HOSP|REG|HOSP|(time)||ACK^A04^ACK|(control id)|P|2.5.1\rMSA|AA|1|\r"},
    {"ORU_R01",
     {"Haddad", "13.5", "Sample 3", "g/dL"},
     "MSH|^~\\&|EHR|HOSP|LAB|HOSP|(time)||ACK^R01^ACK|(control id)|P|2.5.1\rMSA|AA|17|\r"},
};

static const struct Result* resultNamed(const struct Run* R, const char* Name)
{
   int Index;
   for (Index = 0; Index < R->Count; ++Index)
      if (strcmp(R->Items[Index].Name, Name) == 0)
         return &R->Items[Index];
   return NULL;
}

/* Whether the result Name is Bytes, byte for byte; said on stderr when not. */
static int resultIs(const struct Run* R, const char* Name, const char* Bytes, size_t Size)
{
   const struct Result* Got = resultNamed(R, Name);
   if (Got != NULL && Got->Size == Size && memcmp(Got->Bytes, Bytes, Size) == 0)
      return 1;
   fprintf(stderr, "the lone engine's \"%s\" is not what the test started from: %.300s\n", Name,
           Got != NULL ? Got->Bytes : "(no such result)");
   return 0;
}

/* Whether the result Name holds each of the texts, each between Before and After. */
static int resultHolds(const struct Run* R, const char* Name, const char* const* Texts,
                       size_t Count, const char* Before, const char* After)
{
   const struct Result* Got = resultNamed(R, Name);
   char Quoted[200];
   size_t i;
   for (i = 0; Got != NULL && i < Count; ++i)
   {
      snprintf(Quoted, sizeof Quoted, "%s%s%s", Before, Texts[i], After);
      if (strstr(Got->Bytes, Quoted) == NULL)
      {
         fprintf(stderr, "the lone engine's \"%s\" does not hold %s\n", Name, Quoted);
         return 0;
      }
   }
   return Got != NULL;
}

/* The values of a message, split at segments, fields and components (the header's delimiters
 * left out): the simple parse's tree holds each. Answers their count. */
static size_t valuesOf(const char* Message, char Values[][64], size_t Room)
{
   size_t Count = 0;
   const char* Start = Message + 9; /* after "MSH|^~\&|" */
   const char* Cursor;
   for (Cursor = Start;; ++Cursor)
      if (*Cursor == 0 || *Cursor == '\r' || *Cursor == '|' || *Cursor == '^')
      {
         const size_t Size = (size_t)(Cursor - Start);
         if (Size > 0 && Size < 64 && Count < Room)
         {
            memcpy(Values[Count], Start, Size);
            Values[Count++][Size] = 0;
         }
         if (*Cursor == 0)
            return Count;
         Start = Cursor + 1;
      }
}

/* The lone engine's results against what the test started from: the threads' results are then
 * compared with results that hold the inputs, so that a wrong answer common to every engine
 * fails too. */
static void checkWithInputs(const struct Run* R)
{
   char Name[96];
   int Message, Encoding;
   uint32_t Version;
   /* The sample is kept as a save writes it. */
   {
      FILE* File = fopen(VXMI_SAMPLE_DEFINITION, "rb");
      char* Bytes = (char*)malloc(4 << 20);
      size_t Size = File != NULL && Bytes != NULL ? fread(Bytes, 1, 4 << 20, File) : 0;
      CHECK(Size > 0 && resultIs(R, "the sample saved", Bytes, Size));
      free(Bytes);
      if (File != NULL)
         fclose(File);
   }
   for (Message = 0; Message < CountOfMessage; ++Message)
   {
      const char* Text = Messages[Message];
      /* What the sample's tables keep of the message: all but the operator's given name in
       * EVN-5 (its tables map the operator's id and family name alone). */
      char ThroughTable[1024];
      const char* Operator = strstr(Text, "^Ana\r");
      char Values[64][64];
      const char* ValueList[64];
      size_t CountOfValue, i;
      snprintf(ThroughTable, sizeof ThroughTable, "%s", Text);
      if (Operator != NULL)
         snprintf(ThroughTable + (Operator - Text), sizeof ThroughTable - (size_t)(Operator - Text),
                  "%s", Operator + 4);
      for (Encoding = 0; Encoding < CountOfEncoding; ++Encoding)
      {
         const int ByTable = strncmp(Encodings[Encoding], "TABLE", 5) == 0;
         snprintf(Name, sizeof Name, "message %d from %s", Message, Encodings[Encoding]);
         CHECK(resultIs(R, Name, ByTable ? ThroughTable : Text,
                        strlen(ByTable ? ThroughTable : Text)));
      }
      snprintf(Name, sizeof Name, "message %d from the table XML", Message);
      CHECK(resultIs(R, Name, ThroughTable, strlen(ThroughTable)));
      for (Version = 0; Version <= 2; ++Version)
      {
         char Root[64];
         snprintf(Name, sizeof Name, "message %d generated by version %u", Message, Version);
         CHECK(resultIs(R, Name, ThroughTable, strlen(ThroughTable)));
         snprintf(Name, sizeof Name, "message %d's table by version %u", Message, Version);
         snprintf(Root, sizeof Root, "Group '%s'", Expectations[Message].Root);
         CHECK(resultNamed(R, Name) != NULL && startsWith(resultNamed(R, Name)->Bytes, Root));
         CHECK(resultHolds(R, Name, Expectations[Message].Values, 4, "", ""));
      }
      snprintf(Name, sizeof Name, "message %d's simple parse", Message);
      CountOfValue = valuesOf(Text, Values, 64);
      for (i = 0; i < CountOfValue; ++i)
         ValueList[i] = Values[i];
      CHECK(CountOfValue > 10 && resultHolds(R, Name, ValueList, CountOfValue, "'", "'"));
      snprintf(Name, sizeof Name, "message %d's ACK", Message);
      CHECK(resultIs(R, Name, Expectations[Message].Ack, strlen(Expectations[Message].Ack)));
      /* Each message differs from the next one. */
      snprintf(Name, sizeof Name, "message %d's diff", Message);
      CHECK(resultNamed(R, Name) != NULL && atoi(resultNamed(R, Name)->Bytes) > 0);
      snprintf(Name, sizeof Name, "message %d made parseable", Message);
      CHECK(resultIs(R, Name, Text, strlen(Text)));
   }
   /* A day after 1970 began, on a clock of UTC (every name TZ takes meanwhile is UTC), and the
    * OLE dates of it and of 1970. */
   CHECK(resultIs(R, "its seconds", "86400 1970-01-02 00:00", 22));
   CHECK(resultIs(R, "the date-time numbers", "25570.000000000 86400 25569.000000000 0", 39));
   /* The fixture's three files hold one definition. */
   if (FixtureFolder != NULL)
   {
      const struct Result* Xml = resultNamed(R, "three.xml loaded and saved");
      CHECK(Xml != NULL && resultIs(R, "three.arc loaded and saved", Xml->Bytes, Xml->Size) &&
            resultIs(R, "three.trebin loaded and saved", Xml->Bytes, Xml->Size));
   }
}

static void clearRun(struct Run* R)
{
   int Index;
   for (Index = 0; Index < R->Count; ++Index)
      free(R->Items[Index].Bytes);
   R->Count = 0;
   R->Trouble = NULL;
}

static struct Run Lone;
static struct Run Runs[CountOfThread];
static int RoundsOfThread = VXMI_ROUNDS;
/* Per thread: the first result that differed from the lone engine's ("" when none did). */
static char Differences[CountOfThread][300];

static atomic_int WorkersRunning;

/* Changes a variable no family reads, and TZ between two names of one zone, while the engines
 * run (the lone one, whose first script starts the interpreter, and the workers), as a host may
 * with _VXMputenv: each change of TZ has the zone read again. Each round also reads the zone, as
 * any date-time call does. */
static void* changeEnvironment(void* Argument)
{
   unsigned Round = 0;
   char Value[32];
   double Date = 0;
   (void)Argument;
   while (atomic_load(&WorkersRunning) > 0)
   {
      snprintf(Value, sizeof Value, "%u", ++Round % 2);
      X(_VXMputenv)("VXMI_OWN_ENGINE_THREADS", Value);
      X(_VXMputenv)("TZ", Round % 2 ? "UTC0" : "UTC");
      X(_VXMtimeTToOleDate)(0, &Date);
      usleep(2000);
   }
   return NULL;
}

static void* work(void* Argument)
{
   struct Run* R = (struct Run*)Argument;
   const int Thread = (int)(R - Runs);
   int Round, Index;
   for (Round = 0; Round < RoundsOfThread && Differences[Thread][0] == 0; ++Round)
   {
      clearRun(R);
      runFamilies(R);
      if (R->Trouble != NULL || R->Count != Lone.Count)
      {
         snprintf(Differences[Thread], sizeof Differences[Thread],
                  "round %d: %s, %d results where the lone engine gave %d", Round,
                  R->Trouble ? R->Trouble : "the run ended", R->Count, Lone.Count);
         break;
      }
      for (Index = 0; Index < R->Count; ++Index)
      {
         const struct Result* Got = &R->Items[Index];
         const struct Result* Want = &Lone.Items[Index];
         size_t At = 0;
         if (Got->Size == Want->Size && memcmp(Got->Bytes, Want->Bytes, Got->Size) == 0)
            continue;
         while (At < Got->Size && At < Want->Size && Got->Bytes[At] == Want->Bytes[At])
            ++At;
         snprintf(Differences[Thread], sizeof Differences[Thread],
                  "round %d, %s: %zu bytes where the lone engine gave %zu, first difference at "
                  "byte %zu",
                  Round, Want->Name, Got->Size, Want->Size, At);
         break;
      }
   }
   atomic_fetch_sub(&WorkersRunning, 1);
   return NULL;
}

int main(int argc, char** argv)
{
   pthread_t Threads[CountOfThread], Changer;
   int Index;
   if (argc > 2)
      RoundsOfThread = atoi(argv[2]);
   if (openHarness(argc > 2 ? 2 : argc, argv) != 0)
      return 2;
   findRealEnvironment();
   FixtureFolder = getenv("VXM_DEFINITION_FILES");
   snprintf(SampleOru, sizeof SampleOru, SampleOruFormat, 17, 100871, 3);

   /* The lone engine: nothing else runs in the process but the changes of the environment. */
   atomic_store(&WorkersRunning, 1);
   CHECK(pthread_create(&Changer, NULL, changeEnvironment, NULL) == 0);
   snprintf(Lone.Folder, sizeof Lone.Folder, "%s/lone", Scratch);
   CHECK(mkdir(Lone.Folder, 0700) == 0);
   runFamilies(&Lone);
   if (Lone.Trouble != NULL)
   {
      fprintf(stderr, "the lone engine's run: %s\n", Lone.Trouble);
      ++Failures;
      atomic_store(&WorkersRunning, 0);
      pthread_join(Changer, NULL);
      return closeHarness();
   }
   printf("%d results of the lone engine\n", Lone.Count);
   checkWithInputs(&Lone);
   /* The families whose lone result is a failure would compare nothing but their text. */
   for (Index = 0; Index < Lone.Count; ++Index)
      if (startsWith(Lone.Items[Index].Bytes, "failed ") ||
          startsWith(Lone.Items[Index].Bytes, "the file written"))
         printf("lone result \"%s\": %.200s\n", Lone.Items[Index].Name, Lone.Items[Index].Bytes);

   /* The workers count themselves down; the lone engine's count goes once they all run. */
   atomic_fetch_add(&WorkersRunning, CountOfThread);
   for (Index = 0; Index < CountOfThread; ++Index)
   {
      snprintf(Runs[Index].Folder, sizeof Runs[Index].Folder, "%s/thread%d", Scratch, Index);
      CHECK(mkdir(Runs[Index].Folder, 0700) == 0);
      CHECK(pthread_create(&Threads[Index], NULL, work, &Runs[Index]) == 0);
   }
   atomic_fetch_sub(&WorkersRunning, 1);
   for (Index = 0; Index < CountOfThread; ++Index)
   {
      pthread_join(Threads[Index], NULL);
      if (Differences[Index][0] != 0)
      {
         fprintf(stderr, "thread %d differs from the lone engine: %s\n", Index, Differences[Index]);
         ++Failures;
      }
      clearRun(&Runs[Index]);
   }
   pthread_join(Changer, NULL);
   clearRun(&Lone);
   return closeHarness();
}
