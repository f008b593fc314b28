#include "VXXconverterNames.h"

#include "../COL/COLstring.h"

namespace
{
struct VXXconverterName
{
   const char* Accepted;
   const char* Canonical;
};

// In the order the names are tested; the comparison is exact, so the order changes no result.
const VXXconverterName ConverterNames[] = {
    {"STANDARD", "STANDARD"},
    {"EXPANDED", "EXPANDED"},
    {"Full Tree Validation", "Full Tree Validation"},
    {"X12", "Full Tree Validation"},
    {"TABLE - Short Tags", "TABLE - Short Tags"},
    {"TABLE - Long Tags", "TABLE - Long Tags"},
    {"EXPANDED 2.4", "EXPANDED 2.4"},
    {"STANDARD 2.4", "EXPANDED 2.4"},
    {"STANDARD VER 2", "STANDARD VER 2"},
};
} // namespace

const char* VXXnormalizeConverterName(const char* Name)
{
   if (Name == nullptr)
      return nullptr;
   const COLstring Text(Name);
   for (const VXXconverterName& Entry : ConverterNames)
      if (Text == COLstring(Entry.Accepted))
         return Entry.Canonical;
   return nullptr;
}

unsigned VXXcountOfConverter() { return 6; }
