// Inside each config element, first: the date-time grammars ("date_time", with their mask
// items) and the composite grammars ("composite", with their sub-fields). Sub-fields refer to
// date-time grammars and to other composites by name; composite references are resolved after
// the last composite, so a composite may refer to a later one or to itself. A date-time
// sub-field without a grammar is written, and read, without its reference.
// A load fails on a second composite of a name in a configuration ("Two composites are named
// `X' in configuration `C'.") and on a composite_ref that names none ("illegal reference to
// nonexistent composite `X' (composite_ref on line L of field N `F' of composite `Y',
// configuration `C')."; fields count from 1), on a data type or mask item it does not know and
// on a datetime_ref that names no grammar, each naming the text and its line.
#pragma once

#include "../COL/COLstring.h"
#include "../VXM/VXMdataType.h"

#include <cstdint>

class ARFelement;
class ARFreader;
class ARFwriter;
class VXMcompositeGrammar;
class VXMdateTimeGrammar;
class VXMengineInternal;

void ANTwriteDateTimes(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config);
void ANTreadDateTimes(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config);
void ANTwriteComposites(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config);
void ANTreadComposites(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config);

// "YYYY", "MM", "DD", "HH", "mm", "SS", ".SSSS", "+/-ZZZZ"; another value fails with
// "Unknown date time mask item.".
const char* ANTdateTimeMaskItemName(uint32_t Item);
// The same name, or null for a value the file cannot hold.
const char* ANTfindDateTimeMaskItemName(uint32_t Item);
// The names above and "YY" (the year); another text fails with
// "Unknown date time mask item type `Text'" and where it stands (the property Element on line
// Line, when Element is given).
uint32_t ANTdateTimeMaskItemFromName(const COLstring& Text, const char* Element = nullptr,
                                     unsigned Line = 0);
// "String", "Integer", "Double", "Composite", "DateTime"; another type fails with
// "Unknown data type.".
const char* ANTdataTypeName(VXMdataType Type);
// The same name, or null for a type the file cannot hold.
const char* ANTfindDataTypeName(VXMdataType Type);
// The type of one of the five names in Type; false for another text.
bool ANTfindDataType(const COLstring& Text, VXMdataType& Type);
// Fails the load for a data type name that names no type: its text, the property Element, its
// line and the Owner of the property.
[[noreturn]] void ANTrefuseDataType(const COLstring& Text, const char* Element, unsigned Line,
                                    const COLstring& Owner);
// The type of one of the five names; another text fails the load as above, with the owner
// that OwnerText() builds, called only then.
template <class OwnerText>
VXMdataType ANTdataTypeFromName(const COLstring& Text, const char* Element, unsigned Line,
                                const OwnerText& Owner)
{
   VXMdataType Type;
   if (!ANTfindDataType(Text, Type))
      ANTrefuseDataType(Text, Element, Line, Owner());
   return Type;
}

// The first grammar of the current configuration with exactly that name; none fails with
// "illegal reference to nonexistent Date/Time grammar `Name'" and where it stands, as above.
VXMdateTimeGrammar* ANTfindDateTimeGrammar(VXMengineInternal& Engine, const COLstring& Name,
                                           const char* Element = nullptr, unsigned Line = 0);
// The first composite of the current configuration with exactly that name, or null.
VXMcompositeGrammar* ANTfindComposite(VXMengineInternal& Engine, const COLstring& Name);

// A composite sub-field whose composite type is resolved after the last composite.
struct ANTcompositeFieldType
{
   unsigned CompositeIndex;
   unsigned FieldIndex;
   COLstring CompositeName;
   unsigned Line; // of the composite_ref, or of the field when it has none
};
