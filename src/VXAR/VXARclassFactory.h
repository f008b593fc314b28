// Class objects and class factories: a class object describes one creatable kind (a small
// numeric id, a name, a description) and creates instances; a factory collects the class
// objects of one family by id. The factories are themselves described by class objects,
// collected in the factory of factories: 0 "Factory Factory", 1 "Config Plugin",
// 2 "Segment Validation Rule".
#pragma once

#include "../COL/COLstring.h"
#include "../LEG/LEGrefHashTable.h"

#include <cstdint>

class VXARclassObjectBase
{
public:
   VXARclassObjectBase(uint32_t Id, const char* Name, const char* Description)
       : Id(Id), Name(Name), Description(Description)
   {
   }
   virtual ~VXARclassObjectBase() = default;
   uint32_t id() const { return Id; }
   const COLstring& name() const { return Name; }
   const COLstring& description() const { return Description; }

private:
   uint32_t Id;
   COLstring Name;
   COLstring Description;
};

template <class T> class VXARclassObject : public VXARclassObjectBase
{
public:
   using VXARclassObjectBase::VXARclassObjectBase;
   virtual T* create() const = 0;
};

class VXARclassFactoryBase
{
public:
   virtual ~VXARclassFactoryBase() = default;
   virtual const VXARclassObjectBase* classObjectBase(uint32_t Id) const = 0;
   virtual uint32_t countOfClassObject() const = 0;
   virtual const VXARclassObjectBase* factoryClassObject() const = 0;
};

[[noreturn]] void VXARthrowClassObjectNotRegistered(uint32_t Id);
[[noreturn]] void VXARthrowClassObjectIndexNotRegistered(uint32_t Index);

// The factory of one family: class objects by id, in a table of 10 buckets.
template <class T> class VXARclassFactory : public VXARclassFactoryBase
{
public:
   explicit VXARclassFactory(const VXARclassObjectBase* pFactoryClassObject)
       : Table(10), pFactoryClassObject(pFactoryClassObject)
   {
   }

   // Enters a class object under its id, replacing one of the same id.
   void registerClassObject(const T* pClassObject) { Table.set(pClassObject->id(), pClassObject); }

   const T* classObject(uint32_t Id) const
   {
      const T* const* Found = Table.findValue(Id);
      if (!Found)
         VXARthrowClassObjectNotRegistered(Id);
      return *Found;
   }

   // Walks the table in its iteration order (bucket by bucket) Index + 1 steps.
   const T* classObjectAt(uint32_t Index) const
   {
      LEGrefHashTableIterator<unsigned int, const T*> Iterator(Table);
      for (uint32_t Step = 0; Step <= Index; ++Step)
         if (!Iterator.next())
            VXARthrowClassObjectIndexNotRegistered(Index);
      return Iterator.value();
   }

   const VXARclassObjectBase* classObjectBase(uint32_t Id) const override { return classObject(Id); }
   uint32_t countOfClassObject() const override { return static_cast<uint32_t>(Table.size()); }
   const VXARclassObjectBase* factoryClassObject() const override { return pFactoryClassObject; }

private:
   LEGrefHashTable<unsigned int, const T*> Table;
   const VXARclassObjectBase* pFactoryClassObject;
};

// The factory of factories.
using VXARfactoryClassObject = VXARclassObject<VXARclassFactoryBase>;
VXARclassFactory<VXARfactoryClassObject>& VXARfactoryFactory();
