// VXFengineReal: one engine behind an engine handle, shared by every thread or serving one
// thread: the loaded definition model joined to the parse state that the message operations
// work with, reference counted. The state is destroyed before the model it refers to.
#pragma once

#include "../COL/COLrefCounted.h"
#include "../VXJ/VXJparseState.h"
#include "../VXP/VXPparseContext.h"
#include "../VXM/VXMengineInternal.h"

#include <memory>

class VXFengineReal : public COLrefCounted
{
public:
   // Brings up the definition model: its Python sub-interpreter and one configuration
   // named "default".
   VXFengineReal() : m_State(new VXJparseState(m_Engine)) {}
   ~VXFengineReal() override { m_State.reset(); }
   VXFengineReal(const VXFengineReal&) = delete;
   VXFengineReal& operator=(const VXFengineReal&) = delete;

   VXMengineInternal& engineInternal() { return m_Engine; }
   VXJparseState& parseState() { return *m_State; }
   VXPparseContext& parseContext() { return m_State->parseContext(); }

   // Gives back all but the definition model, for an engine that serves no more calls while
   // result tables still read its definition: the parse state (the working message text, the
   // script environment and its database connections) and the interpreter (whose last output
   // reaches the log now). Only engineInternal() may be used afterwards.
   void keepDefinitionOnly()
   {
      m_State.reset();
      m_Engine.endPythonEngine();
   }

private:
   VXMengineInternal m_Engine;
   std::unique_ptr<VXJparseState> m_State;
};
