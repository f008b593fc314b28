// DBvariant: tagged value with small payloads inline and wide ones in one heap object.
#include "DBvariant.h"

#include "COLdateTime.h"
#include "COLdoubleText.h"
#include "COLerror.h"
#include "COLmath.h"
#include "COLostream.h"
#include "COLsimpleBuffer.h"
#include "COLsinkString.h"
#include "DButf.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Throws a COLerror that carries the caller's line. Being noreturn, it lets a switch default or a
// value-returning method end here without a return statement.
[[noreturn]] void fail(const char* Text, int Line)
{
   throw COLerror(COLstring(Text), Line, "DBvariant", 0x80000100);
}

// A database's text of a number, read whole: a text that is no number of the column's type, or
// one beyond its range, fails the read rather than become a part of it, a bound or 0.
[[noreturn]] void notANumber(const COLstring& Text, const char* What, int Line)
{
   COLstring Description("The database value '");
   Description += COLquotedStart(Text, 64);
   Description += "' is not ";
   Description += What;
   Description += ".";
   throw COLerror(Description, Line, "DBvariant", 0x80000100);
}

// Parses into 64 bits first and checks the column's bounds afterwards, so a number that is valid
// but too wide is still caught: "3000000000" parses, exceeds INT32_MAX (2147483647) and fails for
// a 32-bit column. With the 64-bit bounds the comparisons can't reject anything, and the parser's
// own result decides.
int64_t integerOfText(const COLstring& Text, int64_t Minimum, int64_t Maximum, const char* What)
{
   int64_t Number = 0;
   if (!COLtextToInt64(Text.c_str(), static_cast<size_t>(Text.size()), Number) ||
       Number < Minimum || Number > Maximum)
      notANumber(Text, What, __LINE__);
   return Number;
}

// Float32: the number must stay finite once narrowed to a float.
double doubleOfText(const COLstring& Text, bool Float32, const char* What)
{
   // The number is returned as a double even when Float32 is set; the caller does the narrowing. A
   // value such as 1e39 is finite as a double but infinite as a float, so it is refused for a
   // float column and accepted for a double one.
   double Number = 0;
   if (!COLtextToDouble(Text.c_str(), static_cast<size_t>(Text.size()), Number) ||
       (Float32 && !std::isfinite(static_cast<float>(Number))))
      notANumber(Text, What, __LINE__);
   return Number;
}

} // namespace

DBvariant::DBvariant() : DataType(DBnullType) { Value.pHeap = nullptr; }

// Int, float and bool payloads sit in the union itself, so such a variant owns no heap object and
// freePayload deletes nothing for it.
DBvariant::DBvariant(int NewValue) : DataType(DBint32Type)
{
   Value.pHeap = nullptr;
   Value.Int32 = NewValue;
}

// Wide payloads live in a heap object that this variant alone owns. If the allocation throws,
// construction fails and the destructor does not run, so the tag set beforehand is never used to
// delete anything.
DBvariant::DBvariant(long long NewValue) : DataType(DBint64Type)
{
   Value.pHeap = new long long(NewValue);
}

DBvariant::DBvariant(float NewValue) : DataType(DBfloat32Type)
{
   Value.pHeap = nullptr;
   Value.Float32 = NewValue;
}

DBvariant::DBvariant(double NewValue) : DataType(DBfloat64Type)
{
   Value.pHeap = new double(NewValue);
}

DBvariant::DBvariant(bool NewValue) : DataType(DBbooleanType)
{
   Value.pHeap = nullptr;
   Value.Boolean = NewValue;
}

DBvariant::DBvariant(const COLstring& NewValue) : DataType(DBstringType)
{
   Value.pHeap = new COLstring(NewValue);
}

// A null pointer gives an empty string variant, not a null variant. Without this overload a char
// pointer would convert to bool, a built-in conversion that the language prefers to building a
// COLstring.
DBvariant::DBvariant(const char* NewValue) : DataType(DBstringType)
{
   Value.pHeap = new COLstring(NewValue ? NewValue : "");
}

