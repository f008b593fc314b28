/* One definition with three configurations, written by the test fixture in the three file
 * formats (XML as built, TREBIN and ARC), loaded through _VXMengineLoad and compared through the
 * exports: the file type each load reports, the configurations with their names and the values
 * that differ between them (config and segment families), the grammars of every
 * configuration, and the whole definition saved again as XML. */
#include "vxmiHarness.h"

/* Each file is loaded into its own engine, and the XML one serves as the reference that the other
   two are walked against in step. Which configuration is current is state inside an engine, so
   both engines are switched to the same index before anything is read, and both go back to index 1
   before they are saved and the two files compared. The truncated copies come last because they
   are loaded into the engines just compared. Folder must be set before the first load, since path
   builds every fixture name from it. */
static const char* Folder;

static void path(char* Out, size_t Size, const char* Name)
{
   snprintf(Out, Size, "%s/%s", Folder, Name);
}

/* The caller owns the reference taken here and gives it back with _VXMengineRelease. The handle is
   returned even when a check on the load failed. */
static VXMhandle load(const char* Name, uint32_t ExpectedType)
{
   char Path[512];
   VXMhandle Engine = NULL;
   uint32_t Type = 0;
   path(Path, sizeof Path, Name);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   CHECK(X(_VXMengineAddRef)(Engine) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineLoad2)(Engine, Path, &Type)), "(no error)");
   CHECK(Type == ExpectedType);
   return Engine;
}

/* The engine saved as XML into the scratch folder under Name. */
static void saveXml(VXMhandle Engine, const char* Name, char* Out, size_t Size)
{
   snprintf(Out, Size, "%s/%s", Scratch, Name);
   CHECK_TEXT(takeError(X(_VXMengineSave)(Engine, Out, 3)), "(no error)");
}

/* The values of the current configuration that differ between the three configurations, read
 * through the config and segment families and compared with the original's. */
static void compareConfiguration(VXMhandle Original, VXMhandle Loaded, uint32_t ConfigIndex)
{
   /* Expected values by configuration index. Checking both engines against constants catches a
      value that is wrong in the same way in both. Index 2 is the one that differs: FHS, 7 and '#'. */
   static const char* const Headers[3] = {"MSH", "MSH", "FHS"};
   static const uint32_t Limits[3] = {500, 500, 7};
   /* The bytes are unsigned so that 0xE9 compares as 233; in a signed char it would be -23 and
      never match. */
   static const unsigned char Escapes[3] = {0xE9, 0xE9, '#'};
   VXMhandle Config[2] = {NULL, NULL};
   VXMhandle Engines[2];
   const char* Texts[2] = {NULL, NULL};
   uint32_t Limit[2] = {0, 0};
   unsigned char Escape[2] = {0, 0};
   uint64_t Count[2] = {0, 0};
   Engines[0] = Original;
   Engines[1] = Loaded;
   for (int e = 0; e < 2; ++e)
   {
      CHECK(X(_VXMengineConfig)(Engines[e], &Config[e]) == NULL && Config[e] != NULL);
      if (Config[e] == NULL)
         return;
      CHECK(X(_VXMconfigGetHeaderSegment)(Config[e], &Texts[e]) == NULL);
      CHECK_TEXT(Texts[e], Headers[ConfigIndex]);
      CHECK(X(_VXMconfigGetMaximumRepeatMappingLimit)(Config[e], &Limit[e]) == NULL);
      CHECK(Limit[e] == Limits[ConfigIndex]);
      CHECK(X(_VXMconfigGetEscapeChar)(Config[e], &Escape[e]) == NULL);
      CHECK(Escape[e] == Escapes[ConfigIndex]);
   }
   /* The encoder and the main function have no expected constant here; the loaded engine only has
      to agree with the original. */
   CHECK(X(_VXMconfigGetXmlEncoder)(Config[0], &Texts[0]) == NULL);
   CHECK(X(_VXMconfigGetXmlEncoder)(Config[1], &Texts[1]) == NULL);
   CHECK_TEXT(Texts[1], Texts[0]);
   CHECK(X(_VXMconfigGetMainFunction)(Config[0], &Texts[0]) == NULL);
   CHECK(X(_VXMconfigGetMainFunction)(Config[1], &Texts[1]) == NULL);
   CHECK_TEXT(Texts[1], Texts[0]);
   CHECK(X(_VXMengineGetCountOfSegment)(Original, &Count[0]) == NULL);
   CHECK(X(_VXMengineGetCountOfSegment)(Loaded, &Count[1]) == NULL && Count[1] == Count[0]);
   /* The equal counts are part of the condition so that s is a valid index in both engines. */
   for (uint32_t s = 0; s < Count[0] && Count[1] == Count[0]; ++s)
   {
      VXMhandle Segment[2] = {NULL, NULL};
      uint64_t Repeats[2] = {0, 0};
      for (int e = 0; e < 2; ++e)
      {
         CHECK(X(_VXMengineGetSegment)(Engines[e], s, &Segment[e]) == NULL && Segment[e] != NULL);
         if (Segment[e] == NULL)
            return;
         CHECK(X(_VXMsegmentGetName)(Segment[e], &Texts[e]) == NULL);
         CHECK(X(_VXMsegmentGetFieldMaxRepeats)(Segment[e], 0, &Repeats[e]) == NULL);
      }
      CHECK_TEXT(Texts[1], Texts[0]);
      CHECK(Repeats[1] == Repeats[0]);
   }
}

