/* The library behaves the same whatever libraries the host loaded before it: each case in a
 * process of its own first loads, with RTLD_GLOBAL, a library that exports the names of expat
 * and PCRE, then opens libvxm.so and does the sample's work (load the definition, parse a
 * message, translate it to XML and back) and loads the fixture's TREBIN definition
 * (VXM_DEFINITION_FILES names the folder):
 * - none: nothing loaded first (the results the other cases are compared with);
 * - forwarding: the host's own expat and PCRE, which count the calls that reach them: none may;
 * - wide expat: Debian's libexpatw.so.1, the same names over another character type.
 * The results of each case are the same as those of the first. The forwarding library is the
 * one VXMI_FORWARDING_LIBRARY names at build time. */
#include "vxmiSample.h"

#include <errno.h>

#define COUNT(Table) (sizeof(Table) / sizeof((Table)[0]))

static const char* LibraryPath;

static const struct
{
   const char* Name;
   const char* Result;
} Cases[] = {{"nothing loaded first", "none"},
             {"the host's own expat and PCRE first", "forwarding"},
             {"the wide-character expat first", "wide"}};

static void* loadFirst(unsigned Index)
{
   const char* Path = Index == 1 ? VXMI_FORWARDING_LIBRARY : Index == 2 ? "libexpatw.so.1" : NULL;
   void* Handle;
   if (Path == NULL)
      return NULL;
   Handle = dlopen(Path, RTLD_NOW | RTLD_GLOBAL);
   if (Handle == NULL)
   {
      fprintf(stderr, "dlopen %s: %s\n", Path, dlerror());
      exit(1);
   }
   return Handle;
}

/* The sample's work; its results go to the case's file. */
static void sampleWork(unsigned Index)
{
   void* First = loadFirst(Index);
   VXMhandle Engine, Table;
   const char *Xml = NULL, *Back = NULL;
   char Path[300], Results[8192];
   uint64_t MessageIndex = 0;
   int (*forwardedCalls)(void) = First && Index == 1 ? (int (*)(void))dlsym(First, "vxmiForwardedCalls") : NULL;
   Library = dlopen(LibraryPath, RTLD_NOW);
   if (Library == NULL)
   {
      fprintf(stderr, "dlopen: %s\n", dlerror());
      exit(1);
   }
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
   if (Engine == NULL)
      return;
   Table = newTable();
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &MessageIndex, Table)),
              "(no error)");
   X(_VXMtableRelease)(Table);
   CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToXml)(Engine, SampleAdtA04, &Xml)),
              "(no error)");
   snprintf(Results, sizeof Results, "message %u\n%s\n", (unsigned)MessageIndex, Xml ? Xml : "");
   CHECK_TEXT(takeError(X(_VXMengineTranslateXmlToMessage)(Engine, Results + strcspn(Results, "<"),
                                                           &Back)),
              "(no error)");
   snprintf(Results + strlen(Results), sizeof Results - strlen(Results), "%s\n", Back ? Back : "");
   snprintf(Path, sizeof Path, "%s/three.trebin", definitionFiles() ? definitionFiles() : "");
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");
   snprintf(Path, sizeof Path, "%s/%s", Scratch, Cases[Index].Result);
   writeFile(Path, Results);
   releaseEngine(Engine);
   if (forwardedCalls != NULL && forwardedCalls() != 0)
   {
      fprintf(stderr, "%d calls reached the host's own expat and PCRE\n", forwardedCalls());
      ++Failures;
   }
}

int main(int argc, char** argv)
{
   unsigned Index;
   const char* Temp = getenv("TMPDIR");
   char Expected[300], Got[300];
   if (argc != 2)
   {
      fprintf(stderr, "usage: %s path/to/libvxm.so\n", argv[0]);
      return 2;
   }
   LibraryPath = argv[1];
   snprintf(Scratch, sizeof Scratch, "%s/vxmi-XXXXXX", Temp ? Temp : "/tmp");
   if (mkdtemp(Scratch) == NULL)
      return 2;
   for (Index = 0; Index < COUNT(Cases); ++Index)
      Failures += runInChild(Cases[Index].Name, sampleWork, Index);
   snprintf(Expected, sizeof Expected, "%s/%s", Scratch, Cases[0].Result);
   for (Index = 1; Index < COUNT(Cases); ++Index)
   {
      snprintf(Got, sizeof Got, "%s/%s", Scratch, Cases[Index].Result);
      if (!sameFile(Expected, Got))
      {
         fprintf(stderr, "with %s the results differ:\n%s\nexpected:\n", Cases[Index].Name,
                 fileText(Got));
         fprintf(stderr, "%s\n", fileText(Expected));
         ++Failures;
      }
   }
   return closeHarness();
}
