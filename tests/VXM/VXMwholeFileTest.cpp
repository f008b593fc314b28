// Files written whole or not at all: a write that fails part way leaves the old file as it was
// and no temporary file, and temporary files that killed writers left are removed by the next
// write of the same file.
#include "../../src/VXM/VXMwholeFile.h"

#include "../../src/COL/COLerror.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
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
