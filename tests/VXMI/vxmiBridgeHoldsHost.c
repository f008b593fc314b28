/* Whatever a script does to the bridge (finalizers, atexit functions, objects kept or passed to
 * another engine, __main__ taken away, arguments and results with Python code of their own, a
 * replaced traceback module, a raised recursion limit), the library's own code never reaches freed
 * data and no object serves a call other than its own; through the exports only, on the sample
 * definition, each case in a process of its own:
 * - keptFromFinalizer: a Table a finalizer made while the engine bound its environment serves only
 *   that call; a later one cannot append to the table the host holds or has released;
 * - keptAtExit: an iterator made the same way, and the environment, refuse an atexit function;
 * - keptDatabase: a Database object and its result set refuse a later call;
 * - otherEngine: each engine has its own bridge types, and an environment handed to another
 *   engine through a dictionary every interpreter shares refuses that engine's script;
 * - mainRemoved: __main__ taken out of sys.modules and collected; the next call runs;
 * - replacedTraceback: errors are formatted whatever sys.modules['traceback'] holds;
 * - oneParse: insert_row with an index whose __index__ deletes a row; deep recursion ends in
 *   RecursionError whatever limit a script set. */
#include "vxmiSample.h"

#define COUNT(Table) (sizeof(Table) / sizeof((Table)[0]))

/* The counter of the script's runs in this engine: `calls` is 1 in the first. */
#define COUNT_CALLS "try:\n   calls += 1\nexcept NameError:\n   calls = 1\n"

static char Out[300];

static VXMhandle engineWith(uint32_t ParserVersion, const char* PostProcess)
{
   VXMhandle Engine = loadSampleEngine(), Config = NULL;
   char Script[4000];
   alarm(120);
   CHECK(Engine != NULL);
   CHECK(setParserVersion(Engine, ParserVersion) == 0);
   CHECK(ok(X(_VXMengineConfig)(Engine, &Config)));
   snprintf(Out, sizeof Out, "%s/out", Scratch);
   unlink(Out);
   /* The script finds the file of its results under `path`. */
   snprintf(Script, sizeof Script, "path = r'%s'\n%s", Out, PostProcess);
   CHECK(ok(X(_VXMconfigSetPostProcessFunction)(Config, Script)));
   return Engine;
}

static const char* parseInto(VXMhandle Engine, VXMhandle Table)
{
   uint64_t Index = 0;
   return takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA01, &Index, Table));
}

static int outHolds(const char* Text)
{
   const char* Written = fileText(Out);
   if (strstr(Written, Text) != NULL)
      return 1;
   fprintf(stderr, "the script wrote \"%s\", not \"%s\"\n", Written, Text);
   return 0;
}

/* --- objects made outside a call ------------------------------------------------------------ */

static const char FinalizerScript[] =
    COUNT_CALLS
    "if calls == 1:\n"
    "   class Evil:\n"
    "      def __init__(self, keep):\n"
    "         self.keep = keep\n"
    "      def __del__(self):\n"
    "         global kept\n"
    "         kept = self.keep.get_table('Patient')\n"
    "   environment = Evil(environment)\n"
    "elif calls >= 3:\n"
    "   try:\n"
    "      kept.append_row()['FamilyName'] = 'ADDED-BY-CALL-%d' % calls\n"
    "      result = 'appended'\n"
    "   except Exception as error:\n"
    "      result = repr(error)\n"
    "   open(path, 'w').write(result)\n";

static void keptFromFinalizer(unsigned Unused)
{
   VXMhandle Engine = engineWith(0, FinalizerScript), First = newTable(), Third = newTable();
   (void)Unused;
   CHECK_TEXT(parseInto(Engine, First), "(no error)");
   /* The engine binds its environment again: the finalizer runs and keeps a Table. */
   CHECK_TEXT(parseInto(Engine, First), "(no error)");
   CHECK_TEXT(parseInto(Engine, Third), "(no error)");
   CHECK(outHolds("Table object is no longer valid"));
   CHECK(!dumpHolds(First, "ADDED-BY-CALL"));
   CHECK(dumpHolds(First, "Okafor"));
   X(_VXMtableRelease)(First);
   CHECK_TEXT(parseInto(Engine, Third), "(no error)");
   CHECK(outHolds("Table object is no longer valid"));
   CHECK(!dumpHolds(Third, "ADDED-BY-CALL"));
   X(_VXMtableRelease)(Third);
   releaseEngine(Engine);
}

