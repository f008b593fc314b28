/* The library in a host that runs under another locale than "C", through the exports only, on the
 * sample definition; each case in a process of its own. The locales come from the folder LOCPATH
 * names (made by localedef at test time); a locale that cannot be set fails the case.
 * - numbers: under a decimal-comma locale, set before or after the engine is made, a double is
 *   written with a point on every road (table XML and its reading back, tree XML, getters, dumps,
 *   generation), with six decimals where they keep the value and more where six would not;
 * - dateNames: a date-time's format and a number in an error text do not follow the locale;
 * - regexRule: a regular-expression rule sees the number with a point under parser versions 0
 *   and 1;
 * - scriptColumn: a script's float() of a table column under a decimal-comma locale;
 * - scriptSetlocale: a script that sets the process locale from the environment changes nothing
 *   the engines write;
 * - latin1Declaration: message XML declared iso-8859-1 in lower case is read as Latin-1 under the
 *   Turkish locales, where upper-case 'i' is not 'I';
 * - columnNames: a script reads a database result set's columns by name in another case under
 *   the Turkish locales (the SQLite data source of scripts/test-services.sh, VXM_DB_ODBC_SQLITE). */
#include "vxmiSample.h"

#include <locale.h>

#define COUNT(Table) (sizeof(Table) / sizeof((Table)[0]))

/* DFT^P03 whose FT1-10 (FinancialTransaction.Quantity, a double) is the text at %s. */
static const char DftMessage[] =
    "MSH|^~\\&|SND|FAC|RCV|RFAC|20250301080510||DFT^P03^DFT_P03|DFT1|P|2.5.1\r"
    "EVN|P03|20250301080500\r"
    "PID|1||100234^^^GENHOSP^MR||%s^Grace||19820714|F\r"
    "PV1|1|I|3W^312^B^GENHOSP\r"
    "FT1|1|||20250301||CG|99213^Office visit^CPT|||%s\r";

/* Sets the whole locale of the process; a locale that is not there fails the case. */
static void useLocale(const char* Name)
{
   if (setlocale(LC_ALL, Name) == NULL)
   {
      fprintf(stderr, "locale %s cannot be set (LOCPATH=%s)\n", Name,
              getenv("LOCPATH") ? getenv("LOCPATH") : "(unset)");
      exit(1);
   }
}

static const char* dftMessage(const char* Name, const char* Quantity)
{
   static char Text[sizeof DftMessage + 200];
   snprintf(Text, sizeof Text, DftMessage, Name, Quantity);
   return Text;
}

static VXMhandle config(VXMhandle Engine)
{
   VXMhandle Config = NULL;
   CHECK(ok(X(_VXMengineConfig)(Engine, &Config)));
   return Config;
}

/* The first table named Name in the tree under Table (Table itself included); NULL if none. */
static VXMhandle findTable(VXMhandle Table, const char* Name)
{
   const char* TableName = "";
   uint64_t Rows = 0, Row;
   if (X(_VXMtableGetTableName)(Table, &TableName) == NULL && strcmp(TableName, Name) == 0)
      return Table;
   X(_VXMtableCountOfRow)(Table, &Rows);
   for (Row = 0; Row < Rows; ++Row)
   {
      uint64_t Subs = 0, Sub;
      X(_VXMtableCountOfRowSubTable)(Table, Row, &Subs);
      for (Sub = 0; Sub < Subs; ++Sub)
      {
         VXMhandle SubTable = NULL, Found;
         if (X(_VXMtableGetRowSubTable)(Table, Row, Sub, &SubTable) != NULL)
            continue;
         Found = findTable(SubTable, Name);
         if (Found != NULL)
            return Found;
      }
   }
   return NULL;
}

/* A path in the scratch folder, with no file there yet. */
static void scratchPath(char* Path, size_t Size, const char* Name)
{
   snprintf(Path, Size, "%s/%s", Scratch, Name);
   unlink(Path);
}

/* --- numbers -------------------------------------------------------------------------------- */

struct NumberCase
{
   const char* Sent;    /* FT1-10 as sent, also what the tree XML keeps */
   const char* Written; /* what the library writes for the double */
   double Value;
};

static const struct NumberCase Numbers[] = {
    {"2.5", "2.500000", 2.5},
    {"125.1", "125.100000", 125.1},
    {"0.0000001", "0.0000001", 0.0000001},
    {"1.23456789", "1.23456789", 1.23456789},
};

/* Every road that writes FT1-10's double, for each number; the locale is set before the engine
 * is made (0: de_DE) or after it was made and loaded (1: fr_FR). */
