// Helpers of the definition-file tests: a definition that uses every part of the file format,
// and saving and loading through memory.
#pragma once

#include "../../src/ANT/ANTload.h"
#include "../../src/ANT/VXMvmdFile.h"
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLsinkString.h"
#include "../../src/LAN/LANstringConversion.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/XML/XMLtextMode.h"
#include "../COL/COLcheckedError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class VXARengineInternal;

#define ANT_EXPECT_ERROR(Statement, Text) COL_EXPECT_ERROR_TEXT(Statement, Text)

// The process-wide text mode for a scope, both switches as _VXMoptimizeForUtf8 sets them; the
// default 8-bit text again at its end.
class ANTtextModeScope
{
public:
   explicit ANTtextModeScope(bool Utf8) { set(Utf8); }
   ~ANTtextModeScope() { set(false); }
   ANTtextModeScope(const ANTtextModeScope&) = delete;
   ANTtextModeScope& operator=(const ANTtextModeScope&) = delete;

private:
   static void set(bool Utf8)
   {
      XMLsetUtf8Text(Utf8);
      LANoptimizeForUtf8(Utf8 ? 1 : 0);
   }
};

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

// One table Result (Id Integer, Code String, Taken DateTime); a date-time grammar Date
// (YYYY MM DD); the composites TS, whose one sub-field is typed by Date, and ST; a segment MSH
// whose one field MSH.1 is typed by ST; and one message per name, each with a table grammar
// group G around a node of Result.
void ANTbuildSmallDefinition(VXMengineInternal& Engine, const std::vector<const char*>& Names);

// The definition as an ARC image, laid out by the archive writer after Edit, when given, has
// changed the archive model (where names are taken as they come and nothing is checked).
std::string ANTarcImage(const VXMengineInternal& Engine,
                        const std::function<void(VXARengineInternal&)>& Edit = {});

// The same image cut where the archive writer starts group Group of the root record: a file of
// the older versions that ended before that group (group 23 holds the map-set names).
std::string ANTarcImageBeforeGroup(const VXMengineInternal& Engine, unsigned Group);

// The small definition with the message M, its table named Visit, and a second configuration
// `beta' in which Visit has two map sets.
void ANTbuildTwoMapSetDefinition(VXMengineInternal& Engine);

// That definition as an ARC file written before map-set names were stored
// (ANTarcImageBeforeGroup(..., 23)).
std::string ANToldArcWithDefaultMapSetNames();
