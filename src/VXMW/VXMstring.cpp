// VXMstring: the text lives in a counted buffer shared by copies; every change to a shared
// buffer first makes a private copy.
#include "VXMstringRef.h"
#include "VXMWcall.h"

#include <string.h>

// Implements a copy-on-write text: copying a string takes a reference to its buffer, not the
// characters. A string may have no buffer at all, so pBuffer_ is tested before use. Edits in place
// need a buffer with a single owner, which makePrivate or the count test in Append ensures; Erase,
// Insert, Prepend and Replace instead build a second string and assign it. The text ends at a
// zero, because searching and comparing use the C string functions.
#define VXMW_FILE "VXMstring"

// The one object npos names, for a host that binds it to a reference.
const uint64_t VXMstring::npos;

namespace
{
// What a substring that starts at or past the end points at.
const char ConstantEmptyText[1] = {0};
// What the writable text of an empty string points at; writing its zero is harmless, and each
// thread has its own, so that empty strings on two threads share nothing they write.
thread_local char EmptyRoom[1] = {0};

// Count, or the rest of a text of Available characters when Count is npos or passes it.
uint64_t clampCount(uint64_t Count, uint64_t Available)
{
   return Count == VXMstring::npos || Count > Available ? Available : Count;
}

// Drops one reference; the last owner frees the buffer, after every other owner's reads.
void releaseBuffer(VXMstringRef* pBuffer)
{
   // fetch_sub returns the count before the subtraction, so 1 means this was the last owner.
   if (pBuffer != nullptr && pBuffer->CountOfRef.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete pBuffer;
}
} // namespace

VXMstring::VXMstring() : pText_(nullptr), pBuffer_(nullptr)
{
}

VXMstring::VXMstring(const char* pText) : pText_(nullptr), pBuffer_(nullptr)
{
   if (pText != nullptr && pText[0] != 0)
      Append(pText, strlen(pText));
}

VXMstring::VXMstring(const char* pText, uint64_t Start, uint64_t Count)
   : pText_(nullptr), pBuffer_(nullptr)
{
   if (pText == nullptr)
      return;
   // The second test keeps Start + Count from passing npos. For "abcdef" with Start 2 and Count 3
   // the length is bounded to 5, 3 characters are left after Start, and the string becomes "cde".
   uint64_t Length;
   if (Count == npos || Count > npos - Start)
      Length = strlen(pText);
   else
      // Only the characters up to Start + Count matter; the text need not end there.
      Length = VXMstringRef::boundedLength(pText, Start + Count);
   VXMW_CHECK(Start <= Length);
   uint64_t Taken = clampCount(Count, Length - Start);
   if (Taken != 0)
      Append(pText + Start, Taken);
}

VXMstring::VXMstring(char Character) : pText_(nullptr), pBuffer_(nullptr)
{
   // A zero character gives an empty string, since a zero would end the text at once.
   if (Character != 0)
      Append(&Character, 1);
}

VXMstring::VXMstring(uint64_t Count, char Character) : pText_(nullptr), pBuffer_(nullptr)
{
   Assign(Count, Character);
}

VXMstring::VXMstring(const VXMstring& Other) : pText_(Other.pText_), pBuffer_(nullptr)
{
   if (Other.pBuffer_ != nullptr)
      take(Other.pBuffer_);
}

VXMstring::VXMstring(const VXMstring& Other, uint64_t Start, uint64_t Count)
   : pText_(nullptr), pBuffer_(nullptr)
{
   uint64_t Length = Other.Length();
   if (Length == 0)
      return;
   // The whole text is wanted, so the buffer is shared and nothing is copied.
   if (Start == 0 && (Count == npos || Count >= Length))
   {
      take(Other.pBuffer_);
      return;
   }
   // A Start at or past the end is no error here, unlike in the constructor from a plain pointer:
   // the result is empty, with a text pointer but no buffer.
   if (Start >= Length)
   {
      pText_ = ConstantEmptyText;
      return;
   }
   uint64_t Taken = clampCount(Count, Length - Start);
   if (Taken != 0)
      Append(Other.c_str() + Start, Taken);
}

VXMstring::~VXMstring()
{
   drop();
}

VXMstring& VXMstring::operator=(const VXMstring& Other)
{
   // Covers self-assignment, and also two strings without a buffer, where the text pointer stays
   // as it was.
   if (pBuffer_ == Other.pBuffer_)
      return *this;
   VXMstringRef* pOld = pBuffer_;
   pBuffer_ = nullptr;
   if (Other.pBuffer_ != nullptr)
      take(Other.pBuffer_);
   // Set again after take for the case without a buffer, where Other may point at
   // ConstantEmptyText.
   pText_ = Other.pText_;
   releaseBuffer(pOld);
   return *this;
}

VXMstring& VXMstring::operator=(const char* pText)
{
   // The temporary copies the characters before the old buffer is released, so pText may point
   // into this string's own text.
   return *this = VXMstring(pText);
}

// Whoever holds a reference may take another: the count is above zero, so no order is needed.
void VXMstring::take(VXMstringRef* pBuffer)
{
   pBuffer->CountOfRef.fetch_add(1, std::memory_order_relaxed);
   // The former pointer is overwritten without a release, so a caller must first drop the old
   // buffer or set it aside as operator= does.
   pBuffer_ = pBuffer;
   pText_ = pBuffer->pData;
}

void VXMstring::drop()
{
   releaseBuffer(pBuffer_);
   pBuffer_ = nullptr;
   pText_ = nullptr;
}

void VXMstring::makePrivate()
{
   // The acquire load pairs with the release in releaseBuffer: once the count reads 1, the former
   // owners' reads are over and the buffer may be written.
   if (pBuffer_ == nullptr || pBuffer_->CountOfRef.load(std::memory_order_acquire) < 2)
      return;
   VXMstringRef* pCopy = VXMstringRef::create(pBuffer_->Length);
   pCopy->setConcatenation(pBuffer_->pData, pBuffer_->Length, "", 0);
   // Only after the copy, since dropping gives up the reference that keeps the source characters
   // alive.
   drop();
   take(pCopy);
}

void VXMstring::Clear()
{
   drop();
}

uint64_t VXMstring::Length() const
{
   return pBuffer_ == nullptr ? 0 : pBuffer_->Length;
}

char* VXMstring::WritableText()
{
   // Keeps writes through the returned pointer out of existing copies. A copy made later shares
   // the buffer again, so ask for the pointer anew after copying. Such writes do not update the
   // stored Length.
   makePrivate();
   if (pBuffer_ == nullptr)
   {
      // An earlier caller on this thread may have written here, so the zero is put back each time.
      EmptyRoom[0] = 0;
      return EmptyRoom;
   }
   return pBuffer_->pData;
}

char* VXMstring::WritableAt(uint64_t Index)
{
   // Also rejects a string without a buffer, whose length is 0, so pBuffer_ can be used below. The
   // closing zero, at index Length(), is out of reach.
   VXMW_CHECK(Index < Length());
   makePrivate();
   return pBuffer_->pData + Index;
}

VXMstring& VXMstring::Append(const char* pText, uint64_t Count)
{
   if (pText == nullptr || Count == 0)
      return *this;
   Count = VXMstringRef::boundedLength(pText, Count);
   uint64_t Length = this->Length();
   // In place only strictly below capacity, in a buffer no one else shares.
   if (pBuffer_ != nullptr && pBuffer_->CountOfRef.load(std::memory_order_acquire) == 1 &&
       pBuffer_->Capacity > Length + Count)
   {
      pBuffer_->append(pText, Count);
      return *this;
   }
   VXMstringRef* pGrown = VXMstringRef::create(Length + Count);
   // pText may lie in the old buffer, so both parts are copied before drop.
   pGrown->setConcatenation(c_str(), Length, pText, Count);
   drop();
   take(pGrown);
   return *this;
}

VXMstring& VXMstring::Append(const VXMstring& Text)
{
   // Appending a string to itself is safe: the characters are copied before the old
   // buffer goes, or moved within the one buffer.
   return Append(Text.c_str(), Text.Length());
}

VXMstring& VXMstring::Append(const char* pText)
{
   return pText == nullptr ? *this : Append(pText, strlen(pText));
}

VXMstring& VXMstring::Append(char Character)
{
   return Character == 0 ? *this : Append(&Character, 1);
}

VXMstring& VXMstring::Assign(uint64_t Count, char Character)
{
   if (Count == 0 || Character == 0)
   {
      drop();
      return *this;
   }
   // The old text stays in place until the new buffer is filled.
   VXMstringRef* pFilled = VXMstringRef::create(Count);
   pFilled->fill(Count, Character);
   drop();
   take(pFilled);
   return *this;
}

uint64_t VXMstring::Find(const VXMstring& Needle, uint64_t Start) const
{
   // An empty needle is not found here, while the overload for a plain pointer returns Start for
   // one.
   if (Needle.IsEmpty())
      return npos;
   return Find(Needle.c_str(), Start);
}

uint64_t VXMstring::Find(const char* pNeedle, uint64_t Start) const
{
   VXMW_CHECK(Start <= Length());
   if (pNeedle == nullptr || pNeedle[0] == 0)
      return Start;
   const char* pFound = strstr(c_str() + Start, pNeedle);
   return pFound == nullptr ? npos : uint64_t(pFound - c_str());
}

uint64_t VXMstring::FindBackward(const VXMstring& Needle, uint64_t Start) const
{
   return FindBackward(Needle.c_str(), Start);
}

uint64_t VXMstring::FindBackward(const char* pNeedle, uint64_t Start) const
{
   uint64_t Length = this->Length();
   uint64_t NeedleLength = pNeedle == nullptr ? 0 : strlen(pNeedle);
   if (NeedleLength == 0 || Length == 0 || NeedleLength > Length)
      return npos;
   if (Start >= Length)
      Start = Length - 1;
   // The last place where the whole needle still fits, so memcmp stays within the text. In
   // "abcabc" a search for "bc" from npos is moved to 5, then to 4, and matches there; from 3 it
   // goes down to 1.
   if (Start > Length - NeedleLength)
      Start = Length - NeedleLength;
   // Testing before the decrement lets the unsigned index reach 0 without wrapping.
   for (uint64_t i = Start + 1; i-- > 0;)
      if (memcmp(c_str() + i, pNeedle, size_t(NeedleLength)) == 0)
         return i;
   return npos;
}

VXMstring VXMstring::Substring(uint64_t Start, uint64_t Count) const
{
   return VXMstring(*this, Start, Count);
}

VXMstring& VXMstring::Erase(uint64_t Start, uint64_t Count)
{
   uint64_t Length = this->Length();
   if (Start >= Length)
      return *this;
   // Head and tail are joined in a new string: erasing 3 characters at 2 from "abcdef" gives "ab"
   // and then "f". With npos, or a Count past the end, no tail is added.
   VXMstring Result(*this, 0, Start);
   if (Count != npos && Count <= Length - Start)
      Result.Append(c_str() + Start + Count, Length - Start - Count);
   return *this = Result;
}

VXMstring& VXMstring::Insert(uint64_t Start, const char* pText, uint64_t TextStart,
                             uint64_t TextCount)
{
   if (pText == nullptr)
      return *this;
   // Copied out first, so pText may point into this string.
   VXMstring Part(pText, TextStart, TextCount);
   // An empty string simply becomes the part, and Start is not checked.
   if (IsEmpty())
      return *this = Part;
   uint64_t Length = this->Length();
   VXMW_CHECK(Start <= Length);
   // With Start at the end this shares the buffer; Append then sees two owners and grows a new
   // one, leaving this string intact until the assignment.
   VXMstring Result(*this, 0, Start);
   Result.Append(Part);
   Result.Append(c_str() + Start, Length - Start);
   return *this = Result;
}

VXMstring& VXMstring::Prepend(const char* pText, uint64_t TextStart, uint64_t TextCount)
{
   if (pText == nullptr)
      return *this;
   VXMstring Result(pText, TextStart, TextCount);
   Result.Append(*this);
   return *this = Result;
}

VXMstring& VXMstring::Replace(uint64_t Start, uint64_t Count, const VXMstring& Other,
                              uint64_t OtherStart, uint64_t OtherCount)
{
   uint64_t Length = this->Length();
   // Start equal to Length passes, and the replacement is then appended.
   if (Start > Length)
      return *this;
   // Replacing 2 characters at 1 in "abcdef" with the first 2 of "XYZ" joins "a", "XY" and "def".
   // Other may be this same string, which is not changed before the last line.
   VXMstring Result(*this, 0, Start);
   if (OtherStart < Other.Length())
      Result.Append(VXMstring(Other, OtherStart, OtherCount));
   if (Count != npos && Count <= Length - Start)
      Result.Append(c_str() + Start + Count, Length - Start - Count);
   return *this = Result;
}

VXMstring VXMstring::Strip(int Mode, char Character) const
{
   uint64_t Begin = 0, End = Length();
   const char* pText = c_str();
   if (Mode == StripLeading || Mode == StripBoth)
      while (Begin < End && pText[Begin] == Character)
         ++Begin;
   if (Mode == StripTrailing || Mode == StripBoth)
      while (End > Begin && pText[End - 1] == Character)
         --End;
   // Reached when all characters were stripped or the text was empty. If nothing was stripped, the
   // return below shares the buffer.
   if (Begin == End)
      return VXMstring();
   return VXMstring(*this, Begin, End - Begin);
}

VXMstring& VXMstring::RemoveCharacter(char Character)
{
   if (pBuffer_ == nullptr || Character == 0)
      return *this;
   makePrivate();
   char* pData = pBuffer_->pData;
   // Kept never passes i, so the text can be packed in place: removing 'x' from "axbx" moves 'b'
   // to index 1 and ends with Kept at 2.
   uint64_t Kept = 0;
   for (uint64_t i = 0; i < pBuffer_->Length; ++i)
      if (pData[i] != Character)
         pData[Kept++] = pData[i];
   pData[Kept] = 0;
   pBuffer_->Length = strlen(pData);
   return *this;
}

VXMstring& VXMstring::ReplaceCharacter(char From, char To)
{
   // Replacing the zero is refused, as it would remove the end of the text.
   if (pBuffer_ == nullptr || From == 0)
      return *this;
   makePrivate();
   char* pData = pBuffer_->pData;
   for (uint64_t i = 0; i < pBuffer_->Length; ++i)
      if (pData[i] == From)
         pData[i] = To;
   // A zero put in the middle ends the text there.
   pBuffer_->Length = strlen(pData);
   return *this;
}

int VXMstring::Compare(const VXMstring& Other) const
{
   // One shared buffer, or none on either side, means equal text without a scan.
   if (pBuffer_ == Other.pBuffer_)
      return 0;
   return strcmp(c_str(), Other.c_str());
}

int VXMstring::Compare(const char* pOther) const
{
   return strcmp(c_str(), pOther == nullptr ? "" : pOther);
}

VXMstring operator+(const VXMstring& Left, const VXMstring& Right)
{
   // Shares Left's buffer at first; Append finds it shared and writes to a new one, so Left keeps
   // its text.
   VXMstring Result(Left);
   return Result.Append(Right);
}

VXMstring operator+(const char* Left, const VXMstring& Right)
{
   VXMstring Result(Left);
   return Result.Append(Right);
}

VXMstring operator+(const VXMstring& Left, const char* Right)
{
   VXMstring Result(Left);
   return Result.Append(Right);
}

VXMstring operator+(char Left, const VXMstring& Right)
{
   VXMstring Result(Left);
   return Result.Append(Right);
}

VXMstring operator+(const VXMstring& Left, char Right)
{
   VXMstring Result(Left);
   return Result.Append(Right);
}

VXMstring VXMaddLineFeeds(const char* pText)
{
   VXMstring Result;
   if (pText == nullptr)
      return Result;
   for (const char* p = pText; *p != 0; ++p)
   {
      Result.Append(*p);
      // The line feed is added after the carriage return itself, so "a\rb" becomes "a\r\nb".
      if (*p == '\r')
         Result.Append('\n');
   }
   return Result;
}
