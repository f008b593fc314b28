/* What only a definition file can hold, loaded through _VXMengineLoad2 as a host does (the
 * files are written by the test fixture, see VTTwriteDefinitionFiles.cpp):
 *  - message names that need cleaning, in ARC and TREBIN files, arrive cleaned and are found
 *    under their cleaned names;
 *  - a date-time mask item code or a column data type the library does not know is refused
 *    with an error that names it, and the engine keeps its definition (an XML column type it
 *    does not know reads as Composite, as the XML format has it);
 *  - a date-time sub-field without a date-time grammar loads from every format;
 *  - every file of the folder that loads saves as XML that loads again and saves the same. */
#include "vxmiHarness.h"

#include <ctype.h>
#include <dirent.h>

static const char* Folder;

static void path(char* Out, size_t Size, const char* Name)
{
   snprintf(Out, Size, "%s/%s", Folder, Name);
}

/* The error text of loading Name into Engine, "(no error)" when it loads. */
static const char* loadInto(VXMhandle Engine, const char* Name, uint32_t* pType)
{
   char Path[512];
   path(Path, sizeof Path, Name);
   return takeError(X(_VXMengineLoad2)(Engine, Path, pType));
}

static VXMhandle load(const char* Name, uint32_t ExpectedType)
{
   VXMhandle Engine = NULL;
   uint32_t Type = 0;
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   CHECK_TEXT(loadInto(Engine, Name, &Type), "(no error)");
   CHECK(Type == ExpectedType);
   return Engine;
}

static int mentionsPrecondition(const char* Text)
{
   char Lower[4096];
   size_t i = 0;
   for (; Text[i] != 0 && i + 1 < sizeof Lower; ++i)
      Lower[i] = (char)tolower((unsigned char)Text[i]);
   Lower[i] = 0;
   return strstr(Lower, "precondition") != NULL;
}

/* Engine saved as XML, loaded into a new engine and saved again: the two files are the same. */
static void checkSavesTheSameTwice(VXMhandle Engine, const char* What)
{
   char First[512], Second[512];
   VXMhandle Again = NULL;
   snprintf(First, sizeof First, "%s/%s.saved.xml", Scratch, What);
   snprintf(Second, sizeof Second, "%s/%s.again.xml", Scratch, What);
   CHECK_TEXT(takeError(X(_VXMengineSave)(Engine, First, 3)), "(no error)");
   CHECK(X(_VXMengineCreate)(&Again) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Again, First)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineSave)(Again, Second, 3)), "(no error)");
   if (!sameFile(First, Second))
   {
      fprintf(stderr, "%s: the saved XML saves differently once loaded again\n", What);
      ++Failures;
   }
   X(_VXMengineRelease)(Again);
}

static void namesArriveCleaned(const char* Name, uint32_t Type)
{
   static const char* const Cleaned[3] = {"ADT_A04", "ADTA01", "Lab_Result"};
   VXMhandle Engine = load(Name, Type);
   uint64_t Count = 0;
   fprintf(stderr, "names: %s\n", Name);
   CHECK(X(_VXMengineCountOfMessage)(Engine, &Count) == NULL && Count == 3);
   for (uint32_t m = 0; m < 3 && Count == 3; ++m)
   {
      const char* Text = NULL;
      uint64_t Index = 99;
      CHECK(X(_VXMengineMessageName)(Engine, m, &Text) == NULL);
      CHECK_TEXT(Text, Cleaned[m]);
      CHECK(X(_VXMengineMessageByName)(Engine, Cleaned[m], &Index) == NULL);
      CHECK(Index == m);
   }
   checkSavesTheSameTwice(Engine, Name);
   X(_VXMengineRelease)(Engine);
}

/* The engine holds names.arc; loading Name fails with Expected and leaves names.arc's
 * definition in place. */
