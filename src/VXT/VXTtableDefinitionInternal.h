// VXTtableDefinitionInternal ("TableDefinition"): one result table: its name, columns,
// description, key column index, database action code and, per configuration, its map sets.
// VXTcolumnDefinition ("ColumnDefinition"): one column with its name, type code,
// description, script functions and key flag; its members are used directly.
#pragma once

#include "VXTenumerationGrammar.h"
#include "VXTtableMapSet.h"

#include <memory>

class VXTcolumnDefinition : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTcolumnDefinition, void, "ColumnDefinition", false)
public:
   void* self() override { return this; }

   TREcppMemberSimple<COLstring> Name;
   TREcppMemberSimple<unsigned int> Type;
   TREcppMemberSimple<COLstring> Description;
   TREcppMemberComplex<VXTfunction> InFunction;
   TREcppMemberComplex<VXTfunction> OutFunction;
   TREcppMemberSimple<bool> IsKey;
};

class VXTtableDefinitionInternal : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTtableDefinitionInternal, void, "TableDefinition", false)
public:
   VXTtableDefinitionInternal();
   ~VXTtableDefinitionInternal() override;
   void* self() override { return this; }
   // Trims every configuration's map sets to the column count.
   void instanceAttached() override;
   VXTtableDefinitionInternal& operator=(const VXTtableDefinitionInternal& Other)
   {
      copy(Other);
      return *this;
   }

   const COLstring& tableName() const;
   // An empty name is stored as "Table".
   void setTableName(const COLstring& Name);
   const COLstring& description() const;
   void setDescription(const COLstring& Description);
   unsigned int keyColumnIndex() const;
   void setKeyColumnIndex(unsigned int Index);
   unsigned int action() const;
   void setAction(unsigned int Action);

   uint32_t countOfColumn() const;
   VXTcolumnDefinition* column(uint32_t ColumnIndex);
   const VXTcolumnDefinition* column(uint32_t ColumnIndex) const;
   VXTcolumnDefinition* addColumnAt(uint32_t ColumnIndex);
   void removeColumn(uint32_t ColumnIndex);
   void clearColumn();
   VXTfunction* columnInFunction(uint32_t ColumnIndex);
   VXTfunction* columnOutFunction(uint32_t ColumnIndex);

   uint32_t countOfMapSet() const;
   VXTtableMapSet* mapSet(uint32_t SetIndex);
   uint32_t addMapSet();
   void addMapSetAt(uint32_t SetIndex);
   void removeMapSet(uint32_t SetIndex);
   void clearMapSet();
   // Gives every configuration without a map set one.
   void ensureMapSet();

private:
   template <class F> void forEachConfiguration(F Visit);
   struct Members;
   std::unique_ptr<Members> pMember;
};
