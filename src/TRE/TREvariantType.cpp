// The thirteen base types of TREvariant: text and binary forms, storage, order.
#include "TREvariant.h"

#include "COLcheck.h"
#include "COLdateTime.h"
#include "COLdoubleText.h"
#include "COLerror.h"
#include "COLmath.h"
#include "COLostream.h"
#include "COLsimpleBuffer.h"
#include "COLsinkString.h"
#include "FMThex.h"
#include "TREbinaryIO.h"
#include "TREinstanceComplex.h"
#include "TREinstanceVector.h"
#include "TREsingleton.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
using E = TREvariantTypeEnum;

// Ends the conversion by throwing, so a caller needs no return after it. Source names the type
// class the error came from.
[[noreturn]] void fail(const COLstring& Text, const char* Source)
{
   throw COLerror(Text, 0, Source, 0x80000100);
}

// Format must take exactly one long long, as "%lli" does. Narrower values are widened by the call
// itself, so an int8_t of -5 prints as "-5" and not as a character. The longest 64-bit decimal,
// -9223372036854775808, has 20 characters and fits the buffer with room to spare.
COLstring printf1(const char* Format, long long Value)
{
   char Buffer[64];
   snprintf(Buffer, sizeof Buffer, Format, Value);
   return COLstring(Buffer);
}


// Compares instead of subtracting because a difference can overflow: for the 32-bit values
// -2147483648 and 1 the subtraction has no valid result, while this gives -1.
template <class T> int32_t threeWay(T First, T Second)
{
   return First < Second ? -1 : (First > Second ? 1 : 0);
}

// A null variant has no storage, so nothing here reads or changes the slot. It also writes no
// bytes at all, which means a reader has to learn from elsewhere that the value is null;
// TREvariant::readBinary() takes the type as an argument for that reason.
class TypeNull : public TREvariantType
{
public:
   E::EBaseType baseType() const override { return E::eNull; }
   const char* name() const override { return "null"; }
   void initialize(TREvariant&) const override {}
   COLstring asString(const TREvariant&) const override { return COLstring(); }
   void fromString(TREvariant&, const COLstring&) const override {}
   uint32_t binarySize(const TREvariant&) const override { return 0; }
   void writeBinary(const TREvariant&, COLsink&) const override {}
   void readBinary(TREvariant&, COLsinkReading&) const override {}
   void release(TREvariant&) const override {}
   void copy(TREvariant&, const TREvariant&) const override {}
   int32_t compare(const TREvariant&, const TREvariant&) const override { return 0; }
   bool isEmpty(const TREvariant&) const override { return true; }
   void accept(TREvariantVisitor& V, const TREvariant& Var) const override { V.visitNull(Var); }
};

class TypeString : public TREvariantType
{
public:
   E::EBaseType baseType() const override { return E::eString; }
   const char* name() const override { return "string"; }
   void initialize(TREvariant& V) const override
   {
      // The slot must be empty, because the assignment below overwrites it without deleting
      // anything and a pointer still held there would leak. release() leaves the slot at zero, so
      // release() followed by initialize() meets this condition.
      COL_PRE_AT("TREvariantTypeString", V.Value.Integer == 0);
      V.Value.pString = new COLstring();
   }
   COLstring asString(const TREvariant& V) const override { return *V.Value.pString; }
   void fromString(TREvariant& V, const COLstring& Text) const override { *V.Value.pString = Text; }
   // The extra byte is the terminating zero that writeBinary() sends, so the two must change
   // together: "abc" counts 4 and an empty string counts 1.
   uint32_t binarySize(const TREvariant& V) const override { return V.Value.pString->size() + 1; }
   void writeBinary(const TREvariant& V, COLsink& Sink) const override
   {
      // The text goes out with its terminating zero and with no length ahead of it, so the zero is
      // what marks its end in the stream.
      Sink.write(V.Value.pString->c_str(), V.Value.pString->size() + 1);
   }
   void readBinary(TREvariant& V, COLsinkReading& Source) const override
   {
      *V.Value.pString = Source.readString();
   }
   void release(TREvariant& V) const override
   {
      // Clearing Raw wipes all eight bytes of the slot, whichever member was in use. The next
      // initialize() then finds it empty, and a second release() would only delete a null pointer,
      // which does nothing.
      delete V.Value.pString;
      V.Value.Raw = 0;
   }
   // Assigns into the string the target already owns, so the target must have been initialised as
   // a string first. The pointer itself is not copied, since both variants would then delete the
   // same object.
   void copy(TREvariant& T, const TREvariant& S) const override { *T.Value.pString = *S.Value.pString; }
   int32_t compare(const TREvariant& A, const TREvariant& B) const override
   {
      // Only the sign of the result has a meaning. The order is by byte value, so "B" comes before
      // "a".
      return strcmp(A.Value.pString->c_str(), B.Value.pString->c_str());
   }
   bool isEmpty(const TREvariant& V) const override { return V.Value.pString->size() == 0; }
   void accept(TREvariantVisitor& V, const TREvariant& Var) const override { V.visitString(Var); }
};

