/*
 * Implements a tagged union whose tag, type_, says which member of the storage u_ is live, so a
 * change of kind first releases the old content and then builds the new one. Ownership moves
 * through adopt(), on which the move operations, swap(), append() and the array-to-map conversion
 * rely. Writing access by index or key may change the value's kind on the way. Reading access
 * leaves the kind alone and falls back to a null pointer, a zero-like value or a shared constant.
 * Comparison and text output recurse through nested arrays and maps.
 */
#include "COLvar.h"

#include "COLascii.h"
#include "COLcheck.h"
#include "COLdoubleText.h"
#include "COLmath.h"
#include "COLostream.h"
#include "COLutf8.h"

#include <limits.h>
#include <math.h>
#include <new>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{
// Shared results for lookups that find nothing. They are handed out by const reference, so callers
// must not cast the const away: a change would show up in every later failed lookup.
const COLvar s_NullVar;
const COLstring s_EmptyString;

COLstring decimalText(int Value)
{
   // The longest int text, "-2147483648", takes 11 characters plus the terminating zero.
   char Text[16];
   snprintf(Text, sizeof(Text), "%d", Value);
   return COLstring(Text);
}

// The double as a 32-bit integer when it is exactly one.
bool exactInt(double Value, int& Out)
{
   // The range test comes before the cast because converting an out-of-range double to int is
   // undefined. Written as a negation, it also turns away NaN, for which both comparisons are
   // false.
   if (!(Value >= (double)INT_MIN && Value <= (double)INT_MAX))
      return false;
   int Truncated = (int)Value;
   // A lost fraction shows up here: 2.5 truncates to 2, which differs from 2.5, while 3.0 passes
   // as 3.
   if ((double)Truncated != Value)
      return false;
   Out = Truncated;
   return true;
}

// Takes a long long so that callers can widen before subtracting: INT_MIN - INT_MAX would overflow
// an int.
int signOf(long long Difference)
{
   return Difference < 0 ? -1 : (Difference > 0 ? 1 : 0);
}

void appendSpaces(COLstring& Out, int Level)
{
   Out.append(Level * 4, ' ');
}
} // namespace

// Folds to upper case, which also fixes where punctuation goes: '_' (0x5F) sorts after 'B' (0x42),
// so "ab" comes before "a_". The unsigned casts put bytes from 0x80 up after ASCII.
int COLvarKeyCompare::operator()(const COLstring& Left, const COLstring& Right) const
{
   const unsigned char* L = (const unsigned char*)Left.c_str();
   const unsigned char* R = (const unsigned char*)Right.c_str();
   for (;; ++L, ++R)
   {
      int UpperL = static_cast<unsigned char>(COLasciiUpper(static_cast<char>(*L)));
      int UpperR = static_cast<unsigned char>(COLasciiUpper(static_cast<char>(*R)));
      if (UpperL != UpperR)
         return UpperL - UpperR;
      if (*L == 0)
         break;
   }
   // Reached when the keys differ at most in case. The exact comparison keeps "Banana" and
   // "banana" as two separate keys, with 'B' (66) before 'b' (98).
   return strcmp(Left.c_str(), Right.c_str());
}

const COLvar& COLvar::nullVar()
{
   return s_NullVar;
}

// The constructor of the storage union is empty, so the string has to be constructed in place
// before it can be used; clear() is its counterpart and destroys it by hand.
COLvar::COLvar(const COLstring& Value) : type_(String)
{
   new (&u_.s_) COLstring(Value);
}

COLvar::COLvar(const char* Text) : type_(String)
{
   new (&u_.s_) COLstring(Text ? Text : "");
}

COLvar::COLvar(const char* Text, int Length) : type_(String)
{
   new (&u_.s_) COLstring(Text, Length);
}

