// TREvariant: one value of one of thirteen base types.
//
// A variant holds a pointer to the stateless type object of its base type and an 8-byte value
// slot whose meaning that object defines; every operation is forwarded to the type object.
// The variant owns what its pointer members point at, held complex and vector instances
// included, so copying a variant deep-copies an instance it holds.
#pragma once

#include "COLstring.h"

#include <cstdint>

class COLdateTime;
class COLsimpleBuffer;
class COLsink;
class COLsinkReading;
class TREinstanceComplex;
class TREinstanceVector;
class TREvariantType;
class TREvariantVisitor;

struct TREvariantTypeEnum
{
   // The numbers are stored in the binary stream: never renumber.
   enum EBaseType
   {
      eNull = 0,
      eString = 1,
      eBoolean = 2,
      eTinyInteger = 3,
      eSmallInteger = 4,
      eInteger = 5,
      eDateTime = 6,
      eFloat = 7,
      eInstanceComplex = 8,
      eInstanceVector = 9,
      eLargeInteger = 10,
      eDouble = 11,
      eBinary = 12
   };
};

class TREvariant
{
public:
   union ValueSlot
   {
      int32_t Integer;
      bool Boolean;
      int8_t TinyInteger;
      int16_t SmallInteger;
      float Float;
      COLdateTime* pDateTime;
      TREinstanceComplex* pInstanceComplex;
      TREinstanceVector* pInstanceVector;
      int64_t* pLargeInteger;
      double* pDouble;
      COLstring* pString;
      COLsimpleBuffer* pBinary;
      uint64_t Raw;
   };

   TREvariant();
   TREvariant(const char* Value);
   TREvariant(const COLstring& Value);
   TREvariant(int Value);
   TREvariant(long long Value);
   TREvariant(bool Value);
   TREvariant(short Value);
   TREvariant(char Value);
   TREvariant(const COLdateTime& Value);
   TREvariant(const COLsimpleBuffer& Value);
   TREvariant(float Value);
   TREvariant(double Value);
   TREvariant(const TREvariant& Other);
   virtual ~TREvariant();

   TREvariant& operator=(const TREvariant& Other);

   virtual TREvariantTypeEnum::EBaseType baseType() const;
   // Hooks run right after the variant created a held instance as its own value.
   virtual void onInstanceVectorCreated(TREinstanceVector* pInstance);
   virtual void onInstanceComplexCreated(TREinstanceComplex* pInstance);

   // A null variant takes the type; a variant of that type is left alone; any other fails
   // "Incorrect type expected <k> but got <current>".
   void requireType(TREvariantTypeEnum::EBaseType Type);
   void setNull();
   void setInstanceComplex(TREinstanceComplex* pInstance);
   void setInstanceVector(TREinstanceVector* pInstance);
   // The variant becomes null; the held instance passes to the caller.
   TREinstanceComplex* releaseInstanceComplex();
   TREinstanceVector* releaseInstanceVector();

   COLstring asString() const;
   void fromString(const COLstring& Text, TREvariantTypeEnum::EBaseType Type);
   void writeBinary(COLsink& Sink) const;
   void readBinary(COLsinkReading& Source, TREvariantTypeEnum::EBaseType Type);
   uint32_t binarySize() const;

   int32_t compare(const TREvariant& Other) const;
   bool operator==(const TREvariant& Other) const { return compare(Other) == 0; }
   bool operator!=(const TREvariant& Other) const { return compare(Other) != 0; }
   bool isEmpty() const;
   void copyValue(const TREvariant& Other);
   // The four integer types give their value sign-extended; every other type answers false.
   bool asLargeInteger(long long& Out) const;
   void accept(TREvariantVisitor& Visitor) const;
   // Points at the type of Type and initialises its storage without releasing anything; only
   // for a variant whose slot is empty.
   void forceBaseType(TREvariantTypeEnum::EBaseType Type);

   // Typed accessors (the base type must match: see requireType).
   const COLstring& string() const;
   bool boolean() const;
   int integer() const;
   long long largeInteger() const;
   double doubleValue() const;
   TREinstanceComplex* instanceComplex() const;
   TREinstanceVector* instanceVector() const;
   const COLdateTime& dateTime() const;
   const COLsimpleBuffer& binary() const;

