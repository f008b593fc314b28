// UTF conversions, wide buffers, hex writer and ASCII test.
#include "DButf.h"

#include "COLerror.h"
#include "COLsink.h"
#include "COLutf8.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace
{
// Converts text between UTF-8, UTF-16 and UTF-32 through one template, convert(), which joins the
// reader of one form to the writer of another; the exported Convert functions are its
// instantiations. The wide buffer builds on two of them: assignUtf8() converts to UTF-16 and then
// widens the units, and toUtf8() goes the opposite way. Conversions report failure by result code
// and leave the caller's pointers at the character that failed, while the buffer turns such a code
// into a COLerror. The hex writer and the ASCII test stand apart from this.
const DButf32 ReplacementChar = 0xFFFD;
const DButf32 MaxBmp = 0xFFFF;
const DButf32 MaxLegalUtf32 = 0x10FFFF;
const DButf32 SurrogateHighStart = 0xD800;
const DButf32 SurrogateHighEnd = 0xDBFF;
const DButf32 SurrogateLowStart = 0xDC00;
const DButf32 SurrogateLowEnd = 0xDFFF;

// True when Value is a Unicode scalar value, or when the conversion is lenient, which then
// puts U+FFFD in its place.
bool scalarOrReplaced(DButf32& Value, DBconversionFlags Flags)
{
   // The two surrogate ranges adjoin, 0xDBFF being followed by 0xDC00, so one test covers both.
   if ((Value < SurrogateHighStart || Value > SurrogateLowEnd) && Value <= MaxLegalUtf32)
      return true;
   if (Flags == DBconversionStrict)
      return false;
   // Value refers to the writer's variable, so the writer carries on with U+FFFD.
   Value = ReplacementChar;
   return true;
}

// Line is the caller's __LINE__, so the error points to the conversion that failed and not to this
// helper.
[[noreturn]] void throwConversion(const char* What, DBconversionResult Result, int Line)
{
   COLstring Text(What);
   Text += " returned non-OK result ";
   Text += DBconversionResultName(Result);
   throw COLerror(Text, Line, "DButf", 0x80000100);
}
} // namespace

const char* DBconversionResultName(int Result)
{
   switch (Result)
   {
   case conversionOK:
      return "conversionOK";
   case sourceExhausted:
      return "sourceExhausted";
   case targetExhausted:
      return "targetExhausted";
   case sourceIllegal:
      return "sourceIllegal";
   default:
      return nullptr;
   }
}

namespace
{
// Each conversion reads one character at a time with the reader of its source form and writes
// it with the writer of its target form. A reader stops at a character that is cut off or
// illegal; a writer stops when the target has no room, and stops at or replaces a value that is
// no Unicode scalar value (a surrogate or past U+10FFFF). Readers of UTF-8 deliver scalar values
// only; the UTF-16 reader passes a lone surrogate on when the conversion is lenient, and no
// writer replaces it then. The source and target advance only over whole characters.
struct Utf8Form
{
   using Unit = DButf8;

   // The flags are unnamed because they play no part: illegal UTF-8 stops a lenient conversion as
   // well.
   static DBconversionResult read(const DButf8* Source, const DButf8* SourceEnd, DBconversionFlags,
                                  DButf32& Value, int& Length)
   {
      uint32_t CodePoint = 0;
      switch (COLutf8decode(Source, SourceEnd, CodePoint, Length))
      {
      case COLutf8Truncated:
         return sourceExhausted;
      case COLutf8Illegal:
         return sourceIllegal;
      default:
         Value = CodePoint;
         return conversionOK;
      }
   }

   // The value is checked before the room, which depends on it.
   static DBconversionResult write(DButf32 Value, bool Check, DBconversionFlags Flags,
                                   DButf8*& Target, DButf8* TargetEnd)
   {
      // DButf32 has 64 bits, so the check must precede the casts to 32 bits: 0x100000041 would
      // otherwise be cut to 0x41 and written as the letter A.
      if (Check && !scalarOrReplaced(Value, Flags))
         return sourceIllegal;
      const int Size = COLutf8encodedLength(static_cast<uint32_t>(Value));
      // The whole sequence must fit before any byte is written, so the target never ends in part
      // of a character.
      if (Target + Size > TargetEnd)
         return targetExhausted;
      Target += COLutf8encode(static_cast<uint32_t>(Value), Target);
      return conversionOK;
   }
};

struct Utf16Form
{
   using Unit = DButf16;

