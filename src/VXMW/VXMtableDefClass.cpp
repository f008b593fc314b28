// VXMtableDefinition: read access to one table definition of a loaded engine.
#include "VXMWcall.h"
#include "VXMdefinitionCheck.h"

#include <stdio.h>

// Reads one table definition through a library handle that it stores but does not own. No
// reference is added and the destructor releases nothing, so the definition must outlive this
// object. A getter makes at most one library call, and Dump() builds its text from the getters
// alone.
#define VXMW_FILE "VXMtableDefClass"

struct VXMtableDefinitionPrivate
{
   explicit VXMtableDefinitionPrivate(void* iHandle) : Handle(iHandle)
   {
      VXMW_ASSERT(Handle != NULL, VXMW_FILE, "VXMtableDefinitionPrivate");
   }
   void* Handle;
};

VXMtableDefinition::VXMtableDefinition(void* Handle)
   : pMember(new VXMtableDefinitionPrivate(Handle))
{
}

VXMtableDefinition::~VXMtableDefinition()
{
   delete pMember;
}

void* VXMtableDefinition::GetTableDefHandle() const
{
   return pMember->Handle;
}

const char* VXMtableDefinition::GetTableName()
{
   const char* pName = nullptr;
   VXMW_CALL(_VXMtableDefinitionGetTableName(pMember->Handle, &pName));
   return pName;
}

uint64_t VXMtableDefinition::GetCountOfColumn()
{
   uint64_t Count = 0;
   VXMW_CALL(_VXMtableDefinitionGetCountOfColumn(pMember->Handle, &Count));
   return Count;
}

const char* VXMtableDefinition::GetColumnName(uint64_t ColumnIndex)
{
   const char* pName = nullptr;
   // The library takes a 32-bit column. A plain cast would turn 4294967296 into 0 and read the
   // first column, so the index goes through VXMWindex32 here and in the other column getters.
   const uint32_t Column = VXMWindex32(ColumnIndex, "Column index", __LINE__, VXMW_FILE);
   VXMW_CALL(_VXMtableDefinitionGetColumnName(pMember->Handle, Column, &pName));
   return pName;
}

uint32_t VXMtableDefinition::GetColumnType(uint64_t ColumnIndex)
{
   uint32_t Type = 0;
   const uint32_t Column = VXMWindex32(ColumnIndex, "Column index", __LINE__, VXMW_FILE);
   VXMW_CALL(_VXMtableDefinitionGetColumnType(pMember->Handle, Column, &Type));
   return Type;
}

bool VXMtableDefinition::GetColumnIsKey(uint64_t ColumnIndex)
{
   uint64_t IsKey = 0;
   const uint32_t Column = VXMWindex32(ColumnIndex, "Column index", __LINE__, VXMW_FILE);
   VXMW_CALL(_VXMtableDefinitionGetColumnIsKey(pMember->Handle, Column, &IsKey));
   return IsKey != 0;
}

namespace
{
const char* typeName(uint32_t Type)
{
   // The codes are those GetColumnType() returns. They are not contiguous: 3 has no name here and
   // gives "Unknown", as does anything above 4.
   switch (Type)
   {
   case 0: return "String";
   case 1: return "Integer";
   case 2: return "Double";
   case 4: return "DateTime";
   default: return "Unknown";
   }
}
} // namespace

// The library has no dump of a table definition: the text is made from the readers, one line
// for the table and one per column ("Table <name>", then "   <column> <type>[ key]").
VXMstring VXMtableDefinition::Dump()
{
   VXMstring Text("Table ");
   Text.Append(GetTableName());
   Text.Append('\n');
   uint64_t Count = GetCountOfColumn();
   // For a table Visit with a key column Id of type 1 and a column Note of type 0, the lines are
   // "Table Visit", "   Id Integer key" and "   Note String". With no columns, the table line
   // stands alone.
   for (uint64_t Column = 0; Column < Count; ++Column)
   {
      Text.Append("   ");
      Text.Append(GetColumnName(Column));
      Text.Append(' ');
      Text.Append(typeName(GetColumnType(Column)));
      if (GetColumnIsKey(Column))
         Text.Append(" key");
      Text.Append('\n');
   }
   return Text;
}
