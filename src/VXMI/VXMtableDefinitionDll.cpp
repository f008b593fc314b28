// The table-definition family: name, description, columns with their ids, types, key flags and
// equations, the map sets of the engine's current configuration and the database action code.
// The engine owns every table definition, so handles are borrowed: AddRef and Release do
// nothing and Create always fails.
#include "vxm.h"

#include "VXMIframe.h"

#include "../COL/COLcheck.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMdataType.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableMapSet.h"

// A failed check reports the model's own wording of the condition.
#define VXMI_PRE(File, Cond, Text) COL_CHECK_IMPL_(0, Cond, Text, nullptr, File)

namespace
{
VXMtableDefinitionInternal& table(VXMhandle Handle)
{
   VXMIcheckHandle(Handle, "VXMtableDefinitionDll");
   return *static_cast<VXMtableDefinitionInternal*>(Handle);
}

void checkColumn(const VXMtableDefinitionInternal& Table, unsigned ColumnIndex)
{
   VXMI_PRE("VXMtableDefinitionInternal", ColumnIndex < Table.countOfColumn(), "ColumnIndex < countOfColumn()");
}
} // namespace

extern "C" {

VXMhandle _VXMtableDefinitionCreate(VXMhandle*)
{
   return VXMIprotect([&] {
      throw COLerror(COLstring("Table definitions cannot be created as standalone objects.  They "
                               "must belong to a engine object."),
                     0, "VXMtableDefinitionDll", 0x80000100u);
   });
}

VXMhandle _VXMtableDefinitionAddRef(VXMhandle)
{
   return nullptr;
}

VXMhandle _VXMtableDefinitionRelease(VXMhandle)
{
   return nullptr;
}

VXMhandle _VXMtableDefinitionGetKeyColumnIndex(VXMhandle, uint64_t*)
{
   return VXMIprotect([&] {
      throw COLerror(COLstring("keyColumnIndex property is deprecated and only retained for "
                               "backward binary compatibility.  Issue #4451"),
                     0x80000100u);
   });
}

VXMhandle _VXMtableDefinitionGetTableName(VXMhandle Table, const char** pName)
{
   return VXMIprotect([&] {
      const char* Text = table(Table).tableName().c_str();
      *pName = Text;
   });
}

VXMhandle _VXMtableDefinitionSetTableName(VXMhandle Table, const char* Name)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      Model.setTableName(VXMtableDefinitionInternal::makeTableName(VXMItext(Name)));
   });
}

VXMhandle _VXMtableDefinitionGetDescription(VXMhandle Table, const char** pDescription)
{
   return VXMIprotect([&] {
      const char* Text = table(Table).description().c_str();
      *pDescription = Text;
   });
}

VXMhandle _VXMtableDefinitionSetDescription(VXMhandle Table, const char* Description)
{
   return VXMIprotect([&] { table(Table).setDescription(VXMItext(Description)); });
}

VXMhandle _VXMtableDefinitionGetCountOfColumn(VXMhandle Table, uint64_t* pCount)
{
   return VXMIprotect([&] {
      const uint64_t Count = table(Table).countOfColumn();
      *pCount = Count;
   });
}

VXMhandle _VXMtableDefinitionAddColumn(VXMhandle Table, const char* Name, uint32_t Type)
{
   return VXMIprotect([&] {
      table(Table).addColumn(VXMItext(Name), VXMdataType(Type), 0xFFFFFFFF);
   });
}

VXMhandle _VXMtableDefinitionAddColumnAt(VXMhandle Table, uint32_t ColumnIndex, const char* Name, uint32_t Type)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      // 0xFFFFFFFF would append; as an index it lies past the end like any other.
      VXMI_PRE("LEGvector", ColumnIndex <= Model.countOfColumn(), "ItemIndex >= 0 && ItemIndex <= size_");
      Model.addColumn(VXMItext(Name), VXMdataType(Type), ColumnIndex);
   });
}

VXMhandle _VXMtableDefinitionRemoveColumn(VXMhandle Table, uint32_t ColumnIndex)
{
   return VXMIprotect([&] { table(Table).removeColumn(ColumnIndex); });
}

VXMhandle _VXMtableDefinitionMoveColumn(VXMhandle Table, uint32_t FromIndex, uint32_t ToIndex)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      VXMI_PRE("VXMtableDefinitionInternal", FromIndex < Model.countOfColumn(), "FromIndex < countOfColumn()");
      VXMI_PRE("VXMtableDefinitionInternal", ToIndex <= Model.countOfColumn(), "ToIndex <= countOfColumn()");
      VXMI_PRE("VXMtableDefinitionInternal", FromIndex != ToIndex, "FromIndex != ToIndex");
      // The index equal to the count appends: the column ends last.
      const unsigned Last = Model.countOfColumn() - 1;
      const unsigned Target = ToIndex > Last ? Last : ToIndex;
      if (Target != FromIndex)
         Model.moveColumn(FromIndex, Target);
   });
}

VXMhandle _VXMtableDefinitionGetColumnName(VXMhandle Table, uint32_t ColumnIndex, const char** pName)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      const char* Text = Model.columnName(ColumnIndex).c_str();
      *pName = Text;
   });
}

VXMhandle _VXMtableDefinitionSetColumnName(VXMhandle Table, uint32_t ColumnIndex, const char* Name)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      Model.setColumnName(ColumnIndex, Model.makeColumnName(ColumnIndex, VXMItext(Name)));
   });
}

VXMhandle _VXMtableDefinitionGetColumnType(VXMhandle Table, uint32_t ColumnIndex, uint32_t* pType)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      const uint32_t Type = Model.columnType(ColumnIndex);
      *pType = Type;
   });
}

