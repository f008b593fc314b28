// VXMtableConfig: the part of a table definition that belongs to one engine configuration: its
// map sets. A new part holds one map set named "Mapset".
#pragma once

class VXMtableDefinitionInternal;
class VXMtableMapSet;
class VXMtableConfigPrivate;

class VXMtableConfig
{
public:
   VXMtableConfig();
   explicit VXMtableConfig(VXMtableDefinitionInternal* pTable);
   VXMtableConfig(const VXMtableConfig& Other);
   // Leaves Other with a state of its own, which it allocates: it may throw std::bad_alloc.
   VXMtableConfig(VXMtableConfig&& Other);
   VXMtableConfig& operator=(const VXMtableConfig& Other);
   ~VXMtableConfig();

   // Appends a map set bound to the owner; returns its index.
   unsigned addMapSet();
   unsigned countOfMapSet() const;
   VXMtableMapSet& mapSet(unsigned SetIndex);
   const VXMtableMapSet& mapSet(unsigned SetIndex) const;
   void removeMapSet(unsigned SetIndex);
   // Stores the owner and binds every map set to it.
   void setTable(VXMtableDefinitionInternal* pTable);
   VXMtableDefinitionInternal* table() const;
   // Deletes every map set, then adds one fresh "Mapset".
   void resetMapSets();

private:
   VXMtableConfigPrivate* pMember;
};