class TypeBoolean : public TREvariantType
{
public:
   E::EBaseType baseType() const override { return E::eBoolean; }
   const char* name() const override { return "boolean"; }
   // Clears the whole slot through Raw, not just the one byte of the bool, so no old bits remain
   // beside the value.
   void initialize(TREvariant& V) const override { V.Value.Raw = 0; }
   COLstring asString(const TREvariant& V) const override
   {
      return COLstring(V.Value.Boolean ? "true" : "false");
   }
   void fromString(TREvariant& V, const COLstring& Text) const override
   {
      // Accepts the two words that asString() produces. Other text, "1" and the empty string
      // included, throws before anything is stored, so the variant keeps its former value.
      if (Text == "true")
         V.Value.Boolean = true;
      else if (Text == "false")
         V.Value.Boolean = false;
      else
         fail("Unexpected Boolean string: " + Text, "TREvariantTypeBoolean");
   }
   uint32_t binarySize(const TREvariant&) const override { return 1; }
   void writeBinary(const TREvariant& V, COLsink& Sink) const override
   {
      TREwriteU8(Sink, V.Value.Boolean ? 1 : 0);
   }
   void readBinary(TREvariant& V, COLsinkReading& Source) const override
   {
      // Comparing with zero turns whatever byte arrives into a proper bool: a 7 in the stream
      // reads as true and is written back as 1.
      V.Value.Boolean = TREreadU8(Source) != 0;
   }
   void release(TREvariant& V) const override { V.Value.Raw = 0; }
   void copy(TREvariant& T, const TREvariant& S) const override { T.Value.Boolean = S.Value.Boolean; }
   int32_t compare(const TREvariant& A, const TREvariant& B) const override
   {
      // Orders false before true: false against true gives 0 - 1 = -1. The operands are only 0 or
      // 1, so the subtraction cannot overflow.
      return int32_t(uint8_t(A.Value.Boolean)) - int32_t(uint8_t(B.Value.Boolean));
   }
   bool isEmpty(const TREvariant& V) const override { return !V.Value.Boolean; }
   void accept(TREvariantVisitor& V, const TREvariant& Var) const override { V.visitBoolean(Var); }
};

// The three integer types held in the variant itself differ only in their slot, width, names and
// the text they accept.
template <class Slot> class TypeHeldInteger : public TREvariantType
{
   using Number = typename Slot::Number;

public:
   // The static members of Slot supply what differs between the integer types, so a further held
   // width needs a slot struct and an alias, and no copy of these methods.
   E::EBaseType baseType() const override { return Slot::BaseType; }
   const char* name() const override { return Slot::Name; }
   void initialize(TREvariant& V) const override { V.Value.Raw = 0; }
   COLstring asString(const TREvariant& V) const override { return printf1("%lli", Slot::value(V)); }
   void fromString(TREvariant& V, const COLstring& Text) const override
   {
      // The text is converted before the assignment happens, so when fromText() throws, the old
      // value stays in place.
      Slot::value(V) = Slot::fromText(Text);
   }
   // Gives 1, 2 or 4 bytes, the same widths that the branches in writeBinary() and readBinary()
   // choose between.
   uint32_t binarySize(const TREvariant&) const override { return sizeof(Number); }
   void writeBinary(const TREvariant& V, COLsink& Sink) const override
   {
      // The branch is picked at compile time from the width of Number. The cast to the unsigned
      // type of the same width keeps the bit pattern, so a tiny integer of -1 is written as 0xFF.
      if constexpr (sizeof(Number) == 1)
         TREwriteU8(Sink, uint8_t(Slot::value(V)));
      else if constexpr (sizeof(Number) == 2)
         TREwriteU16(Sink, uint16_t(Slot::value(V)));
      else
         TREwriteU32(Sink, uint32_t(Slot::value(V)));
   }
   void readBinary(TREvariant& V, COLsinkReading& Source) const override
   {
      // Mirrors writeBinary(): the unsigned bits are cast back to the signed type, so 0xFF becomes
      // -1 again for a tiny integer and is not taken as 255.
      if constexpr (sizeof(Number) == 1)
         Slot::value(V) = Number(TREreadU8(Source));
      else if constexpr (sizeof(Number) == 2)
         Slot::value(V) = Number(TREreadU16(Source));
      else
         Slot::value(V) = Number(TREreadU32(Source));
   }
   void release(TREvariant& V) const override { V.Value.Raw = 0; }
   void copy(TREvariant& T, const TREvariant& S) const override { Slot::value(T) = Slot::value(S); }
   int32_t compare(const TREvariant& A, const TREvariant& B) const override
   {
      // Both variants must be of this same type, because each slot is read through the same
      // member. Integers of different widths are what TREnumericalCompare is for.
      return threeWay(Slot::value(A), Slot::value(B));
   }
   bool isEmpty(const TREvariant& V) const override { return Slot::value(V) == 0; }
   void accept(TREvariantVisitor& V, const TREvariant& Var) const override { Slot::visit(V, Var); }
};