COLvar::COLvar(const COLvar& Other) : type_(Null)
{
   switch (Other.type_)
   {
   case String:
      new (&u_.s_) COLstring(Other.u_.s_);
      break;
   case Array:
      // A missing vector is copied as a new empty one, so the copy of an array has a vector of its
      // own.
      u_.vec_ = Other.u_.vec_ ? new COLvarArray(*Other.u_.vec_) : new COLvarArray;
      break;
   case Map:
      u_.map_ = Other.u_.map_ ? new COLvarMap(*Other.u_.map_) : new COLvarMap;
      break;
   case Double:
      u_.d_ = Other.u_.d_;
      break;
   default:
      // Null, Bool and Int share the integer slot.
      u_.i_ = Other.u_.i_;
      break;
   }
   type_ = Other.type_;
}

COLvar::COLvar(COLvar&& Other) noexcept : type_(Null)
{
   // Establishes the null state that adopt() requires of its target.
   u_.i_ = 0;
   adopt(Other);
}

// Takes Other's value; Other becomes null. This value must be null.
void COLvar::adopt(COLvar& Other) noexcept
{
   switch (Other.type_)
   {
   case String:
      new (&u_.s_) COLstring(static_cast<COLstring&&>(Other.u_.s_));
      // The moved-from string is still a constructed object. The union will not destroy it, and
      // once the tag says Null clear() will not either, so it has to end here.
      Other.u_.s_.~COLstring();
      break;
   case Array:
      u_.vec_ = Other.u_.vec_;
      break;
   case Map:
      u_.map_ = Other.u_.map_;
      break;
   case Double:
      u_.d_ = Other.u_.d_;
      break;
   default:
      u_.i_ = Other.u_.i_;
      break;
   }
   type_ = Other.type_;
   // From here on Other no longer owns the array or map whose pointer was taken over, so its
   // destructor cannot delete it a second time.
   Other.type_ = Null;
   Other.u_.i_ = 0;
}

// Deleting the array or map destroys its elements, whose destructors come back here, so a whole
// tree is released. Afterwards the value is a valid null and may be cleared again or refilled.
void COLvar::clear()
{
   switch (type_)
   {
   case String:
      u_.s_.~COLstring();
      break;
   case Array:
      delete u_.vec_;
      break;
   case Map:
      delete u_.map_;
      break;
   default:
      break;
   }
   type_ = Null;
   u_.i_ = 0;
}

COLvar& COLvar::operator=(bool Value)
{
   clear();
   type_ = Bool;
   u_.i_ = Value ? 1 : 0;
   return *this;
}

COLvar& COLvar::operator=(int Value)
{
   clear();
   type_ = Int;
   u_.i_ = Value;
   return *this;
}

COLvar& COLvar::operator=(double Value)
{
   clear();
   type_ = Double;
   u_.d_ = Value;
   return *this;
}

COLvar& COLvar::operator=(const COLstring& Value)
{
   if (type_ == String)
   {
      // A value that is a string already keeps its string object and assigns to it, with no change
      // of kind.
      u_.s_ = Value;
      return *this;
   }
   COLstring Copy(Value); // Value may live inside this value
   clear();
   new (&u_.s_) COLstring(static_cast<COLstring&&>(Copy));
   // The tag is set only once the string exists, so that clear() never destroys a string that was
   // not constructed.
   type_ = String;
   return *this;
}

COLvar& COLvar::operator=(const char* Text)
{
   return *this = COLstring(Text ? Text : "");
}

COLvar& COLvar::operator=(const COLvar& Other)
{
   if (this == &Other)
      return *this;
   // Copy first: Other may be one of this value's own elements.
   COLvar Copy(Other);
   // The old content ends up in Copy and is released when Copy goes out of scope, after the new
   // value is in place.
   swap(Copy);
   return *this;
}

COLvar& COLvar::operator=(COLvar&& Other) noexcept
{
   if (this != &Other)
   {
      // Other may be an element of this value. Its content is taken out first, and the old
      // content, with the emptied Other inside it, is destroyed only when Taken goes out of scope.
      COLvar Taken(static_cast<COLvar&&>(Other));
      swap(Taken);
   }
   return *this;
}

