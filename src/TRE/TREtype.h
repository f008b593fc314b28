// TREtype: the run-time description of what an instance holds. TREtypeSimple is the type of
// every simple value of one variant base type; TREtypeComplex (its own header) describes a
// class with members. Types live for the whole process and only grow.
#pragma once

#include "TREvariant.h"

class TREtype
{
public:
   // The class type numbers match the variant base types of simple, complex and vector values.
   enum EClassType
   {
      eSimple = 0,
      eComplex = 8,
      eVector = 9
   };

   virtual ~TREtype() = default;
   virtual bool cascadeLock() const { return false; }
   virtual const char* name() const = 0;
   virtual EClassType classType() const = 0;
};

class TREtypeSimple : public TREtype
{
public:
   explicit TREtypeSimple(TREvariantTypeEnum::EBaseType Type) : BaseType(Type) {}
   const char* name() const override { return TREvariantType::nameForBaseType(BaseType); }
   EClassType classType() const override { return eSimple; }
   TREvariantTypeEnum::EBaseType baseType() const { return BaseType; }

   // The process-wide simple type of a base type, registered in the namespace on first use.
   static TREtypeSimple* forBaseType(TREvariantTypeEnum::EBaseType Type);

private:
   TREvariantTypeEnum::EBaseType BaseType;
};
