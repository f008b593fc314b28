/* Every failure of a file that a host names (a definition to load or to type, a definition
 * saved, the schema files) arrives with one code, VXM_ERROR_FILE, whatever the system's reason,
 * and the system's text in the description; the file's own faults keep theirs. */
#include "vxmiHarness.h"

#include <sys/stat.h>

static char Path[512], Expected[1024];

static const char* inScratch(const char* Name)
{
   snprintf(Path, sizeof Path, "%s/%s", Scratch, Name);
   return Path;
}

/* One failure: the description Expected (or, with Prefix, starting with it) and the code. */
static void checkFailure(const char* What, VXMhandle Error, const char* Text, int Prefix,
                         uint32_t Code)
{
   const char* Description = takeError(Error);
   if ((Prefix ? !startsWith(Description, Text) : strcmp(Description, Text) != 0) ||
       (uint32_t)LastCode != Code)
   {
      fprintf(stderr, "%s: \"%s\" (0x%x), expected \"%s\"%s (0x%x)\n", What, Description,
              (unsigned)LastCode, Text, Prefix ? "..." : "", (unsigned)Code);
      ++Failures;
   }
}

/* The three calls that read a definition file, on paths that cannot be read as files. */
static void testReading(void)
{
   VXMhandle Engine = newHeldEngine();
   uint32_t Type = 77;
   static const struct
   {
      const char* Name;
      const char* Error; /* %s: the path */
   } Cases[] = {
      {"missing.vmd", "Open file '%s' failed. No such file or directory."},
      {"folder.vmd", "fread failed on '%s'. Is a directory."},
      {"no-folder/x.vmd", "Open file '%s' failed. No such file or directory."},
      {"plain/x.vmd", "Open file '%s' failed. Not a directory."},
   };
   size_t i;
   CHECK(mkdir(inScratch("folder.vmd"), 0700) == 0);
   writeFile(inScratch("plain"), "");
   for (i = 0; i < sizeof Cases / sizeof *Cases; ++i)
   {
      inScratch(Cases[i].Name);
      snprintf(Expected, sizeof Expected, Cases[i].Error, Path);
      checkFailure("_VXMengineLoad", X(_VXMengineLoad)(Engine, Path), Expected, 0, VXM_ERROR_FILE);
      checkFailure("_VXMengineLoad2", X(_VXMengineLoad2)(Engine, Path, &Type), Expected, 0,
                   VXM_ERROR_FILE);
      checkFailure("_VXMvmdFileType", X(_VXMvmdFileType)(Path, &Type), Expected, 0,
                   VXM_ERROR_FILE);
      CHECK(Type == 77);
   }
   /* A file without read permission (the superuser reads it all the same). */
   if (geteuid() != 0)
   {
      writeFile(inScratch("locked.vmd"), "<engine version=\"1.0\">\n</engine>\n");
      CHECK(chmod(Path, 0) == 0);
      snprintf(Expected, sizeof Expected, "Open file '%s' failed. Permission denied.", Path);
      checkFailure("locked", X(_VXMengineLoad)(Engine, Path), Expected, 0, VXM_ERROR_FILE);
      checkFailure("locked", X(_VXMvmdFileType)(Path, &Type), Expected, 0, VXM_ERROR_FILE);
   }
   /* What a readable file holds keeps its own code. */
   writeFile(inScratch("empty.vmd"), "");
   snprintf(Expected, sizeof Expected,
            "VMD file, %s is of size 0: The VMD file is not properly formatted.", Path);
   checkFailure("empty", X(_VXMengineLoad)(Engine, Path), Expected, 0, VXM_ERROR_GENERAL);
   writeFile(inScratch("text.vmd"), "no definition\n");
   snprintf(Expected, sizeof Expected, "The file %s does not appear to be a valid VMD file.", Path);
   checkFailure("text", X(_VXMvmdFileType)(Path, &Type), Expected, 0, VXM_ERROR_GENERAL);
   releaseEngine(Engine);
}

