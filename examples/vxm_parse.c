/* vxm_parse: parses a file of HL7 version 2 messages with a definition file and prints, per
 * message, the message definition that identified it and its result table, or the located
 * error that stopped it.
 *
 *    vxm_parse [-x] DEFINITION MESSAGES
 *
 *    -x   print each message as XML in the encoding that the definition's configuration names
 *         (the sample definition names "STANDARD VER 2") instead of the result table
 *
 * MESSAGES may be a plain file of segments, an HL7 batch file or a capture of an LLP stream:
 * every line that starts with MSH starts a message; the batch envelope lines (FHS, BHS, BTS,
 * FTS) are skipped; the LLP framing bytes (0x0B before a message, 0x1C 0x0D after it) are
 * removed; segments may end in CR, LF or CR LF. Each message reaches the engine as segments
 * ended by CR, the way HL7 sends them.
 *
 * Exit status: 0 when every message parsed, 1 when a message failed (or none was found),
 * 2 when the definition or the message file could not be read.
 *
 * Build:  cc vxm_parse.c $(pkg-config --cflags --libs vxm) -o vxm_parse
 * It uses nothing but the public header vxm.h and libvxm.so, and can be copied as it stands. */
#define _POSIX_C_SOURCE 200809L /* strdup, isatty */
#include <vxm.h>

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Files with at least this many messages get a progress line on standard error. */
#define PROGRESS_THRESHOLD 200
/* How many failed messages the closing summary names one by one. */
#define SUMMARY_LIMIT 10

static const char* Program = "vxm_parse";

/* ------------------------------------------------------------------------------------------ */
/* Small helpers                                                                               */

/* Every call returns NULL or an error handle that the caller owns: a result this program does
 * not act on is still released. */
static void releaseError(VXMhandle Error)
{
   if (Error != NULL)
      _VXMerrorRelease(Error);
}

static void* checkedRealloc(void* Block, size_t Size)
{
   void* Grown = realloc(Block, Size);
   if (Grown == NULL)
   {
      fprintf(stderr, "%s: out of memory\n", Program);
      exit(2);
   }
   return Grown;
}

/* A growable byte string, always NUL-terminated. */
typedef struct
{
   char* Data;
   size_t Size;
   size_t Capacity;
} Text;

static void textAppend(Text* Target, const char* Bytes, size_t Count)
{
   if (Target->Size + Count + 1 > Target->Capacity)
   {
      size_t Capacity = Target->Capacity == 0 ? 1024 : Target->Capacity;
      while (Target->Size + Count + 1 > Capacity)
         Capacity *= 2;
      Target->Data = checkedRealloc(Target->Data, Capacity);
      Target->Capacity = Capacity;
   }
   memcpy(Target->Data + Target->Size, Bytes, Count);
   Target->Size += Count;
   Target->Data[Target->Size] = '\0';
}

/* The whole file, NUL-terminated; NULL (with errno set) when it cannot be read. */
static char* readWholeFile(const char* Path, size_t* pSize)
{
   Text Content = {NULL, 0, 0};
   char Chunk[65536];
   size_t Count;
   FILE* File = fopen(Path, "rb");
   if (File == NULL)
      return NULL;
   while ((Count = fread(Chunk, 1, sizeof Chunk, File)) > 0)
      textAppend(&Content, Chunk, Count);
   if (ferror(File))
   {
      int Saved = errno;
      fclose(File);
      free(Content.Data);
      errno = Saved;
      return NULL;
   }
   fclose(File);
   textAppend(&Content, "", 0);
   *pSize = Content.Size;
   return Content.Data;
}

/* True when Line starts with the three letters of Name followed by a separator or its end. */
static int isSegment(const char* Line, size_t Length, const char* Name)
{
   if (Length < 3 || memcmp(Line, Name, 3) != 0)
      return 0;
   return Length == 3 || !((Line[3] >= 'A' && Line[3] <= 'Z') || (Line[3] >= '0' && Line[3] <= '9'));
}

/* True when the Length bytes of Line are all blanks or tabs. The scan stays inside the line:
 * strspn would run on through the rest of the file for every line. */
static int isBlank(const char* Line, size_t Length)
{
   size_t i;
   for (i = 0; i < Length; ++i)
      if (Line[i] != ' ' && Line[i] != '\t')
         return 0;
   return 1;
}

