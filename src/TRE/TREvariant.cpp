/*
 * Holds one value whose type is chosen at run time: pType tells which field of Value is in use,
 * and most operations are passed on to that type object. Integers up to int, booleans and floats
 * sit in Value itself; strings, long long, doubles, dates and buffers are reached through a
 * pointer that the type's initialize has to set up first. A variant starts as null, takes a type
 * through requireType, and then refuses a different one there until setNull. Assignment, the
 * instance setters and forceBaseType switch type without that check.
 */
#include "TREvariant.h"

#include "COLcheck.h"
#include "COLdateTime.h"
#include "COLerror.h"
#include "COLsimpleBuffer.h"

namespace
{
using E = TREvariantTypeEnum;
// Looked up once and kept. Testing for null by comparing pointers relies on forBaseType returning
// the same object for a type each time.
const TREvariantType* nullType()
{
   static const TREvariantType* pNull = TREvariantType::forBaseType(E::eNull);
   return pNull;
}
} // namespace

TREvariant::TREvariant() : pType(nullType())
{
   Value.Raw = 0;
}

// Delegating to the default constructor makes the object complete before this body runs, so if the
// assignment throws, the destructor still releases the storage.
TREvariant::TREvariant(const char* Text) : TREvariant()
{
   requireType(E::eString);
   *Value.pString = Text;
}

TREvariant::TREvariant(const COLstring& Text) : TREvariant()
{
   requireType(E::eString);
   *Value.pString = Text;
}

TREvariant::TREvariant(int Number) : TREvariant()
{
   requireType(E::eInteger);
   Value.Integer = Number;
}

TREvariant::TREvariant(long long Number) : TREvariant()
{
   requireType(E::eLargeInteger);
   *Value.pLargeInteger = Number;
}

TREvariant::TREvariant(bool Flag) : TREvariant()
{
   requireType(E::eBoolean);
   Value.Boolean = Flag;
}

TREvariant::TREvariant(short Number) : TREvariant()
{
   requireType(E::eSmallInteger);
   Value.SmallInteger = Number;
}

TREvariant::TREvariant(char Number) : TREvariant()
{
   requireType(E::eTinyInteger);
   // Whether plain char is signed depends on the platform; the cast settles it, so byte 200 is
   // stored as -56.
   Value.TinyInteger = int8_t(Number);
}

TREvariant::TREvariant(const COLdateTime& Date) : TREvariant()
{
   requireType(E::eDateTime);
   *Value.pDateTime = Date;
}

TREvariant::TREvariant(const COLsimpleBuffer& Bytes) : TREvariant()
{
   requireType(E::eBinary);
   *Value.pBinary = Bytes;
}

TREvariant::TREvariant(float Number) : TREvariant()
{
   requireType(E::eFloat);
   Value.Float = Number;
}

TREvariant::TREvariant(double Number) : TREvariant()
{
   requireType(E::eDouble);
   *Value.pDouble = Number;
}

TREvariant::TREvariant(const TREvariant& Other) : TREvariant()
{
   requireType(Other.pType->baseType());
   pType->copy(*this, Other);
}

TREvariant::~TREvariant()
{
   // An exception leaving a destructor would end the program, so a COLerror from release stops
   // here.
   try
   {
      pType->release(*this);
   }
   catch (const COLerror&)
   {
   }
}

TREvariant& TREvariant::operator=(const TREvariant& Other)
{
   if (this == &Other)
      return *this;
   // Equal types keep their storage and only copy the value. Otherwise the variant passes through
   // null first, so if forBaseType throws, it no longer points at released storage.
   if (pType != Other.pType)
   {
      pType->release(*this);
      pType = nullType();
      Value.Raw = 0;
      pType = TREvariantType::forBaseType(Other.pType->baseType());
      pType->initialize(*this);
   }
   pType->copy(*this, Other);
   return *this;
}

TREvariantTypeEnum::EBaseType TREvariant::baseType() const
{
   return pType->baseType();
}

void TREvariant::onInstanceVectorCreated(TREinstanceVector*) {}
void TREvariant::onInstanceComplexCreated(TREinstanceComplex*) {}

// A null variant takes the type, a variant already of that type keeps its value, and any other
// throws: eString asked of a variant holding eInteger is an error, not a conversion.
void TREvariant::requireType(TREvariantTypeEnum::EBaseType Type)
{
   if (pType == nullType())
   {
      const TREvariantType* pNew = TREvariantType::forBaseType(Type);
      Value.Raw = 0;
      pType = pNew;
      try
      {
         pType->initialize(*this);
      }
      catch (...)
      {
         // Back to null before rethrowing, or the destructor would call release for a value that
         // was never set up.
         pType = nullType();
         Value.Raw = 0;
         throw;
      }
      return;
   }
   if (pType->baseType() == Type)
      return;
   throw COLerror(COLstring("Incorrect type expected ") + TREvariantType::nameForBaseType(Type) +
                      " but got " + pType->name(),
                  0, "TREvariant", 0x80000100);
}

void TREvariant::setNull()
{
   pType->release(*this);
   pType = nullType();
   Value.Raw = 0;
}

