// FILpathTranslator: maps a path to another path (for example a path as seen from another
// machine or mount).
#pragma once

#include "../COL/COLstring.h"

class FILpathTranslator
{
public:
   virtual ~FILpathTranslator() = default;
   virtual void translate(const COLstring& Path, COLstring& Translated) = 0;
};