/* ------------------------------------------------------------------------------------------ */
/* Splitting a file into messages                                                              */

typedef struct
{
   Text Segments;    /* segments, each ended by CR */
   unsigned Line;    /* line of the file where the message starts */
   int HasNulByte;   /* the engine reads C strings: such a message cannot be passed on whole */
   int WithoutMsh;   /* segments outside a message: before the first MSH or after a batch line */
   char* Failure;    /* why the message failed, for the closing summary */
} Message;

typedef struct
{
   Message* Items;
   size_t Count;
   size_t Capacity;
} MessageList;

static Message* startMessage(MessageList* List, unsigned Line)
{
   Message* Started;
   if (List->Count == List->Capacity)
   {
      List->Capacity = List->Capacity == 0 ? 16 : List->Capacity * 2;
      List->Items = checkedRealloc(List->Items, List->Capacity * sizeof *List->Items);
   }
   Started = &List->Items[List->Count++];
   memset(Started, 0, sizeof *Started);
   Started->Line = Line;
   return Started;
}

static void addSegment(Message* Target, const char* Segment, size_t Length)
{
   textAppend(&Target->Segments, Segment, Length);
   textAppend(&Target->Segments, "\r", 1);
   if (memchr(Segment, '\0', Length) != NULL)
      Target->HasNulByte = 1;
}

/* Lines end at CR, LF or CR LF; the LLP block characters 0x0B and 0x1C end a line as well and
 * are dropped. Empty lines and lines of blanks only are skipped. */
static void splitMessages(const char* Data, size_t Size, MessageList* List)
{
   Message* Current = NULL;
   unsigned Line = 1;
   size_t Start = 0, At;
   for (At = 0; At <= Size; ++At)
   {
      const char C = At < Size ? Data[At] : '\n';
      const char* Segment = Data + Start;
      size_t Length = At - Start;
      if (C != '\r' && C != '\n' && C != '\x0b' && C != '\x1c')
         continue;
      if (!isBlank(Segment, Length))
      {
         if (isSegment(Segment, Length, "MSH"))
            Current = startMessage(List, Line);
         else if (isSegment(Segment, Length, "FHS") || isSegment(Segment, Length, "BHS") ||
                  isSegment(Segment, Length, "BTS") || isSegment(Segment, Length, "FTS"))
            Current = NULL; /* envelope line: it also ends the message before it */
         else if (Current == NULL)
         {
            Current = startMessage(List, Line);
            Current->WithoutMsh = 1;
         }
         if (Current != NULL)
            addSegment(Current, Segment, Length);
      }
      /* CR LF counts as one line end. */
      if (C == '\r' && At + 1 < Size && Data[At + 1] == '\n')
         ++At;
      if (C == '\r' || C == '\n')
         ++Line;
      Start = At + 1;
   }
}

/* ------------------------------------------------------------------------------------------ */
/* Printing results and errors                                                                 */

/* The short text of an engine error followed by the parameters that locate it (segment, field,
 * value ...), one per line. The error's description also carries a full diagnostic report with
 * a hex dump of the message; "PlainError" holds the short text. Releases the error. */
