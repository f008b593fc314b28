// Class objects and class factories of the reflected plug-in families.
//
// A class object describes one kind of a family (id, name, description) and creates objects
// of that kind. A factory holds the class objects of one family in a ten-bucket table keyed by
// id; position lookups walk the buckets in order, so with ids below 10 position and id agree.
// The factory of factories holds the class objects of the three factories, its own included.
//
// Factories are built on first use and filled there, explicitly: nothing depends on static
// initialisers of a static library being linked in.
#pragma once

#include "COLerror.h"
#include "COLstring.h"
#include "LEGrefHashTable.h"

#include <cstdint>

class VXTconfigPlugin;
class VXTsegmentValidationRule;

// Code of a failed class-factory lookup.
constexpr uint32_t VXTclassFactoryErrorCode = 0x80000500;

class VXTclassObjectBase
{
public:
   VXTclassObjectBase(uint32_t Id, const char* Name, const char* Description)
       : Id(Id), Name(Name), Description(Description)
   {
   }
   virtual ~VXTclassObjectBase() = default;
   VXTclassObjectBase(const VXTclassObjectBase&) = delete;
   VXTclassObjectBase& operator=(const VXTclassObjectBase&) = delete;

   uint32_t id() const { return Id; }
   const COLstring& name() const { return Name; }
   const COLstring& description() const { return Description; }

private:
   uint32_t Id;
   COLstring Name;
   COLstring Description;
};

template <class T> class VXTclassObject : public VXTclassObjectBase
{
public:
   using VXTclassObjectBase::VXTclassObjectBase;
   // A new object of the kind; the caller owns it.
   virtual T* create() const = 0;
};

// Fails a lookup: "Class object 7 is not registered." / "Class object at index 3 ...".
[[noreturn]] void VXTclassObjectNotRegistered(const char* Prefix, uint32_t Number);

class VXTclassFactoryBase
{
public:
   virtual ~VXTclassFactoryBase() = default;
   virtual const VXTclassObjectBase* classObjectBase(uint32_t Id) const = 0;
   virtual const VXTclassObjectBase* classObjectBaseAt(uint32_t Index) const = 0;
   virtual uint32_t countOfClassObject() const = 0;
   virtual const VXTclassObject<VXTclassFactoryBase>* factoryClassObject() const = 0;
};

template <class C> class VXTclassFactory;

template <class T> class VXTclassFactory<VXTclassObject<T>> : public VXTclassFactoryBase
{
public:
   explicit VXTclassFactory(const VXTclassObject<VXTclassFactoryBase>* pOwnClassObject)
       : pOwnClassObject(pOwnClassObject), Table(10)
   {
   }

   // Registers Object under its id; an id already present is replaced (count unchanged).
   void registerClassObject(const VXTclassObject<T>& Object)
   {
      Table.set(Object.id(), const_cast<VXTclassObject<T>*>(&Object));
   }

   const VXTclassObject<T>* classObject(uint32_t Id) const
   {
      VXTclassObject<T>** ppFound = Table.findValue(Id);
      if (ppFound == nullptr)
         VXTclassObjectNotRegistered("Class object ", Id);
      return *ppFound;
   }
   const VXTclassObject<T>* classObjectAt(uint32_t Index) const
   {
      LEGrefHashTableIterator<unsigned int, VXTclassObject<T>*> Iterator(Table);
      for (uint64_t Step = 0; Step <= Index; ++Step)
         if (!Iterator.next())
            VXTclassObjectNotRegistered("Class object at index ", Index);
      return Iterator.value();
   }
   const VXTclassObjectBase* classObjectBase(uint32_t Id) const override { return classObject(Id); }
   const VXTclassObjectBase* classObjectBaseAt(uint32_t Index) const override
   {
      return classObjectAt(Index);
   }
   uint32_t countOfClassObject() const override { return uint32_t(Table.size()); }
   const VXTclassObject<VXTclassFactoryBase>* factoryClassObject() const override
   {
      return pOwnClassObject;
   }

private:
   const VXTclassObject<VXTclassFactoryBase>* pOwnClassObject;
   LEGrefHashTable<unsigned int, VXTclassObject<T>*> Table;
};

using VXTfactoryFactory = VXTclassFactory<VXTclassObject<VXTclassFactoryBase>>;
using VXTconfigPluginFactory = VXTclassFactory<VXTclassObject<VXTconfigPlugin>>;
using VXTsegmentValidationRuleFactory = VXTclassFactory<VXTclassObject<VXTsegmentValidationRule>>;

// The factory class objects: create() answers the family's factory (the same object on every
// call), built and filled on the first call, thread-safely.
class VXTclassFactoryBaseFactoryClassObject : public VXTclassObject<VXTclassFactoryBase>
{
public:
   VXTclassFactoryBaseFactoryClassObject() : VXTclassObject(0, "Factory Factory", "Factory Factory") {}
   VXTclassFactoryBase* create() const override;
};
class VXTconfigPluginFactoryClassObject : public VXTclassObject<VXTclassFactoryBase>
{
public:
   VXTconfigPluginFactoryClassObject() : VXTclassObject(1, "Config Plugin", "Config Plugin") {}
   VXTclassFactoryBase* create() const override;
};
class VXTsegmentValidationRuleFactoryClassObject : public VXTclassObject<VXTclassFactoryBase>
{
public:
   VXTsegmentValidationRuleFactoryClassObject()
       : VXTclassObject(2, "Segment Validation Rule", "Segment Validation Rule")
   {
   }
   VXTclassFactoryBase* create() const override;
};

// The three factories (each built and filled on first use).
VXTfactoryFactory& VXTtheFactoryFactory();
VXTconfigPluginFactory& VXTtheConfigPluginFactory();
VXTsegmentValidationRuleFactory& VXTtheSegmentValidationRuleFactory();

// Fill the two plug-in families' factories; each kind group defines its own.
void VXTregisterConfigPluginKinds(VXTconfigPluginFactory& Factory);
void VXTregisterSegmentValidationRuleKinds(VXTsegmentValidationRuleFactory& Factory);