DBvariant::DBvariant(const COLdateTime& NewValue) : DataType(DBdateTimeType)
{
   Value.pHeap = new COLdateTime(NewValue);
}

DBvariant::DBvariant(const COLsimpleBuffer& NewValue) : DataType(DBbinaryType)
{
   Value.pHeap = new COLsimpleBuffer(NewValue);
}

// The tag stays DBnullType while the payload is built and takes Type only at the end. DBnullType
// ignores Text altogether.
DBvariant::DBvariant(const COLstring& Text, DBdataType Type) : DataType(DBnullType)
{
   Value.pHeap = nullptr;
   switch (Type)
   {
   case DBnullType:
      return;
   case DBstringType:
      Value.pHeap = new COLstring(Text);
      break;
   case DBint32Type:
      // integerOfText has already checked the 32-bit range, so this narrowing keeps the value
      // unchanged.
      Value.Int32 = static_cast<int32_t>(
          integerOfText(Text, INT32_MIN, INT32_MAX, "an integer of 32 bits"));
      break;
   case DBint64Type:
      Value.pHeap = new long long(integerOfText(Text, INT64_MIN, INT64_MAX, "an integer of 64 bits"));
      break;
   case DBfloat32Type:
      Value.Float32 = static_cast<float>(
          doubleOfText(Text, true, "a number within the range of a 32-bit float"));
      break;
   case DBfloat64Type:
      Value.pHeap = new double(doubleOfText(Text, false, "a number within the range of a double"));
      break;
   case DBbooleanType:
      // Only the text "true" gives true. Other text, such as "1" or an empty string, gives false
      // and raises no error, unlike the number types.
      Value.Boolean = Text == "true";
      break;
   case DBbinaryType:
   {
      // Copies size() bytes rather than stopping at a terminator, so zero bytes within the text
      // are kept. The copy is skipped for empty text, where there are no bytes to read.
      COLsimpleBuffer* Buffer = new COLsimpleBuffer(static_cast<unsigned>(Text.size()));
      if (Text.size())
         std::memcpy(Buffer->data(), Text.c_str(), static_cast<size_t>(Text.size()));
      Value.pHeap = Buffer;
      break;
   }
   case DBdateTimeType:
      fail("Converting strings to date time DBvariant not supported.", __LINE__);
   // DBtextType also ends here, since a variant never holds it.
   default:
      fail("Unknown type", __LINE__);
   }
   DataType = Type;
}

// Starts as a null variant because copyPayload overwrites the payload without freeing it. The copy
// is deep: each variant has its own heap object.
DBvariant::DBvariant(const DBvariant& Other) : DataType(DBnullType)
{
   Value.pHeap = nullptr;
   copyPayload(Other);
}

// freePayload throws on an unknown tag, and an exception that leaves a destructor ends the
// program, so it is caught here.
DBvariant::~DBvariant()
{
   try
   {
      freePayload();
   }
   catch (const COLerror&)
   {
      // An unassigned tag holds no heap object.
   }
}

DBvariant& DBvariant::operator=(const DBvariant& Other)
{
   // Self-assignment must be skipped, since freeing this payload would destroy the source before
   // it is copied. After freePayload the variant is null, so if the copy throws, it stays a valid
   // null variant, though its old value is gone.
   if (this != &Other)
   {
      freePayload();
      copyPayload(Other);
   }
   return *this;
}

