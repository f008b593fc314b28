/*
 * Maps the names of XML encodings to converters through one table. Normalizing a name and creating
 * a converter use the same lookup, so a name that can be normalized can also be created. The names
 * reached by index are a separate, shorter list with its own count.
 */
#include "VXXconverterNames.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLstring.h"
#include "../VXMX/VXMxmlHl7ConverterOracle.h"
#include "../VXMX/VXMxmlHl7ConverterStandard.h"
#include "../VXMX/VXMxmlHl7ConverterStandard24.h"
#include "../VXMX/VXMxmlTableConverter.h"
#include "../VXMX/VXMxmlX12Converter.h"

namespace
{
// An alias is a row of its own, with the canonical name and the Create function of the row it
// stands for.
struct VXXconverterEntry
{
   const char* Accepted;
   const char* Canonical;
   VXMxmlHl7Converter* (*Create)();
};

// Gives every converter class a function of the same signature, so that the table can hold its
// address.
template <class T> VXMxmlHl7Converter* VXXmake()
{
   return new T;
}

// In the order the names are tested; the comparison is exact, so the order changes no result.
const VXXconverterEntry ConverterNames[] = {
    {"STANDARD", "STANDARD", VXXmake<VXMxmlHl7ConverterStandard>},
    {"EXPANDED", "EXPANDED", VXXmake<VXMxmlHl7ConverterOracle>},
    {"Full Tree Validation", "Full Tree Validation", VXXmake<VXMxmlX12Converter>},
    {"X12", "Full Tree Validation", VXXmake<VXMxmlX12Converter>},
    {"TABLE - Short Tags", "TABLE - Short Tags", VXXmake<VXMxmlTableConverter>},
    {"TABLE - Long Tags", "TABLE - Long Tags", VXXmake<VXMxmlTableConverterLong>},
    {"EXPANDED 2.4", "EXPANDED 2.4", VXXmake<VXMxmlHl7ConverterStandard24>},
    {"STANDARD 2.4", "EXPANDED 2.4", VXXmake<VXMxmlHl7ConverterStandard24>},
    {"STANDARD VER 2", "STANDARD VER 2", VXXmake<VXMxmlHl7ConverterStandard2>},
};

// The position is the index callers pass, so here the order does matter.
const char* const IndexedNames[] = {
    "STANDARD",           "EXPANDED",          "Full Tree Validation",
    "TABLE - Short Tags", "TABLE - Long Tags", "STANDARD VER 2"};

const VXXconverterEntry* VXXfindConverter(const COLstring& Text)
{
   for (const VXXconverterEntry& Entry : ConverterNames)
      if (Text == Entry.Accepted)
         return &Entry;
   return nullptr;
}
} // namespace

const char* VXXnormalizeConverterName(const char* Name)
{
   if (Name == nullptr)
      return nullptr;
   const VXXconverterEntry* pEntry = VXXfindConverter(COLstring(Name));
   return pEntry != nullptr ? pEntry->Canonical : nullptr;
}

unsigned VXXcountOfConverter()
{
   // Must equal the length of IndexedNames, because the check in VXXconverterName relies on it:
   // with 7, index 6 would pass and read beyond the array.
   return 6;
}

const char* VXXconverterName(unsigned ConverterIndex)
{
   COL_PRE(ConverterIndex < VXXcountOfConverter());
   return IndexedNames[ConverterIndex];
}

VXMxmlHl7Converter* VXXcreateConverter(const COLstring& Name)
{
   // Aliases need no normalizing first: "X12" finds its own row and creates the same class as
   // "Full Tree Validation".
   const VXXconverterEntry* pEntry = VXXfindConverter(Name);
   return pEntry != nullptr ? pEntry->Create() : nullptr;
}

VXMxmlHl7Converter* VXXconverterByName(const COLstring& Name)
{
   VXMxmlHl7Converter* pConverter = VXXcreateConverter(Name);
   if (pConverter == nullptr)
   {
      COLstring Text("Unknown XML converter ");
      Text += Name;
      Text += " requested.";
      throw COLerror(Text, 0x80000100);
   }
   return pConverter;
}