/* _VXMengineSave: only format 3 (XML) writes; a target it cannot write is a file failure. */
static void testSaving(void)
{
   VXMhandle Engine = newHeldEngine();
   static const struct
   {
      uint32_t Format;
      const char* Error;
   } Formats[] = {
      {0, "Cannot save to this VMD file format."},
      {1, "VXARengineInternal: writing not allowed on this platform"},
      {2, "VXARengineInternal: writing not allowed on this platform"},
      {4, "Cannot save to this VMD file format."},
      {0xFFFFFFFFu, "Cannot save to this VMD file format."},
   };
   size_t i;
   struct stat Status;
   for (i = 0; i < sizeof Formats / sizeof *Formats; ++i)
   {
      checkFailure("format", X(_VXMengineSave)(Engine, inScratch("format.vmd"), Formats[i].Format),
                   Formats[i].Error, 0, VXM_ERROR_GENERAL);
      CHECK(stat(Path, &Status) != 0);
   }
   CHECK_TEXT(takeError(X(_VXMengineSave)(Engine, inScratch("saved.vmd"), 3)), "(no error)");
   CHECK(stat(Path, &Status) == 0);

   /* The folder is not made: the temporary file beside the target cannot be opened. */
   inScratch("no-folder/x.vmd");
   snprintf(Expected, sizeof Expected, "Open file '%s.", Path);
   checkFailure("missing folder", X(_VXMengineSave)(Engine, Path, 3), Expected, 1, VXM_ERROR_FILE);
   CHECK(strstr(LastDescription, "' failed. No such file or directory.") != NULL);
   /* A folder in the target's place: the written file cannot take its name. */
   CHECK(mkdir(inScratch("taken.vmd"), 0700) == 0);
   snprintf(Expected, sizeof Expected, "Write file '%s' failed. Is a directory.", Path);
   checkFailure("folder target", X(_VXMengineSave)(Engine, Path, 3), Expected, 0, VXM_ERROR_FILE);
   releaseEngine(Engine);
}

/* Schema files: their folder is made as mkdir -p makes it; a folder that cannot be made or a
 * file that cannot be written is a file failure. Single-file output off, the file name of the
 * path is not used: each message gets a file named after it in the path's folder. */
static void testSchemas(void)
{
   VXMhandle Engine = newHeldEngine(), Config = NULL;
   struct stat Status;
   mode_t Mask;
   CHECK_TEXT(takeError(X(_VXMengineAddMessage)(Engine)), "(no error)");
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMconfigSetXmlSchemaSingleFile)(Config, 0) == NULL);

   Mask = umask(027);
   CHECK_TEXT(takeError(X(_VXMengineGenerateSchema)(Engine, inScratch("made/sub/unused.xsd"), 0,
                                                    NULL)),
              "(no error)");
   umask(Mask);
   CHECK(stat(inScratch("made/sub/unused.xsd"), &Status) != 0);
   CHECK(stat(inScratch("made/sub/Message.xsd"), &Status) == 0);
   CHECK(stat(inScratch("made"), &Status) == 0 && (Status.st_mode & 0777) == 0750);
   CHECK(stat(inScratch("made/sub"), &Status) == 0 && (Status.st_mode & 0777) == 0750);

   /* A folder that cannot be made: a plain file stands in its way. */
   writeFile(inScratch("blocker"), "");
   inScratch("blocker/sub/x.xsd");
   checkFailure("folder not made", X(_VXMengineGenerateSchema)(Engine, Path, 0, NULL),
                "Error creating directory for '", 1, VXM_ERROR_FILE);
   /* A file that cannot be written: a folder has its name. */
   CHECK(mkdir(inScratch("taken"), 0700) == 0);
   CHECK(mkdir(inScratch("taken/Message.dtd"), 0700) == 0);
   checkFailure("file not written", X(_VXMengineGenerateSchema)(Engine, inScratch("taken/x.dtd"), 1,
                                                               NULL),
                "Open file '", 1, VXM_ERROR_FILE);
   CHECK(strstr(LastDescription, "taken/Message.dtd' failed. Is a directory.") != NULL);
   releaseEngine(Engine);
}

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   testReading();
   testSaving();
   testSchemas();
   return closeHarness();
}