// Expects a variant that owns nothing, as the old pointer is overwritten. The tag is copied last,
// after any allocation has succeeded, so a failed copy never leaves a heap tag with a null
// pointer.
void DBvariant::copyPayload(const DBvariant& Other)
{
   Value.pHeap = nullptr;
   switch (Other.DataType)
   {
   case DBnullType:
      break;
   case DBint32Type:
      Value.Int32 = Other.Value.Int32;
      break;
   case DBfloat32Type:
      Value.Float32 = Other.Value.Float32;
      break;
   case DBbooleanType:
      Value.Boolean = Other.Value.Boolean;
      break;
   case DBstringType:
      Value.pHeap = new COLstring(*static_cast<COLstring*>(Other.Value.pHeap));
      break;
   case DBint64Type:
      Value.pHeap = new long long(*static_cast<long long*>(Other.Value.pHeap));
      break;
   case DBfloat64Type:
      Value.pHeap = new double(*static_cast<double*>(Other.Value.pHeap));
      break;
   case DBdateTimeType:
      Value.pHeap = new COLdateTime(*static_cast<COLdateTime*>(Other.Value.pHeap));
      break;
   case DBbinaryType:
      Value.pHeap = new COLsimpleBuffer(*static_cast<COLsimpleBuffer*>(Other.Value.pHeap));
      break;
   default:
      DataType = DBnullType;
      fail("Unknown type.", __LINE__);
   }
   DataType = Other.DataType;
}

// pHeap is a void pointer, so the tag has to select the type whose destructor runs; a tag that
// disagrees with the object would delete it as the wrong type. The variant ends as null, which
// makes a second call harmless.
void DBvariant::freePayload()
{
   switch (DataType)
   {
   case DBnullType:
   case DBint32Type:
   case DBfloat32Type:
   case DBbooleanType:
      break;
   case DBstringType:
      delete static_cast<COLstring*>(Value.pHeap);
      break;
   case DBint64Type:
      delete static_cast<long long*>(Value.pHeap);
      break;
   case DBfloat64Type:
      delete static_cast<double*>(Value.pHeap);
      break;
   case DBdateTimeType:
      delete static_cast<COLdateTime*>(Value.pHeap);
      break;
   case DBbinaryType:
      delete static_cast<COLsimpleBuffer*>(Value.pHeap);
      break;
   default:
   {
      COLstring Text("Unknown type ");
      Text += COLstring::fromNumber(static_cast<unsigned>(DataType));
      // The number is already in the message, so the tag can be reset. The pointer is dropped
      // rather than deleted because its type is unknown, and a later free or destruction finds a
      // plain null variant.
      DataType = DBnullType;
      Value.pHeap = nullptr;
      throw COLerror(Text, __LINE__, "DBvariant", 0x80000100);
   }
   }
   DataType = DBnullType;
   Value.pHeap = nullptr;
}

// Gives a null variant the zero value of Type. The old payload is not freed, so this may only be
// called while the tag is DBnullType, as guard does. The tag is set last, so a failed allocation
// leaves the variant null.
void DBvariant::initialise(DBdataType Type)
{
   Value.pHeap = nullptr;
   switch (Type)
   {
   case DBnullType:
      fail("Null types should not be initialized", __LINE__);
   case DBstringType:
      Value.pHeap = new COLstring();
      break;
   case DBint32Type:
      Value.Int32 = 0;
      break;
   case DBfloat32Type:
      Value.Float32 = 0.0f;
      break;
   case DBbooleanType:
      Value.Boolean = false;
      break;
   case DBint64Type:
      Value.pHeap = new long long(0);
      break;
   case DBfloat64Type:
      Value.pHeap = new double(0.0);
      break;
   case DBdateTimeType:
      Value.pHeap = new COLdateTime();
      break;
   case DBbinaryType:
      Value.pHeap = new COLsimpleBuffer();
      break;
   default:
      fail("Unknown type.", __LINE__);
   }
   DataType = Type;
}

// Lets an accessor through when the tag matches and turns a null variant into the expected type.
// This happens for const variants too, so reading can be a write: after int32Value() on a null
// variant the result is 0, dataType() is DBint32Type, and stringValue() then fails. DataType and
// Value are mutable to permit this.
void DBvariant::guard(DBdataType Expected) const
{
   if (DataType == Expected)
      return;
   if (DataType == DBnullType)
   {
      const_cast<DBvariant*>(this)->initialise(Expected);
      return;
   }
   COLstring Text("Operation only valid on ");
   Text += typeName(Expected);
   Text += " variants.";
   throw COLerror(Text, 0x80000100);
}