// Plugs the 8-bit member of the slot into TypeHeldInteger. Of the two value() overloads, the one
// for a mutable variant returns a reference, which is what lets the template assign through it;
// the const one returns a copy.
struct TinyIntegerSlot
{
   using Number = int8_t;
   static constexpr E::EBaseType BaseType = E::eTinyInteger;
   static constexpr const char* Name = "tinyInteger";
   static int8_t& value(TREvariant& V) { return V.Value.TinyInteger; }
   static int8_t value(const TREvariant& V) { return V.Value.TinyInteger; }
   static int8_t fromText(const COLstring& Text)
   {
      // Parsed as an int first, so that the range check sees the number before it is narrowed:
      // "-128" is accepted, while "200" throws instead of turning into -56. Text with no leading
      // digits gives 0, and "12abc" gives 12.
      const int Number = atoi(Text.c_str());
      if (Number < -128 || Number > 127)
         fail("OverFlow for COLint8 from " + Text, "TREvariantTypeTinyInteger");
      return int8_t(Number);
   }
   static void visit(TREvariantVisitor& V, const TREvariant& Var) { V.visitTinyInteger(Var); }
};

// Has the same set of members as TinyIntegerSlot, since TypeHeldInteger uses them by name; only
// the slot member, the width and the conversion from text are its own.
struct SmallIntegerSlot
{
   using Number = int16_t;
   static constexpr E::EBaseType BaseType = E::eSmallInteger;
   static constexpr const char* Name = "smallInteger";
   static int16_t& value(TREvariant& V) { return V.Value.SmallInteger; }
   static int16_t value(const TREvariant& V) { return V.Value.SmallInteger; }
   static int16_t fromText(const COLstring& Text) { return int16_t(atoi(Text.c_str())); }
   static void visit(TREvariantVisitor& V, const TREvariant& Var) { V.visitSmallInteger(Var); }
};

struct IntegerSlot
{
   using Number = int32_t;
   static constexpr E::EBaseType BaseType = E::eInteger;
   static constexpr const char* Name = "integer";
   static int32_t& value(TREvariant& V) { return V.Value.Integer; }
   static int32_t value(const TREvariant& V) { return V.Value.Integer; }
   // Takes the leading number and ignores what follows: "42x" gives 42, and text without a number
   // gives 0.
   static int32_t fromText(const COLstring& Text) { return atoi(Text.c_str()); }
   static void visit(TREvariantVisitor& V, const TREvariant& Var) { V.visitInteger(Var); }
};

using TypeTinyInteger = TypeHeldInteger<TinyIntegerSlot>;
using TypeSmallInteger = TypeHeldInteger<SmallIntegerSlot>;
using TypeInteger = TypeHeldInteger<IntegerSlot>;

