// Composites and Date/Time grammars are found by name within their configuration (the
// definition file refers to them by name, and so do scripts to Date/Time grammars): a second one
// of a name would be read as the first. The edits that name one refuse a name another of the
// same kind in the configuration has.
#pragma once

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"
#include "VXMdefinitionOwners.h"
#include "VXMengineConfig.h"
#include "VXMengineInternal.h"
#include "VXMquotedName.h"

// Throws "<What> cannot be named `Name': <Kind> <i> of its configuration has that name." (code
// 0x80000100, File) when grammar i of Model's configuration, other than Model, has Name. Count
// (configuration) gives how many grammars of the kind the configuration has, At (configuration,
// i) the i-th. Nothing is checked for a grammar that no configuration owns.
template <class Grammar, class Count, class At>
void VXMrefuseNameTakenInConfig(const Grammar& Model, const COLstring& Name, const COLstring& What,
                                const char* Kind, Count&& count, At&& at, const char* File)
{
   const VXMengineInternal* pEngine = Model.rootEngine();
   const int Config = pEngine ? VXMconfigOwning(*pEngine, &Model) : -1;
   if (Config < 0)
      return;
   const VXMengineConfig& Owner = pEngine->engineConfig(unsigned(Config));
   for (unsigned i = 0; i < count(Owner); ++i)
      if (at(Owner, i) != &Model && at(Owner, i)->name() == Name)
         throw COLerror(What + " cannot be named " + VXMquotedName(Name) + ": " + Kind + " " +
                            COLstring::fromNumber(i) + " of its configuration has that name.",
                        __LINE__, File, 0x80000100);
}
