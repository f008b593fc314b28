/*
 * Looks up, defaults and converts COLvar values. The require functions go through one lookup that
 * throws on a missing member, while the getters fall back to the caller's default. The setDefault
 * overloads wrap their argument in a COLvar and meet in a single one that does the storing.
 * Conversions to a scalar report failure by returning false, and container conversions test the
 * kind of the value before they read it.
 */
#include "COLvarUtils.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "COLsplit.h"

#include <string.h>

namespace
{
// Returns a reference into Map, so the result is good only while that member exists; the callers
// above it in the chain convert it at once.
const COLvar& requiredMember(const COLvar& Map, const COLstring& Key)
{
   const COLvar* pMember = Map.findMember(Key);
   if (!pMember)
      throw COLerror(Key + " parameter is required.", 0x80000100);
   return *pMember;
}

int digitValue(char Digit)
{
   if (Digit >= '0' && Digit <= '9')
      return Digit - '0';
   if (Digit >= 'a' && Digit <= 'f')
      return Digit - 'a' + 10;
   if (Digit >= 'A' && Digit <= 'F')
      return Digit - 'A' + 10;
   // 99 lies above both 10 and 16, so the caller's single test against Base also rejects
   // characters that are no digit at all.
   return 99;
}

// Takes an optional minus, picks the base from the prefix, then accumulates digits: "-0x1F" gives
// 1, then 1 * 16 + 15 = 31, and Out becomes -31. Out is written only on success, which toInt
// relies on.
bool textToInt(const COLstring& Text, int& Out)
{
   const char* p = Text.c_str();
   const char* End = p + Text.size();
   bool Negative = false;
   if (p < End && *p == '-')
   {
      Negative = true;
      ++p;
   }
   if (p == End)
      return false;
   unsigned Base = 10;
   if (*p == '0')
   {
      if (p + 1 == End)
      {
         Out = 0;
         return true;
      }
      if (p[1] == 'x')
      {
         Base = 16;
         p += 2;
         if (p == End)
            return false;
      }
      else
      {
         // "017" gives 1 * 8 + 7 = 15, whereas "08" is refused because 8 is not below the base.
         Base = 8;
         p += 1;
      }
   }
   uint32_t Value = 0;
   for (; p < End; ++p)
   {
      unsigned Digit = (unsigned)digitValue(*p);
      if (Digit >= Base)
         return false;
      Value = Value * Base + Digit;
   }
   // Negating as unsigned avoids signed overflow for the text "-2147483648", whose magnitude does
   // not fit an int.
   Out = Negative ? (int)(0u - Value) : (int)Value;
   return true;
}
} // namespace