static void printError(FILE* Out, VXMhandle Error, char* Reason, size_t ReasonSize)
{
   const char* Description = NULL;
   const char* Value = NULL;
   const char* Key = NULL;
   const char* Line;
   size_t Length;
   unsigned char HasPlain = 0;
   int64_t Code = 0, Count = 0, i;
   VXMhandle Failed;
   /* The code comes sign-extended: 0x80002001 arrives as a negative number. */
   releaseError(_VXMerrorGetCode(Error, &Code));
   if ((Failed = _VXMerrorHasParameter(Error, "PlainError", &HasPlain)) == NULL && HasPlain)
      releaseError(_VXMerrorGetParameter(Error, "PlainError", &Description));
   else
   {
      releaseError(Failed);
      releaseError(_VXMerrorGetDescription(Error, &Description));
   }
   if (Description == NULL)
      Description = "(no description)";
   /* A description of several lines (a segment's text with a caret under the bad field) keeps
    * its layout, indented under the message. */
   fprintf(Out, "  error 0x%08" PRIx32 ": ", (uint32_t)Code);
   for (Line = Description; *Line != '\0'; Line += Length + (Line[Length] != '\0'))
   {
      Length = strcspn(Line, "\r\n");
      fprintf(Out, "%s%.*s\n", Line == Description ? "" : "    ", (int)Length, Line);
      if (Line[Length] == '\r' && Line[Length + 1] == '\n')
         ++Line;
   }
   /* The summary keeps the first two lines, which say what failed and where. */
   Length = strcspn(Description, "\r\n");
   Line = Description + Length + strspn(Description + Length, "\r\n");
   snprintf(Reason, ReasonSize, "%.*s%s%.*s", (int)Length, Description, *Line != '\0' ? " " : "",
            (int)strcspn(Line, "\r\n"), Line);
   if ((Failed = _VXMerrorGetCountOfParameter(Error, &Count)) != NULL)
   {
      releaseError(Failed);
      Count = 0;
   }
   for (i = 0; i < Count; ++i)
   {
      if ((Failed = _VXMerrorGetKey(Error, (int32_t)i, &Key)) != NULL ||
          (Failed = _VXMerrorGetParameter(Error, Key, &Value)) != NULL)
      {
         releaseError(Failed);
         continue;
      }
      if (strcmp(Key, "PlainError") != 0)
         fprintf(Out, "    - %s: %s\n", Key, Value != NULL ? Value : "");
   }
   _VXMerrorRelease(Error);
}

/* Gives back the reference taken after _VXMengineCreate; the engine is freed with it. Returns 0
 * (and says why) when the release failed. */
static int releaseEngine(VXMhandle Engine)
{
   char Reason[512];
   VXMhandle Error = _VXMengineRelease(Engine);
   if (Error == NULL)
      return 1;
   fprintf(stderr, "%s: cannot release the engine:\n", Program);
   printError(stderr, Error, Reason, sizeof Reason);
   return 0;
}

/* Message definition name for an index the engine wrote. */
static const char* messageName(VXMhandle Engine, uint64_t Index)
{
   const char* Name = NULL;
   VXMhandle Error = _VXMengineMessageName(Engine, (uint32_t)Index, &Name);
   if (Error != NULL)
   {
      _VXMerrorRelease(Error);
      return "(unnamed)";
   }
   return Name != NULL ? Name : "(unnamed)";
}

/* Parses one message; prints its identified definition and result table or XML. Returns the
 * error handle of a failed parse, NULL on success. */
static VXMhandle parseOne(VXMhandle Engine, const Message* Item, int AsXml)
{
   VXMhandle Error = NULL, Table = NULL;
   uint64_t Index = 0;
   if (AsXml)
   {
      const char* Xml = NULL;
      Error = _VXMengineTranslateMessageToHl7StandardXmlWithIndex(Engine, Item->Segments.Data, &Xml,
                                                                  &Index);
      if (Error == NULL)
         printf("  identified as %s\n%s\n", messageName(Engine, Index), Xml != NULL ? Xml : "");
      return Error;
   }
   /* A new table starts with no reference: the one taken here is given back at the end. */
   if ((Error = _VXMtableCreate(&Table)) != NULL)
      return Error;
   if ((Error = _VXMtableAddRef(Table)) != NULL)
      return Error;
   Error = _VXMengineParseMessageA(Engine, Item->Segments.Data, &Index, Table);
   if (Error == NULL)
   {
      char* Dump = NULL;
      printf("  identified as %s\n", messageName(Engine, Index));
      Error = _VXMtableDump(Table, &Dump);
      if (Error == NULL && Dump != NULL)
         printf("%s%s", Dump, Dump[0] != '\0' && Dump[strlen(Dump) - 1] != '\n' ? "\n" : "");
      releaseError(_VXMtableFreeBuffer(&Dump));
   }
   releaseError(_VXMtableRelease(Table));
   return Error;
}

/* One progress line on standard error, at every tenth of a long file: rewritten in place on a
 * terminal, one line each otherwise. */
static void progress(size_t Done, size_t Total, int* pLastTenth)
{
   const int Terminal = isatty(STDERR_FILENO);
   const int Tenth = (int)(Done * 10 / Total);
   if (Total < PROGRESS_THRESHOLD || Tenth == *pLastTenth)
      return;
   *pLastTenth = Tenth;
   fprintf(stderr, "%s: %zu of %zu messages%s", Program, Done, Total,
           Terminal && Done < Total ? "\r" : "\n");
   fflush(stderr);
}

