// DBvariant: one typed database value, the cell of a result set and the parameter or literal
// a driver binds or writes into SQL text. DBdataType is also the column type of a result.
#pragma once
#include "COLstring.h"

#include <cstdint>

class COLdateTime;
class COLsimpleBuffer;

enum DBdataType : uint32_t
{
   DBnullType = 0,
   DBstringType = 1,
   DBtextType = 2, // a column type of table definitions only; no variant holds it
   DBint32Type = 3,
   DBfloat32Type = 4,
   DBdateTimeType = 5,
   DBint64Type = 6,
   DBfloat64Type = 7,
   DBbooleanType = 8,
   DBbinaryType = 9
};

class DBvariant
{
public:
   DBvariant();
   DBvariant(int Value);
   DBvariant(long long Value);
   DBvariant(float Value);
   DBvariant(double Value);
   DBvariant(bool Value);
   DBvariant(const COLstring& Value);
   DBvariant(const char* Value);
   DBvariant(const COLdateTime& Value);
   DBvariant(const COLsimpleBuffer& Value);
   // Converts Text to Type ("true", raw bytes, numbers read whole); date-times are refused, and
   // so is a number type's text that is no number of that type or is beyond its range.
   DBvariant(const COLstring& Text, DBdataType Type);
   DBvariant(const DBvariant& Other);
   ~DBvariant();
   DBvariant& operator=(const DBvariant& Other);

   DBdataType dataType() const { return DataType; }

   // Each accessor turns a null variant into its own type with the zero value; any other
   // type fails "Operation only valid on <type> variants.".
   COLstring& stringValue();
   const COLstring& stringValue() const;
   bool& booleanValue();
   const bool& booleanValue() const;
   int& int32Value();
   const int& int32Value() const;
   long long& int64Value();
   const long long& int64Value() const;
   float& float32Value();
   const float& float32Value() const;
   double& float64Value();
   const double& float64Value() const;
   COLdateTime& dateTimeValue();
   const COLdateTime& dateTimeValue() const;
   COLsimpleBuffer& binaryValue();
   const COLsimpleBuffer& binaryValue() const;

   // The text form of SQL literals and dumps.
   COLstring toString() const;
   // The text form for display ("NULL", "0x.." for binary).
   COLstring displayText() const;
   long long toInteger() const;
   double toDouble() const;
   bool operator==(const DBvariant& Rhs) const;
   bool operator!=(const DBvariant& Rhs) const { return !(*this == Rhs); }
   // True for null and for every zero or empty value.
   bool isNull() const;
   unsigned valueSize() const;

   static const char* typeName(DBdataType Type);
   static COLstring typeDescription(DBdataType Type);

private:
   void guard(DBdataType Expected) const;
   void initialise(DBdataType Type);
   void copyPayload(const DBvariant& Other);
   void freePayload();

   mutable DBdataType DataType;
   union Payload
   {
      int Int32;
      float Float32;
      bool Boolean;
      void* pHeap;
   } mutable Value;
};