namespace COLvarUtils
{
COLstring requireString(const COLvar& Map, const COLstring& Key)
{
   return requiredMember(Map, Key).asString();
}

bool requireBool(const COLvar& Map, const COLstring& Key)
{
   return requiredMember(Map, Key).asBool();
}

int requireInt(const COLvar& Map, const COLstring& Key)
{
   return requiredMember(Map, Key).asInt();
}

const COLstring& getStringRef(const COLvar& Map, const COLstring& Key, const COLstring& Default)
{
   const COLvar* pMember = Map.findMember(Key);
   // Default comes back by reference, so it must outlive the use of the result; a temporary passed
   // here is gone after the calling expression.
   return pMember ? pMember->stringRef() : Default;
}

int getInt(const COLvar& Map, const COLstring& Key, int Default)
{
   const COLvar* pMember = Map.findMember(Key);
   return pMember ? pMember->asInt() : Default;
}

void setDefault(COLvar& Map, const COLstring& Key, const COLvar& Value)
{
   if (!Map.findMember(Key))
   {
      COLvar Copy(Value); // Value may live inside Map
      Map.member(Key) = Copy;
   }
}

void setDefault(COLvar& Map, const COLstring& Key, const char* Value)
{
   // Wrapping in COLvar selects the overload that does the work; passing Value as it is would call
   // this function again.
   setDefault(Map, Key, COLvar(Value));
}

void setDefault(COLvar& Map, const COLstring& Key, const COLstring& Value)
{
   setDefault(Map, Key, COLvar(Value));
}

void setDefault(COLvar& Map, const COLstring& Key, int Value)
{
   setDefault(Map, Key, COLvar(Value));
}

void setDefault(COLvar& Map, const COLstring& Key, bool Value)
{
   setDefault(Map, Key, COLvar(Value));
}

void ensureMap(COLvar& Map, const COLstring& Key)
{
   if (!Map.findMember(Key))
      Map.member(Key).setType(COLvar::Map);
}

void ensureArray(COLvar& Map, const COLstring& Key)
{
   if (!Map.findMember(Key))
      Map.member(Key).setType(COLvar::Array);
}

bool toInt(const COLvar& Value, int& Out)
{
   switch (Value.type())
   {
   case COLvar::Int:
      Out = Value.asInt();
      return true;
   case COLvar::Double:
   {
      double Number = Value.asDouble();
      // The range test must come before the cast, which is undefined for values outside int.
      // Written as a negation, it also refuses NaN. 2.5 passes the range but casts to 2, which
      // differs, so it is refused.
      if (!(Number >= -2147483648.0 && Number <= 2147483647.0) || (double)(int)Number != Number)
         return false;
      Out = (int)Number;
      return true;
   }
   case COLvar::String:
      return textToInt(Value.stringRef(), Out);
   default:
      return false;
   }
}

bool toBool(const COLvar& Value, bool& Out)
{
   if (Value.isBool())
   {
      Out = Value.asBool();
      return true;
   }
   if (!Value.isString())
      return false;
   static const char* const TrueTexts[] = {"t", "T", "true", "True", "TRUE"};
   static const char* const FalseTexts[] = {"f", "F", "false", "False", "FALSE"};
   const char* Text = Value.stringRef().c_str();
   // A text with a zero byte inside would look shorter to strcmp, so "true" followed by a zero
   // byte and more text is turned away here.
   if ((int)strlen(Text) != Value.stringRef().size())
      return false;
   for (const char* Candidate : TrueTexts)
   {
      if (strcmp(Text, Candidate) == 0)
      {
         Out = true;
         return true;
      }
   }
   for (const char* Candidate : FalseTexts)
   {
      if (strcmp(Text, Candidate) == 0)
      {
         Out = false;
         return true;
      }
   }
   return false;
}

bool toString(const COLvar& Value, COLstring& Out)
{
   if (Value.isArray() || Value.isMap())
      return false;
   Out = Value.asString();
   return true;
}

void fromStrings(const COLvector<COLstring>& Strings, COLvar& Out)
{
   // Built aside and swapped in at the end, so Out keeps its old value if a copy throws midway.
   COLvar Result;
   Result.setType(COLvar::Array);
   for (int i = 0; i < Strings.size(); ++i)
      Result.append(COLvar(Strings[i]));
   Out.swap(Result);
}

void toStrings(const COLvar& Array, COLvector<COLstring>& Out)
{
   if (!Array.isArray())
      return;
   for (int i = 0; i < Array.size(); ++i)
      Out.push_back(Array.array()[i].asString());
}

bool isArrayOfStrings(const COLvar& Value)
{
   if (!Value.isArray())
      return false;
   for (int i = 0; i < Value.size(); ++i)
   {
      if (!Value.array()[i].isString())
         return false;
   }
   return true;
}

void fromHashMap(const COLstringHashMap& Strings, COLvar& Out)
{
   COLvar Result;
   Result.setType(COLvar::Map);
   for (auto* Place = Strings.first(); Place; Place = Strings.next(Place))
      Result.member(Strings.key(Place)) = COLvar(Strings.value(Place));
   Out.swap(Result);
}

void toHashMap(const COLvar& Map, COLstringHashMap& Out)
{
   if (!Map.isMap())
      return;
   Out.removeAll();
   if (Map.size() == 0)
      return;
   const COLvarMap& Members = Map.map();
   for (COLmapPlace Place = Members.first(); Place; Place = Members.next(Place))
      Out[Members.key(Place)] = Members.value(Place).asString();
}

void keys(const COLvar& Map, COLvector<COLstring>& Out)
{
   // Sized up front so the loop can assign by index. A value that is not a map empties Out,
   // whereas toHashMap leaves it alone.
   Out.resize(Map.isMap() ? Map.size() : 0);
   if (!Map.isMap() || Map.size() == 0)
      return;
   const COLvarMap& Members = Map.map();
   int i = 0;
   for (COLmapPlace Place = Members.first(); Place; Place = Members.next(Place))
      Out[i++] = Members.key(Place);
}

void addKeys(const COLvector<COLstring>& Keys, COLvar& Map, bool SkipEmpty)
{
   for (int i = 0; i < Keys.size(); ++i)
   {
      if (SkipEmpty && Keys[i].size() == 0)
         continue;
      // Called only for its effect of creating the member; the returned reference is not needed.
      Map.member(Keys[i]);
   }
}

void appendItems(COLvar& Target, const COLvar& NewItems)
{
   COL_PRE_AT("COLvarUtils", NewItems.isArray());
   COLvar Items(NewItems); // NewItems may be Target itself
   Target.setType(COLvar::Array);
   // Counting over the copy keeps the bound fixed: [1, 2] appended to itself ends as [1, 2, 1, 2],
   // while a bound read from Target would grow with each append.
   for (int i = 0; i < Items.size(); ++i)
      Target.append(Items.array()[i]);
}

void reverse(COLvar& Value)
{
   if (!Value.isArray() || Value.size() < 2)
      return;
   COLvarArray& Elements = Value.array();
   // With five elements, 0 swaps with 4 and 1 with 3, then the indexes meet at 2 and the middle
   // one stays.
   for (int Low = 0, High = Elements.size() - 1; Low < High; ++Low, --High)
      Elements[Low].swap(Elements[High]);
}
} // namespace COLvarUtils

void COLsplit(COLvar& Out, const COLstring& Text, const COLstring& Separator)
{
   COLvector<COLstring> Pieces;
   COLsplit(Pieces, Text, Separator);
   // Tested after the split, so the demands the split makes on Separator apply to an empty text as
   // well.
   if (Text.size() == 0)
      return;
   Out.setType(COLvar::Array);
   for (int i = 0; i < Pieces.size(); ++i)
      Out.append(COLvar(Pieces[i]));
}

void COLjoin(COLstring& Out, const COLvar& Array, const COLstring& Separator, bool Quote)
{
   if (!Array.isArray())
      return;
   // A flag rather than i > 0, because skipped elements must not leave a separator behind: [5,
   // "a", "b"] joined with "," gives a,b without a leading comma.
   bool First = true;
   for (int i = 0; i < Array.size(); ++i)
   {
      const COLvar& Element = Array.array()[i];
      if (!Element.isString())
         continue;
      if (!First)
         Out.append(Separator);
      First = false;
      if (Quote)
         Out.append(1, '"');
      Out.append(Element.stringRef());
      if (Quote)
         Out.append(1, '"');
   }
}