void COLvar::swap(COLvar& Other) noexcept
{
   if (this == &Other)
      return;
   // Each of the three steps adopts into a value that is null at that moment: Temporary starts
   // null, and the other two have just been emptied by the step before.
   COLvar Temporary;
   Temporary.adopt(*this);
   adopt(Other);
   Other.adopt(Temporary);
}

// Array elements become members under their decimal index and null elements are dropped: [5, null,
// "x"] becomes {"0": 5, "2": "x"}. Other kinds lose their value and give an empty map. Keys are
// ordered as text, so with eleven or more elements "10" comes before "2".
void COLvar::convertToMap()
{
   if (type_ == Map)
   {
      if (!u_.map_)
         u_.map_ = new COLvarMap;
      return;
   }
   COLvarMap* pMap = new COLvarMap;
   if (type_ == Array && u_.vec_)
   {
      COLvarArray& Elements = *u_.vec_;
      for (int i = 0; i < Elements.size(); ++i)
      {
         if (!Elements[i].isNull())
         {
            COLmapPlace Place = pMap->insert(decimalText(i), COLvar());
            // Moves the element instead of copying it, leaving a null behind in the old array,
            // which clear() below then deletes.
            pMap->value(Place).adopt(Elements[i]);
         }
      }
   }
   clear();
   type_ = Map;
   u_.map_ = pMap;
}

void COLvar::setType(Type NewType)
{
   if (type_ == (unsigned)NewType)
      return;
   if (NewType == Map)
   {
      convertToMap();
   }
   else
   {
      clear();
      switch (NewType)
      {
      case String:
         new (&u_.s_) COLstring();
         break;
      case Array:
         u_.vec_ = new COLvarArray;
         break;
      case Double:
         u_.d_ = 0.0;
         break;
      default:
         u_.i_ = 0;
         break;
      }
      // Set after the new content is built: if an allocation throws, the value is still the null
      // that clear() left.
      type_ = NewType;
   }
   Type type = NewType;
   COL_ASSERT_AT("COLvar", type == type_);
}

void COLvar::appendText(const char* Text, int Length)
{
   if (type_ != String)
   {
      COLstring Start;
      // The text must be taken before clear() wipes the value. An Int 12 to which "a" is appended
      // becomes "12a"; null, arrays and maps start from empty text.
      if (type_ == Bool || type_ == Int || type_ == Double)
         Start = asString();
      clear();
      new (&u_.s_) COLstring(static_cast<COLstring&&>(Start));
      type_ = String;
   }
   u_.s_.append(Text, Length);
}

void COLvar::appendText(const COLstring& Text)
{
   COLstring Copy(Text); // Text may be this value's own string
   appendText(Copy.c_str(), Copy.size());
}

void COLvar::appendText(const char* Text)
{
   appendText(Text, Text ? (int)strlen(Text) : 0);
}

COLstring COLvar::asString() const
{
   switch (type_)
   {
   case Bool:
      return COLstring(u_.i_ ? "true" : "false");
   case Int:
      return decimalText(u_.i_);
   case Double:
   {
      int Whole;
      // Whole numbers in int range print without a fraction: 3.0 gives "3", and -0.0 gives "0".
      if (exactInt(u_.d_, Whole))
         return decimalText(Whole);
      return COLshortDoubleText(u_.d_);
   }
   case String:
      return u_.s_;
   default:
      return COLstring();
   }
}

bool COLvar::asBool() const
{
   switch (type_)
   {
   case Bool:
   case Int:
      return u_.i_ != 0;
   case Double:
      return u_.d_ != 0.0;
   case String:
      if (COLequalNoCase(u_.s_, "true"))
         return true;
      if (COLequalNoCase(u_.s_, "false"))
         return false;
      // Other text counts by its leading integer: "12abc" is true, "yes" is false, and "0.5" is
      // false although the double 0.5 is true.
      return atoi(u_.s_.c_str()) != 0;
   default:
      return false;
   }
}