// Unlike the narrower integers, the number lives on the heap and the slot holds only a pointer to
// it. Each method but initialize() and release() that looks at the value dereferences that
// pointer, so initialize() must have run before.
class TypeLargeInteger : public TREvariantType
{
public:
   E::EBaseType baseType() const override { return E::eLargeInteger; }
   const char* name() const override { return "largeInteger"; }
   void initialize(TREvariant& V) const override
   {
      // As with strings, the slot must be empty here, or the allocation below would replace a
      // pointer that nobody deletes any more.
      COL_PRE_AT("TREvariantTypeLargeInteger", V.Value.Integer == 0);
      V.Value.pLargeInteger = new int64_t(0);
   }
   COLstring asString(const TREvariant& V) const override { return printf1("%lli", *V.Value.pLargeInteger); }
   void fromString(TREvariant& V, const COLstring& Text) const override
   {
      *V.Value.pLargeInteger = atoll(Text.c_str());
   }
   uint32_t binarySize(const TREvariant&) const override { return 8; }
   void writeBinary(const TREvariant& V, COLsink& Sink) const override
   {
      // The cast keeps the two's complement bits, so -1 travels as eight bytes of 0xFF and the
      // cast in readBinary() restores it.
      TREwriteU64(Sink, uint64_t(*V.Value.pLargeInteger));
   }
   void readBinary(TREvariant& V, COLsinkReading& Source) const override
   {
      *V.Value.pLargeInteger = int64_t(TREreadU64(Source));
   }
   void release(TREvariant& V) const override
   {
      delete V.Value.pLargeInteger;
      V.Value.Raw = 0;
   }
   // Copies the number and not the pointer, so each variant keeps its own allocation to delete.
   void copy(TREvariant& T, const TREvariant& S) const override { *T.Value.pLargeInteger = *S.Value.pLargeInteger; }
   int32_t compare(const TREvariant& A, const TREvariant& B) const override
   {
      return threeWay(*A.Value.pLargeInteger, *B.Value.pLargeInteger);
   }
   bool isEmpty(const TREvariant& V) const override { return *V.Value.pLargeInteger == 0; }
   void accept(TREvariantVisitor& V, const TREvariant& Var) const override { V.visitLargeInteger(Var); }
};

class TypeFloat : public TREvariantType
{
public:
   E::EBaseType baseType() const override { return E::eFloat; }
   const char* name() const override { return "float"; }
   void initialize(TREvariant& V) const override { V.Value.Raw = 0; }
   COLstring asString(const TREvariant& V) const override { return COLfloatText(V.Value.Float); }
   void fromString(TREvariant& V, const COLstring& Text) const override
   {
      // Parsed as a double so that a number too large for a float can still be seen: "1e39" is an
      // ordinary double and is refused below, before the narrowing that could not represent it.
      const double Number = COLleadingDouble(Text.c_str());
      // Both signs: a number beyond the float range in either direction cannot be held.
      if (Number > 3.40282347e+38 || Number < -3.40282347e+38)
         fail("Overflow on String to Float Conversion for '" + COLdoubleText(Number) + "'",
              "TREvariantTypeFloat");
      V.Value.Float = float(Number);
   }
   uint32_t binarySize(const TREvariant&) const override { return 4; }
   void writeBinary(const TREvariant& V, COLsink& Sink) const override
   {
      uint32_t Bits;
      // Copies the bits and does not convert the number: 1.0f is sent as 0x3F800000, where a cast
      // to uint32_t would send 1 and lose every fraction. readBinary() does the reverse.
      memcpy(&Bits, &V.Value.Float, 4);
      TREwriteU32(Sink, Bits);
   }
   void readBinary(TREvariant& V, COLsinkReading& Source) const override
   {
      const uint32_t Bits = TREreadU32(Source);
      memcpy(&V.Value.Float, &Bits, 4);
   }
   void release(TREvariant& V) const override { V.Value.Raw = 0; }
   void copy(TREvariant& T, const TREvariant& S) const override { T.Value.Float = S.Value.Float; }
   int32_t compare(const TREvariant& A, const TREvariant& B) const override
   {
      return B.Value.Float > A.Value.Float ? -1 : (A.Value.Float > B.Value.Float ? 1 : 0);
   }
   // Negative zero counts as empty too, since it compares equal to 0.0f.
   bool isEmpty(const TREvariant& V) const override { return V.Value.Float == 0.0f; }
   void accept(TREvariantVisitor& V, const TREvariant& Var) const override { V.visitFloat(Var); }
};

