#include "PIPutils.h"

#include "../COL/COLenvironment.h"
#include "../COL/COLerror.h"
#include "../COL/COLhashmap.h"
#include "../COL/COLstrerror.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern char** environ;

namespace
{
// For each name, the text last handed to putenv: the environment points into it, so it is
// freed only after putenv has replaced it.
typedef COLhashmap<COLstring, char*, COLhash<COLstring>> PutenvTable;

struct PutenvTableOwner
{
   PutenvTable Table;
   // At unload the texts are freed. A variable that still points into one of them is first
   // handed to setenv, which keeps a copy of its own, so the host's environment stays valid
   // after the library is gone.
   ~PutenvTableOwner()
   {
      for (auto Place = Table.first(); Place != nullptr; Place = Table.next(Place))
      {
         const COLstring& Name = Table.key(Place);
         char* Text = Table.value(Place);
         const char* Current = ::getenv(Name.c_str());
         if (Current == Text + Name.size() + 1)
            ::setenv(Name.c_str(), Current, 1);
         std::free(Text);
      }
   }
};

PutenvTable& putenvTable()
{
   static PutenvTableOwner Owner;
   return Owner.Table;
}

[[noreturn]] void raiseSystem(const COLstring& Text, int ErrorNumber, int Line)
{
   COLstring Description(Text);
   Description += " ";
   Description += COLstrerror(ErrorNumber);
   Description += ".";
   throw COLerror(Description, Line, "PIPutils", static_cast<unsigned>(ErrorNumber));
}
} // namespace

PIPsetenvFunctionType PIPsetenvFunction = PIPsetenv;

bool PIPgetenv(const char* Name, COLstring& Value)
{
   COLenvironmentReadScope Scope;
   const char* pValue = ::getenv(Name);
   if (pValue == nullptr)
   {
      Value.clear();
      return false;
   }
   Value = pValue;
   return true;
}

COLstring PIPgetenv(const char* Name)
{
   COLstring Value;
   PIPgetenv(Name, Value);
   return Value;
}

void PIPsetenv(const COLstring& Name, const COLstring& Value)
{
   COLenvironmentWriteScope Scope;
   PutenvTable& Table = putenvTable();
   const char* pCurrent = ::getenv(Name.c_str());
   if (pCurrent != nullptr && std::strcmp(pCurrent, Value.c_str()) == 0)
      return;
   COLstring Text = Name + "=" + Value;
   char* pCopy = ::strdup(Text.c_str());
   if (pCopy == nullptr || ::putenv(pCopy) != 0)
   {
      int ErrorNumber = errno;
      std::free(pCopy);
      raiseSystem("Call to putenv failed.", ErrorNumber, __LINE__);
   }
   auto Place = Table.find(Name);
   if (Place != nullptr)
   {
      std::free(Table.value(Place));
      Table.value(Place) = pCopy;
   }
   else
   {
      Table.insert(Name, pCopy);
   }
   // The zone is read from TZ while the lock is held alone; the local-time calls only read it.
   if (Name == "TZ")
      COLreadZoneLocked();
}

void PIPputenv(const char* NameEqualsValue)
{
   COLstring Text(NameEqualsValue);
   COLstring Name, Value;
   if (Text.find("=") < 0)
   {
      throw COLerror("PIPputenv expects argument to be in the format name=value, illegal value "
                     "of " +
                         Text + " given instead.",
                     __LINE__, "PIPutils", 0x80000100);
   }
   Text.split(Name, Value, "=");
   PIPsetenvFunction(Name, Value);
}

void PIPunsetenv(const COLstring& Name)
{
   COLenvironmentWriteScope Scope;
   ::unsetenv(Name.c_str());
   if (Name == "TZ")
      COLreadZoneLocked();
   const char* pValue = ::getenv(Name.c_str());
   if (pValue == nullptr || pValue[0] == '\0')
      return;
   int ErrorNumber = errno;
   raiseSystem("Variable has a nonempty value after unset: \nName = " + Name +
                   "\nValue = " + pValue + "\n",
               ErrorNumber, __LINE__);
}

int PIPsystem(const char* Command)
{
   COL_PRE(Command != NULL);
   int Result = ::system(Command);
   if (Result == -1)
   {
      throw COLerror(
          COLstring("EXCEPTION: System command: ") + Command +
              " was executed and returned with Error value: " + COLstring::fromNumber(Result),
          __LINE__, "PIPutils", 0x80000100);
   }
   return Result;
}

void PIPrunShell()
{
   COLstring Shell;
   {
      COLenvironmentReadScope Scope;
      const char* pShell = ::getenv("SHELL");
      Shell = pShell != nullptr ? pShell : "bash";
   }
   if (::system(Shell.c_str()) == -1)
   {
      int ErrorNumber = errno;
      raiseSystem("System call failed.", ErrorNumber, __LINE__);
   }
}

bool PIPprocessExists(int ProcessId)
{
   return ::kill(static_cast<pid_t>(ProcessId), 0) == 0;
}

char** PIPgetEnviron()
{
   return environ;
}