// Defines the const and non-const form of one accessor. Expr is evaluated after guard, because
// guard may only just have allocated the object that pHeap points to. The returned reference
// refers to the variant's own storage or heap object, so it must not be used after the variant is
// assigned to or destroyed.
#define DB_VARIANT_ACCESSOR(Name, Type, Tag, Expr)                                                 \
   Type& DBvariant::Name()                                                                         \
   {                                                                                               \
      guard(Tag);                                                                                  \
      return Expr;                                                                                 \
   }                                                                                               \
   const Type& DBvariant::Name() const                                                             \
   {                                                                                               \
      guard(Tag);                                                                                  \
      return Expr;                                                                                 \
   }

// The cast in each heap entry must name the type that the constructors, initialise, copyPayload
// and freePayload use for the same tag; the compiler can't check this through a void pointer.
DB_VARIANT_ACCESSOR(stringValue, COLstring, DBstringType, *static_cast<COLstring*>(Value.pHeap))
DB_VARIANT_ACCESSOR(booleanValue, bool, DBbooleanType, Value.Boolean)
DB_VARIANT_ACCESSOR(int32Value, int, DBint32Type, Value.Int32)
DB_VARIANT_ACCESSOR(int64Value, long long, DBint64Type, *static_cast<long long*>(Value.pHeap))
DB_VARIANT_ACCESSOR(float32Value, float, DBfloat32Type, Value.Float32)
DB_VARIANT_ACCESSOR(float64Value, double, DBfloat64Type, *static_cast<double*>(Value.pHeap))
DB_VARIANT_ACCESSOR(dateTimeValue, COLdateTime, DBdateTimeType,
                    *static_cast<COLdateTime*>(Value.pHeap))
DB_VARIANT_ACCESSOR(binaryValue, COLsimpleBuffer, DBbinaryType,
                    *static_cast<COLsimpleBuffer*>(Value.pHeap))

#undef DB_VARIANT_ACCESSOR

COLstring DBvariant::toString() const
{
   // Each branch calls only the accessor of its own tag, so guard never converts the variant here.
   // A null variant gives empty text, the same as an empty string variant.
   switch (DataType)
   {
   case DBnullType:
      return COLstring();
   case DBstringType:
      return stringValue();
   case DBint32Type:
      return COLstring::fromNumber(Value.Int32);
   case DBint64Type:
      return COLstring::fromNumber(int64Value());
   case DBfloat32Type:
      return COLfloatText(Value.Float32);
   case DBfloat64Type:
      return COLdoubleText(float64Value());
   case DBbooleanType:
      return COLstring(Value.Boolean ? "true" : "false");
   case DBdateTimeType:
   {
      const COLdateTime& Date = dateTimeValue();
      // This is a date-time variant whose date is null, so it gives "<null>" and not the empty
      // text of a null variant. Both special states are handled before the fields are read.
      if (Date.isNull())
         return COLstring("<null>");
      if (Date.status() == COLdateTime::invalid)
         return COLstring("(invalid)");
      const int DatetimeBufferSize = 200;
      char Buffer[DatetimeBufferSize];
      // Writes day before month: 5 March 2024 at 14:07:09 becomes "05/03/2024 14:07:09", which is
      // 19 characters and far below the buffer size.
      const int BufferLen =
         std::snprintf(Buffer, DatetimeBufferSize, "%02i/%02i/%04i %02i:%02i:%02i", Date.day(),
                       Date.month(), Date.year(), Date.hour(), Date.minute(), Date.second());
      COL_ASSERT(BufferLen != DatetimeBufferSize);
      return COLstring(Buffer, BufferLen);
   }
   case DBbinaryType:
   {
      // The bytes become the text unchanged, with the length passed explicitly so that zero bytes
      // don't cut it short. displayText writes hexadecimal instead.
      const COLsimpleBuffer& Buffer = binaryValue();
      return COLstring(reinterpret_cast<const char*>(Buffer.data()),
                       static_cast<int32_t>(Buffer.size()));
   }
   default:
      fail("Unknown type.", __LINE__);
   }
}