   static DBconversionResult read(const DButf16* Source, const DButf16* SourceEnd,
                                  DBconversionFlags Flags, DButf32& Value, int& Length)
   {
      Value = Source[0];
      Length = 1;
      if (Value >= SurrogateHighStart && Value <= SurrogateHighEnd)
      {
         // A high surrogate in the last unit counts as cut off in both modes, since its low half
         // may follow in a later block.
         if (Source + 1 >= SourceEnd)
            return sourceExhausted;
         const DButf32 Low = Source[1];
         // Without a low half, lenient mode keeps the high surrogate with Length 1, so the unit
         // behind it is read on its own next.
         if (Low >= SurrogateLowStart && Low <= SurrogateLowEnd)
         {
            // Each half carries ten bits. For 0xD83D 0xDE00 this is (0x3D << 10) + 0x200 + 0x10000
            // = 0x1F600.
            Value = ((Value - SurrogateHighStart) << 10) + (Low - SurrogateLowStart) + 0x10000;
            Length = 2;
         }
         else if (Flags == DBconversionStrict)
            return sourceIllegal;
      }
      else if (Flags == DBconversionStrict && Value >= SurrogateLowStart &&
               Value <= SurrogateLowEnd)
         return sourceIllegal;
      return conversionOK;
   }

   static DBconversionResult write(DButf32 Value, bool Check, DBconversionFlags Flags,
                                   DButf16*& Target, DButf16* TargetEnd)
   {
      // Every value needs at least one unit, so the room can be tested first; a full target
      // therefore reports targetExhausted even when the value is illegal.
      if (Target >= TargetEnd)
         return targetExhausted;
      if (Check && !scalarOrReplaced(Value, Flags))
         return sourceIllegal;
      if (Value <= MaxBmp)
      {
         *Target++ = static_cast<DButf16>(Value);
         return conversionOK;
      }
      // With a single unit left nothing is written, so a pair is never split across two targets.
      if (Target + 1 >= TargetEnd)
         return targetExhausted;
      // The reverse of the reader's sum: 0x1F600 leaves 0xF600, whose upper bits 0x3D give 0xD83D
      // and whose low ten bits 0x200 give 0xDE00.
      const DButf32 Rest = Value - 0x10000;
      *Target++ = static_cast<DButf16>((Rest >> 10) + SurrogateHighStart);
      *Target++ = static_cast<DButf16>((Rest & 0x3FF) + SurrogateLowStart);
      return conversionOK;
   }
};

struct Utf32Form
{
   using Unit = DButf32;

   // Accepts any unit as it comes. Surrogates and values past U+10FFFF are left to the writer,
   // which checks them for this source.
   static DBconversionResult read(const DButf32* Source, const DButf32*, DBconversionFlags,
                                  DButf32& Value, int& Length)
   {
      Value = *Source;
      Length = 1;
      return conversionOK;
   }

   static DBconversionResult write(DButf32 Value, bool Check, DBconversionFlags Flags,
                                   DButf32*& Target, DButf32* TargetEnd)
   {
      if (Target >= TargetEnd)
         return targetExhausted;
      if (Check && !scalarOrReplaced(Value, Flags))
         return sourceIllegal;
      *Target++ = Value;
      return conversionOK;
   }
};

// Works on local positions and stores them back on success and failure alike, so a caller can
// resume from there with more source or more room.
template <class From, class To>
DBconversionResult convert(const typename From::Unit** SourceStart,
                           const typename From::Unit* SourceEnd, typename To::Unit** TargetStart,
                           typename To::Unit* TargetEnd, DBconversionFlags Flags)
{
   // A lone surrogate that the lenient UTF-16 reader passed on is written as it is.
   constexpr bool Check = !std::is_same_v<From, Utf16Form>;
   // Stays the result for an empty source, which never enters the loop.
   DBconversionResult Result = conversionOK;
   const typename From::Unit* Source = *SourceStart;
   typename To::Unit* Target = *TargetStart;
   while (Source < SourceEnd)
   {
      DButf32 Value = 0;
      int Length = 0;
      Result = From::read(Source, SourceEnd, Flags, Value, Length);
      if (Result == conversionOK)
         Result = To::write(Value, Check, Flags, Target, TargetEnd);
      // Leaving before the advance means that a character which was read but did not fit is read
      // again on the next call.
      if (Result != conversionOK)
         break;
      Source += Length;
   }
   *SourceStart = Source;
   *TargetStart = Target;
   return Result;
}
} // namespace