class TypeDouble : public TREvariantType
{
public:
   E::EBaseType baseType() const override { return E::eDouble; }
   const char* name() const override { return "double"; }
   void initialize(TREvariant& V) const override
   {
      // The slot must be empty before the new pointer goes in, for nothing here deletes an earlier
      // one.
      COL_PRE_AT("TREvariantTypeDouble", V.Value.Integer == 0);
      V.Value.pDouble = new double(0.0);
   }
   COLstring asString(const TREvariant& V) const override { return COLdoubleText(*V.Value.pDouble); }
   void fromString(TREvariant& V, const COLstring& Text) const override
   {
      *V.Value.pDouble = COLleadingDouble(Text.c_str());
   }
   uint32_t binarySize(const TREvariant&) const override { return 8; }
   void writeBinary(const TREvariant& V, COLsink& Sink) const override
   {
      uint64_t Bits;
      // Sends the bit pattern itself, so the value returns exactly: 1.0 travels as
      // 0x3FF0000000000000. The source is already a pointer to the double, hence no address-of as
      // in the float type.
      memcpy(&Bits, V.Value.pDouble, 8);
      TREwriteU64(Sink, Bits);
   }
   void readBinary(TREvariant& V, COLsinkReading& Source) const override
   {
      const uint64_t Bits = TREreadU64(Source);
      memcpy(V.Value.pDouble, &Bits, 8);
   }
   void release(TREvariant& V) const override
   {
      delete V.Value.pDouble;
      V.Value.Raw = 0;
   }
   void copy(TREvariant& T, const TREvariant& S) const override { *T.Value.pDouble = *S.Value.pDouble; }
   int32_t compare(const TREvariant& A, const TREvariant& B) const override
   {
      const double a = *A.Value.pDouble, b = *B.Value.pDouble;
      // Three-way by comparison, because a difference such as 0.25 would become 0 when turned into
      // the int32_t result.
      return b > a ? -1 : (a > b ? 1 : 0);
   }
   bool isEmpty(const TREvariant& V) const override { return *V.Value.pDouble == 0.0; }
   void accept(TREvariantVisitor& V, const TREvariant& Var) const override { V.visitDouble(Var); }
};

class TypeDateTime : public TREvariantType
{
public:
   E::EBaseType baseType() const override { return E::eDateTime; }
   const char* name() const override { return "dateTime"; }
   void initialize(TREvariant& V) const override
   {
      COL_PRE_AT("TREvariantTypeDateTime", V.Value.pDateTime == NULL);
      V.Value.pDateTime = new COLdateTime();
   }
   COLstring asString(const TREvariant& V) const override
   {
      const COLdateTime& Date = *V.Value.pDateTime;
      // Null and invalid dates are answered with fixed words before any day or hour is asked for.
      // fromString() knows the same two words, so both states survive a trip through text; change
      // them in both places or in neither.
      if (Date.isNull())
         return COLstring("<null>");
      if (Date.status() == COLdateTime::invalid)
         return COLstring("(invalid)");
      try
      {
         char Buffer[96];
         // The day comes first: 5 March 2024, 14:07:09 becomes "05/03/2024 14:07:09". fromString()
         // expects this same layout.
         snprintf(Buffer, sizeof Buffer, "%02i/%02i/%04i %02i:%02i:%02i", Date.day(), Date.month(),
                  Date.year(), Date.hour(), Date.minute(), Date.second());
         return COLstring(Buffer);
      }
      catch (const COLerror& Error)
      {
         // A COLerror raised while the fields are read ends up as text here, so the caller gets a
         // description of the bad date and not an exception.
         COLstring Text;
         {
            // The stream works on Text, so the inner block ends its life before Text is returned.
            COLostream Stream(Text);
            Stream << "Invalid datetime (" << Error << ")";
         }
         return Text;
      }
   }
   void fromString(TREvariant& V, const COLstring& Text) const override
   {
      COLdateTime& Date = *V.Value.pDateTime;
      if (Text == "<null>")
      {
         Date.setNull();
         return;
      }
      if (Text == "(invalid)")
      {
         Date.setStatus(COLdateTime::invalid);
         return;
      }
      // Fields that the scan does not reach keep these zeros, so "05/03/2024" without a time means
      // midnight of that day.
      int Day = 0, Month = 0, Year = 0, Hour = 0, Minute = 0, Second = 0;
      sscanf(Text.c_str(), "%02d/%02d/%04d %02d:%02d:%02d", &Day, &Month, &Year, &Hour, &Minute,
             &Second);
      // The order changes here: the text has the day first, while setDateTime() takes the year
      // first.
      Date.setDateTime(Year, Month, Day, Hour, Minute, Second);
   }
   uint32_t binarySize(const TREvariant&) const override { return 4; }
   void writeBinary(const TREvariant& V, COLsink& Sink) const override
   {
      // A null date-time converts to -1 and is written as 0xFFFFFFFF.
      TREwriteU32(Sink, uint32_t(int64_t(V.Value.pDateTime->asTimeT())));
   }
   void readBinary(TREvariant& V, COLsinkReading& Source) const override
   {
      // Kept unsigned so that the upper half of the range stays positive: 0x80000000 is 2147483648
      // seconds, a moment in 2038, and not a negative count. The top value is reserved for null
      // and is sorted out before the conversion.
      const uint32_t Seconds = TREreadU32(Source);
      // 0xFFFFFFFF is what a null date-time writes: it reads back as null, not as a moment
      // in the year 2106.
      if (Seconds == 0xFFFFFFFFu)
      {
         V.Value.pDateTime->setNull();
         return;
      }
      V.Value.pDateTime->setFromTimeT(time_t(Seconds));
   }
   void release(TREvariant& V) const override
   {
      delete V.Value.pDateTime;
      V.Value.Raw = 0;
   }
   void copy(TREvariant& T, const TREvariant& S) const override { *T.Value.pDateTime = *S.Value.pDateTime; }
   int32_t compare(const TREvariant& A, const TREvariant& B) const override
   {
      const COLdateTime& a = *A.Value.pDateTime;
      const COLdateTime& b = *B.Value.pDateTime;
      // Needs only the less-than operator of COLdateTime; two dates of which neither is less than
      // the other count as equal.
      if (a < b)
         return -1;
      if (b < a)
         return 1;
      return 0;
   }
   bool isEmpty(const TREvariant& V) const override { return V.Value.pDateTime->isNull(); }
   void accept(TREvariantVisitor& V, const TREvariant& Var) const override { V.visitDateTime(Var); }
};

