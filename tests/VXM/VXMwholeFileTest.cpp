// Files written whole or not at all: a write that fails part way leaves the old file as it was
// and no temporary file, and temporary files that killed writers left are removed by the next
// write of the same file. A write keeps the owner, group and mode of the file it replaces where
// the process may set them.
#include "../../src/VXM/VXMwholeFile.h"

#include "../../src/COL/COLerror.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{
struct ScratchFolder
{
   ScratchFolder()
   {
      std::string Pattern = (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
      Pattern += "/vxmwhole-XXXXXX";
      Path = mkdtemp(Pattern.data()) ? Pattern : "";
   }
   ~ScratchFolder() { std::system(("rm -rf '" + Path + "'").c_str()); }
   std::string Path;
};

std::string textOf(const std::string& Path)
{
   std::ifstream File(Path, std::ios::binary);
   std::stringstream Text;
   Text << File.rdbuf();
   return Text.str();
}

void writeText(const std::string& Path, const std::string& Text)
{
   std::ofstream(Path, std::ios::binary) << Text;
}

std::set<std::string> namesIn(const std::string& Folder)
{
   std::set<std::string> Names;
   DIR* Listing = opendir(Folder.c_str());
   while (const dirent* Entry = Listing ? readdir(Listing) : nullptr)
      if (Entry->d_name[0] != '.')
         Names.insert(Entry->d_name);
   if (Listing)
      closedir(Listing);
   return Names;
}

// The id of a process that has ended.
pid_t endedProcess()
{
   const pid_t Child = fork();
   if (Child == 0)
      _exit(0);
   waitpid(Child, nullptr, 0);
   return Child;
}
} // namespace

TEST(VXMwholeFile, TheNextWriteRemovesTemporariesOfEndedWriters)
{
   ScratchFolder Folder;
   const std::string Target = Folder.Path + "/def.vmd";
   const std::string Ended = "def.vmd." + std::to_string(endedProcess()) + ".7.tmp";
   // A running writer's file (the parent of this test runs), another file's and a name that only
   // looks alike stay.
   const std::string Running = "def.vmd." + std::to_string(getppid()) + ".2.tmp";
   const std::string Other = "other.vmd." + std::to_string(endedProcess()) + ".1.tmp";
   const std::string Alike = "def.vmd.x.1.tmp";
   for (const std::string& Name : {Ended, Running, Other, Alike})
      writeText(Folder.Path + "/" + Name, "left");
   VXMwriteWholeFile(Target.c_str(), "new text", false, "the new definition");
   EXPECT_EQ(textOf(Target), "new text");
   EXPECT_EQ(namesIn(Folder.Path), (std::set<std::string>{"def.vmd", Running, Other, Alike}));
}

// A write that the file system refuses part way (here the file size limit, as a full disk
// refuses) fails and leaves the old file whole, and nothing beside it.
TEST(VXMwholeFile, AFailedWriteLeavesTheOldFile)
{
   ScratchFolder Folder;
   const std::string Target = Folder.Path + "/schema.xsd";
   writeText(Target, "old schema");
   const pid_t Child = fork();
   if (Child == 0)
   {
      signal(SIGXFSZ, SIG_IGN);
      rlimit Limit{4096, 4096};
      setrlimit(RLIMIT_FSIZE, &Limit);
      try
      {
         VXMwriteWholeFile(Target.c_str(), COLstring(std::string(65536, 'x')), false,
                           "the schema");
         _exit(1);
      }
      catch (const COLerror& Error)
      {
         _exit(std::string(Error.description().c_str()).find("File too large") !=
                       std::string::npos
                   ? 0
                   : 2);
      }
   }
   int Status = 0;
   waitpid(Child, &Status, 0);
   EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
   EXPECT_EQ(textOf(Target), "old schema");
   EXPECT_EQ(namesIn(Folder.Path), std::set<std::string>{"schema.xsd"});
}

// Saved under umask 077, the new file keeps the owner, group and permission bits of the one it
// replaces where the saving process may set them: root keeps them all (a file holding a
// password keeps only its owner's bits); a user who may not give the file away keeps its group
// when that is one of the user's groups, and otherwise saves as before, owning the new file.
// Needs root to make files of other users (skipped otherwise); each save in a child process.
TEST(VXMwholeFile, ASaveKeepsOwnerGroupAndModeWhereItMay)
{
   if (geteuid() != 0)
      GTEST_SKIP() << "needs root to make files owned by other users";
   const uid_t Nobody = 65534;
   const struct
   {
      const char* Name;
      mode_t Mode;
      bool OwnerOnly;
      uid_t Saver;
      gid_t SaverGroup;
      uid_t Owner;
      gid_t Group;
      mode_t SavedMode;
   } Cases[] = {
      {"root saves another user's file", 0640, false, 0, 0, 1234, 5678, 0640},
      {"root saves another user's file that holds a password", 0640, true, 0, 0, 1234, 5678, 0600},
      {"a member of the file's group saves it", 0660, false, Nobody, 5678, Nobody, 5678, 0660},
      {"a user who may give the file nothing saves it", 0666, false, Nobody, Nobody, Nobody, Nobody,
       0666},
   };
   for (const auto& Case : Cases)
   {
      ScratchFolder Folder;
      // A user other than root writes the new file beside the old one.
      chmod(Folder.Path.c_str(), 0777);
      const std::string Target = Folder.Path + "/def.vmd";
      writeText(Target, "old text");
      ASSERT_EQ(chown(Target.c_str(), 1234, 5678), 0);
      ASSERT_EQ(chmod(Target.c_str(), Case.Mode), 0);
      const pid_t Child = fork();
      if (Child == 0)
      {
         umask(077);
         // The saver's own group is nobody's; SaverGroup is among its further groups.
         if (Case.Saver != 0 && (setgroups(1, &Case.SaverGroup) != 0 || setgid(Nobody) != 0 ||
                                 setuid(Case.Saver) != 0))
            _exit(2);
         try
         {
            VXMwriteWholeFile(Target.c_str(), "new text", Case.OwnerOnly, "the new definition");
            _exit(0);
         }
         catch (const COLerror& Error)
         {
            std::fprintf(stderr, "%s\n", Error.description().c_str());
            _exit(1);
         }
      }
      int Status = 0;
      waitpid(Child, &Status, 0);
      EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Case.Name;
      struct stat Saved = {};
      ASSERT_EQ(stat(Target.c_str(), &Saved), 0) << Case.Name;
      EXPECT_EQ(textOf(Target), "new text") << Case.Name;
      EXPECT_EQ(Saved.st_uid, Case.Owner) << Case.Name;
      EXPECT_EQ(Saved.st_gid, Case.Group) << Case.Name;
      EXPECT_EQ(Saved.st_mode & 07777, Case.SavedMode) << Case.Name;
      EXPECT_EQ(namesIn(Folder.Path), std::set<std::string>{"def.vmd"}) << Case.Name;
   }
}
