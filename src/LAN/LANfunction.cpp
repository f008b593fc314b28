#include "LANfunction.h"

#include "../COL/COLerror.h"
#include "LANengine.h"
#include "LANfunctionPrivate.h"
#include "LANsourceRefused.h"
#include "LANutil.h"

#include <atomic>

namespace
{
std::atomic<uint64_t> Changes(0);

void changed()
{
   Changes.fetch_add(1, std::memory_order_acq_rel);
}

// Compiles the source again with the bound engine. A source the compiler refuses stays refused,
// its error in the error text; any other failure (no memory) is thrown and leaves the source
// waiting, so that the next use tries again.
void LANrecompile(LANfunctionPrivate& Function)
{
   changed();
   Function.pEngine->releaseFunction(&Function);
   Function.CompilePending = false;
   if (LANisBlank(Function.Source))
   {
      Function.State = 0;
      return;
   }
   Function.State = 3;
   try
   {
      Function.pCode = Function.pEngine->compile(Function.Source.c_str());
   }
   catch (const LANsourceRefused& Error)
   {
      Function.ErrorText = Error.description();
      return;
   }
   catch (...)
   {
      Function.CompilePending = true;
      throw;
   }
   if (!Function.pCode)
      return;
   try
   {
      Function.pEngine->noteCompiled(&Function);
   }
   catch (...)
   {
      // Not listed, the code object could outlive the interpreter: it goes now, and the next
      // use compiles again.
      Function.pEngine->releaseFunction(&Function);
      Function.CompilePending = true;
      throw;
   }
   Function.State = 1;
}

// Compiles a source that waits for it; a failed start of the interpreter, like a compile that
// failed for want of memory, throws and leaves it waiting, so that the next use tries again.
void LANcompileIfPending(LANfunctionPrivate& Function)
{
   if (!Function.CompilePending || !Function.pEngine)
      return;
   LANengineLock Lock(*Function.pEngine);
   LANrecompile(Function);
}

} // namespace

LANfunction::LANfunction() : pMember(new LANfunctionPrivate) {}

LANfunction::LANfunction(LANengine* pEngine) : pMember(new LANfunctionPrivate)
{
   setEngine(pEngine);
   COL_POST(pMember->stateConsistent());
}

LANfunction::LANfunction(const LANfunction& Other) : pMember(new LANfunctionPrivate)
{
   setCode(Other.pMember->Source);
   setEngine(Other.pMember->pEngine);
}

LANfunction& LANfunction::operator=(const LANfunction& Other)
{
   if (this != &Other)
   {
      setCode(Other.pMember->Source);
      setEngine(Other.pMember->pEngine);
   }
   return *this;
}

LANfunction::~LANfunction()
{
   changed();
   if (pMember->pEngine && pMember->pCode)
   {
      try
      {
         pMember->pEngine->releaseFunction(pMember);
      }
      catch (const COLerror&)
      {
      }
   }
   delete pMember;
}

void LANfunction::setCode(const COLstring& Text)
{
   changed();
   if (pMember->pEngine)
      pMember->pEngine->releaseFunction(pMember);
   pMember->CompilePending = false;
   if (LANisBlank(Text))
   {
      pMember->Source.clear();
      pMember->State = 0;
   }
   else
   {
      pMember->Source = Text;
      LANnormalizeLineEnds(pMember->Source);
      pMember->State = 3;
      // Compiled on first use once bound.
      pMember->CompilePending = true;
   }
   COL_POST(pMember->stateConsistent());
}

const COLstring& LANfunction::code() const
{
   return pMember->Source;
}

void LANfunction::setEngine(LANengine* pEngine)
{
   if (pEngine == pMember->pEngine)
   {
      COL_POST(pMember->stateConsistent());
      return;
   }
   changed();
   if (pMember->pEngine)
   {
      pMember->pEngine->releaseFunction(pMember);
      // Without an engine a source has no code object: it waits to be compiled again.
      if (pMember->State == 1)
         pMember->State = 3;
   }
   pMember->pEngine = pEngine;
   // Compiled on first use with the new engine.
   pMember->CompilePending = pMember->State != 0;
   COL_POST(pMember->stateConsistent());
}

LANengine* LANfunction::engine() const
{
   return pMember->pEngine;
}

void LANfunction::compile()
{
   COL_PRE(pMember->pEngine != NULL);
   if (pMember->State == 0)
      return;
   LANrecompile(*pMember);
   COL_POST(pMember->stateConsistent());
}

bool LANfunction::isValid() const
{
   LANcompileIfPending(*pMember);
   return pMember->State != 3;
}

bool LANfunction::isCompiled() const
{
   LANcompileIfPending(*pMember);
   return pMember->State == 1;
}

bool LANfunction::isValidAndCompiled() const
{
   LANcompileIfPending(*pMember);
   return pMember->State == 1 && pMember->pCode;
}

PyObject* LANfunction::compiledCode() const
{
   LANcompileIfPending(*pMember);
   return pMember->pCode;
}

const COLstring& LANfunction::errorText() const
{
   LANcompileIfPending(*pMember);
   return pMember->ErrorText;
}

void LANfunction::forgetEngine(LANengine* pEngine)
{
   COL_PRE(pMember->pEngine == pEngine);
   changed();
   pEngine->forgetFunction(pMember);
   pMember->pEngine = nullptr;
}

uint64_t LANfunction::changeCount()
{
   return Changes.load(std::memory_order_acquire);
}
