// Helpers of the definition-file tests: a definition that uses every part of the file format,
// and saving and loading through memory.
#pragma once

#include "../../src/ANT/ANTload.h"
#include "../../src/ANT/VXMvmdFile.h"
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLsinkString.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../COL/COLcheckedError.h"

#include <gtest/gtest.h>

#include <string>

#define ANT_EXPECT_ERROR(Statement, Text) COL_EXPECT_ERROR_TEXT(Statement, Text)

inline std::string ANTsaveText(VXMengineInternal& Engine)
{
   COLstring Text;
   {
      COLsinkString Sink(Text);
      ANTsaveEngine(Sink, Engine);
   }
   return std::string(Text.c_str(), Text.size());
}

inline void ANTloadText(VXMengineInternal& Engine, const std::string& Text)
{
   VXMvmdFileLoadFromMemory(Engine, Text.data(), static_cast<uint32_t>(Text.size()));
}

// Two configurations with settings, separators, databases, match order, date-time grammars,
// nested composites, segments with every rule kind and identifiers, messages with flags,
// equations, grammars with groups and repeats, tables with columns, two map sets and bound
// table grammars.
void ANTbuildRichDefinition(VXMengineInternal& Engine);