class TypeBinary : public TREvariantType
{
public:
   E::EBaseType baseType() const override { return E::eBinary; }
   const char* name() const override { return "binary"; }
   void initialize(TREvariant& V) const override
   {
      COL_PRE_AT("TREvariantTypeBinary", V.Value.Integer == 0);
      V.Value.pBinary = new COLsimpleBuffer();
   }
   COLstring asString(const TREvariant& V) const override
   {
      static const char Digits[] = "0123456789ABCDEF";
      const COLsimpleBuffer& Buffer = *V.Value.pBinary;
      COLstring Text;
      for (unsigned i = 0; i < Buffer.size(); ++i)
      {
         // The high half of the byte comes first, so 0x3F gives "3F". Each byte yields two digits,
         // leading zeros included, and fromString() relies on that fixed width.
         Text += Digits[Buffer.data()[i] >> 4];
         Text += Digits[Buffer.data()[i] & 15];
      }
      return Text;
   }
   void fromString(TREvariant& V, const COLstring& String) const override
   {
      // Two digits make one byte, so an odd length would leave a digit without a partner.
      COL_PRE_AT("TREvariantTypeBinary", String.size() % 2 == 0);
      COLsimpleBuffer& Buffer = *V.Value.pBinary;
      // Sizing the buffer to the text replaces whatever it held before; empty text gives an empty
      // buffer.
      Buffer.resize(String.size() / 2);
      const char* pText = String.c_str();
      // Digits 2i and 2i+1 form byte i: for "3F" that is 3 * 16 + 15 = 63.
      for (unsigned i = 0; i < Buffer.size(); ++i)
         Buffer.data()[i] = uint8_t(FMThexDigitValue(pText[2 * i]) * 16 +
                                    FMThexDigitValue(pText[2 * i + 1]));
   }
   // The 4 is the count that writeBinary() puts ahead of the bytes, so an empty buffer still takes
   // four bytes.
   uint32_t binarySize(const TREvariant& V) const override { return V.Value.pBinary->size() + 4; }
   void writeBinary(const TREvariant& V, COLsink& Sink) const override
   {
      // Binary data may contain zeros, so its end cannot be marked as in a string and the length
      // has to go first. An empty buffer writes the count alone.
      TREwriteU32(Sink, V.Value.pBinary->size());
      if (V.Value.pBinary->size() != 0)
         Sink.write(V.Value.pBinary->data(), V.Value.pBinary->size());
   }
   void readBinary(TREvariant& V, COLsinkReading& Source) const override
   {
      const uint32_t Count = TREreadU32(Source);
      // Read in bounded pieces: a corrupt count fails at the end of the data instead of
      // allocating the whole claimed size up front.
      COLsimpleBuffer& Buffer = *V.Value.pBinary;
      // Drops the old contents, so the buffer ends up holding just what is read, and nothing when
      // the count is 0.
      Buffer.resize(0);
      const uint32_t Piece = 65536;
      uint32_t Done = 0;
      while (Done < Count)
      {
         // Done is below Count inside the loop, so the subtraction cannot wrap. A count of 150000
         // is read as 65536, 65536 and 18928 bytes.
         const uint32_t Now = Count - Done < Piece ? Count - Done : Piece;
         Buffer.resize(Done + Now);
         // data() is asked for again after each resize, because growing the buffer may move its
         // storage.
         Source.read(Buffer.data() + Done, Now);
         Done += Now;
      }
   }
   void release(TREvariant& V) const override
   {
      delete V.Value.pBinary;
      V.Value.Raw = 0;
   }
   void copy(TREvariant& T, const TREvariant& S) const override { *T.Value.pBinary = *S.Value.pBinary; }
   int32_t compare(const TREvariant& A, const TREvariant& B) const override
   {
      // Answers 0 for equal contents and 1 for different ones, whichever operand comes first.
      return *A.Value.pBinary == *B.Value.pBinary ? 0 : 1;
   }
   bool isEmpty(const TREvariant& V) const override { return V.Value.pBinary->size() == 0; }
   void accept(TREvariantVisitor& V, const TREvariant& Var) const override { V.visitBinary(Var); }
};