static void compareEngines(VXMhandle Original, VXMhandle Loaded, const char* What)
{
   uint64_t Count = 0, Other = 0, Current = 0;
   const char* Name = NULL;
   const char* OtherName = NULL;
   fprintf(stderr, "comparing %s\n", What);
   CHECK(X(_VXMengineCountOfConfig)(Original, &Count) == NULL && Count == 3);
   CHECK(X(_VXMengineCountOfConfig)(Loaded, &Other) == NULL && Other == Count);
   /* This has to be read before the loop below, which changes the current configuration. */
   CHECK(X(_VXMengineGetCurrentConfig)(Loaded, &Current) == NULL && Current == 1);
   CHECK(X(_VXMengineGetIncomingConfigIndex)(Loaded, &Other) == NULL && Other == 0);
   CHECK(X(_VXMengineGetOutgoingConfigIndex)(Loaded, &Other) == NULL && Other == 1);
   for (uint32_t c = 0; c < 3 && Count == 3; ++c)
   {
      uint64_t A = 0, B = 0;
      CHECK(X(_VXMengineConfigName)(Original, c, &Name) == NULL);
      CHECK(X(_VXMengineConfigName)(Loaded, c, &OtherName) == NULL);
      CHECK_TEXT(OtherName, Name);
      /* The counts and the acknowledgement index take no configuration argument, so both engines
         must have c selected before they are asked. */
      CHECK(X(_VXMengineSetCurrentConfig)(Original, c) == NULL);
      CHECK(X(_VXMengineSetCurrentConfig)(Loaded, c) == NULL);
      CHECK(X(_VXMengineGetCountOfSegment)(Original, &A) == NULL);
      CHECK(X(_VXMengineGetCountOfSegment)(Loaded, &B) == NULL && A == B);
      CHECK(X(_VXMengineGetCountOfComposite)(Original, &A) == NULL);
      CHECK(X(_VXMengineGetCountOfComposite)(Loaded, &B) == NULL && A == B);
      CHECK(X(_VXMengineGetAckMessageIndex)(Original, &A) == NULL);
      CHECK(X(_VXMengineGetAckMessageIndex)(Loaded, &B) == NULL && A == B);
      compareConfiguration(Original, Loaded, c);
   }
   /* Undoes the loop's last selection, index 2, so both saves start from the same configuration
      and the original is ready for the next comparison. */
   CHECK(X(_VXMengineSetCurrentConfig)(Original, 1) == NULL);
   CHECK(X(_VXMengineSetCurrentConfig)(Loaded, 1) == NULL);
   {
      char Left[512], Right[512];
      char NameLeft[64], NameRight[64];
      /* What keeps the runs apart: "trebin" gives trebin-original.xml and trebin-loaded.xml, which
         the "arc" run does not overwrite. */
      snprintf(NameLeft, sizeof NameLeft, "%s-original.xml", What);
      snprintf(NameRight, sizeof NameRight, "%s-loaded.xml", What);
      saveXml(Original, NameLeft, Left, sizeof Left);
      saveXml(Loaded, NameRight, Right, sizeof Right);
      CHECK(sameFile(Left, Right));
   }
}

