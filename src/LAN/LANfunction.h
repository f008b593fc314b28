// LANfunction: one user script held as source text together with its compiled code object,
// bound to a LANengine. The source is compiled when it is first asked about (valid, compiled,
// code, error text), so that a definition's scripts start no interpreter until they are used.
// A source the compiler refuses is kept as error text; a failed start of the engine's
// interpreter, like a compile that failed for want of memory, is thrown by that question, and
// the next one tries again.
#pragma once

#include "../COL/COLstring.h"
#include "LANpythonTypes.h"

#include <cstdint>

class LANengine;
class LANfunctionPrivate;

class LANfunction
{
public:
   LANfunction();
   explicit LANfunction(LANengine* pEngine);
   // The copy compiles the same source again in the same engine.
   LANfunction(const LANfunction& Other);
   LANfunction& operator=(const LANfunction& Other);
   ~LANfunction();

   // Sets the source (blank text empties the function); compiled on first use.
   void setCode(const COLstring& Text);
   const COLstring& code() const;
   // Rebinds (compiled on first use); null unbinds.
   void setEngine(LANengine* pEngine);
   LANengine* engine() const;
   // Compiles with the bound engine; without one, a failed precondition. A failure that is not
   // the source's (no memory) is thrown.
   void compile();

   // An empty function is valid; one whose source did not compile is not.
   bool isValid() const;
   bool isCompiled() const;
   bool isValidAndCompiled() const;
   PyObject* compiledCode() const;
   const COLstring& errorText() const;
   // Drops the engine pointer without giving the code back (the engine is going away).
   void forgetEngine(LANengine* pEngine);

   // A count of the changes of every function of the process (source, engine, compiled
   // state), for those who keep what they found out about functions.
   static uint64_t changeCount();

private:
   LANfunctionPrivate* pMember;
};