int COLvar::asInt() const
{
   switch (type_)
   {
   case Bool:
   case Int:
      return u_.i_;
   case Double:
      // Truncated toward zero; values beyond the 32-bit range saturate, NaN gives 0.
      if (u_.d_ != u_.d_)
         return 0;
      // The limits are tested before the cast, which is undefined for values outside the int
      // range. Both limits are exact as doubles.
      if (u_.d_ >= 2147483647.0)
         return INT_MAX;
      if (u_.d_ <= -2147483648.0)
         return INT_MIN;
      return (int)u_.d_;
   case String:
      return atoi(u_.s_.c_str());
   default:
      return 0;
   }
}

double COLvar::asDouble() const
{
   switch (type_)
   {
   case Bool:
   case Int:
      return u_.i_;
   case Double:
      return u_.d_;
   case String:
      return COLleadingDouble(u_.s_.c_str());
   default:
      return 0.0;
   }
}

const COLstring& COLvar::stringRef() const
{
   // The reference points into this value for a string, so it must not be used after the value
   // changes kind or is destroyed.
   return type_ == String ? u_.s_ : s_EmptyString;
}

int COLvar::size() const
{
   if (type_ == Array)
      return u_.vec_ ? u_.vec_->size() : 0;
   if (type_ == Map)
      return u_.map_ ? (int)u_.map_->size() : 0;
   return 0;
}

// Chooses between a dense array and a sparse map so that one large index does not allocate a huge
// vector. Once the value is a map it stays one, and later indexes are looked up as decimal keys.
COLvar& COLvar::element(int Index)
{
   if (type_ != Array && type_ != Map)
   {
      clear();
      type_ = Array;
      // No vector is allocated yet, as the index may still turn this value into a map;
      // convertToMap() accepts the missing vector.
      u_.vec_ = nullptr;
   }
   if (type_ == Array)
   {
      // Indexes up to 1000 are always accepted; beyond that the index may be at most twice the
      // present size. With 600 elements, index 1200 grows the array to 1201, while index 1201
      // turns it into a map.
      bool Grow = (Index >= 0 && Index <= 1000) ||
                  (Index > 1000 && u_.vec_ && Index <= 2 * u_.vec_->size());
      if (Grow)
      {
         if (!u_.vec_)
         {
            u_.vec_ = new COLvarArray;
            u_.vec_->reserve(8);
         }
         if (u_.vec_->size() < Index + 1)
            u_.vec_->resize(Index + 1);
         return (*u_.vec_)[Index];
      }
   }
   convertToMap();
   COL_ASSERT_AT("COLvar", type_==Map);
   COL_ASSERT_AT("COLvar", u_.map_);
   return member(decimalText(Index));
}

COLvar* COLvar::elementOrNull(int Index)
{
   // The const overload does the lookup. Casting const away is sound because this object was not
   // const to begin with.
   return const_cast<COLvar*>(static_cast<const COLvar*>(this)->elementOrNull(Index));
}

const COLvar* COLvar::elementOrNull(int Index) const
{
   if (type_ == Array)
   {
      if (u_.vec_ && Index >= 0 && Index < u_.vec_->size())
         return &(*u_.vec_)[Index];
      return nullptr;
   }
   if (type_ == Map)
      return findMember(decimalText(Index));
   return nullptr;
}

const COLvar& COLvar::elementOrNullVar(int Index) const
{
   const COLvar* pElement = elementOrNull(Index);
   if (pElement)
      return *pElement;
   // Checks that nobody has written to the shared null through a cast.
   COL_ASSERT_AT("COLvar", s_NullVar.isNull());
   return s_NullVar;
}

COLvar& COLvar::append(const COLvar& Value)
{
   if (type_ == Null)
      setType(Array);
   COL_PRE_AT("COLvar", type_ == Array);
   COLvar Copy(Value); // Value may be one of the elements
   if (!u_.vec_)
      u_.vec_ = new COLvarArray;
   // A null is pushed and the copy is then moved into it, so the content is not deeply copied a
   // second time.
   COLvar& NewElement = u_.vec_->push_back(COLvar());
   NewElement.adopt(Copy);
   return NewElement;
}

