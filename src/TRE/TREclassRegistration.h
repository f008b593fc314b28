// Implementation of TREclassRegistration: a class's type gets its members once per process,
// under the store's global mutex, its base type set before its own members are declared.
#pragma once

#include "TREcppMember.h"
#include "TREnamespace.h"

#include <mutex>
#include <type_traits>

// True while the members of Type are being declared (a class whose members name the class
// itself must not declare them twice).
bool TREbeginDeclaring(TREtypeComplex* pType);
void TREendDeclaring(TREtypeComplex* pType);

template <class C, class B>
TREtypeComplex* TREclassRegistration<C, B>::registerType(TREtypeComplex* pDerivedType)
{
   bool IsNew = false;
   TREtypeComplex* pType =
       TREcppClass::initializeType(C::typeName(), nullptr, &C::create, IsNew, C::cascadeLock());
   if (IsNew)
   {
      std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
      if (pType->countOfMember() == 0 && TREbeginDeclaring(pType))
      {
         try
         {
            if constexpr (!std::is_void_v<B>)
               B::registerType(pType);
            // The holders declare themselves; a temporary object lends them.
            C Temporary;
            Temporary.C::initializeMembers(nullptr, pType, 0);
         }
         catch (...)
         {
            TREendDeclaring(pType);
            throw;
         }
         TREendDeclaring(pType);
      }
   }
   TREcppClass::initializeBaseType(pDerivedType, pType);
   return pType;
}