static void refused(VXMhandle Engine, const char* Name, const char* Expected)
{
   uint32_t Type = 0;
   uint64_t Count = 0;
   const char* First = NULL;
   const char* Text = loadInto(Engine, Name, &Type);
   fprintf(stderr, "refused: %s\n", Name);
   CHECK_TEXT(Text, Expected);
   CHECK(!mentionsPrecondition(Text));
   CHECK(LastCode == (int64_t)(int32_t)0x80000100u);
   CHECK(X(_VXMengineCountOfMessage)(Engine, &Count) == NULL && Count == 3);
   CHECK(X(_VXMengineMessageName)(Engine, 0, &First) == NULL);
   CHECK_TEXT(First, "ADT_A04");
}

static void unknownValuesAreRefused(void)
{
   static const char* const MaskText =
       "Unknown date time mask item code 7 (item 1 of Date/Time grammar `Date', configuration "
       "`default').";
   static const char* const ColumnText = "Unknown data type 77 of column `Id' of table `Result'.";
   VXMhandle Engine = load("names.arc", 1);
   refused(Engine, "mask7.arc", MaskText);
   refused(Engine, "mask7.trebin", MaskText);
   refused(Engine, "mask7.xml", "Unknown date time mask item type `7'.");
   refused(Engine, "column77.arc", ColumnText);
   refused(Engine, "column77.trebin", ColumnText);
   X(_VXMengineRelease)(Engine);
}

static void unknownXmlColumnTypeReadsAsComposite(void)
{
   VXMhandle Engine = load("column77.xml", 3);
   VXMhandle Table = NULL;
   uint32_t Type = 0;
   CHECK(X(_VXMengineGetTable)(Engine, 0, &Table) == NULL && Table != NULL);
   CHECK(Table != NULL && X(_VXMtableDefinitionGetColumnType)(Table, 0, &Type) == NULL &&
         Type == 3);
   X(_VXMengineRelease)(Engine);
}

static void dateTimeSubFieldWithoutGrammar(const char* Name, uint32_t FileType)
{
   VXMhandle Engine = load(Name, FileType);
   VXMhandle Composite = NULL;
   VXMhandle Grammar = (VXMhandle)1;
   uint64_t Type = 0;
   fprintf(stderr, "date-time sub-field without a grammar: %s\n", Name);
   CHECK(X(_VXMengineGetComposite)(Engine, 0, &Composite) == NULL && Composite != NULL);
   if (Composite != NULL)
   {
      CHECK(X(_VXMcompositeGetFieldDataType)(Composite, 0, &Type) == NULL && Type == 4);
      CHECK(X(_VXMcompositeGetFieldDateTimeGrammar)(Composite, 0, &Grammar) == NULL);
      CHECK(Grammar == NULL);
   }
   X(_VXMengineRelease)(Engine);
}

/* Every file of the folder that loads: saved as XML, loaded again, saved the same. */
static void everyLoadableFileRoundTrips(void)
{
   DIR* Dir = opendir(Folder);
   struct dirent* Entry;
   int Loaded = 0;
   CHECK(Dir != NULL);
   while (Dir != NULL && (Entry = readdir(Dir)) != NULL)
   {
      VXMhandle Engine = NULL;
      uint32_t Type = 0;
      if (Entry->d_name[0] == '.')
         continue;
      CHECK(X(_VXMengineCreate)(&Engine) == NULL);
      if (strcmp(loadInto(Engine, Entry->d_name, &Type), "(no error)") == 0)
      {
         fprintf(stderr, "round trip: %s\n", Entry->d_name);
         checkSavesTheSameTwice(Engine, Entry->d_name);
         ++Loaded;
      }
      X(_VXMengineRelease)(Engine);
   }
   if (Dir != NULL)
      closedir(Dir);
   CHECK(Loaded >= 9);
}

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   Folder = definitionFiles();
   if (Folder == NULL)
      return 2;
   namesArriveCleaned("names.arc", 1);
   namesArriveCleaned("names.trebin", 2);
   unknownValuesAreRefused();
   unknownXmlColumnTypeReadsAsComposite();
   dateTimeSubFieldWithoutGrammar("no-datetime.arc", 1);
   dateTimeSubFieldWithoutGrammar("no-datetime.trebin", 2);
   dateTimeSubFieldWithoutGrammar("no-datetime.xml", 3);
   everyLoadableFileRoundTrips();
   return closeHarness();
}