void COLvar::removeLast()
{
   COL_PRE_AT("COLvar", type_ == Array && u_.vec_ != NULL && u_.vec_->size() > 0);
   u_.vec_->resize(u_.vec_->size() - 1);
}

void COLvar::removeElement(int ItemIndex)
{
   if (type_ != Array)
      return;
   int size_ = size();
   // An array without a vector has size 0, so this check also fails for every index there and the
   // vector is not touched.
   COL_PRE_AT("COLvar", ItemIndex >= 0 && ItemIndex < size_);
   u_.vec_->remove(ItemIndex);
}

void COLvar::resize(int Count)
{
   if (type_ != Array)
      return;
   if (!u_.vec_)
      u_.vec_ = new COLvarArray;
   u_.vec_->resize(Count);
}

COLvarArray& COLvar::array()
{
   // Unlike map(), this creates nothing: an array whose vector is missing fails the check.
   COL_PRE_AT("COLvar", type_ == Array && u_.vec_);
   return *u_.vec_;
}

const COLvarArray& COLvar::array() const
{
   COL_PRE_AT("COLvar", type_ == Array && u_.vec_);
   return *u_.vec_;
}

bool COLvar::elementBool(int Index) const
{
   const COLvar* pElement = elementOrNull(Index);
   return pElement ? pElement->asBool() : false;
}

int COLvar::elementInt(int Index) const
{
   const COLvar* pElement = elementOrNull(Index);
   return pElement ? pElement->asInt() : 0;
}

double COLvar::elementDouble(int Index) const
{
   const COLvar* pElement = elementOrNull(Index);
   return pElement ? pElement->asDouble() : 0.0;
}

COLstring COLvar::elementString(int Index) const
{
   const COLvar* pElement = elementOrNull(Index);
   return pElement ? pElement->asString() : COLstring();
}

COLvar& COLvar::member(const COLstring& Key)
{
   COLstring KeyCopy(Key); // Key may live inside this value, which the conversion releases
   convertToMap();
   COLmapPlace Place = u_.map_->find(KeyCopy);
   // The insertion happens even if the caller only wants to read; findMember() and
   // memberOrNullVar() look up without changing the value.
   if (!Place)
      Place = u_.map_->insert(KeyCopy, COLvar());
   return u_.map_->value(Place);
}

COLvar* COLvar::findMember(const COLstring& Key)
{
   return const_cast<COLvar*>(static_cast<const COLvar*>(this)->findMember(Key));
}

const COLvar* COLvar::findMember(const COLstring& Key) const
{
   if (type_ != Map || !u_.map_)
      return nullptr;
   COLmapPlace Place = u_.map_->find(Key);
   return Place ? &u_.map_->value(Place) : nullptr;
}

const COLvar& COLvar::memberOrNullVar(const COLstring& Key) const
{
   const COLvar* pMember = findMember(Key);
   if (pMember)
      return *pMember;
   COL_ASSERT_AT("COLvar", s_NullVar.isNull());
   return s_NullVar;
}

void COLvar::removeMember(const COLstring& Key)
{
   if (type_ == Map && u_.map_)
   {
      // Key may be the stored key of the very member being removed, so the removal works from a
      // copy.
      COLstring KeyCopy(Key);
      u_.map_->removeKey(KeyCopy);
   }
}

COLvarMap& COLvar::map()
{
   COL_PRE_AT("COLvar", type_ == Map);
   if (!u_.map_)
      u_.map_ = new COLvarMap;
   return *u_.map_;
}

const COLvarMap& COLvar::map() const
{
   COL_PRE_AT("COLvar", type_ == Map);
   // A const value cannot create its missing map, so all such values share this empty one.
   static const COLvarMap s_EmptyMap;
   return u_.map_ ? *u_.map_ : s_EmptyMap;
}

bool COLvar::memberBool(const COLstring& Key) const
{
   const COLvar* pMember = findMember(Key);
   return pMember ? pMember->asBool() : false;
}

int COLvar::memberInt(const COLstring& Key) const
{
   const COLvar* pMember = findMember(Key);
   return pMember ? pMember->asInt() : 0;
}

