// Message text through the parse driver of parser versions 0 and 1 on the fixed definition.
#pragma once

#include "FUZZdefinition.h"
#include "FUZZinputError.h"
#include "FUZZsupport.h"

#include "../src/COL/COLerror.h"

#include <string_view>

struct FUZZparser
{
   FUZZparser() : Context(&Def.Engine) {}

   // True when Text parsed; Table then holds the result and MessageIndex the definition.
   bool parse(std::string_view Text, unsigned Version, COLref<VXMtableInternal>& pTable,
              uint64_t& MessageIndex)
   {
      Def.Engine.config().setParserVersion(Version);
      pTable = COLref<VXMtableInternal>(new VXMtableInternal);
      try
      {
         VXPparseMessage(Context, COLstring(Text), MessageIndex, *pTable, VXPtestSegmentText,
                         VXPtestCheckSegment);
         return true;
      }
      catch (const COLerror& Error)
      {
         FUZZcheckInputError(Error, Text);
         return false;
      }
   }

   FUZZdefinition Def;
   VXPparseContext Context;
};

// One parser per process: the definition starts the embedded interpreter.
inline FUZZparser& FUZZtheParser()
{
   static FUZZparser* pParser = new FUZZparser;
   return *pParser;
}

inline void FUZZparseText(const uint8_t* Data, size_t Size, unsigned Version)
{
   COLref<VXMtableInternal> pTable;
   uint64_t MessageIndex = 0;
   if (FUZZtheParser().parse(std::string_view(reinterpret_cast<const char*>(Data), Size), Version,
                             pTable, MessageIndex))
      FUZZtableDump(*pTable);
}
