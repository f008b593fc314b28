/* What a large message leaves behind: an ORU of 50,000 OBX segments parsed into a table (under
 * each parser version) or into an untyped tree, then an ordinary message into the same table or
 * tree. While the table or tree holds the large message, the heap in use (counted by the
 * allocator, with the object pool's pages) stays below HeldPerByte times the message's size above
 * where it was after the first ordinary message; once ordinary messages follow, it stays within
 * KeptBytes of that, and once the table and the engine are released it returns within
 * ReleasedBytes of where it was before the engine was made. The model, trees and table keep
 * the large message's room while messages of its size keep coming, and let it go at the first
 * message a second or more after the last such one; the pool's cache holds the blocks thus freed,
 * with their pages, for a second more (the next large message takes them back at once), and the
 * first use of the pool after that gives the pages back: the ordinary message is parsed twice
 * more, a second apart. Each case runs in a process of its own. */
#include "vxmiSample.h"

#include <unistd.h>

enum
{
   Observations = 50000,
   /* What the library may keep past an ordinary message's needs once a large one was met: the
      object pool's free objects in blocks partly in use, a block a size and 512 KB of whole
      blocks, the lists kept for the next message and the allocator's own slack. The large
      message needs 50 to 440 MB. The README states this bound: every case of every run stays
      below it. */
   KeptBytes = 5 << 20,
   /* What may stay once the table and the engine are gone. */
   ReleasedBytes = 6 << 20
};

/* An ORU^R01 of Count OBX segments, allocated (the caller frees it). */
static char* largeOru(unsigned Count)
{
   static const char Head[] = "MSH|^~\\&|LAB|HOSP|EHR|HOSP|20250301120000||ORU^R01^ORU_R01|7|P|2.5.1\r"
                              "PID|1||4711^^^HOSP^MR||Haddad^Samir||19700101|M\r"
                              "OBR|1|A1|B1|CBC^Blood count\r";
   const size_t Room = sizeof Head + (size_t)Count * 64;
   char* Text = (char*)malloc(Room);
   size_t Used = 0;
   unsigned i;
   CHECK(Text != NULL);
   Used += (size_t)snprintf(Text, Room, "%s", Head);
   for (i = 1; i <= Count; ++i)
      Used += (size_t)snprintf(Text + Used, Room - Used,
                               "OBX|%u|NM|HGB^Haemoglobin||%u.5|g/dL|12-16|N|||F\r", i, i % 20);
   return Text;
}

/* Parses Message into Sink (a table, or a tree when AsTree) with Engine. */
static void parseInto(VXMhandle Engine, const char* Message, VXMhandle Sink, int AsTree)
{
   uint64_t Index = 99;
   if (AsTree)
      CHECK_TEXT(takeError(X(_VXMengineSimpleParse)(Engine, Message, Sink, &Index)), "(no error)");
   else
      CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, Message, &Index, Sink)),
                 "(no error)");
}

static const struct
{
   const char* Name;
   uint32_t ParserVersion;
   int AsTree;
   /* The ordinary message after the large one is an ADT: the table is bound to another
      message's node and keeps the ORU's emptied rows for when an ORU comes again. */
   int AdtAfter;
   /* The most heap the large message may hold, per byte of it, while its table or tree holds
      it (the engine's working model included, and the pool blocks its parse freed, which the
      pool's cache holds for a second): 8 to 21% above what it holds (about 165, 49 and 19
      bytes per byte as the sanitizer counts). The typed trees of parser versions 0 and 1 label
      the node of each segment and field with the definition's name, shared rather than copied:
      a copy per node held about 55 bytes more per byte of the message. */
   long long HeldPerByte;
   /* The share of what the large message held, in per cent, that an ordinary message at once
      after it still holds: the model, trees and table keep the large message's room for the
      next one (94 to 99% held for an ORU; 60 and 87% for an ADT, whose table holds its own
      rows beside the ORU's emptied ones). Let go at once, 44 to 65% stay under version 0. */
   long long AtOncePercent;
} Cases[] = {{"table, parser version 0", 0, 0, 0, 200, 90},
             {"table, parser version 1", 1, 0, 0, 200, 90},
             {"table, parser version 2", 2, 0, 0, 53, 90},
             {"untyped tree", 2, 1, 0, 22, 90},
             {"table, parser version 2, an ADT after", 2, 0, 1, 53, 50},
             {"table, parser version 0, an ADT after", 0, 0, 1, 200, 75}};

