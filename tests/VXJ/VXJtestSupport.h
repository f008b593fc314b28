// Helpers of the engine tests: a temporary folder, whole files read and written, and xmllint
// run on files.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// A folder under /tmp, removed with everything in it when the object goes.
class VXJtempFolder
{
public:
   VXJtempFolder()
   {
      char Name[] = "/tmp/vxjxmlXXXXXX";
      if (::mkdtemp(Name) != nullptr)
         Path = Name;
   }
   ~VXJtempFolder()
   {
      if (Path.empty())
         return;
      if (DIR* pDir = ::opendir(Path.c_str()))
      {
         while (dirent* pEntry = ::readdir(pDir))
         {
            const std::string Name = pEntry->d_name;
            if (Name != "." && Name != "..")
               std::remove((Path + "/" + Name).c_str());
         }
         ::closedir(pDir);
      }
      ::rmdir(Path.c_str());
   }
   VXJtempFolder(const VXJtempFolder&) = delete;
   VXJtempFolder& operator=(const VXJtempFolder&) = delete;

   const std::string& path() const { return Path; }

private:
   std::string Path;
};

inline std::string VXJreadFile(const std::string& Path)
{
   std::ifstream In(Path, std::ios::binary);
   std::stringstream Text;
   Text << In.rdbuf();
   return Text.str();
}

inline void VXJwriteFile(const std::string& Path, const std::string& Text)
{
   std::ofstream(Path, std::ios::binary) << Text;
}

inline bool VXJhaveXmllint()
{
   return ::access("/usr/bin/xmllint", X_OK) == 0;
}

// Runs xmllint with Arguments; Report receives what it printed. True when it exits with 0.
inline bool VXJxmllint(const std::vector<std::string>& Arguments, std::string& Report)
{
   char Name[] = "/tmp/vxjlintXXXXXX";
   const int Handle = ::mkstemp(Name);
   if (Handle < 0)
      return false;
   ::close(Handle);
   std::string Command = "xmllint";
   for (const std::string& Argument : Arguments)
      Command += " '" + Argument + "'";
   Command += " > '" + std::string(Name) + "' 2>&1";
   const int Status = std::system(Command.c_str());
   Report = VXJreadFile(Name);
   std::remove(Name);
   return Status == 0;
}
