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

// The registration and binding boilerplate of a reflected class Class with reflected base
// Base (void for none), registered under TypeNameText. The class defines
//    uint16_t initializeMembers(TREinstanceComplex*, TREtypeComplex*, uint16_t First)
// which lists its own member holders with TREmemberList, and create() unless it is given
// by TRE_REFLECTED_CLASS.
template <class Base> struct TREbindBase
{
   static uint16_t bind(Base* pObject, TREinstanceComplex* pInstance)
   {
      return pInstance != nullptr ? pObject->Base::bindMembers(pInstance, nullptr) : 0;
   }
};
template <> struct TREbindBase<void>
{
   static uint16_t bind(void*, TREinstanceComplex*) { return 0; }
};

#define TRE_REFLECTED_COMMON(Class, Base, TypeNameText, Cascade)                                   \
public:                                                                                            \
   static const char* typeName() { return TypeNameText; }                                         \
   static bool cascadeLock() { return Cascade; }                                                   \
   static TREtypeComplex* registerType(TREtypeComplex* pDerived = nullptr)                         \
   {                                                                                               \
      return TREclassRegistration<Class, Base>::registerType(pDerived);                            \
   }                                                                                               \
   TREtypeComplex* initializeClassType(TREtypeComplex* pDerived) override                          \
   {                                                                                               \
      return registerType(pDerived);                                                               \
   }                                                                                               \
   uint16_t bindMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType) override             \
   {                                                                                               \
      const uint16_t First = TREbindBase<Base>::bind(this, pInstance);                             \
      return initializeMembers(pInstance, pType, First);                                           \
   }                                                                                               \
   uint16_t initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First);

// A class whose objects can be created from their type.
#define TRE_REFLECTED_CLASS(Class, Base, TypeNameText, Cascade)                                    \
   TRE_REFLECTED_COMMON(Class, Base, TypeNameText, Cascade)                                        \
   static TREcppClass* create() { return new Class; }

// An abstract class: its type's create function makes nothing.
#define TRE_REFLECTED_ABSTRACT(Class, Base, TypeNameText)                                          \
   TRE_REFLECTED_COMMON(Class, Base, TypeNameText, false)                                          \
   static TREcppClass* create() { return nullptr; }

// A class without members of its own.
#define TRE_NO_MEMBERS(Class)                                                                      \
   inline uint16_t Class::initializeMembers(TREinstanceComplex*, TREtypeComplex*, uint16_t First)  \
   {                                                                                               \
      return First;                                                                                \
   }
