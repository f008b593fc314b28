// VXMcolumnDefinition: one column of a table definition: id, name, data type, description,
// is-key flag and, per engine configuration, an incoming and an outgoing equation
// (VXMcolumnConfig). Columns are values of their table's column vector.
#pragma once

#include "../COL/COLstring.h"
#include "../LAN/LANfunction.h"
#include "../LEG/LEGvector.h"
#include "VXMdefinitionVersion.h"

#include <cstdint>

enum VXMdataType : uint32_t;
class VXMtableDefinitionInternal;

// The two equations of one column in one configuration.
class VXMcolumnConfig
{
public:
   LANfunction IncomingEquation;
   LANfunction OutgoingEquation;
};

class VXMcolumnDefinition
{
public:
   VXMcolumnDefinition();
   VXMcolumnDefinition(const VXMcolumnDefinition& Other) = default;
   VXMcolumnDefinition(VXMcolumnDefinition&& Other) noexcept = default;
   VXMcolumnDefinition& operator=(const VXMcolumnDefinition& Other) = default;
   ~VXMcolumnDefinition() = default;

   VXMtableDefinitionInternal* table() const;
   // Binds the column to its table: one equation pair per engine configuration, all bound to
   // the engine's Python engine.
   void setTable(VXMtableDefinitionInternal* ipTable);
   // Appends a configuration with two empty equations bound to the Python engine.
   void addConfig();
   void removeConfig(unsigned ConfigIndex);
   unsigned countOfConfig() const;
   VXMcolumnConfig& config(unsigned ConfigIndex);
   const VXMcolumnConfig& config(unsigned ConfigIndex) const;

   uint32_t columnId() const { return ColumnId; }
   void setColumnId(uint32_t Id)
   {
      VXMdefinitionChanged();
      ColumnId = Id;
   }
   const COLstring& name() const { return Name; }
   void setName(const COLstring& NewName)
   {
      VXMdefinitionChanged();
      Name = NewName;
   }
   VXMdataType type() const { return Type; }
   void setType(VXMdataType NewType)
   {
      VXMdefinitionChanged();
      Type = NewType;
   }
   const COLstring& description() const { return Description; }
   void setDescription(const COLstring& Text) { Description = Text; }
   bool isKey() const { return IsKey; }
   void setIsKey(bool Flag) { IsKey = Flag; }

   const COLstring& incomingEquation(unsigned ConfigIndex) const;
   void setIncomingEquation(unsigned ConfigIndex, const COLstring& Text);
   const COLstring& outgoingEquation(unsigned ConfigIndex) const;
   void setOutgoingEquation(unsigned ConfigIndex, const COLstring& Text);
   // The equations of the engine's current configuration.
   LANfunction& incomingEquation();
   LANfunction& outgoingEquation();

private:
   uint32_t ColumnId;
   COLstring Name;
   VXMdataType Type;
   COLstring Description;
   bool IsKey;
   VXMtableDefinitionInternal* pTable;
   LEGvector<VXMcolumnConfig> Configs;
};