VXMhandle _VXMtableDefinitionSetColumnType(VXMhandle Table, uint32_t ColumnIndex, uint32_t Type)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      Model.setColumnType(ColumnIndex, VXMdataType(Type));
   });
}

VXMhandle _VXMtableDefinitionGetColumnIsKey(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pIsKey)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      const uint64_t IsKey = Model.columnIsKey(ColumnIndex) ? 1 : 0;
      *pIsKey = IsKey;
   });
}

VXMhandle _VXMtableDefinitionSetColumnIsKey(VXMhandle Table, uint32_t ColumnIndex, int32_t IsKey)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      Model.setColumnIsKey(ColumnIndex, IsKey != 0);
   });
}

VXMhandle _VXMtableDefinitionGetColumnDescription(VXMhandle Table, uint32_t ColumnIndex, const char** pDescription)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      const char* Text = Model.columnDescription(ColumnIndex).c_str();
      *pDescription = Text;
   });
}

VXMhandle _VXMtableDefinitionSetColumnDescription(VXMhandle Table, uint32_t ColumnIndex, const char* Description)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      Model.setColumnDescription(ColumnIndex, VXMItext(Description));
   });
}

VXMhandle _VXMtableDefinitionGetColumnId(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pId)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      VXMI_PRE("LEGvector", ColumnIndex < Model.countOfColumn(), "n >= 0 && n < size_");
      const uint64_t Id = Model.columnId(ColumnIndex);
      *pId = Id;
   });
}

VXMhandle _VXMtableDefinitionGetColumnIndexFromColumnId(VXMhandle Table, uint32_t ColumnId, uint64_t* pColumnIndex)
{
   return VXMIprotect([&] {
      const uint64_t Index = table(Table).columnIndexFromColumnId(ColumnId);
      *pColumnIndex = Index;
   });
}

VXMhandle _VXMtableDefinitionGetIncomingEquation(VXMhandle Table, uint32_t ConfigIndex, uint32_t ColumnIndex, const char** pCode)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      const char* Text = Model.incomingEquation(ConfigIndex, ColumnIndex).c_str();
      *pCode = Text;
   });
}

VXMhandle _VXMtableDefinitionSetIncomingEquation(VXMhandle Table, uint32_t ConfigIndex, uint32_t ColumnIndex, const char* Code)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      Model.setIncomingEquation(ConfigIndex, ColumnIndex, VXMItext(Code));
   });
}

VXMhandle _VXMtableDefinitionGetIncomingEquationIsValid(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pValid)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      const uint64_t Valid = Model.incomingFunction(ColumnIndex).isValid() ? 1 : 0;
      *pValid = Valid;
   });
}

VXMhandle _VXMtableDefinitionGetOutgoingEquation(VXMhandle Table, uint32_t ConfigIndex, uint32_t ColumnIndex, const char** pCode)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      const char* Text = Model.outgoingEquation(ConfigIndex, ColumnIndex).c_str();
      *pCode = Text;
   });
}

VXMhandle _VXMtableDefinitionSetOutgoingEquation(VXMhandle Table, uint32_t ConfigIndex, uint32_t ColumnIndex, const char* Code)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      Model.setOutgoingEquation(ConfigIndex, ColumnIndex, VXMItext(Code));
   });
}

VXMhandle _VXMtableDefinitionGetOutgoingEquationIsValid(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pValid)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      checkColumn(Model, ColumnIndex);
      const uint64_t Valid = Model.outgoingFunction(ColumnIndex).isValid() ? 1 : 0;
      *pValid = Valid;
   });
}

VXMhandle _VXMtableDefinitionGetCountOfMapSet(VXMhandle Table, uint64_t* pCount)
{
   return VXMIprotect([&] {
      const uint64_t Count = table(Table).countOfMapSet();
      *pCount = Count;
   });
}

VXMhandle _VXMtableDefinitionGetMapSetName(VXMhandle Table, uint32_t SetIndex, const char** pName)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      VXMI_PRE("VXMtableDefinitionInternal", Model.countOfMapSet() > SetIndex, "countOfMapSet() > SetIndex");
      const char* Text = Model.mapSet(SetIndex).name().c_str();
      *pName = Text;
   });
}

VXMhandle _VXMtableDefinitionSetMapSetName(VXMhandle Table, uint32_t SetIndex, const char* Name)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      VXMI_PRE("VXMtableDefinitionInternal", Model.countOfMapSet() > SetIndex, "countOfMapSet() > SetIndex");
      Model.mapSet(SetIndex).setName(VXMItext(Name));
   });
}

VXMhandle _VXMtableDefinitionAddMapSet(VXMhandle Table)
{
   return VXMIprotect([&] { table(Table).addMapSet(); });
}

VXMhandle _VXMtableDefinitionCopyMapSet(VXMhandle Table, uint32_t SetIndex)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      VXMI_PRE("VXMtableDefinitionInternal", SetIndex < Model.countOfMapSet(), "CopyMapIndex < countOfMapSet()");
      Model.copyMapSet(SetIndex);
   });
}

VXMhandle _VXMtableDefinitionRemoveMapSet(VXMhandle Table, uint32_t SetIndex)
{
   return VXMIprotect([&] { table(Table).removeMapSet(SetIndex); });
}

VXMhandle _VXMtableDefinitionGetDbAction(VXMhandle Table, uint64_t* pAction)
{
   return VXMIprotect([&] {
      const uint64_t Action = table(Table).dbAction();
      *pAction = Action;
   });
}

VXMhandle _VXMtableDefinitionSetDbAction(VXMhandle Table, uint32_t Action)
{
   return VXMIprotect([&] { table(Table).setDbAction(Action); });
}

} // extern "C"