static VXMhandle newSink(int AsTree)
{
   VXMhandle Sink = NULL;
   if (!AsTree)
      return newTable();
   CHECK(X(_VXMuntypedMessageTreeCreate)(&Sink) == NULL && Sink != NULL);
   CHECK(X(_VXMuntypedMessageTreeAddRef)(Sink) == NULL);
   return Sink;
}

static void releaseSink(VXMhandle Sink, int AsTree)
{
   if (AsTree)
      CHECK(X(_VXMuntypedMessageTreeRelease)(Sink) == NULL);
   else
      CHECK(X(_VXMtableRelease)(Sink) == NULL);
}

/* One engine's work: an ordinary message, the large one and an ordinary one again into one sink;
 * with Large null, ordinary ones only. Figures go to pFigures when given: after the first
 * ordinary message, after the large one, after the next ordinary one and after the last. */
static void engineWork(unsigned Which, const char* Large, long long* pFigures)
{
   char Small[400];
   VXMhandle Engine = loadSampleEngine();
   VXMhandle Sink;
   CHECK(Engine != NULL && setParserVersion(Engine, Cases[Which].ParserVersion) == 0);
   Sink = newSink(Cases[Which].AsTree);
   snprintf(Small, sizeof Small, SampleOruFormat, 1, 2, 3);
   parseInto(Engine, Small, Sink, Cases[Which].AsTree);
   if (pFigures)
      pFigures[0] = (long long)heapInUse();
   if (Large)
      parseInto(Engine, Large, Sink, Cases[Which].AsTree);
   if (pFigures)
      pFigures[1] = (long long)heapInUse();
   snprintf(Small, sizeof Small, SampleOruFormat, 4, 5, 6);
   parseInto(Engine, Cases[Which].AdtAfter ? SampleAdtA01 : Small, Sink, Cases[Which].AsTree);
   if (pFigures)
      pFigures[2] = (long long)heapInUse();
   if (Large)
   {
      /* The first ordinary message a second after the large one lets its room in the model,
         trees and table go; a second later the pool's cache gives the pages back. */
      int Step;
      for (Step = 0; Step < 2; ++Step)
      {
         usleep(1100 * 1000);
         parseInto(Engine, Cases[Which].AdtAfter ? SampleAdtA01 : Small, Sink, Cases[Which].AsTree);
      }
   }
   if (pFigures)
      pFigures[3] = (long long)heapInUse();
   releaseSink(Sink, Cases[Which].AsTree);
   X(_VXMengineRelease)(Engine);
}

static void runCase(unsigned Which)
{
   char* Large = largeOru(Observations);
   long long Start, Figures[4], Released;
   const long long Size = (long long)strlen(Large);
   armWatchdog(600, Cases[Which].Name);
   /* Ordinary work first: what the first engine makes once per process (the interpreter, the
      allocator's own tables) is no part of what a large message leaves. */
   engineWork(Which, NULL, NULL);
   Start = (long long)heapInUse();
   engineWork(Which, Large, Figures);
   Released = (long long)heapInUse();
   printf("%s: %lld bytes of message; in use %lld at start, %+lld after an ordinary message, "
          "%+lld holding the large one, %+lld after an ordinary one at once, %+lld after ordinary "
          "ones a second apart, %+lld released\n",
          Cases[Which].Name, Size, Start, Figures[0] - Start, Figures[1] - Start,
          Figures[2] - Start, Figures[3] - Start, Released - Start);
   /* The large message was held: the figures measure what they should. */
   CHECK(Figures[1] - Figures[0] > Size);
   CHECK(Figures[1] - Figures[0] < Size * Cases[Which].HeldPerByte);
   /* The ordinary message at once keeps the large one's room for the next large message: the
      model, trees and table are not made anew each time large and small messages take turns. */
   CHECK((Figures[2] - Figures[0]) * 100 > (Figures[1] - Figures[0]) * Cases[Which].AtOncePercent);
   CHECK(Figures[3] - Figures[0] < KeptBytes);
   CHECK(Released - Start < ReleasedBytes);
   free(Large);
}

int main(int argc, char** argv)
{
   unsigned i;
   int Failed = 0;
   if (openHarness(argc, argv) != 0)
      return 2;
   for (i = 0; i < sizeof Cases / sizeof *Cases; ++i)
      Failed += runInChild(Cases[i].Name, runCase, i);
   Failures += Failed;
   return closeHarness();
}
