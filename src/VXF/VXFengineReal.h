// VXFengineReal: one engine behind an engine handle, shared by every thread or serving one
// thread: the loaded definition model, reference counted.
#pragma once

#include "../COL/COLrefCounted.h"
#include "../VXM/VXMengineInternal.h"

class VXFengineReal : public COLrefCounted
{
public:
   // Brings up the definition model: its Python sub-interpreter and one configuration
   // named "default".
   VXFengineReal() = default;
   ~VXFengineReal() override = default;
   VXFengineReal(const VXFengineReal&) = delete;
   VXFengineReal& operator=(const VXFengineReal&) = delete;

   VXMengineInternal& engineInternal() { return m_Engine; }

private:
   VXMengineInternal m_Engine;
};