double COLvar::memberDouble(const COLstring& Key) const
{
   const COLvar* pMember = findMember(Key);
   return pMember ? pMember->asDouble() : 0.0;
}

COLstring COLvar::memberString(const COLstring& Key) const
{
   const COLvar* pMember = findMember(Key);
   return pMember ? pMember->asString() : COLstring();
}

namespace
{
// Shorter strings come first whatever their content: "b" sorts before "aa". This is not the order
// of the map keys. memcmp covers the full size, so zero bytes inside the text count too.
int compareStrings(const COLstring& Left, const COLstring& Right)
{
   if (Left.size() != Right.size())
      return signOf((long long)Left.size() - Right.size());
   return memcmp(Left.c_str(), Right.c_str(), Left.size());
}
} // namespace

int COLvar::compare(const COLvar& Other) const
{
   if (this == &Other)
      return 0;
   if (type_ != Other.type_)
      return (int)type_ - (int)Other.type_;
   switch (type_)
   {
   case Bool:
   case Int:
      return signOf((long long)u_.i_ - Other.u_.i_);
   case Double:
      return u_.d_ > Other.u_.d_ ? 1 : (Other.u_.d_ > u_.d_ ? -1 : 0);
   case String:
      return compareStrings(u_.s_, Other.u_.s_);
   case Array:
   {
      int Count = size();
      if (Count != Other.size())
         return signOf((long long)Count - Other.size());
      // With Count 0 the loop body is skipped, so a missing vector is not dereferenced.
      for (int i = 0; i < Count; ++i)
      {
         int Result = (*u_.vec_)[i].compare((*Other.u_.vec_)[i]);
         if (Result != 0)
            return Result;
      }
      return 0;
   }
   case Map:
   {
      int Count = size();
      if (Count != Other.size())
         return signOf((long long)Count - Other.size());
      // Must come before the walk, since an empty map may have no map object at all.
      if (Count == 0)
         return 0;
      COLmapPlace Mine = u_.map_->first();
      COLmapPlace Theirs = Other.u_.map_->first();
      // Both maps are walked in key order, side by side. The first pair that differs decides, by
      // its key and only then by its value.
      for (; Mine && Theirs; Mine = u_.map_->next(Mine), Theirs = Other.u_.map_->next(Theirs))
      {
         int Result = compareStrings(u_.map_->key(Mine), Other.u_.map_->key(Theirs));
         if (Result == 0)
            Result = u_.map_->value(Mine).compare(Other.u_.map_->value(Theirs));
         if (Result != 0)
            return Result;
      }
      return 0;
   }
   default:
      return 0;
   }
}

namespace
{
// Modes other than 0 and 2 behave like mode 1. The short escapes come first, and whatever leaves
// the switch by break is handled by byte range below.
void escapeInto(COLstring& Out, const COLstring& Text, int Mode)
{
   if (Mode == 2)
   {
      Out.append(Text);
      return;
   }
   const unsigned char* Bytes = (const unsigned char*)Text.c_str();
   int Size = Text.size();
   char Code[16];
   for (int i = 0; i < Size; ++i)
   {
      unsigned char Byte = Bytes[i];
      switch (Byte)
      {
      case 0x08:
         Out.append("\\b");
         continue;
      case 0x09:
         Out.append("\\t");
         continue;
      case 0x0A:
         Out.append("\\n");
         continue;
      case 0x0B:
         if (Mode == 0)
         {
            Out.append("\\v");
            continue;
         }
         break;
      case 0x0C:
         Out.append("\\f");
         continue;
      case 0x0D:
         Out.append("\\r");
         continue;
      case '"':
         Out.append("\\\"");
         continue;
      case '\\':
         Out.append("\\\\");
         continue;
      default:
         break;
      }
      if (Byte >= 0x20 && Byte <= 0x7E)
      {
         Out.append(1, (char)Byte);
      }
      else if (Mode == 0)
      {
         // In mode 0 each byte stands alone: the two bytes C3 A9 come out as \xC3\xA9.
         snprintf(Code, sizeof(Code), "\\x%02X", Byte);
         Out.append(Code);
      }
      else if (Byte < 0x80)
      {
         snprintf(Code, sizeof(Code), "\\u%04X", Byte);
         Out.append(Code);
      }
      else
      {
         uint32_t CodePoint = 0;
         int Length = 0;
         if (COLutf8decode(Bytes + i, Bytes + Size, CodePoint, Length) != COLutf8Ok)
         {
            // Only one byte is replaced before reading resumes at the next, so a broken or cut-off
            // sequence can yield several dots.
            Out.append(1, '.');
         }
         else
         {
            Out.append((const char*)Bytes + i, Length);
            // The loop's own ++i takes the last step: for a two-byte character i moves by 1 here
            // and by 1 there.
            i += Length - 1;
         }
      }
   }
}

void quotedInto(COLstring& Out, const COLstring& Text, int Mode)
{
   Out.append(1, '"');
   escapeInto(Out, Text, Mode);
   Out.append(1, '"');
}

// Writes the line break and indentation of level Level (capped at 1000 levels; the closing
// line of the deepest level may go one further).
void newLine(COLstring& Out, int Level, int Cap)
{
   Out.append(1, '\n');
   // The cap limits only the indentation, to 4000 spaces at 1000 levels; deeper values are still
   // written in full.
   appendSpaces(Out, Level > Cap ? Cap : Level);
}
} // namespace