// Both start pointers are moved past what was converted, so callers that still need the beginnings
// pass copies.
DBconversionResult ConvertUTF8toUTF16(const DButf8** SourceStart, const DButf8* SourceEnd,
                                      DButf16** TargetStart, DButf16* TargetEnd,
                                      DBconversionFlags Flags)
{
   return convert<Utf8Form, Utf16Form>(SourceStart, SourceEnd, TargetStart, TargetEnd, Flags);
}

DBconversionResult ConvertUTF16toUTF8(const DButf16** SourceStart, const DButf16* SourceEnd,
                                      DButf8** TargetStart, DButf8* TargetEnd,
                                      DBconversionFlags Flags)
{
   return convert<Utf16Form, Utf8Form>(SourceStart, SourceEnd, TargetStart, TargetEnd, Flags);
}

// The value 0x110000 gives the single unit 0xFFFD in lenient mode and sourceIllegal in strict
// mode.
DBconversionResult ConvertUTF32toUTF16(const DButf32** SourceStart, const DButf32* SourceEnd,
                                       DButf16** TargetStart, DButf16* TargetEnd,
                                       DBconversionFlags Flags)
{
   return convert<Utf32Form, Utf16Form>(SourceStart, SourceEnd, TargetStart, TargetEnd, Flags);
}

// A surrogate pair becomes one unit, so the target never needs more units than the source has.
DBconversionResult ConvertUTF16toUTF32(const DButf16** SourceStart, const DButf16* SourceEnd,
                                       DButf32** TargetStart, DButf32* TargetEnd,
                                       DBconversionFlags Flags)
{
   return convert<Utf16Form, Utf32Form>(SourceStart, SourceEnd, TargetStart, TargetEnd, Flags);
}

DBconversionResult ConvertUTF32toUTF8(const DButf32** SourceStart, const DButf32* SourceEnd,
                                      DButf8** TargetStart, DButf8* TargetEnd,
                                      DBconversionFlags Flags)
{
   return convert<Utf32Form, Utf8Form>(SourceStart, SourceEnd, TargetStart, TargetEnd, Flags);
}

DBconversionResult ConvertUTF8toUTF32(const DButf8** SourceStart, const DButf8* SourceEnd,
                                      DButf32** TargetStart, DButf32* TargetEnd,
                                      DBconversionFlags Flags)
{
   return convert<Utf8Form, Utf32Form>(SourceStart, SourceEnd, TargetStart, TargetEnd, Flags);
}

// Afterwards data() is null. This differs from assigning zero units, which leaves a block holding
// just the closing zero.
void DBwideBuffer::clear()
{
   delete[] pData;
   pData = nullptr;
   Count = 0;
}

void DBwideBuffer::assign(const uint32_t* Source, uint32_t NewCount)
{
   // The old block is freed first, so Source must not point into this buffer, and a failed
   // allocation leaves the buffer empty.
   clear();
   pData = new uint32_t[NewCount + 1];
   if (Source)
      std::memcpy(pData, Source, NewCount * sizeof(uint32_t));
   else
      std::memset(pData, 0, NewCount * sizeof(uint32_t));
   pData[NewCount] = 0;
   Count = NewCount;
}

void DBwideBuffer::assign(const uint16_t* Source, uint32_t NewCount)
{
   clear();
   pData = new uint32_t[NewCount + 1];
   // Units are widened one by one and pairs are not combined: 0xD83D 0xDE00 becomes two 32-bit
   // units and Count is 2.
   for (uint32_t i = 0; i < NewCount; ++i)
      pData[i] = Source ? Source[i] : 0;
   pData[NewCount] = 0;
   Count = NewCount;
}

void DBwideBuffer::assignUtf8(const COLstring& Text)
{
   const size_t Length = static_cast<size_t>(Text.size());
   // A UTF-8 byte yields at most one UTF-16 unit, so the target cannot run out. Three bytes get 8
   // units, of which 7 are offered to the conversion and at most 3 are used.
   std::unique_ptr<DButf16[]> Work(new DButf16[2 * Length + 2]());
   const DButf8* SourceStart = reinterpret_cast<const DButf8*>(Text.c_str());
   const DButf8* SourceUsed = SourceStart;
   const DButf8* SourceEnd = SourceStart + Length;
   DButf16* Utf16Start = Work.get();
   DButf16* Utf16Used = Utf16Start;
   DButf16* Utf16End = Utf16Start + 2 * Length + 1;
   const DBconversionResult Result =
      ConvertUTF8toUTF16(&SourceUsed, SourceEnd, &Utf16Used, Utf16End, DBconversionStrict);
   if (Result != conversionOK)
      throwConversion("ConvertUTF8toUTF16()", Result, __LINE__);
   COL_PRE(Utf16Used >= Utf16Start && Utf16Used < Utf16End);
   COL_PRE(SourceUsed == SourceEnd);
   // Work holds 16-bit units, so this picks the widening overload, which also appends the zero
   // unit.
   assign(Work.get(), static_cast<uint32_t>(Utf16Used - Utf16Start));
}

