// The count of header fields a configuration's parse skips is bounded by its header segment
// grammar: the grammar's fields and its name, or 3 (name, field separator, encoding characters)
// without one. The setter of the count and the edits that change the header grammar (the header
// segment's name, a field removed from it, the grammar renamed or removed) keep the count within
// the bound, as a definition file must.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>
#include <functional>

class VXMengineConfig;
class VXMsegmentGrammar;

// An edit about to be made to one segment grammar of a configuration.
struct VXMsegmentEdit
{
   const VXMsegmentGrammar* pSegment = nullptr; // null: no segment changes
   const COLstring* pNewName = nullptr;         // its new name, or null
   bool FieldRemoved = false;
   bool Removed = false;
};

struct VXMheaderFieldsToSkipLimit
{
   uint32_t Limit = 3;
   // Why: "the header segment `MSH' has 19 fields", or that there is no header grammar.
   COLstring Reason;
};

// The bound for the header segment named HeaderName in Owner, once Edit is made.
VXMheaderFieldsToSkipLimit VXMheaderFieldsToSkipLimitOf(const VXMengineConfig& Owner,
                                                        const COLstring& HeaderName,
                                                        const VXMsegmentEdit& Edit = {});

// Throws "<What> is refused: the count of header fields to skip of configuration `C', N, would
// be past L: <reason>." (code 0x80000100) when the edit would leave the count past its bound.
// What() is called only to refuse.
void VXMrefuseHeaderFieldsToSkipPast(const VXMengineConfig& Owner, const COLstring& HeaderName,
                                     const VXMsegmentEdit& Edit,
                                     const std::function<COLstring()>& What);
