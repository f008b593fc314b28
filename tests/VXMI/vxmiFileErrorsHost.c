/* Every failure of a file that a host names (a definition to load or to type, a definition
 * saved, the schema files) arrives with one code, VXM_ERROR_FILE, whatever the system's reason,
 * and the system's text in the description; the file's own faults keep theirs. */
#include "vxmiHarness.h"

#include <errno.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

static char Path[512], Expected[1024];

static const char* inScratch(const char* Name)
{
   snprintf(Path, sizeof Path, "%s/%s", Scratch, Name);
   return Path;
}

/* The first bytes of a file ("" when it cannot be read). */
static const char* readHead(const char* Name)
{
   static char Head[64];
   FILE* File = fopen(Name, "rb");
   size_t Size = 0;
   if (File != NULL)
   {
      Size = fread(Head, 1, sizeof Head - 1, File);
      fclose(File);
   }
   Head[Size] = 0;
   return Head;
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

/* A file the caller may not write is refused as the system refuses a write into it, and is left
 * as it was; a file the caller may write (the superuser writes any) is replaced and keeps its
 * permission bits. */
static void testReadOnlyTarget(VXMhandle Engine)
{
   struct stat Status;
   FILE* File;
   int Refused;
   writeFile(inScratch("read-only.vmd"), "old\n");
   CHECK(chmod(Path, 0444) == 0);
   File = fopen(Path, "r+");
   Refused = File == NULL;
   if (File != NULL)
      fclose(File);
   if (Refused)
   {
      snprintf(Expected, sizeof Expected, "Open file '%s' failed. Permission denied.", Path);
      checkFailure("read-only file", X(_VXMengineSave)(Engine, Path, 3), Expected, 0,
                   VXM_ERROR_FILE);
      CHECK_TEXT(readHead(Path), "old\n");
   }
   else
   {
      CHECK_TEXT(takeError(X(_VXMengineSave)(Engine, Path, 3)), "(no error)");
      CHECK(startsWith(readHead(Path), "<engine version=\"1.0\">"));
   }
   CHECK(stat(Path, &Status) == 0 && (Status.st_mode & 0777) == 0444);
   /* A file of other bits keeps them too. */
   writeFile(inScratch("group.vmd"), "old\n");
   CHECK(chmod(Path, 0640) == 0);
   CHECK_TEXT(takeError(X(_VXMengineSave)(Engine, Path, 3)), "(no error)");
   CHECK(stat(Path, &Status) == 0 && (Status.st_mode & 0777) == 0640);
}

/* Saves onto symbolic links: the file at the end of the chain gets the new definition, the links
 * stay links naming what they named, and no temporary file is left beside either. */
static void testSavingThroughLinks(void)
{
   static const struct
   {
      const char* Link;   /* made in the scratch folder */
      const char* Target; /* what it names; an absolute one is "/" + a scratch path */
      const char* Saved;  /* the file that must hold the new definition */
   } Links[] = {
      {"same.vmd", "real.vmd", "real.vmd"},
      {"into.vmd", "defs/in-use.vmd", "defs/in-use.vmd"},
      {"chain.vmd", "into.vmd", "defs/in-use.vmd"},
      {"absolute.vmd", "/defs/absolute-target.vmd", "defs/absolute-target.vmd"},
      {"defs/up.vmd", "../up-target.vmd", "up-target.vmd"},
      {"dangling.vmd", "defs/not-yet.vmd", "defs/not-yet.vmd"},
   };
   VXMhandle Engine = newHeldEngine();
   char Target[512], Read[512], Saved[512];
   struct stat Status;
   size_t i;
   CHECK(mkdir(inScratch("defs"), 0700) == 0);
   writeFile(inScratch("real.vmd"), "old\n");
   writeFile(inScratch("defs/in-use.vmd"), "old\n");
   CHECK(chmod(Path, 0640) == 0);
   writeFile(inScratch("defs/absolute-target.vmd"), "old\n");
   writeFile(inScratch("up-target.vmd"), "old\n");
   for (i = 0; i < sizeof Links / sizeof *Links; ++i)
   {
      if (Links[i].Target[0] == '/')
         snprintf(Target, sizeof Target, "%s%s", Scratch, Links[i].Target);
      else
         snprintf(Target, sizeof Target, "%s", Links[i].Target);
      CHECK(symlink(Target, inScratch(Links[i].Link)) == 0);
   }
   for (i = 0; i < sizeof Links / sizeof *Links; ++i)
   {
      ssize_t Length;
      snprintf(Saved, sizeof Saved, "%s", inScratch(Links[i].Saved));
      writeFile(Saved, "old\n");
      if (strcmp(Links[i].Link, "dangling.vmd") == 0)
         CHECK(unlink(Saved) == 0);
      CHECK_TEXT(takeError(X(_VXMengineSave)(Engine, inScratch(Links[i].Link), 3)), "(no error)");
      CHECK(lstat(Path, &Status) == 0 && S_ISLNK(Status.st_mode));
      Length = readlink(Path, Read, sizeof Read - 1);
      CHECK(Length > 0);
      Read[Length > 0 ? Length : 0] = 0;
      if (Links[i].Target[0] == '/')
         CHECK(strcmp(Read + strlen(Scratch), Links[i].Target) == 0);
      else
         CHECK_TEXT(Read, Links[i].Target);
      if (!startsWith(readHead(Saved), "<engine version=\"1.0\">"))
      {
         fprintf(stderr, "link %s: %s holds \"%s\"\n", Links[i].Link, Links[i].Saved,
                 readHead(Saved));
         ++Failures;
      }
   }
   /* The file behind the links kept its bits; nothing is left beside it. */
   CHECK(stat(inScratch("defs/in-use.vmd"), &Status) == 0 && (Status.st_mode & 0777) == 0640);
   CHECK(system("ls -a \"$VXMI_SCRATCH\" \"$VXMI_SCRATCH/defs\" | grep -q '\\.tmp$'") != 0);

   /* Links that name each other: refused as the system refuses such a path, nothing written. */
   CHECK(symlink("loop-b.vmd", inScratch("loop-a.vmd")) == 0);
   CHECK(symlink("loop-a.vmd", inScratch("loop-b.vmd")) == 0);
   snprintf(Expected, sizeof Expected, "Open file '%s' failed. %s.", inScratch("loop-a.vmd"),
            strerror(ELOOP));
   checkFailure("link loop", X(_VXMengineSave)(Engine, Path, 3), Expected, 0, VXM_ERROR_FILE);
   CHECK(lstat(Path, &Status) == 0 && S_ISLNK(Status.st_mode));
   releaseEngine(Engine);
}

/* A file the caller may write, in a folder the caller may not write: the save, which writes a
 * file beside the target and renames it, names the folder and says why it needs it; the file is
 * left as it was. Run in a child process: the superuser writes into any folder, so there the
 * child takes the user "nobody" first. */
static void saveIntoClosedFolder(unsigned Unused)
{
   VXMhandle Engine = newHeldEngine();
   char Folder[512], File[512];
   (void)Unused;
   snprintf(Folder, sizeof Folder, "%s", inScratch("closed-folder"));
   snprintf(File, sizeof File, "%s", inScratch("closed-folder/x.vmd"));
   CHECK(mkdir(Folder, 0755) == 0);
   writeFile(File, "old\n");
   if (geteuid() == 0)
   {
      const struct passwd* Nobody = getpwnam("nobody");
      CHECK(Nobody != NULL);
      if (Nobody == NULL)
         return;
      /* The user must reach the scratch folder and own the file, not the folder. */
      CHECK(chmod(Scratch, 0755) == 0);
      CHECK(chown(File, Nobody->pw_uid, Nobody->pw_gid) == 0);
      CHECK(setgid(Nobody->pw_gid) == 0 && setuid(Nobody->pw_uid) == 0);
   }
   else
      CHECK(chmod(Folder, 0555) == 0);
   snprintf(Expected, sizeof Expected,
            "Create a file in folder '%s' failed. Permission denied. A save writes the new "
            "definition to a file beside '%s' and renames it over that file, so the folder must "
            "be writable.",
            Folder, File);
   checkFailure("closed folder", X(_VXMengineSave)(Engine, File, 3), Expected, 0, VXM_ERROR_FILE);
   CHECK_TEXT(readHead(File), "old\n");
   if (geteuid() != 0)
      chmod(Folder, 0755);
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

   /* The folder is not made: the file cannot be made, and the error names the path given. */
   inScratch("no-folder/x.vmd");
   snprintf(Expected, sizeof Expected, "Open file '%s' failed. No such file or directory.", Path);
   checkFailure("missing folder", X(_VXMengineSave)(Engine, Path, 3), Expected, 0, VXM_ERROR_FILE);
   /* A folder in the target's place: the written file cannot take its name. */
   CHECK(mkdir(inScratch("taken.vmd"), 0700) == 0);
   snprintf(Expected, sizeof Expected, "Write file '%s' failed. Is a directory.", Path);
   checkFailure("folder target", X(_VXMengineSave)(Engine, Path, 3), Expected, 0, VXM_ERROR_FILE);
   testReadOnlyTarget(Engine);
   releaseEngine(Engine);
   testSavingThroughLinks();
   Failures += runInChild("save into a closed folder", saveIntoClosedFolder, 0);
}

/* Schema files: their folder is made as mkdir -p makes it; a folder that cannot be made or a
 * file that cannot be written is a file failure. Single-file output off, the file name of the
 * path is not used: each message gets a file named after it in the path's folder. */
static void testSchemas(void)
{
   static const char* const Blocked[][2] = {
      {"blocker/sub/x.xsd", "blocker/sub/Message.xsd"},
      {"blocker/x.xsd", "blocker/Message.xsd"},
   };
   VXMhandle Engine = newHeldEngine(), Config = NULL;
   struct stat Status;
   mode_t Mask;
   char Given[512];
   size_t i;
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

   /* The path's last part is a file name even when a folder has that name: the files of "out"
      land beside it, in the path's folder; "out/" names the folder. */
   CHECK(mkdir(inScratch("out"), 0700) == 0);
   CHECK_TEXT(takeError(X(_VXMengineGenerateSchema)(Engine, Path, 0, NULL)), "(no error)");
   CHECK(stat(inScratch("Message.xsd"), &Status) == 0);
   CHECK(stat(inScratch("out/Message.xsd"), &Status) != 0);
   CHECK_TEXT(takeError(X(_VXMengineGenerateSchema)(Engine, inScratch("out/"), 0, NULL)),
              "(no error)");
   CHECK(stat(inScratch("out/Message.xsd"), &Status) == 0);

   /* A folder that cannot be made: a plain file stands in its way, and the system's text is
      that of an open of the file under it, named as the host's path names it. */
   writeFile(inScratch("blocker"), "");
   for (i = 0; i < sizeof Blocked / sizeof *Blocked; ++i)
   {
      snprintf(Given, sizeof Given, "%s", inScratch(Blocked[i][0]));
      snprintf(Expected, sizeof Expected, "Open file '%s' failed. Not a directory.",
               inScratch(Blocked[i][1]));
      checkFailure("folder not made", X(_VXMengineGenerateSchema)(Engine, Given, 0, NULL),
                   Expected, 0, VXM_ERROR_FILE);
   }
   /* A folder the caller may not write into (the superuser writes into any). */
   if (geteuid() != 0)
   {
      CHECK(mkdir(inScratch("closed"), 0500) == 0);
      inScratch("closed/sub");
      snprintf(Expected, sizeof Expected, "Make folder '%s' failed. Permission denied.", Path);
      checkFailure("folder refused", X(_VXMengineGenerateSchema)(Engine,
                                                                inScratch("closed/sub/x.xsd"), 0,
                                                                NULL),
                   Expected, 0, VXM_ERROR_FILE);
   }
   /* A file that cannot be written: a folder has its name. */
   CHECK(mkdir(inScratch("taken"), 0700) == 0);
   CHECK(mkdir(inScratch("taken/Message.dtd"), 0700) == 0);
   checkFailure("file not written", X(_VXMengineGenerateSchema)(Engine, inScratch("taken/x.dtd"), 1,
                                                               NULL),
                "Open file '", 1, VXM_ERROR_FILE);
   CHECK(strstr(LastDescription, "taken/Message.dtd' failed. Is a directory.") != NULL);

   /* A schema the file system refuses part way (the file size limit here, as a full disk
      refuses) leaves the file it replaces as it was: schemas appear whole or not at all. */
   CHECK(mkdir(inScratch("full"), 0700) == 0);
   writeFile(inScratch("full/Message.xsd"), "old");
   {
      pid_t Child;
      int Status = 0;
      fflush(NULL);
      Child = fork();
      if (Child == 0)
      {
         struct rlimit Limit = {64, 64};
         signal(SIGXFSZ, SIG_IGN);
         setrlimit(RLIMIT_FSIZE, &Limit);
         _exit(X(_VXMengineGenerateSchema)(Engine, inScratch("full/x.xsd"), 0, NULL) != NULL ? 0
                                                                                           : 1);
      }
      CHECK(waitpid(Child, &Status, 0) == Child && WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
   }
   CHECK_TEXT(readHead(inScratch("full/Message.xsd")), "old");
   releaseEngine(Engine);
}

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   setenv("VXMI_SCRATCH", Scratch, 1);
   testReading();
   testSaving();
   testSchemas();
   return closeHarness();
}
