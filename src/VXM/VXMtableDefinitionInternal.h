// VXMtableDefinitionInternal: one kind of result table: name, description, database action code
// and ordered columns (VXMcolumnDefinition). Table definitions belong to the engine and are
// engine-wide; per engine configuration each keeps a VXMtableConfig with its map sets, and each
// column keeps its equations, in lists the engine keeps aligned with its configurations. The
// map-set operations work on the engine's current configuration.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

enum VXMdataType : uint32_t;
class LANfunction;
class VXMcolumnDefinition;
class VXMdefinitionLife;
class VXMengineInternal;
class VXMtableConfig;
class VXMtableMapSet;
class VXMtableDefinitionInternalPrivate;

class VXMtableDefinitionInternal
{
public:
   VXMtableDefinitionInternal();
   ~VXMtableDefinitionInternal();
   VXMtableDefinitionInternal(const VXMtableDefinitionInternal&) = delete;
   VXMtableDefinitionInternal& operator=(const VXMtableDefinitionInternal&) = delete;

   // Binds to the engine: one VXMtableConfig per configuration, columns bound to its Python
   // engine.
   void setRootEngine(VXMengineInternal* pRootEngine);
   VXMengineInternal* rootEngine() const;
   // Ended when this definition is destroyed; its shape moves when columns are added, removed,
   // moved or retyped.
   VXMdefinitionLife& life() const;

   const COLstring& tableName() const;
   void setTableName(const COLstring& Name);
   const COLstring& description() const;
   void setDescription(const COLstring& Text);
   uint32_t dbAction() const;
   void setDbAction(uint32_t Code);
   // "Table" for empty text, else the text cleaned by VXMcleanGrammarName.
   static COLstring makeTableName(const COLstring& Text);

   // Columns.
   unsigned countOfColumn() const;
   VXMcolumnDefinition& column(unsigned ColumnIndex);
   const VXMcolumnDefinition& column(unsigned ColumnIndex) const;
   const COLstring& columnName(unsigned ColumnIndex) const;
   void setColumnName(unsigned ColumnIndex, const COLstring& Name);
   VXMdataType columnType(unsigned ColumnIndex) const;
   void setColumnType(unsigned ColumnIndex, VXMdataType Type);
   const char* columnTypeName(unsigned ColumnIndex) const;
   const COLstring& columnDescription(unsigned ColumnIndex) const;
   void setColumnDescription(unsigned ColumnIndex, const COLstring& Text);
   bool columnIsKey(unsigned ColumnIndex) const;
   void setColumnIsKey(unsigned ColumnIndex, bool Flag);
   // First exact match, 0xFFFFFFFF when none.
   unsigned columnIndexFromName(const COLstring& Name) const;
   uint32_t columnId(unsigned ColumnIndex) const;
   unsigned columnIndexFromColumnId(uint32_t Id) const;
   // ColumnIndex 0xFFFFFFFF appends; returns the new column's index.
   unsigned addColumn(const COLstring& Name, VXMdataType Type, unsigned ColumnIndex);
   void removeColumn(unsigned ColumnIndex);
   void moveColumn(unsigned FromIndex, unsigned ToIndex);
   // The cleaned name ("Column" for empty text) made unique among the other columns.
   COLstring makeColumnName(unsigned ColumnIndex, const COLstring& Text) const;

   // Equations by configuration.
   const COLstring& incomingEquation(unsigned ConfigIndex, unsigned ColumnIndex) const;
   void setIncomingEquation(unsigned ConfigIndex, unsigned ColumnIndex, const COLstring& Text);
   const COLstring& outgoingEquation(unsigned ConfigIndex, unsigned ColumnIndex) const;
   void setOutgoingEquation(unsigned ConfigIndex, unsigned ColumnIndex, const COLstring& Text);
   // The equations of the current configuration.
   const LANfunction& incomingFunction(unsigned ColumnIndex) const;
   LANfunction& incomingFunction(unsigned ColumnIndex);
   const LANfunction& outgoingFunction(unsigned ColumnIndex) const;
   LANfunction& outgoingFunction(unsigned ColumnIndex);

   // Map sets of the current configuration.
   VXMtableConfig& currentTableConfig();
   const VXMtableConfig& currentTableConfig() const;
   unsigned countOfMapSet() const;
   VXMtableMapSet& mapSet(unsigned SetIndex);
   const VXMtableMapSet& mapSetConst(unsigned SetIndex) const;
   unsigned addMapSet();
   unsigned copyMapSet(unsigned CopyMapIndex);
   // Refused while a table grammar node of any message selects the set; later selections move
   // down by one.
   void removeMapSet(unsigned SetIndex);
   void resetMapSets();

   // Configurations, in step with the engine's.
   void addConfig();
   void removeConfig(unsigned ConfigIndex);
   unsigned countOfConfig() const;
   VXMtableConfig& tableConfig(unsigned ConfigIndex);
   const VXMtableConfig& tableConfig(unsigned ConfigIndex) const;

private:
   VXMtableDefinitionInternalPrivate* pMember;
};