void TREvariant::setInstanceComplex(TREinstanceComplex* pInstance)
{
   // The old value is released first. The pointer is then stored as given, so initialize is not
   // needed.
   setNull();
   pType = TREvariantType::forBaseType(E::eInstanceComplex);
   Value.pInstanceComplex = pInstance;
}

void TREvariant::setInstanceVector(TREinstanceVector* pInstance)
{
   setNull();
   pType = TREvariantType::forBaseType(E::eInstanceVector);
   Value.pInstanceVector = pInstance;
}

// Gives up the pointer without calling the type's release, so the variant forgets the instance.
// The type is not checked: the caller must know that a complex instance is held.
TREinstanceComplex* TREvariant::releaseInstanceComplex()
{
   TREinstanceComplex* pInstance = Value.pInstanceComplex;
   pType = nullType();
   Value.Raw = 0;
   return pInstance;
}

TREinstanceVector* TREvariant::releaseInstanceVector()
{
   TREinstanceVector* pInstance = Value.pInstanceVector;
   pType = nullType();
   Value.Raw = 0;
   return pInstance;
}

COLstring TREvariant::asString() const
{
   return pType->asString(*this);
}

void TREvariant::fromString(const COLstring& Text, TREvariantTypeEnum::EBaseType Type)
{
   // Runs before parsing, so a null variant has already taken the type if the text is then
   // rejected.
   requireType(Type);
   pType->fromString(*this, Text);
}

void TREvariant::writeBinary(COLsink& Sink) const
{
   pType->writeBinary(*this, Sink);
}

void TREvariant::readBinary(COLsinkReading& Source, TREvariantTypeEnum::EBaseType Type)
{
   requireType(Type);
   pType->readBinary(*this, Source);
}

uint32_t TREvariant::binarySize() const
{
   return pType->binarySize(*this);
}

// Equal types compare by their own rule. Otherwise an integer Other of any width is widened, so
// eInteger 5 against eLargeInteger 5 visits this value with Number 5. A non-integer Other gives 1,
// which means different rather than greater.
int32_t TREvariant::compare(const TREvariant& Other) const
{
   if (pType == Other.pType)
      return pType->compare(*this, Other);
   long long Number;
   if (Other.asLargeInteger(Number))
   {
      TREnumericalCompare Visitor(Number);
      pType->accept(Visitor, *this);
      return Visitor.Result;
   }
   return 1;
}

bool TREvariant::isEmpty() const
{
   return pType->isEmpty(*this);
}

// Uses this variant's type for both sides, so both must already have the same type.
void TREvariant::copyValue(const TREvariant& Other)
{
   pType->copy(*this, Other);
}

// Booleans, floats and doubles do not count as integers; for them Out stays untouched.
bool TREvariant::asLargeInteger(long long& Out) const
{
   switch (pType->baseType())
   {
   case E::eLargeInteger: Out = *Value.pLargeInteger; return true;
   case E::eInteger: Out = Value.Integer; return true;
   case E::eSmallInteger: Out = Value.SmallInteger; return true;
   case E::eTinyInteger: Out = Value.TinyInteger; return true;
   default: return false;
   }
}

void TREvariant::accept(TREvariantVisitor& Visitor) const
{
   pType->accept(Visitor, *this);
}

// Neither releases nor clears the previous value, so it is meant for a variant that holds nothing
// to release.
void TREvariant::forceBaseType(TREvariantTypeEnum::EBaseType Type)
{
   pType = TREvariantType::forBaseType(Type);
   pType->initialize(*this);
}

namespace
{
// Unlike requireType, this never gives a null variant a type: reading one throws. Nor does it
// widen, so integer() on an eLargeInteger throws too.
void need(const TREvariant& V, TREvariantTypeEnum::EBaseType Type)
{
   if (V.baseType() != Type)
      throw COLerror(COLstring("Incorrect type expected ") + TREvariantType::nameForBaseType(Type) +
                         " but got " + V.pType->name(),
                     0, "TREvariant", 0x80000100);
}
} // namespace

// The reference leads into the variant's own storage and must not be used after the value is
// released or changes type.
const COLstring& TREvariant::string() const
{
   need(*this, E::eString);
   return *Value.pString;
}

bool TREvariant::boolean() const
{
   need(*this, E::eBoolean);
   return Value.Boolean;
}

int TREvariant::integer() const
{
   need(*this, E::eInteger);
   return Value.Integer;
}

long long TREvariant::largeInteger() const
{
   need(*this, E::eLargeInteger);
   return *Value.pLargeInteger;
}

double TREvariant::doubleValue() const
{
   need(*this, E::eDouble);
   return *Value.pDouble;
}

// The variant keeps its hold on the instance; releaseInstanceComplex is the call that gives it up.
TREinstanceComplex* TREvariant::instanceComplex() const
{
   need(*this, E::eInstanceComplex);
   return Value.pInstanceComplex;
}

TREinstanceVector* TREvariant::instanceVector() const
{
   need(*this, E::eInstanceVector);
   return Value.pInstanceVector;
}

const COLdateTime& TREvariant::dateTime() const
{
   need(*this, E::eDateTime);
   return *Value.pDateTime;
}

const COLsimpleBuffer& TREvariant::binary() const
{
   need(*this, E::eBinary);
   return *Value.pBinary;
}
