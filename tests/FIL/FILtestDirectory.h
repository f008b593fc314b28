// A fresh temporary directory for one test, removed with everything in it afterwards.
#pragma once

#include "../COL/COLstring.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Root holds the directory's path without a closing slash, and the helpers take names relative to
// it. Copying is deleted because two owners would both remove the same tree.
class FILtestDirectory
{
public:
   FILtestDirectory()
   {
      // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
      // not a pointer to a literal.
      char Template[] = "/tmp/filtestXXXXXX";
      const char* Made = ::mkdtemp(Template);
      Root = Made != nullptr ? Made : "";
   }
   ~FILtestDirectory()
   {
      // FTW_DEPTH visits contents before their directory, so a directory is empty when its turn
      // comes. FTW_PHYS removes symbolic links themselves instead of walking into their targets.
      if (!Root.empty())
         ::nftw(Root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
   }
   FILtestDirectory(const FILtestDirectory&) = delete;
   FILtestDirectory& operator=(const FILtestDirectory&) = delete;

   // Absolute path of a name inside the directory.
   std::string path(const std::string& Name) const { return Root + "/" + Name; }
   COLstring colPath(const std::string& Name) const { return COLstring(path(Name).c_str()); }

   void writeFile(const std::string& Name, const std::string& Contents) const
   {
      std::ofstream Out(path(Name), std::ios::binary);
      Out << Contents;
   }
   std::string readFile(const std::string& Name) const
   {
      std::ifstream In(path(Name), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
   }
   void makeDirectory(const std::string& Name) const { ::mkdir(path(Name).c_str(), 0700); }
   bool exists(const std::string& Name) const
   {
      struct stat Status;
      // lstat does not follow links, so a link whose target is gone still exists here.
      return ::lstat(path(Name).c_str(), &Status) == 0;
   }

   std::string Root;

private:
   static int removeEntry(const char* Path, const struct stat*, int, struct FTW*)
   {
      // A nonzero result stops the walk.
      return ::remove(Path);
   }
};

// Changes the working directory for one scope.
class FILworkingDirectoryScope
{
public:
   explicit FILworkingDirectoryScope(const std::string& Directory)
   {
      char Buffer[4096];
      Saved = ::getcwd(Buffer, sizeof(Buffer)) != nullptr ? Buffer : "/";
      // Going on in the wrong directory would let relative paths reach other files, so the process
      // stops.
      if (::chdir(Directory.c_str()) != 0)
         std::abort();
   }
   ~FILworkingDirectoryScope()
   {
      if (::chdir(Saved.c_str()) != 0)
         std::abort();
   }

private:
   std::string Saved;
};

// Sets or unsets an environment variable for one scope.
class FILenvironmentScope
{
public:
   FILenvironmentScope(const char* Name, const char* Value) : VariableName(Name)
   {
      // The old value is copied before the change, because setenv and unsetenv may invalidate the
      // pointer from getenv.
      const char* Old = ::getenv(Name);
      HadValue = Old != nullptr;
      if (HadValue)
         OldValue = Old;
      // A null Value unsets the variable, whereas "" sets it to empty text.
      if (Value != nullptr)
         ::setenv(Name, Value, 1);
      else
         ::unsetenv(Name);
   }
   ~FILenvironmentScope()
   {
      if (HadValue)
         ::setenv(VariableName.c_str(), OldValue.c_str(), 1);
      else
         ::unsetenv(VariableName.c_str());
   }

private:
   std::string VariableName;
   std::string OldValue;
   // Tells a variable that was unset from one that was set to empty text, so the destructor
   // restores the right state.
   bool HadValue = false;
};