// The two instance types differ only in their slot, names and texts: an instance of their own
// behind a pointer, no text form beyond a fixed word and no binary form.
template <class Slot> class TypeInstance : public TREvariantType
{
public:
   // As with the held integers, everything that differs comes from Slot. The variant owns the
   // instance behind the pointer, from initialize() until release() deletes it or it is handed
   // over to a caller.
   E::EBaseType baseType() const override { return Slot::BaseType; }
   const char* name() const override { return Slot::Name; }
   void initialize(TREvariant& V) const override
   {
      // The slot must be empty, since the assignment below would lose an instance still held. The
      // condition's text is passed in from Slot, so that the message names the real union member
      // and not the template's pointer() call.
      COL_CHECK_IMPL_(0, Slot::pointer(V) == NULL, Slot::EmptyCondition, nullptr, Slot::Source);
      Slot::pointer(V) = new typename Slot::Instance();
      // Runs after the pointer is stored, so the hook finds the variant already holding its new
      // instance. Keep this order: created() reads the pointer back from the slot.
      Slot::created(V);
   }
   COLstring asString(const TREvariant&) const override { return COLstring(Slot::Text); }
   void fromString(TREvariant&, const COLstring&) const override
   {
      // The fixed word from asString() says nothing about the contents, so there is nothing to
      // rebuild an instance from.
      fail(Slot::NoFromString, Slot::Source);
   }
   uint32_t binarySize(const TREvariant&) const override
   {
      // Asking for the size already throws, so code that sizes a value before writing it fails
      // before any byte is sent.
      throw COLerror("Incorrect data type.", 0x80000100);
   }
   void writeBinary(const TREvariant&, COLsink&) const override
   {
      throw COLerror(Slot::NoBinary, 0x80000100);
   }
   void readBinary(TREvariant&, COLsinkReading&) const override
   {
      throw COLerror(Slot::NoBinary, 0x80000100);
   }
   void release(TREvariant& V) const override
   {
      // Deleting through this pointer needs the full class definition, which is why the two
      // instance headers are included above; the forward declaration in TREvariant.h is not enough
      // to run the destructor.
      delete Slot::pointer(V);
      V.Value.Raw = 0;
   }
   void copy(TREvariant& T, const TREvariant& S) const override
   {
      // Copies the contents into the instance the target already owns. The target must have been
      // initialised to this type, and both variants go on owning separate instances.
      Slot::pointer(T)->assign(*Slot::pointer(S));
   }
   int32_t compare(const TREvariant& A, const TREvariant& B) const override
   {
      return Slot::pointer(A)->isEqual(*Slot::pointer(B)) ? 0 : 1;
   }
   // An instance counts as a value even when it has just been created, so holding one is enough to
   // be not empty.
   bool isEmpty(const TREvariant&) const override { return false; }
   void accept(TREvariantVisitor& V, const TREvariant& Var) const override { Slot::visit(V, Var); }
};