   const TREvariantType* pType;
   ValueSlot Value;
};

// Behaviour of one base type; one stateless object per type (TREsingleton).
class TREvariantType
{
public:
   virtual ~TREvariantType() = default;
   virtual TREvariantTypeEnum::EBaseType baseType() const = 0;
   virtual const char* name() const = 0;
   virtual void initialize(TREvariant& Variant) const = 0;
   virtual COLstring asString(const TREvariant& Variant) const = 0;
   virtual void fromString(TREvariant& Variant, const COLstring& Text) const = 0;
   // 32 bits: a 16-bit count wraps for texts and buffers of 64 KiB and more.
   virtual uint32_t binarySize(const TREvariant& Variant) const = 0;
   virtual void writeBinary(const TREvariant& Variant, COLsink& Sink) const = 0;
   virtual void readBinary(TREvariant& Variant, COLsinkReading& Source) const = 0;
   virtual void release(TREvariant& Variant) const = 0;
   virtual void copy(TREvariant& Target, const TREvariant& Source) const = 0;
   virtual int32_t compare(const TREvariant& First, const TREvariant& Second) const = 0;
   virtual bool isEmpty(const TREvariant& Variant) const = 0;
   virtual void accept(TREvariantVisitor& Visitor, const TREvariant& Variant) const = 0;

   // The type object of a base type 0 to 12; any other value throws "Unknown Type".
   static const TREvariantType* forBaseType(int Type);
   static const char* nameForBaseType(int Type);
};

class TREvariantVisitor
{
public:
   virtual ~TREvariantVisitor() = default;
   virtual void visitBinary(const TREvariant& Variant) = 0;
   virtual void visitBoolean(const TREvariant& Variant) = 0;
   virtual void visitDateTime(const TREvariant& Variant) = 0;
   virtual void visitDouble(const TREvariant& Variant) = 0;
   virtual void visitFloat(const TREvariant& Variant) = 0;
   virtual void visitInstanceComplex(const TREvariant& Variant) = 0;
   virtual void visitInstanceVector(const TREvariant& Variant) = 0;
   virtual void visitInteger(const TREvariant& Variant) = 0;
   virtual void visitLargeInteger(const TREvariant& Variant) = 0;
   virtual void visitNull(const TREvariant& Variant) = 0;
   virtual void visitSmallInteger(const TREvariant& Variant) = 0;
   virtual void visitString(const TREvariant& Variant) = 0;
   virtual void visitTinyInteger(const TREvariant& Variant) = 0;
};

// Orders a variant of one integer width against a 64-bit number of another.
class TREnumericalCompare : public TREvariantVisitor
{
public:
   explicit TREnumericalCompare(long long Other) : Other(Other), Result(1) {}
   void visitBinary(const TREvariant&) override { Result = 1; }
   void visitBoolean(const TREvariant&) override { Result = 1; }
   void visitDateTime(const TREvariant&) override { Result = 1; }
   void visitDouble(const TREvariant&) override { Result = 1; }
   void visitFloat(const TREvariant&) override { Result = 1; }
   void visitInstanceComplex(const TREvariant&) override { Result = 1; }
   void visitInstanceVector(const TREvariant&) override { Result = 1; }
   void visitInteger(const TREvariant& Variant) override { order(Variant.Value.Integer); }
   void visitLargeInteger(const TREvariant& Variant) override { order(*Variant.Value.pLargeInteger); }
   void visitNull(const TREvariant&) override { Result = 1; }
   void visitSmallInteger(const TREvariant& Variant) override { order(Variant.Value.SmallInteger); }
   void visitString(const TREvariant&) override { Result = 1; }
   void visitTinyInteger(const TREvariant& Variant) override { order(Variant.Value.TinyInteger); }

   long long Other;
   int32_t Result;

private:
   // Three-way order for every width, the large integer included, so that comparing a and b
   // and comparing b and a always agree.
   void order(long long Mine) { Result = Mine < Other ? -1 : (Mine > Other ? 1 : 0); }
};
