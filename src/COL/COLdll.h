// COLdll: loads a shared library by file name at run time (dlopen) and looks up its symbols by
// name (dlsym).
//
// A COLdll is empty or holds one library. The free-on-destroy flag belongs to the current
// library: only when it is set do the destructor and the next load close the library;
// otherwise the library stays loaded for the life of the process.
#pragma once

#include "COLstring.h"

class COLdll
{
public:
   COLdll();
   // The default state, then load.
   COLdll(const COLstring& FileName, bool FreeOnDestroy);
   // Closes the library when free on destroy is set, swallowing a COLerror from the close.
   virtual ~COLdll();
   COLdll(const COLdll&) = delete;
   COLdll& operator=(const COLdll&) = delete;

   // Loads the library; throws COLerror 0x80000500 for an empty name or a failed dlopen.
   void load(const COLstring& FileName, bool FreeOnDestroy);
   // 1 loaded, -2 empty file name, -3 dlopen failed (the text is kept in lastError).
   int tryLoad(const COLstring& FileName, bool FreeOnDestroy);
   // Closes the current library, if any; throws COLerror 0x80000500 when dlclose fails.
   void unload();

   // The symbol's address; throws COLerror 0x80000500 when it is not found. Without a loaded
   // library: failed precondition "DllHandle != NULL".
   void* getProcAddress(const char* SymbolName);
   bool hasProcAddress(const char* SymbolName);

   const COLstring& fileName() const { return FileName; }
   bool isLoaded() const { return DllHandle != nullptr; }
   const COLstring& lastError() const { return LastError; }

private:
   void* DllHandle;
   bool FreeOnDestroy;
   COLstring FileName;
   COLstring LastError;
};

// Throws a COLerror with code 0x80000500 whose description is Message, a line feed and
// Detail (nothing after the line feed when Detail is null).
[[noreturn]] void COLdllThrowError(const COLstring& Message, const char* Detail);