/* Name cut to Keep bytes, loaded into Engine: the refusal has the definition-file code, a TREBIN
 * file's also its Offset, and Engine keeps its three configurations. */
static void damagedFileIsAFileFault(VXMhandle Engine, const char* Name, long Keep, int TreBin)
{
   char From[512], To[512];
   /* Room for 65536 bytes; Keep must not be negative or exceed this, as fread is given no other
      limit. */
   char Bytes[1 << 16];
   size_t Count = 0;
   FILE* In;
   FILE* Out;
   VXMhandle Error;
   unsigned char HasOffset = 0;
   uint64_t Configs = 0;
   path(From, sizeof From, Name);
   /* The cut copy goes to the scratch folder, leaving the fixture whole for later calls. A second
      cut of the same file replaces the first. */
   snprintf(To, sizeof To, "%s/damaged-%s", Scratch, Name);
   In = fopen(From, "rb");
   CHECK(In != NULL);
   if (In == NULL)
      return;
   Count = fread(Bytes, 1, (size_t)Keep, In);
   fclose(In);
   Out = fopen(To, "wb");
   CHECK(Out != NULL && fwrite(Bytes, 1, Count, Out) == Count);
   if (Out)
      fclose(Out);
   Error = X(_VXMengineLoad)(Engine, To);
   CHECK(Error != NULL);
   if (Error == NULL)
      return;
   /* Asked while the error handle is still held, before takeError is given it. */
   CHECK(X(_VXMerrorHasParameter)(Error, "Offset", &HasOffset) == NULL);
   CHECK(HasOffset == (TreBin ? 1 : 0));
   /* takeError also fills LastCode and LastDescription, which the next two checks read, so it must
      run first. */
   fprintf(stderr, "damaged %s: %s\n", Name, takeError(Error));
   CHECK((uint32_t)LastCode == VXM_ERROR_DEFINITION_FILE);
   /* A cut file must be reported as a bad file, not surface as a failed internal condition. */
   CHECK(strstr(LastDescription, "Failed pre") == NULL && strstr(LastDescription, "Failed post") == NULL);
   CHECK(X(_VXMengineCountOfConfig)(Engine, &Configs) == NULL && Configs == 3);
}

int main(int argc, char** argv)
{
   VXMhandle Original, FromTreBin, FromArc;
   if (openHarness(argc, argv) != 0)
      return 2;
   Folder = definitionFiles();
   if (Folder == NULL)
      return 2;
   Original = load("three.xml", 3);
   FromTreBin = load("three.trebin", 2);
   FromArc = load("three.arc", 1);
   compareEngines(Original, FromTreBin, "trebin");
   compareEngines(Original, FromArc, "arc");
   damagedFileIsAFileFault(FromArc, "three.arc", 200, 0);
   damagedFileIsAFileFault(FromTreBin, "three.trebin", 200, 1);
   /* A cut at 10 bytes stops far earlier than the one at 200, yet must still report an Offset. */
   damagedFileIsAFileFault(FromTreBin, "three.trebin", 10, 1);
   CHECK(X(_VXMengineRelease)(FromArc) == NULL);
   CHECK(X(_VXMengineRelease)(FromTreBin) == NULL);
   CHECK(X(_VXMengineRelease)(Original) == NULL);
   return closeHarness();
}
