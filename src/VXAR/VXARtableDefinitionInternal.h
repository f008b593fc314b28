// VXARtableDefinitionInternal: one table definition of the archive model: a name, a
// description, ordered columns (each with a name, a data type, a description, a key flag and
// per configuration the incoming and outgoing script texts), a database action code, and per
// configuration a list of map sets.
#pragma once

#include "VXARmapItem.h"
#include "VXARserializable.h"

#include "../COL/COLref.h"
#include "../COL/COLstring.h"
#include "../COL/COLrefCounted.h"
#include "../LEG/LEGrefVect.h"

#include <cstdint>

class VXARcolumnDefinition : public COLrefCounted
{
public:
   VXARcolumnDefinition(const COLstring& Name, uint32_t Type) : Name(Name), Type(Type) {}

   COLstring Name;
   uint32_t Type;
   COLstring Description;
   bool IsKey = false;
   LEGrefVect<COLstring> IncomingFunction;
   LEGrefVect<COLstring> OutgoingFunction;
};

// The map sets of one configuration, in map-set index order.
class VXARmapSetVector : public LEGrefVect<COLref<VXARtableMapSet>>, public COLrefCounted
{
};

class VXARtableDefinitionInternal : public VXARserializable
{
public:
   explicit VXARtableDefinitionInternal(unsigned long CountOfConfig);
   ~VXARtableDefinitionInternal() override;

   unsigned long isA() const override { return VXAR_CLASS_TABLE_DEFINITION; }
   unsigned long version() const override { return 4; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;

   const COLstring& tableName() const { return TableName; }
   // Without outer spaces, inner spaces replaced by "_".
   void setTableName(const COLstring& Name);
   const COLstring& description() const { return Description; }
   void setDescription(const COLstring& Text) { Description = Text; }

   unsigned long countOfColumn() const { return Columns.size(); }
   unsigned long addColumn(const COLstring& Name, uint32_t Type);
   void removeColumn(unsigned long Index);
   void moveColumn(unsigned long FromIndex, unsigned long ToIndex);
   const COLstring& columnName(unsigned long ColumnIndex) const;
   // Makes the name unique among the other columns (a counter from 2 is appended).
   void setColumnName(unsigned long ColumnIndex, const COLstring& Name);
   uint32_t columnType(unsigned long ColumnIndex) const;
   void setColumnType(unsigned long ColumnIndex, uint32_t Type);
   const char* columnTypeName(unsigned long ColumnIndex) const;
   bool columnIsKey(unsigned long ColumnIndex) const;
   void setColumnIsKey(unsigned long ColumnIndex, bool Flag);
   const COLstring& columnDescription(unsigned long ColumnIndex) const;
   void setColumnDescription(unsigned long ColumnIndex, const COLstring& Text);
   COLstring& incomingFunction(unsigned long ConfigIndex, unsigned long ColumnIndex);
   void setIncomingFunction(unsigned long ConfigIndex, unsigned long ColumnIndex,
                            const COLstring& Text);
   COLstring& outgoingFunction(unsigned long ConfigIndex, unsigned long ColumnIndex);
   void setOutgoingFunction(unsigned long ConfigIndex, unsigned long ColumnIndex,
                            const COLstring& Text);
   // First key column, or 0xFFFFFFFF.
   unsigned long keyColumnIndex() const;
   // Sets the key flag; an index past the columns is ignored.
   void setKeyColumn(unsigned long ColumnIndex);
   // The column of that name, or 0xFFFFFFFF.
   unsigned long columnIndex(const COLstring& Name) const;
   uint32_t dbAction() const { return DbAction; }
   void setDbAction(uint32_t Code) { DbAction = Code; }

   unsigned long countOfConfig() const { return MapSetVector.size(); }
   void addConfig();
   void removeConfig(unsigned long ConfigIndex);
   unsigned long countOfMapSet(unsigned long ConfigIndex) const;
   VXARtableMapSet* mapSet(unsigned long ConfigIndex, unsigned long SetIndex) const;
   unsigned long addMapSet(unsigned long ConfigIndex);
   void removeMapSet(unsigned long ConfigIndex, unsigned long SetIndex);

private:
   VXARcolumnDefinition& column(unsigned long ColumnIndex) const;

   COLstring TableName;
   COLstring Description;
   LEGrefVect<COLref<VXARcolumnDefinition>> Columns;
   LEGrefVect<COLref<VXARmapSetVector>> MapSetVector;
   uint32_t DbAction = 1;
};

// The text with outer spaces removed and inner spaces replaced by "_".
COLstring VXARcleanName(const COLstring& Text);