static void numbers(unsigned Variant)
{
   VXMhandle Engine;
   unsigned i;
   if (Variant == 0)
      useLocale("de_DE.UTF-8");
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
   if (Variant == 1)
      useLocale("fr_FR.UTF-8");
   CHECK(setParserVersion(Engine, 2) == 0);
   for (i = 0; i < COUNT(Numbers); ++i)
   {
      const struct NumberCase* Case = &Numbers[i];
      const char* Message = dftMessage("Okafor", Case->Sent);
      const char *Xml = "", *Back = "", *Tree = "", *Generated = "", *Text = "";
      char Expected[120], Copy[1024], *Dump = NULL;
      VXMhandle Table = newTable(), Transactions;
      uint64_t MessageIndex = 0, Column = 0xFFFFFFFF;
      double Value = 0;

      /* Table XML, and the library's own reading of it back into a message. */
      CHECK(ok(X(_VXMengineTranslateMessageToXml)(Engine, Message, &Xml)));
      snprintf(Expected, sizeof Expected, "Quantity>%s</", Case->Written);
      CHECK(strstr(Xml, Expected) != NULL);
      CHECK(ok(X(_VXMengineTranslateXmlToMessage)(Engine, Xml, &Back)));
      snprintf(Expected, sizeof Expected, "|%s\r", Case->Written);
      CHECK(strstr(Back, Expected) != NULL);

      /* Tree XML keeps the number's text. */
      CHECK(ok(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Message, &Tree)));
      snprintf(Expected, sizeof Expected, ">%s<", Case->Sent);
      CHECK(strstr(Tree, Expected) != NULL);

      /* The result table: the text getter and the dump write the number, the typed getter holds
       * it exactly. */
      CHECK(ok(X(_VXMengineParseMessageA)(Engine, Message, &MessageIndex, Table)));
      Transactions = findTable(Table, "FinancialTransaction");
      CHECK(Transactions != NULL);
      if (Transactions != NULL)
      {
         CHECK(ok(X(_VXMtableColumnIndex)(Transactions, "Quantity", &Column)));
         CHECK(ok(X(_VXMtableGetValueAsString)(Transactions, Column, 0, &Text)));
         CHECK_TEXT(Text, Case->Written);
         CHECK(ok(X(_VXMtableGetDouble)(Transactions, Column, 0, &Value)));
         CHECK(Value == Case->Value);
         CHECK(ok(X(_VXMtableDump)(Transactions, &Dump)));
         snprintf(Expected, sizeof Expected, "Quantity = %s\r", Case->Written);
         CHECK(Dump != NULL && strstr(Dump, Expected) != NULL);
         X(_VXMtableFreeBuffer)(&Dump);
      }

      /* Generation from the table, and the generated message parsed again gives the same
       * double. */
      CHECK(ok(X(_VXMengineGenerateMessage)(Engine, &Generated, MessageIndex, Table)));
      snprintf(Expected, sizeof Expected, "|%s\r", Case->Written);
      CHECK(strstr(Generated, Expected) != NULL);
      snprintf(Copy, sizeof Copy, "%s", Generated);
      CHECK(ok(X(_VXMengineParseMessageA)(Engine, Copy, &MessageIndex, Table)));
      Transactions = findTable(Table, "FinancialTransaction");
      Value = 0;
      CHECK(Transactions != NULL &&
            ok(X(_VXMtableGetDouble)(Transactions, Column, 0, &Value)) && Value == Case->Value);
      X(_VXMtableRelease)(Table);
   }
   releaseEngine(Engine);
}

/* --- dateNames ------------------------------------------------------------------------------ */

/* Under de_DE a date-time's format writes the C locale's names and numbers, and the refused
 * second fraction is named with a point. */
static void dateNames(unsigned Unused)
{
   VXMhandle Value = NULL;
   const char* Text = NULL;
   (void)Unused;
   useLocale("de_DE.UTF-8");
   CHECK(ok(X(_VXMdateTimeCreate)(&Value)));
   /* 2025-03-01 08:05:10 UTC, a Saturday. */
   CHECK(ok(X(_VXMdateTimeSetTimeT)(Value, 1740816310)));
   CHECK(ok(X(_VXMdateTimeFormat)(Value, "%a %b %d %Y", &Text)));
   CHECK_TEXT(Text, "Sat Mar 01 2025");
   CHECK_TEXT(takeError(X(_VXMdateTimeSetSecondFraction)(Value, 1.5)),
              "The second fraction 1.5 is not below 1: it is the part of a second beyond the whole "
              "seconds.");
   X(_VXMdateTimeRelease)(Value);
}

/* --- regexRule ------------------------------------------------------------------------------ */

/* Under de_DE, the sample with a rule ^[0-9]+\.[0-9]+$ on FT1-10 accepts FT1-10 2.5 under parser
 * version 0 or 1. The rule's pattern is set in the saved definition file, the one place that
 * holds it. */