/* ------------------------------------------------------------------------------------------ */

static int usage(void)
{
   fprintf(stderr,
           "usage: %s [-x] DEFINITION MESSAGES\n"
           "  parses every HL7 v2 message of the file MESSAGES with the definition file\n"
           "  DEFINITION and prints the identified message and its result table, or the error\n"
           "  -x  print each message as XML in the encoding the definition names\n",
           Program);
   return 2;
}

int main(int argc, char** argv)
{
   int AsXml = 0, Argument = 1, LastTenth = 0;
   const char *DefinitionPath, *MessagesPath;
   char* Data;
   size_t Size = 0, i, Failed = 0;
   MessageList List = {NULL, 0, 0};
   VXMhandle Engine = NULL, Error;
   char Reason[512];

   if (Argument < argc && strcmp(argv[Argument], "-x") == 0)
   {
      AsXml = 1;
      ++Argument;
   }
   if (argc - Argument != 2)
      return usage();
   DefinitionPath = argv[Argument];
   MessagesPath = argv[Argument + 1];

   /* The engine's count starts at 0: the reference taken here is the one that the release at
    * the end gives back, and that release frees the engine. */
   if ((Error = _VXMengineCreate(&Engine)) != NULL)
   {
      fprintf(stderr, "%s: cannot create an engine:\n", Program);
      printError(stderr, Error, Reason, sizeof Reason);
      return 2;
   }
   if ((Error = _VXMengineAddRef(Engine)) != NULL ||
       (Error = _VXMengineLoad(Engine, DefinitionPath)) != NULL)
   {
      fprintf(stderr, "%s: cannot load the definition %s:\n", Program, DefinitionPath);
      printError(stderr, Error, Reason, sizeof Reason);
      releaseEngine(Engine);
      return 2;
   }

   Data = readWholeFile(MessagesPath, &Size);
   if (Data == NULL)
   {
      fprintf(stderr, "%s: cannot read %s: %s\n", Program, MessagesPath, strerror(errno));
      releaseEngine(Engine);
      return 2;
   }
   splitMessages(Data, Size, &List);
   free(Data);

   for (i = 0; i < List.Count; ++i)
   {
      Message* Item = &List.Items[i];
      printf("message %zu (line %u):\n", i + 1, Item->Line);
      if (Item->WithoutMsh)
      {
         snprintf(Reason, sizeof Reason, "segments outside a message (no MSH segment before them)");
         printf("  error: %s\n", Reason);
      }
      else if (Item->HasNulByte)
      {
         snprintf(Reason, sizeof Reason, "the message contains a NUL byte");
         printf("  error: %s\n", Reason);
      }
      else if ((Error = parseOne(Engine, Item, AsXml)) != NULL)
         printError(stdout, Error, Reason, sizeof Reason);
      else
         Reason[0] = '\0';
      fflush(stdout);
      if (Reason[0] != '\0')
      {
         if (Failed++ < SUMMARY_LIMIT)
            Item->Failure = strdup(Reason);
      }
      progress(i + 1, List.Count, &LastTenth);
   }

   if (List.Count == 0)
      fprintf(stderr, "%s: %s holds no HL7 message (no line starts with MSH)\n", Program,
              MessagesPath);
   else if (Failed == 0)
      fprintf(stderr, "%s: all %zu messages parsed\n", Program, List.Count);
   else
   {
      fprintf(stderr, "%s: %zu of %zu messages failed:\n", Program, Failed, List.Count);
      for (i = 0; i < List.Count; ++i)
         if (List.Items[i].Failure != NULL)
            fprintf(stderr, "  message %zu (line %u): %s\n", i + 1, List.Items[i].Line,
                    List.Items[i].Failure);
      if (Failed > SUMMARY_LIMIT)
         fprintf(stderr, "  and %zu more\n", Failed - SUMMARY_LIMIT);
   }

   for (i = 0; i < List.Count; ++i)
   {
      free(List.Items[i].Segments.Data);
      free(List.Items[i].Failure);
   }
   free(List.Items);
   if (!releaseEngine(Engine))
      return 2;
   return List.Count == 0 || Failed > 0 ? 1 : 0;
}