COLstring COLvar::escape(const COLstring& Text, int EscapeMode)
{
   COLstring Out;
   escapeInto(Out, Text, EscapeMode);
   return Out;
}

COLstring COLvar::escapedString(int EscapeMode) const
{
   return escape(asString(), EscapeMode);
}

COLstring COLvar::toText(int Level, int EscapeMode) const
{
   COLstring Out;
   toText(Out, Level, EscapeMode);
   return Out;
}

void COLvar::toText(COLstring& Out, int Level, int EscapeMode) const
{
   if (Level < 0)
      Level = 0;
   // Level 0 is passed down unchanged, so compact output stays compact at every depth; otherwise
   // each nesting adds a level.
   int Inner = Level == 0 ? 0 : Level + 1;
   switch (type_)
   {
   case Null:
      Out.append("null");
      break;
   case Bool:
   case Int:
   case Double:
      Out.append(asString());
      break;
   case String:
      quotedInto(Out, u_.s_, EscapeMode);
      break;
   case Array:
   {
      int Count = size();
      if (Count == 0)
      {
         Out.append("[]");
         break;
      }
      Out.append(1, '[');
      for (int i = 0; i < Count; ++i)
      {
         if (i > 0)
            Out.append(1, ',');
         // At level 1, [1,[2]] puts 1 and the inner bracket at 4 spaces and 2 at 8. Each closing
         // bracket returns to the level before, here 4 and then 0.
         if (Level > 0)
            newLine(Out, Level, 1000);
         (*u_.vec_)[i].toText(Out, Inner, EscapeMode);
      }
      if (Level > 0)
         newLine(Out, Level - 1, 1000);
      Out.append(1, ']');
      break;
   }
   case Map:
   {
      if (size() == 0)
      {
         Out.append("{}");
         break;
      }
      Out.append(1, '{');
      bool First = true;
      for (COLmapPlace Place = u_.map_->first(); Place; Place = u_.map_->next(Place))
      {
         if (!First)
            Out.append(1, ',');
         First = false;
         if (Level > 0)
            newLine(Out, Level, 1000);
         quotedInto(Out, u_.map_->key(Place), EscapeMode);
         Out.append(Level > 0 ? ": " : ":");
         u_.map_->value(Place).toText(Out, Inner, EscapeMode);
      }
      if (Level > 0)
         newLine(Out, Level - 1, 1000);
      Out.append(1, '}');
      break;
   }
   default:
      break;
   }
}

COLostream& operator<<(COLostream& Stream, const COLvar& Value)
{
   // Compact form in escape mode 0, so strings appear in the stream as printable ASCII on one
   // line.
   return Stream << Value.toText(0, 0);
}