// pointer() on a mutable variant returns a reference to the pointer itself, which lets
// initialize() store a new instance through it. EmptyCondition repeats the tested member as text
// and has to follow if that member is renamed.
struct ComplexSlot
{
   using Instance = TREinstanceComplex;
   static constexpr E::EBaseType BaseType = E::eInstanceComplex;
   static constexpr const char* Name = "complex";
   static constexpr const char* Source = "TREvariantTypeInstanceComplex";
   static constexpr const char* EmptyCondition = "V.Value.pInstanceComplex == NULL";
   static constexpr const char* Text = "COMPLEX";
   static constexpr const char* NoFromString = "InstanceComplex from String Not Available";
   static constexpr const char* NoBinary = "Incorrect data type(InstanceComplex).";
   static TREinstanceComplex*& pointer(TREvariant& V) { return V.Value.pInstanceComplex; }
   static TREinstanceComplex* pointer(const TREvariant& V) { return V.Value.pInstanceComplex; }
   static void created(TREvariant& V) { V.onInstanceComplexCreated(V.Value.pInstanceComplex); }
   static void visit(TREvariantVisitor& V, const TREvariant& Var) { V.visitInstanceComplex(Var); }
};

// The counterpart of ComplexSlot for vectors, with the same member names because TypeInstance
// refers to them. Its type name is "collection", while its text form is "VECTOR".
struct VectorSlot
{
   using Instance = TREinstanceVector;
   static constexpr E::EBaseType BaseType = E::eInstanceVector;
   static constexpr const char* Name = "collection";
   static constexpr const char* Source = "TREvariantTypeInstanceVector";
   static constexpr const char* EmptyCondition = "V.Value.pInstanceVector == NULL";
   static constexpr const char* Text = "VECTOR";
   static constexpr const char* NoFromString = "InstanceVector from String Not Available";
   static constexpr const char* NoBinary = "Incorrect data type.";
   static TREinstanceVector*& pointer(TREvariant& V) { return V.Value.pInstanceVector; }
   static TREinstanceVector* pointer(const TREvariant& V) { return V.Value.pInstanceVector; }
   static void created(TREvariant& V) { V.onInstanceVectorCreated(V.Value.pInstanceVector); }
   static void visit(TREvariantVisitor& V, const TREvariant& Var) { V.visitInstanceVector(Var); }
};

using TypeInstanceComplex = TypeInstance<ComplexSlot>;
using TypeInstanceVector = TypeInstance<VectorSlot>;
} // namespace

// Takes a plain int, so a number from a stream can be passed without a cast and is checked here.
// The objects hold no state, so variants of one type can share a single object. A new base type
// needs its own case here besides its enum value.
const TREvariantType* TREvariantType::forBaseType(int Type)
{
   switch (Type)
   {
   case E::eNull: return TREsingleton<TypeNull>::instance();
   case E::eString: return TREsingleton<TypeString>::instance();
   case E::eBoolean: return TREsingleton<TypeBoolean>::instance();
   case E::eTinyInteger: return TREsingleton<TypeTinyInteger>::instance();
   case E::eSmallInteger: return TREsingleton<TypeSmallInteger>::instance();
   case E::eInteger: return TREsingleton<TypeInteger>::instance();
   case E::eDateTime: return TREsingleton<TypeDateTime>::instance();
   case E::eFloat: return TREsingleton<TypeFloat>::instance();
   case E::eInstanceComplex: return TREsingleton<TypeInstanceComplex>::instance();
   case E::eInstanceVector: return TREsingleton<TypeInstanceVector>::instance();
   case E::eLargeInteger: return TREsingleton<TypeLargeInteger>::instance();
   case E::eDouble: return TREsingleton<TypeDouble>::instance();
   case E::eBinary: return TREsingleton<TypeBinary>::instance();
   default: throw COLerror("Unknown Type", 0x80000100);
   }
}

const char* TREvariantType::nameForBaseType(int Type)
{
   // An unknown number throws inside forBaseType(), so there is no null result to test for. The
   // names are string literals and must not be freed: 5 gives "integer" and 9 gives "collection".
   return forBaseType(Type)->name();
}
