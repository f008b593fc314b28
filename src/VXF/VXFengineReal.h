// VXFengineReal: one engine behind an engine handle, shared by every thread or serving one
// thread: the loaded definition model joined to the parse state that the message operations
// work with, reference counted. The state is destroyed before the model it refers to.
#pragma once

#include "../COL/COLrefCounted.h"
#include "../VXJ/VXJparseState.h"
#include "../VXP/VXPparseContext.h"
#include "../VXM/VXMengineInternal.h"

class VXFengineReal : public COLrefCounted
{
public:
   // Brings up the definition model: its Python sub-interpreter and one configuration
   // named "default".
   VXFengineReal() : m_State(m_Engine) {}
   ~VXFengineReal() override = default;
   VXFengineReal(const VXFengineReal&) = delete;
   VXFengineReal& operator=(const VXFengineReal&) = delete;

   VXMengineInternal& engineInternal() { return m_Engine; }
   VXJparseState& parseState() { return m_State; }
   VXPparseContext& parseContext() { return m_State.parseContext(); }

private:
   VXMengineInternal m_Engine;
   VXJparseState m_State;
};