COLstring DBwideBuffer::toUtf8() const
{
   const size_t Length = Count;
   std::unique_ptr<DButf16[]> Work(new DButf16[Length + 1]);
   // An empty buffer has a null pData, but with Length 0 it is never read.
   for (size_t i = 0; i < Length; ++i)
      Work[i] = static_cast<DButf16>(pData[i] & 0xFFFF);
   // One UTF-16 unit needs at most three bytes and a pair needs four, so six per unit always
   // suffice.
   std::unique_ptr<DButf8[]> Text(new DButf8[6 * Length + 1]());
   const DButf16* SourceUsed = Work.get();
   const DButf16* SourceEnd = SourceUsed + Length;
   DButf8* Utf8Start = Text.get();
   DButf8* Utf8Used = Utf8Start;
   DButf8* Utf8End = Utf8Start + 6 * Length + 1;
   // Being strict, this refuses a lone surrogate in the buffer, which then surfaces as a COLerror.
   const DBconversionResult Result =
      ConvertUTF16toUTF8(&SourceUsed, SourceEnd, &Utf8Used, Utf8End, DBconversionStrict);
   if (Result != conversionOK)
      throwConversion("ConvertUTF16toUTF8()", Result, __LINE__);
   COL_PRE(Utf8Used >= Utf8Start && Utf8Used < Utf8End);
   COL_PRE(SourceUsed == SourceEnd);
   return COLstring(reinterpret_cast<const char*>(Utf8Start),
                    static_cast<int32_t>(Utf8Used - Utf8Start));
}

void DButf16Buffer::clear()
{
   delete[] pData;
   pData = nullptr;
   Count = 0;
}

void DButf16Buffer::assign(const uint16_t* Source, uint32_t NewCount)
{
   clear();
   pData = new uint16_t[NewCount + 1];
   for (uint32_t i = 0; i < NewCount; ++i)
      pData[i] = Source ? Source[i] : 0;
   pData[NewCount] = 0;
   Count = NewCount;
}

void DButf16Buffer::assign(const uint32_t* Source, uint32_t NewCount)
{
   clear();
   pData = new uint16_t[NewCount + 1];
   // Suits wide text whose units are UTF-16 code units, where the upper half is zero. A real
   // UTF-32 value such as 0x1F600 would turn into 0xF600.
   for (uint32_t i = 0; i < NewCount; ++i)
      pData[i] = Source ? static_cast<uint16_t>(Source[i] & 0xFFFF) : 0;
   pData[NewCount] = 0;
   Count = NewCount;
}

void DBwriteHex(COLsink& Sink, const unsigned char* Data, unsigned Length)
{
   static const char Digits[] = "0123456789abcdef";
   // The size must be even: digits go in by pairs, so Used meets 256 exactly after 128 bytes. For
   // 200 bytes the sink gets 256 and then 144 characters.
   char Chunk[256];
   unsigned Used = 0;
   for (unsigned i = 0; i < Length; ++i)
   {
      Chunk[Used++] = Digits[Data[i] >> 4];
      Chunk[Used++] = Digits[Data[i] & 0x0F];
      if (Used == sizeof Chunk)
      {
         Sink.write(Chunk, Used);
         Used = 0;
      }
   }
   // Skips an empty write when Length is 0 or the last chunk was just flushed.
   if (Used)
      Sink.write(Chunk, Used);
}

bool DBisAscii(const COLstring& Text)
{
   // Plain char may be signed, and a byte such as 0xC3 would then be negative and pass the test
   // below.
   const unsigned char* p = reinterpret_cast<const unsigned char*>(Text.c_str());
   for (int32_t i = 0; i < Text.size(); ++i)
      if (p[i] >= 0x80)
         return false;
   return true;
}