COLstring DBvariant::displayText() const
{
   COLstring Text;
   COLostream Stream(Text);
   switch (DataType)
   {
   case DBnullType:
      return COLstring("NULL");
   case DBstringType:
   case DBint32Type:
   case DBint64Type:
   case DBfloat32Type:
   case DBfloat64Type:
      // Strings and numbers read the same in both text forms; null, date-time, boolean and binary
      // values have their own display branches.
      return toString();
   case DBdateTimeType:
      dateTimeValue().print(Stream);
      return Text;
   case DBbooleanType:
      Stream << Value.Boolean;
      return Text;
   case DBbinaryType:
   {
      Stream << "0x";
      const COLsimpleBuffer& Buffer = binaryValue();
      DBwriteHex(*Stream.sink(), Buffer.data(), Buffer.size());
      return Text;
   }
   default:
      fail("Unknown type", __LINE__);
   }
}

// Floating values lose their fraction toward zero: 2.9 gives 2 and -2.9 gives -2. Null, string and
// boolean variants are refused rather than read as 0 or 1, so callers must check the type first.
long long DBvariant::toInteger() const
{
   switch (DataType)
   {
   case DBint32Type:
      return Value.Int32;
   case DBint64Type:
      return int64Value();
   case DBfloat32Type:
      return static_cast<long long>(Value.Float32);
   case DBfloat64Type:
      return static_cast<long long>(float64Value());
   default:
   {
      COLstring Text(typeName(DataType));
      Text += " is not a numeric type: cannot convert to integer.";
      fail(Text.c_str(), __LINE__);
   }
   }
}

// Int32 and float values convert exactly. An int64 beyond 2^53 may be rounded: 9007199254740993
// becomes 9007199254740992. That is why operator== compares integers through toInteger.
double DBvariant::toDouble() const
{
   switch (DataType)
   {
   case DBint32Type:
      return Value.Int32;
   case DBint64Type:
      return static_cast<double>(int64Value());
   case DBfloat32Type:
      return Value.Float32;
   case DBfloat64Type:
      return float64Value();
   default:
   {
      COLstring Text(typeName(DataType));
      Text += " is not a numeric type: cannot convert to double.";
      fail(Text.c_str(), __LINE__);
   }
   }
}

namespace
{
// Booleans are not counted as numeric; operator== has a branch of its own for them.
bool isNumeric(DBdataType Type)
{
   return Type == DBint32Type || Type == DBfloat32Type || Type == DBint64Type ||
          Type == DBfloat64Type;
}

// The wider form of two numeric tags: 0 float, 1 64-bit integer, 2 double.
int widerForm(DBdataType Left, DBdataType Right)
{
   const bool AnyDouble = Left == DBfloat64Type || Right == DBfloat64Type;
   const bool AnyFloat = Left == DBfloat32Type || Right == DBfloat32Type;
   const bool AnyInt64 = Left == DBint64Type || Right == DBint64Type;
   if (AnyDouble)
      return 2;
   // A float outranks a 64-bit integer, so that pair is compared in float precision: the int64
   // 16777217 rounds to 16777216 and equals the float 16777216.
   if (AnyFloat)
      return 0;
   if (AnyInt64)
      return 1;
   return 1; // two int32 values
}
} // namespace

