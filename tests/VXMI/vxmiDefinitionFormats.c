/* One definition with three configurations, written by the test fixture in the three file
 * formats (XML as built, TREBIN and ARC), loaded through _VXMengineLoad and compared through the
 * exports: the file type each load reports, the configurations with their names and values,
 * the grammars of every configuration, and the whole definition saved again as XML. */
#include "vxmiHarness.h"

static const char* Folder;

static void path(char* Out, size_t Size, const char* Name)
{
   snprintf(Out, Size, "%s/%s", Folder, Name);
}

static VXMhandle load(const char* Name, uint32_t ExpectedType)
{
   char Path[512];
   VXMhandle Engine = NULL;
   uint32_t Type = 0;
   path(Path, sizeof Path, Name);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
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

static void compareEngines(VXMhandle Original, VXMhandle Loaded, const char* What)
{
   uint64_t Count = 0, Other = 0, Current = 0;
   const char* Name = NULL;
   const char* OtherName = NULL;
   fprintf(stderr, "comparing %s\n", What);
   CHECK(X(_VXMengineCountOfConfig)(Original, &Count) == NULL && Count == 3);
   CHECK(X(_VXMengineCountOfConfig)(Loaded, &Other) == NULL && Other == Count);
   CHECK(X(_VXMengineGetCurrentConfig)(Loaded, &Current) == NULL && Current == 1);
   CHECK(X(_VXMengineGetIncomingConfigIndex)(Loaded, &Other) == NULL && Other == 0);
   CHECK(X(_VXMengineGetOutgoingConfigIndex)(Loaded, &Other) == NULL && Other == 1);
   for (uint32_t c = 0; c < 3 && Count == 3; ++c)
   {
      uint64_t A = 0, B = 0;
      CHECK(X(_VXMengineConfigName)(Original, c, &Name) == NULL);
      CHECK(X(_VXMengineConfigName)(Loaded, c, &OtherName) == NULL);
      CHECK_TEXT(OtherName, Name);
      CHECK(X(_VXMengineSetCurrentConfig)(Original, c) == NULL);
      CHECK(X(_VXMengineSetCurrentConfig)(Loaded, c) == NULL);
      CHECK(X(_VXMengineGetCountOfSegment)(Original, &A) == NULL);
      CHECK(X(_VXMengineGetCountOfSegment)(Loaded, &B) == NULL && A == B);
      CHECK(X(_VXMengineGetCountOfComposite)(Original, &A) == NULL);
      CHECK(X(_VXMengineGetCountOfComposite)(Loaded, &B) == NULL && A == B);
      CHECK(X(_VXMengineGetAckMessageIndex)(Original, &A) == NULL);
      CHECK(X(_VXMengineGetAckMessageIndex)(Loaded, &B) == NULL && A == B);
   }
   CHECK(X(_VXMengineSetCurrentConfig)(Original, 1) == NULL);
   CHECK(X(_VXMengineSetCurrentConfig)(Loaded, 1) == NULL);
   {
      char Left[512], Right[512];
      char NameLeft[64], NameRight[64];
      snprintf(NameLeft, sizeof NameLeft, "%s-original.xml", What);
      snprintf(NameRight, sizeof NameRight, "%s-loaded.xml", What);
      saveXml(Original, NameLeft, Left, sizeof Left);
      saveXml(Loaded, NameRight, Right, sizeof Right);
      CHECK(sameFile(Left, Right));
   }
}

int main(int argc, char** argv)
{
   VXMhandle Original, FromTreBin, FromArc;
   if (openHarness(argc, argv) != 0)
      return 2;
   Folder = getenv("VXM_DEFINITION_FILES");
   if (Folder == NULL)
   {
      fprintf(stderr, "VXM_DEFINITION_FILES names no folder\n");
      return 2;
   }
   Original = load("three.xml", 3);
   FromTreBin = load("three.trebin", 2);
   FromArc = load("three.arc", 1);
   compareEngines(Original, FromTreBin, "trebin");
   compareEngines(Original, FromArc, "arc");
   X(_VXMengineRelease)(FromArc);
   X(_VXMengineRelease)(FromTreBin);
   X(_VXMengineRelease)(Original);
   return closeHarness();
}