static void regexRule(unsigned Version)
{
   static char Text[2 * 1024 * 1024];
   char Path[300];
   VXMhandle Engine = loadSampleEngine(), Rule = NULL, Table = newTable();
   uint64_t Segment = 0, MessageIndex = 0;
   VXMhandle Ft1 = NULL;
   const char* Empty = "<regex><![CDATA[]]></regex>";
   char *At, *Rest;
   size_t Length;
   FILE* File;
   CHECK(Engine != NULL);
   CHECK(ok(X(_VXMengineSegmentByName)(Engine, "FT1", &Segment)));
   CHECK(ok(X(_VXMengineGetSegment)(Engine, (uint32_t)Segment, &Ft1)));
   CHECK(ok(X(_VXMsegmentAddValidationRule)(Ft1, 9, 1, &Rule)));
   scratchPath(Path, sizeof Path, "rule.vmd");
   CHECK(ok(X(_VXMengineSave)(Engine, Path, 3)));
   File = fopen(Path, "rb");
   CHECK(File != NULL);
   if (File == NULL)
      return;
   Length = fread(Text, 1, sizeof Text - 1, File);
   fclose(File);
   Text[Length] = 0;
   At = strstr(Text, Empty);
   if (At == NULL)
   {
      fprintf(stderr, "no empty rule pattern %s in the saved definition\n", Empty);
      ++Failures;
      return;
   }
   Rest = At + strlen(Empty);
   File = fopen(Path, "wb");
   fwrite(Text, 1, (size_t)(At - Text), File);
   fputs("<regex><![CDATA[^[0-9]+\\.[0-9]+$]]></regex>", File);
   fputs(Rest, File);
   fclose(File);
   CHECK(ok(X(_VXMengineLoad)(Engine, Path)));
   CHECK(setParserVersion(Engine, Version) == 0);
   useLocale("de_DE.UTF-8");
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, dftMessage("Okafor", "2.5"),
                                                   &MessageIndex, Table)),
              "(no error)");
   /* The rule is there: a value it refuses (-2.500000) fails the parse. */
   CHECK(strcmp(takeError(X(_VXMengineParseMessageA)(Engine, dftMessage("Okafor", "-2.5"),
                                                     &MessageIndex, Table)),
                "(no error)") != 0);
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

/* --- scripts -------------------------------------------------------------------------------- */

/* A parse-complete script that writes repr(float()) of the FinancialTransaction quantity; Prelude
 * runs first. */
static const char QuantityScript[] =
    "t = environment.output_table()\n"
    "%s"
    "try:\n"
    "   q = t.sub_table('FINANCIAL').sub_table('FinancialTransaction').column('Quantity', 0)\n"
    "   result = repr(float(q))\n"
    "except Exception as error:\n"
    "   result = '%%s: %%s' %% (type(error).__name__, error)\n"
    "open(r'%s', 'w').write(result)\n";

static void parseWithScript(VXMhandle Engine, const char* Prelude, const char* Out)
{
   char Script[1200];
   uint64_t MessageIndex = 0;
   VXMhandle Table = newTable();
   snprintf(Script, sizeof Script, QuantityScript, Prelude, Out);
   CHECK(ok(X(_VXMconfigSetParseCompleteFunction)(config(Engine), Script)));
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, dftMessage("Okafor", "2.5"),
                                                   &MessageIndex, Table)),
              "(no error)");
   X(_VXMtableRelease)(Table);
}

static void scriptColumn(unsigned Unused)
{
   char Out[300];
   VXMhandle Engine;
   (void)Unused;
   useLocale("de_DE.UTF-8");
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
   scratchPath(Out, sizeof Out, "quantity");
   parseWithScript(Engine, "", Out);
   CHECK_TEXT(fileText(Out), "2.5");
   releaseEngine(Engine);
}

/* The host stays in "C"; a script sets the process locale from LC_ALL=de_DE.UTF-8. Its own
 * engine and another one go on writing points. */
static void scriptSetlocale(unsigned Unused)
{
   char Out[300];
   const char* Xml = "";
   VXMhandle Engine = loadSampleEngine(), Other = loadSampleEngine();
   (void)Unused;
   CHECK(Engine != NULL && Other != NULL);
   setenv("LC_ALL", "de_DE.UTF-8", 1);
   scratchPath(Out, sizeof Out, "quantity");
   parseWithScript(Engine, "import locale\nlocale.setlocale(locale.LC_ALL, '')\n", Out);
   /* The script did change the process locale. */
   CHECK(strcmp(localeconv()->decimal_point, ",") == 0);
   CHECK_TEXT(fileText(Out), "2.5");
   CHECK(ok(X(_VXMengineTranslateMessageToXml)(Other, dftMessage("Okafor", "2.5"), &Xml)));
   CHECK(strstr(Xml, "Quantity>2.500000</") != NULL);
   CHECK(ok(X(_VXMengineTranslateMessageToXml)(Engine, dftMessage("Okafor", "2.5"), &Xml)));
   CHECK(strstr(Xml, "Quantity>2.500000</") != NULL);
   releaseEngine(Other);
   releaseEngine(Engine);
}

