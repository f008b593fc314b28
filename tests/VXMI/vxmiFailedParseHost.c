/* A failed parse leaves the host's result table empty: after a good message, each kind of
 * failure (unidentified message, missing required segment, bad value, unknown segment) under
 * each parser version and through both exports that parse into a caller's table. The table
 * keeps its binding to the message it was last filled with: its name and its count of sub-tables
 * stay those of that message, whatever message failed. */
#include "vxmiSample.h"

/* The failures, each a message of examples/sample-errors.hl7. */
static const struct
{
   const char* Kind;
   const char* Message;
} Failures_[] = {
   {"unidentified message", "MSH|^~\\&|REGADT|GENHOSP|LABSYS|GENHOSP|20250302083000||ZZZ^Z99|ERR00004|P|2.5.1\r"
                            "EVN|Z99|20250302083000\r"},
   {"missing required segment", "MSH|^~\\&|REGADT|GENHOSP|LABSYS|GENHOSP|20250302082000||ADT^A04^ADT_A01|ERR00003|P|2.5.1\r"
                                "EVN|A04|20250302082000\rPV1|1|O|CLINIC1^^^GENHOSP\r"},
   {"bad value", "MSH|^~\\&|REGADT|GENHOSP|LABSYS|GENHOSP|20250302081000||ADT^A01^ADT_A01|ERR00002|P|2.5.1\r"
                 "EVN|A01|20250302081000\rPID|first||100991^^^GENHOSP^MR||Brennan^Liam||19750930|M\r"
                 "PV1|1|I|2E^211^A^GENHOSP\r"},
   {"unknown segment", "MSH|^~\\&|REGADT|GENHOSP|LABSYS|GENHOSP|20250302080000||ADT^A01^ADT_A01|ERR00001|P|2.5.1\r"
                       "EVN|A01|20250302080000\rPID|1||100990^^^GENHOSP^MR||Lindgren^Maja||19900521|F\r"
                       "ZPX|1|site specific data the definition does not know\rPV1|1|I|2E^210^A^GENHOSP\r"},
};

typedef VXMhandle (*ParseExport)(VXMhandle Engine, const char* Message, uint64_t* pMessageIndex,
                                 VXMhandle Table);

static void testFailureEmptiesTable(VXMhandle Engine, const char* ExportName, ParseExport Parse)
{
   VXMhandle Table = NULL;
   uint64_t Index = 0, Rows = 0, SubTables = 0, BoundSubTables = 0;
   uint32_t Version;
   unsigned i;
   const char* Name = NULL;
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   /* Never filled: no binding, no shape. */
   CHECK(strcmp(takeError(X(_VXMtableName)(Table, &Name)), "(no error)") != 0);
   CHECK(strcmp(takeError(X(_VXMtableCountOfSubTable)(Table, &SubTables)), "(no error)") != 0);
   for (Version = 0; Version <= 2; ++Version)
   {
      CHECK(setParserVersion(Engine, Version) == 0);
      for (i = 0; i < sizeof Failures_ / sizeof *Failures_; ++i)
      {
         const char* Error;
         CHECK_TEXT(takeError(Parse(Engine, SampleAdtA04, &Index, Table)), "(no error)");
         CHECK(X(_VXMtableCountOfRow)(Table, &Rows) == NULL && Rows == 1);
         CHECK(X(_VXMtableCountOfSubTable)(Table, &BoundSubTables) == NULL && BoundSubTables > 1);
         Error = takeError(Parse(Engine, Failures_[i].Message, &Index, Table));
         /* Still bound to ADT_A04: its name and its sub-tables. */
         Name = NULL;
         CHECK(X(_VXMtableName)(Table, &Name) == NULL);
         CHECK_TEXT(Name, "ADT_A04");
         CHECK(X(_VXMtableCountOfSubTable)(Table, &SubTables) == NULL &&
               SubTables == BoundSubTables);
         Rows = 99;
         CHECK(X(_VXMtableCountOfRow)(Table, &Rows) == NULL);
         if (strcmp(Error, "(no error)") == 0 || Rows != 0)
         {
            fprintf(stderr, "%s, version %u, %s: %s, %u rows left\n", ExportName, Version,
                    Failures_[i].Kind, Error, (unsigned)Rows);
            ++Failures;
         }
      }
   }
   X(_VXMtableRelease)(Table);
}

/* Rows a parse left behind after a good message and a call that failed: 99 when unreadable. */
static uint64_t rowsAfter(VXMhandle Error, VXMhandle Table, const char* What)
{
   uint64_t Rows = 99;
   if (Error == NULL)
   {
      fprintf(stderr, "%s: no error\n", What);
      ++Failures;
   }
   takeError(Error);
   X(_VXMtableCountOfRow)(Table, &Rows);
   return Rows;
}

/* Failures once the table is filled: a parse-complete script that raises fails both parse
 * exports, a post-process script that raises fails the full parse; each leaves no rows. */
static void testScriptFailureEmptiesTable(VXMhandle Engine)
{
   VXMhandle Config = NULL, Table = NULL;
   uint64_t Index = 0, Rows = 0;
   uint32_t Version;
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   for (Version = 0; Version <= 2; ++Version)
   {
      CHECK(setParserVersion(Engine, Version) == 0);
      CHECK(X(_VXMconfigSetParseCompleteFunction)(Config, "raise ValueError('rejected')") == NULL);
      CHECK(rowsAfter(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table), Table,
                      "parse-complete, full parse") == 0);
      CHECK(rowsAfter(X(_VXMengineParseMessageNoPostProcessA)(Engine, SampleAdtA04, &Index, Table),
                      Table, "parse-complete, parse without post-processing") == 0);
      CHECK(X(_VXMconfigSetParseCompleteFunction)(Config, "") == NULL);
      CHECK(X(_VXMconfigSetPostProcessFunction)(Config, "raise ValueError('rejected')") == NULL);
      CHECK(rowsAfter(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table), Table,
                      "post-process, full parse") == 0);
      CHECK(X(_VXMengineParseMessageNoPostProcessA)(Engine, SampleAdtA04, &Index, Table) == NULL);
      CHECK(X(_VXMtableCountOfRow)(Table, &Rows) == NULL && Rows == 1);
      CHECK(X(_VXMconfigSetPostProcessFunction)(Config, "") == NULL);
   }
   X(_VXMtableRelease)(Table);
}

int main(int argc, char** argv)
{
   VXMhandle Engine;
   if (openHarness(argc, argv) != 0)
      return 2;
   Engine = loadSampleEngine();
   if (Engine == NULL)
      return 1;
   testFailureEmptiesTable(Engine, "_VXMengineParseMessageA", X(_VXMengineParseMessageA));
   testFailureEmptiesTable(Engine, "_VXMengineParseMessageNoPostProcessA",
                           X(_VXMengineParseMessageNoPostProcessA));
   testScriptFailureEmptiesTable(Engine);
   X(_VXMengineRelease)(Engine);
   return closeHarness();
}
