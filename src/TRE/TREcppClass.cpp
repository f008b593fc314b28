/*
 * Binds C++ objects to the instances that hold their reflected data, and keeps the two pointers
 * between them in step. attachInstance is the centre: it releases the former instance, settles the
 * instance's type against that of the class, links both sides and then binds the members. The
 * destructor and instanceDetached undo the link from either end. The functions at the end keep a
 * process-wide list of types being declared, which stops a self-referring class from declaring
 * itself again.
 */
#include "TREcppClass.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "TREinstanceComplex.h"
#include "TREnamespace.h"

#include <mutex>
#include <vector>

class TREtypeComplex;
bool TREbeginDeclaring(TREtypeComplex* pType);
void TREendDeclaring(TREtypeComplex* pType);

namespace
{
TREcppClass* createGeneric()
{
   return new TREcppClass();
}
} // namespace

TREtypeComplex* TREcppClass::genericType()
{
   static TREtypeComplex* pGeneric =
       TREtypeComplex::lookup("TREcppClass", &createGeneric, "Variant type for all TREcppClasses");
   return pGeneric;
}

TREcppClass::~TREcppClass()
{
   try
   {
      // The instance may meanwhile belong to another object, whose link must not be cut, hence the
      // test for this.
      if (pInstance != nullptr && pInstance->cppClass() == this)
         pInstance->setCppClass(nullptr);
   }
   catch (const COLerror&)
   {
   }
   pInstance = nullptr;
}

void TREcppClass::instanceDetached(TREinstance* pOld)
{
   // A notice from an instance this object has already left is ignored.
   if (pInstance == pOld)
      pInstance = nullptr;
}

TREtypeComplex* TREcppClass::initializeClassType(TREtypeComplex*)
{
   // Null tells attachInstance to leave the instance's type as it is.
   return nullptr;
}

uint16_t TREcppClass::bindMembers(TREinstanceComplex*, TREtypeComplex*)
{
   return 0;
}

TREinstanceComplex& TREcppClass::instance() const
{
   COL_PRE_AT("../TRE/TREcppClass", pInstance != NULL);
   return *pInstance;
}

TREtypeComplex* TREcppClass::initializeType(const char* TypeName, const char* Description,
                                            TREcppClass* (*Create)(), bool& IsNew,
                                            bool CascadeLock)
{
   TREnamespace& Namespace = TREnamespace::instance();
   std::lock_guard<COLmutex> Lock(Namespace.mutex());
   TREtypeComplex* pType = Namespace.complexType(TypeName, Create, Description);
   // New means without members, not just created: a type that stays empty is reported as new on
   // every call.
   IsNew = pType->countOfMember() == 0;
   pType->setCascadeLock(CascadeLock);
   return pType;
}

void TREcppClass::initializeBaseType(TREtypeComplex* pDerivedType, TREtypeComplex* pBaseType)
{
   // The first base type set is kept; later calls change nothing, and a null derived type is
   // accepted.
   if (pDerivedType != nullptr && !pDerivedType->hasBaseType())
      pDerivedType->setBaseType(pBaseType);
}

uint16_t TREcppClass::attachInstance(TREinstanceComplex* pNewInstance)
{
   COL_PRE(pNewInstance != NULL);
   // Released first, so that two instances do not both point to this object.
   if (pInstance != nullptr && pInstance != pNewInstance && pInstance->cppClass() == this)
      pInstance->setCppClass(nullptr);
   pInstance = pNewInstance;
   TREtypeComplex* pClassType = initializeClassType(nullptr);
   if (pClassType != nullptr)
   {
      if (!pNewInstance->hasType())
         pNewInstance->setType(pClassType);
      else
      {
         TREtypeComplex* pHeld = pNewInstance->type();
         // A more derived class narrows the instance's type; so does a class bound to an
         // instance of the generic type, of "ComplexType" or of a reference. The checks run
         // only when the types differ (the generic type, made on first use, is described in
         // the namespace's tree, whose own objects bind here).
         const auto Widens = [&] {
            TREtype* pReference = TREnamespace::instance().findType("Reference");
            return pHeld == genericType() ||
                   pHeld == TREnamespace::instance().findType("ComplexType") ||
                   (pReference != nullptr && pReference->classType() == TREtype::eComplex &&
                    pClassType->isDerivedFrom(static_cast<TREtypeComplex*>(pReference)));
         };
         // If the instance holds Base and the class is Derived, the type becomes Derived. In the
         // reverse case the more specific type is kept, and with no relation either way an error
         // is thrown.
         if (pHeld == pClassType || pClassType->isDerivedFrom(pHeld) || Widens())
            pNewInstance->setType(pClassType);
         else if (!pHeld->isDerivedFrom(pClassType))
            throw COLerror(COLstring("Cannot convert unrelated types, from: ") + pHeld->name() +
                               " to " + pClassType->name(),
                           107, "TREcppClass", 0x80000100);
      }
   }
   pNewInstance->setCppClass(this);
   // The null type asks for binding to the instance; declaring a type passes a null instance
   // instead. The type must be settled by now, and instanceAttached runs last so that it finds the
   // members bound.
   const uint16_t Next = bindMembers(pNewInstance, nullptr);
   instanceAttached();
   return Next;
}

void TREcppClass::copy(const TREcppClass& Other)
{
   COL_PRE(pInstance != NULL);
   // With no source instance there are no values to assign; this object is just bound again to its
   // own instance.
   if (Other.pInstance == nullptr)
   {
      attachInstance(pInstance);
      return;
   }
   pInstance->assign(*Other.pInstance);
}

TREinstanceComplex* TREcppClass::parentComplexInstance() const
{
   COL_PRE(pInstance != NULL);
   // Starts above the object's own instance and skips ancestors that are not complex; null means
   // no complex one exists up to the root.
   for (TREinstance* pUp = pInstance->parent(); pUp != nullptr; pUp = pUp->parent())
      if (pUp->classType() == TREinstance::eComplex)
         return static_cast<TREinstanceComplex*>(pUp);
   return nullptr;
}

namespace
{
std::vector<TREtypeComplex*>& declaringTypes()
{
   static std::vector<TREtypeComplex*> Types;
   return Types;
}
} // namespace

// False tells the caller to skip both the declaration and the matching TREendDeclaring, so a
// nested attempt leaves the outer entry in place.
bool TREbeginDeclaring(TREtypeComplex* pType)
{
   // Called under the global mutex.
   for (TREtypeComplex* pBusy : declaringTypes())
      if (pBusy == pType)
         return false;
   declaringTypes().push_back(pType);
   return true;
}

void TREendDeclaring(TREtypeComplex* pType)
{
   std::vector<TREtypeComplex*>& Types = declaringTypes();
   // Searched from the back because nested declarations end in reverse order, which puts the match
   // at or near the end. A type not listed is ignored.
   for (size_t i = Types.size(); i-- > 0;)
      if (Types[i] == pType)
      {
         Types.erase(Types.begin() + i);
         break;
      }
}