static const char AtExitScript[] =
    COUNT_CALLS
    "if calls == 1:\n"
    "   import atexit\n"
    "   class Evil:\n"
    "      def __init__(self, keep):\n"
    "         self.keep = keep\n"
    "      def __del__(self):\n"
    "         global kept\n"
    "         kept = self.keep.input_segment_iterator()\n"
    "   def late():\n"
    "      results = []\n"
    "      for use in (lambda: kept.move_one(), lambda: held.input_segment_iterator()):\n"
    "         try:\n"
    "            use()\n"
    "            results.append('used')\n"
    "         except Exception as error:\n"
    "            results.append(repr(error))\n"
    "      open(path, 'w').write('\\n'.join(results))\n"
    "   atexit.register(late)\n"
    "   held = environment\n"
    "   environment = Evil(environment)\n";

static void keptAtExit(unsigned Unused)
{
   VXMhandle Engine = engineWith(0, AtExitScript), Table = newTable();
   (void)Unused;
   CHECK_TEXT(parseInto(Engine, Table), "(no error)");
   CHECK_TEXT(parseInto(Engine, Table), "(no error)");
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
   CHECK(outHolds("SegmentIterator object is no longer valid"));
   CHECK(outHolds("The environment object is no longer valid"));
}

static const char DatabaseScript[] =
    COUNT_CALLS
    "if calls == 1:\n"
    "   db = environment.get_database('ODBC', 'nowhere', 'user', 'secret')\n"
    "   db.execute('SELECT 1')\n"
    "   rows = db.get_empty_default_result_set('A, B')\n"
    "else:\n"
    "   results = []\n"
    "   for use in (lambda: db.execute('SELECT 1'), lambda: db.escape_string('x'),\n"
    "               lambda: rows.add_row()):\n"
    "      try:\n"
    "         use()\n"
    "         results.append('used')\n"
    "      except RuntimeError as error:\n"
    "         results.append(str(error))\n"
    "   open(path, 'w').write('\\n'.join(results))\n";

