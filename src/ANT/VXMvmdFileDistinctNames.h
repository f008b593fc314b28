// The checks run before a definition is saved share this: the names of one kind met so far, of
// which a second one is refused with "Two <Kinds> are named `Name'.".
#pragma once

#include "../COL/COLstring.h"

#include <string>
#include <unordered_set>

class VXMvmdFileDistinctNames
{
public:
   // Kinds names the kind in the plural with its holder ("composites of configuration `A'");
   // File names the check that refuses, as its errors carry it.
   VXMvmdFileDistinctNames(const COLstring& Kinds, const char* File) : Kinds(Kinds), File(File) {}
   // Throws an error of code 0x80000100 when Name was added before.
   void add(const COLstring& Name);

private:
   COLstring Kinds;
   const char* File;
   std::unordered_set<std::string> Seen;
};
