// COLerror: the exception of the whole system, thrown and caught by value. It carries a
// description, a code, and the source file name and line of the place that raised it.
//
// Contract checks and fatal assertions (COL_PRE, COL_POST, COL_ASSERT and their forms) are
// defined in COLcheck.h, included here; see the description at the top of that file.
//
// Codes: 0x80000100 failed precondition and general errors, 0x80000101 failed postcondition,
// 0x80000500 misuse and lookup errors; the other subsystems add their own.
#pragma once

#include "COLcheck.h"
#include "COLrefCounted.h"
#include "COLstring.h"

#include <cstdint>

class COLostream;

class COLerror : public COLrefCounted
{
public:
   COLerror(const COLstring& Description, int32_t Line, const char* File, uint32_t Code);
   COLerror(const COLstring& Description, uint32_t Code);
   COLerror(const COLerror& Other, uint32_t Code);
   COLerror(const COLerror& Other);
   ~COLerror() override;

   virtual COLerror& operator=(const COLerror& Other);
   // Equal codes and descriptions; file and line are not compared.
   virtual bool isEqual(const COLerror& Other) const;

   const COLstring& description() const { return m_Description; }
   uint32_t code() const { return m_Code; }
   const COLstring& file() const { return m_File; }
   int32_t line() const { return m_Line; }
   void setDescription(const COLstring& Description) { m_Description = Description; }
   void setCode(uint32_t Code) { m_Code = Code; }

private:
   COLstring m_Description;
   uint32_t m_Code;
   COLstring m_File;
   int32_t m_Line;
};

// "Error Code: 0x<hex>", "Description: <text>", and when a file is known "Line: <n>" and
// "File: <name>", each ended by the stream's line end.
COLostream& operator<<(COLostream& Stream, const COLerror& Error);

// The hook called with the stream that holds the text of a failed check, before the error is
// thrown. The default does nothing.
using COLpreconditionFailureHookFunction = void (*)(COLostream& Stream);
void COLdefaultPreconditionFailureHook(COLostream& Stream);

bool COLabortOnPreconditionFailure();
void COLsetAbortOnPreconditionFailure(bool Flag);
COLpreconditionFailureHookFunction COLpreconditionFailureHook();
void COLsetPreconditionFailureHook(COLpreconditionFailureHookFunction Hook);

// Ends the process with the C library's abort.
[[noreturn]] void COLabort();
// Writes "Fatal Error. Abort with message: ", the message and the stack trace to COLcout,
// flushes, and aborts.
[[noreturn]] void COLfatalError(const COLstring& Message);
// The stack trace of the calling thread as text.
COLstring COLbacktrace();

// The file name a check records: "COLstring" for ".../COL/COLstring.cpp", "../COL/COLauto" for
// ".../COL/COLauto.h"; a name without extension is kept as given.
COLstring COLsourceFileName(const char* File);