static void keptDatabase(unsigned Unused)
{
   VXMhandle Engine = engineWith(0, DatabaseScript), Table = newTable(), Config = NULL;
   (void)Unused;
   CHECK(ok(X(_VXMengineConfig)(Engine, &Config)));
   CHECK(ok(X(_VXMconfigSetIsDatabaseFunctionOn)(Config, 0)));
   CHECK_TEXT(parseInto(Engine, Table), "(no error)");
   CHECK_TEXT(parseInto(Engine, Table), "(no error)");
   CHECK(outHolds("Database object is no longer valid: the script call that made it has ended "
                  "while calling execute\n"
                  "Database object is no longer valid: the script call that made it has ended "
                  "while calling escape_string\n"
                  "DatabaseResultSet object is no longer valid"));
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

/* --- another engine ------------------------------------------------------------------------- */

/* Engine A keeps its environment in a type's dictionary: its own Varanex Environment type, which
 * engine B does not share, or int, which every interpreter shares. */
static const char* const KeptChannels[] = {"type(environment)", "int"};

static void otherEngine(unsigned Channel)
{
   char Keep[300], Use[800];
   VXMhandle A, B, TableA = newTable(), TableB = newTable();
   snprintf(Keep, sizeof Keep,
            "import gc\n"
            "gc.get_referents(%s.__dict__)[0]['kept_by_a'] = environment\n",
            KeptChannels[Channel]);
   snprintf(Use, sizeof Use,
            "try:\n"
            "   kept = %s.__dict__['kept_by_a']\n"
            "   it = kept.input_segment_iterator()\n"
            "   it.move_one()\n"
            "   result = 'read ' + it.segment_id()\n"
            "except KeyError:\n"
            "   result = 'not shared'\n"
            "except Exception as error:\n"
            "   result = repr(error)\n"
            "open(path, 'w').write(result)\n",
            KeptChannels[Channel]);
   A = engineWith(0, Keep);
   B = engineWith(0, Use);
   CHECK_TEXT(parseInto(A, TableA), "(no error)");
   CHECK_TEXT(parseInto(B, TableB), "(no error)");
   CHECK(outHolds(Channel == 0 ? "not shared"
                               : "The environment object serves only the scripts of its own "
                                 "engine, while one of them runs"));
   X(_VXMtableRelease)(TableA);
   X(_VXMtableRelease)(TableB);
   releaseEngine(B);
   releaseEngine(A);
}

/* --- references across Python calls --------------------------------------------------------- */

static void mainRemoved(unsigned Unused)
{
   VXMhandle Engine = engineWith(0, COUNT_CALLS
                                 "if calls == 1:\n"
                                 "   import sys, gc\n"
                                 "   sys.stdout = sys.stderr = None\n"
                                 "   globals().pop('_qorv_redirect', None)\n"
                                 "   del sys.modules['__main__']\n"
                                 "   gc.collect()\n"
                                 "else:\n"
                                 "   open(path, 'w').write('call %d' % calls)\n");
   VXMhandle Table = newTable();
   (void)Unused;
   CHECK_TEXT(parseInto(Engine, Table), "(no error)");
   CHECK_TEXT(parseInto(Engine, Table), "(no error)");
   CHECK(outHolds("call 2"));
   CHECK(dumpHolds(Table, "Okafor"));
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

/* --- the error formatter -------------------------------------------------------------------- */

static const char* const ReplacedTracebacks[] = {
    "import sys\n"
    "sys.modules['traceback'] = 0\n"
    "raise ValueError('boom')\n",
    /* A formatter whose list empties itself while the engine reads it. */
    "import sys, types\n"
    "items = []\n"
    "class Item:\n"
    "   def __str__(self):\n"
    "      items.clear()\n"
    "      return 'item'\n"
    "def format_exception(*args):\n"
    "   items[:] = [Item(), Item(), Item()]\n"
    "   return items\n"
    "m = types.ModuleType('traceback')\n"
    "m.format_exception = format_exception\n"
    "sys.modules['traceback'] = m\n"
    "import traceback\n"
    "traceback.format_exception = format_exception\n"
    "raise ValueError('boom')\n",
};

static void replacedTraceback(unsigned Case)
{
   VXMhandle Engine = engineWith(0, ReplacedTracebacks[Case]), Table = newTable();
   const char* Error = parseInto(Engine, Table);
   CHECK(strstr(Error, "ValueError: boom") != NULL);
   CHECK(strstr(Error, "line ") != NULL);
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

/* --- one parse: the script writes what it got --------------------------------------------- */

static const struct
{
   const char* Name;
   const char* Script;
   const char* Written;
} OneParseCases[] = {
    /* The index first: insert_row converts it before it counts the rows. */
    {"an index that deletes a row",
     "t = environment.get_table('Patient')\n"
     "t.append_row()\n"
     "t.append_row()\n"
     "class I:\n"
     "   def __index__(self):\n"
     "      del t[0]\n"
     "      return 1\n"
     "try:\n"
     "   t.insert_row(I())\n"
     "   result = 'inserted, %d rows' % len(t)\n"
     "except Exception as error:\n"
     "   result = repr(error)\n"
     "open(path, 'w').write(result)\n",
     "inserted, 3 rows"},
    /* Deep recursion ends in RecursionError whatever limit the script set, however it reached
     * sys.setrecursionlimit. */
    {"a raised recursion limit",
     "import sys\n"
     "f = sys.setrecursionlimit\n"
     "s = getattr(f, '__self__', None)\n"
     "(s if callable(s) else f)(10**6)\n"
     "class R:\n"
     "   def __repr__(self):\n"
     "      return repr(self)\n"
     "try:\n"
     "   repr(R())\n"
     "   result = 'returned'\n"
     "except RecursionError:\n"
     "   result = 'RecursionError'\n"
     "open(path, 'w').write(result)\n",
     "RecursionError"},
};

static void oneParse(unsigned Case)
{
   VXMhandle Engine = engineWith(0, OneParseCases[Case].Script), Table = newTable();
   CHECK_TEXT(parseInto(Engine, Table), "(no error)");
   CHECK(outHolds(OneParseCases[Case].Written));
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

int main(int argc, char** argv)
{
   unsigned Index;
   int Failed = 0;
   if (openHarness(argc, argv) != 0)
      return 2;
   Failed += runInChild("a Table a finalizer made", keptFromFinalizer, 0);
   Failed += runInChild("an iterator used at exit", keptAtExit, 0);
   Failed += runInChild("a Database kept", keptDatabase, 0);
   for (Index = 0; Index < COUNT(KeptChannels); ++Index)
      Failed += runInChild("an environment in another engine", otherEngine, Index);
   Failed += runInChild("__main__ removed", mainRemoved, 0);
   for (Index = 0; Index < COUNT(ReplacedTracebacks); ++Index)
      Failed += runInChild("a replaced traceback module", replacedTraceback, Index);
   for (Index = 0; Index < COUNT(OneParseCases); ++Index)
      Failed += runInChild(OneParseCases[Index].Name, oneParse, Index);
   Failures += Failed;
   return closeHarness();
}
