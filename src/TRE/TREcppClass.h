// TREcppClass: the base of every reflected class: an object whose data lives in a complex
// instance of the store. The class registers its complex type once per process and declares
// its members by name and in order; binding an object to an instance binds each member holder
// to the child instance of its member.
#pragma once

#include <cstdint>

class TREinstance;
class TREinstanceComplex;
class TREtypeComplex;

class TREcppClass
{
public:
   TREcppClass() = default;
   TREcppClass(const TREcppClass&) = delete;
   virtual ~TREcppClass();

   // The most derived object (what the create function returned).
   virtual void* self() { return nullptr; }
   // Called after (re)binding, once the members are bound.
   virtual void instanceAttached() {}
   virtual void instanceNotified() {}
   // The instance drops this object.
   virtual void instanceDetached(TREinstance* pOld);
   // Registers the class's type (DerivedType: the type of a derived class registering its
   // bases, or null) and returns it.
   virtual TREtypeComplex* initializeClassType(TREtypeComplex* pDerivedType);
   // Binds (or, with a type, declares) every member; returns the index after the last.
   virtual uint16_t bindMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType);

   // Binds the object to Instance; returns what bindMembers returns.
   uint16_t attachInstance(TREinstanceComplex* pNewInstance);
   TREinstanceComplex& instance() const;
   bool isBound() const { return pInstance != nullptr; }
   // Copies Other's content into this object's instance (rebinds when Other is unbound).
   void copy(const TREcppClass& Other);
   TREcppClass& operator=(const TREcppClass& Other)
   {
      copy(Other);
      return *this;
   }
   TREinstanceComplex* parentComplexInstance() const;

   // The registration steps every reflected class shares.
   static TREtypeComplex* initializeType(const char* TypeName, const char* Description,
                                         TREcppClass* (*Create)(), bool& IsNew,
                                         bool CascadeLock);
   static void initializeBaseType(TREtypeComplex* pDerivedType, TREtypeComplex* pBaseType);
   // The generic type "TREcppClass": no members; an instance of it takes the type of any
   // reflected class bound to it.
   static TREtypeComplex* genericType();

protected:
   TREinstanceComplex* pInstance = nullptr;
};