/* --- Turkish locales ------------------------------------------------------------------------ */

static const char* const TurkishLocales[] = {"tr_TR.UTF-8", "tr_TR.ISO-8859-9"};

/* Table XML of a message whose family name is Muller, declared iso-8859-1 in lower case and with
 * the name made M\xFCller in Latin-1, reads back into a message that holds the byte 0xFC. */
static void latin1Declaration(unsigned Locale)
{
   static char Latin1[16384];
   const char *Xml = "", *Message = "", *Name;
   VXMhandle Engine;
   useLocale(TurkishLocales[Locale]);
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
   CHECK(ok(X(_VXMengineTranslateMessageToXml)(Engine, dftMessage("Muller", ""), &Xml)));
   Name = strstr(Xml, "Muller");
   CHECK(Name != NULL && strlen(Xml) + 64 < sizeof Latin1);
   if (Name == NULL || strlen(Xml) + 64 >= sizeof Latin1)
      return;
   snprintf(Latin1, sizeof Latin1, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n%.*sM\xFCller%s",
            (int)(Name - Xml), Xml, Name + strlen("Muller"));
   CHECK(ok(X(_VXMengineTranslateXmlToMessage)(Engine, Latin1, &Message)));
   if (strstr(Message, "|M\xFCller^") == NULL)
      fprintf(stderr, "under %s the name reads back as: %s\n", TurkishLocales[Locale],
              strstr(Message, "|M") ? strstr(Message, "|M") : Message);
   CHECK(strstr(Message, "|M\xFCller^") != NULL);
   releaseEngine(Engine);
}

/* A script's result set of columns id and title, read by ID and TITLE. */
static void columnNames(unsigned Locale)
{
   const char* Source = getenv("VXM_DB_ODBC_SQLITE");
   char Out[300], Script[1200];
   uint64_t MessageIndex = 0;
   VXMhandle Engine, Table = newTable();
   useLocale(TurkishLocales[Locale]);
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
   scratchPath(Out, sizeof Out, "columns");
   snprintf(Script, sizeof Script,
            "try:\n"
            "   db = environment.get_database('ODBC - IBM DB2', r'%s', '', '')\n"
            "   rs = db.execute_select(\"SELECT 7 AS id, 'x' AS title\")\n"
            "   result = '%%s %%s' %% (rs.value(0, 'ID'), rs.value(0, 'TITLE'))\n"
            "except Exception as error:\n"
            "   result = str(error)\n"
            "open(r'%s', 'w').write(result)\n",
            Source, Out);
   CHECK(ok(X(_VXMconfigSetIsDatabaseFunctionOn)(config(Engine), 1)));
   CHECK(ok(X(_VXMconfigSetParseCompleteFunction)(config(Engine), Script)));
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, dftMessage("Okafor", "2.5"),
                                                   &MessageIndex, Table)),
              "(no error)");
   CHECK_TEXT(fileText(Out), "7 x");
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

int main(int argc, char** argv)
{
   unsigned Index;
   int Failed = 0;
   if (openHarness(argc, argv) != 0)
      return 2;
   Failed += runInChild("numbers under de_DE, set before the engine", numbers, 0);
   Failed += runInChild("numbers under fr_FR, set after the engine", numbers, 1);
   Failed += runInChild("date-time names under de_DE", dateNames, 0);
   Failed += runInChild("a regular-expression rule under version 0", regexRule, 0);
   Failed += runInChild("a regular-expression rule under version 1", regexRule, 1);
   Failed += runInChild("float() of a script's column", scriptColumn, 0);
   Failed += runInChild("setlocale in a script", scriptSetlocale, 0);
   for (Index = 0; Index < COUNT(TurkishLocales); ++Index)
      Failed += runInChild(TurkishLocales[Index], latin1Declaration, Index);
   if (getenv("VXM_DB_ODBC_SQLITE") != NULL)
   {
      for (Index = 0; Index < COUNT(TurkishLocales); ++Index)
         Failed += runInChild(TurkishLocales[Index], columnNames, Index);
   }
   else if (getenv("VXM_DB_SERVICES") != NULL)
   {
      fprintf(stderr, "VXM_DB_ODBC_SQLITE is not set: its data source did not start\n");
      ++Failed;
   }
   else
      printf("column names by another case: skipped, VXM_DB_ODBC_SQLITE is not set (the data "
             "sources start under scripts/test.sh)\n");
   Failures += Failed;
   return closeHarness();
}