bool DBvariant::operator==(const DBvariant& Rhs) const
{
   switch (DataType)
   {
   // Two null variants are equal, unlike NULL in SQL. A null variant does not equal 0 or an empty
   // string, although isNull is true for all three.
   case DBnullType:
      return Rhs.DataType == DBnullType;
   case DBstringType:
      return Rhs.DataType == DBstringType &&
             std::strcmp(stringValue().c_str(), Rhs.stringValue().c_str()) == 0;
   case DBint32Type:
   case DBfloat32Type:
   case DBint64Type:
   case DBfloat64Type:
   {
      if (!isNumeric(Rhs.DataType))
         return false;
      switch (widerForm(DataType, Rhs.DataType))
      {
      case 0:
         return static_cast<float>(toDouble()) == static_cast<float>(Rhs.toDouble());
      case 1:
         return toInteger() == Rhs.toInteger();
      // With a double on either side both values are compared as doubles. The float 0.1 widens to
      // about 0.1000000015, so it does not equal the double 0.1.
      default:
         return toDouble() == Rhs.toDouble();
      }
   }
   case DBdateTimeType:
      return Rhs.DataType == DBdateTimeType && dateTimeValue() == Rhs.dateTimeValue();
   case DBbooleanType:
      if (Rhs.DataType == DBbooleanType)
         return Value.Boolean == Rhs.Value.Boolean;
      // A boolean on the left matches an integer by exact value: true equals 1 and false equals 0,
      // while 2 equals neither.
      if (Rhs.DataType == DBint32Type || Rhs.DataType == DBint64Type)
      {
         const long long Number = Rhs.toInteger();
         return (Number == 1 && Value.Boolean) || (Number == 0 && !Value.Boolean);
      }
      return false;
   case DBbinaryType:
      return Rhs.DataType == DBbinaryType && binaryValue() == Rhs.binaryValue();
   default:
      fail("Unknown type", __LINE__);
   }
}

// This tests the value, not the tag, so 0, false and an empty string all count. To tell a database
// null from a zero, compare dataType() with DBnullType.
bool DBvariant::isNull() const
{
   switch (DataType)
   {
   case DBnullType:
      return true;
   case DBstringType:
      return stringValue().size() == 0;
   case DBint32Type:
      return Value.Int32 == 0;
   case DBint64Type:
      return int64Value() == 0;
   case DBfloat32Type:
      return Value.Float32 == 0.0f;
   case DBfloat64Type:
      return float64Value() == 0.0;
   case DBdateTimeType:
      // The default-constructed date-time is also what initialise stores, so a null variant turned
      // into a date-time still counts as null.
      return dateTimeValue() == COLdateTime();
   case DBbooleanType:
      return !Value.Boolean;
   case DBbinaryType:
      return binaryValue().size() == 0;
   default:
      fail("Unknown type for testing null", __LINE__);
   }
}

// Fixed-width types report a nominal size rather than their C++ size: a boolean counts as 4 and a
// date-time as 8. Only strings and binary values depend on their content.
unsigned DBvariant::valueSize() const
{
   switch (DataType)
   {
   case DBnullType:
      return 0;
   case DBstringType:
      return static_cast<unsigned>(stringValue().size());
   case DBint32Type:
   case DBfloat32Type:
   case DBbooleanType:
      return 4;
   case DBdateTimeType:
   case DBint64Type:
   case DBfloat64Type:
      return 8;
   case DBbinaryType:
      return binaryValue().size();
   default:
      fail("Unknown type", __LINE__);
   }
}

const char* DBvariant::typeName(DBdataType Type)
{
   switch (Type)
   {
   case DBnullType:
      return "null";
   case DBstringType:
      return "string";
   case DBint32Type:
      return "int32";
   case DBfloat32Type:
      return "float32";
   case DBdateTimeType:
      return "date/time";
   case DBint64Type:
      return "int64";
   case DBfloat64Type:
      return "float64";
   case DBbooleanType:
      return "boolean";
   default:
      fail("Unknown type.", __LINE__);
   }
}

// Unlike typeName, this never fails on a tag without a case but returns "Unknown Type".
COLstring DBvariant::typeDescription(DBdataType Type)
{
   switch (Type)
   {
   case DBnullType:
      return COLstring("Null");
   case DBstringType:
      return COLstring("String");
   case DBint32Type:
      return COLstring("32 Bit Integer");
   case DBfloat32Type:
      return COLstring("32 Bit Float");
   case DBdateTimeType:
      return COLstring("Date Time");
   case DBint64Type:
      return COLstring("64 Bit Integer");
   case DBfloat64Type:
      return COLstring("64 Bit Float");
   case DBbooleanType:
      return COLstring("Boolean");
   default:
      return COLstring("Unknown Type");
   }
}
