// The table-definition family: name, description, columns with their ids, types, key flags and
// equations, the map sets of the engine's current configuration and the database action code.
// The engine owns every table definition, so handles are borrowed: AddRef and Release do
// nothing and Create always fails.
#include "vxm.h"

#include "VXMIdefinitionText.h"
#include "VXMIframe.h"

#include "../COL/COLcheck.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMdataType.h"
#include "../VXM/VXMelementName.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableMapSet.h"
#include "../VXM/VXMuniqueMapSetName.h"

// A failed check reports the model's own wording of the condition.
#define VXMI_PRE(File, Cond, Text) COL_CHECK_IMPL_(0, Cond, Text, nullptr, File)

namespace
{
// Resolves the host's opaque handle as one of the TableDefinition kind. The functions below reach
// the model through this helper, directly or by way of tableColumn, so they work on a typed
// reference and leave the handle itself alone.
VXMtableDefinitionInternal& table(VXMhandle Handle)
{
   return VXMIdefinition<VXMtableDefinitionInternal>(Handle, VXMdefinitionKind::TableDefinition,
                                                     "VXMtableDefinitionDll");
}

// The table behind Handle, once ColumnIndex is known to name one of its columns.
VXMtableDefinitionInternal& tableColumn(VXMhandle Handle, unsigned ColumnIndex)
{
   // The handle has to be resolved first because the column count that limits the index comes from
   // the table.
   VXMtableDefinitionInternal& Table = table(Handle);
   // The index is unsigned, so this one comparison covers both ends: with 3 columns 0 to 2 pass
   // and 3 fails, and on a table without columns even 0 fails.
   VXMI_PRE("VXMtableDefinitionInternal", ColumnIndex < Table.countOfColumn(), "ColumnIndex < countOfColumn()");
   return Table;
}

// "table `<name>'".
COLstring tableText(const VXMtableDefinitionInternal& Table)
{
   // Starts in lower case because callers put it after other words, as in "the name of table `X'".
   return "table " + VXMquotedName(Table.tableName());
}

// "column `<name>' of table `<name>'".
COLstring columnText(const VXMtableDefinitionInternal& Table, unsigned ColumnIndex)
{
   // ColumnIndex must already be known to name a column, since the name is read without a check
   // here. The callers get their table from tableColumn, which makes that check.
   return "column " + VXMquotedName(Table.columnName(ColumnIndex)) + " of " + tableText(Table);
}

// "the <Which> equation of column `<name>' of table `<name>' in configuration `<name>'".
COLstring equationText(const char* Which, const VXMtableDefinitionInternal& Table,
                       uint32_t ConfigIndex, unsigned ColumnIndex)
{
   // ConfigIndex has not been checked when this text is built, and the table may have no engine.
   // In both cases the bare number stands in for the name, so describing a bad call does not
   // itself read past the configurations: with 2 of them, index 5 gives "in configuration 5".
   const VXMengineInternal* pEngine = Table.rootEngine();
   return COLstring("the ") + Which + " equation of " + columnText(Table, ColumnIndex) +
          " in configuration " +
          (pEngine != nullptr && ConfigIndex < pEngine->countOfConfig()
               ? VXMquotedName(pEngine->configName(ConfigIndex))
               : COLstring::fromNumber(ConfigIndex));
}

// A column holds a string, an integer, a double or a date-time: any other type is refused where
// it is set, before the table changes (a save could not write it, a parse could not fill it).
VXMdataType columnType(const VXMtableDefinitionInternal& Table, const COLstring& Column,
                       uint32_t Type)
{
   // The accepted codes are compared one by one because they are not a plain range: by the message
   // below they are 0, 1, 2 and 4, so 3 has to be refused although it lies between two valid ones.
   if (Type != VXMstringType && Type != VXMintegerType && Type != VXMdoubleType &&
       Type != VXMdateTimeType)
      throw COLerror(COLstring("Unknown column type ") + COLstring::fromNumber(Type) +
                         " for column " + VXMquotedName(Column) + " of table " +
                         VXMquotedName(Table.tableName()) +
                         ": a column's type is 0 string, 1 integer, 2 double or 4 date-time.",
                     __LINE__, "VXMtableDefinitionDll", 0x80000900);
   // Just the four accepted values get this far, so the host's raw number can become the
   // enumeration without producing a value the model has no type for.
   return static_cast<VXMdataType>(Type);
}

// A definition file names the map sets of a table once per configuration and its nodes refer to
// them by name: a second map set of one name would read back as the first, so the save refuses
// it. The name is refused here instead, before anything changes.
void refuseMapSetNameTaken(VXMtableDefinitionInternal& Table, unsigned SetIndex,
                           const COLstring& Name)
{
   // Looks through the map sets the table shows now, which are those of the engine's current
   // configuration. The same name in another configuration is therefore no conflict.
   for (unsigned s = 0; s < Table.countOfMapSet(); ++s)
   {
      // The set being renamed is skipped, so giving it the name it already has is accepted.
      // Without the index test, set 1 named `A' could not be set to `A' again.
      if (s == SetIndex || Table.mapSet(s).name() != Name)
         continue;
      // The configuration is looked up once a clash is found, just for the message. A table
      // without an engine gets the same refusal with the configuration left out.
      const VXMengineInternal* pEngine = Table.rootEngine();
      COLstring Config;
      if (pEngine != nullptr)
         Config = " in configuration " + VXMquotedName(pEngine->configName(pEngine->currentConfig()));
      throw COLerror("Map set " + COLstring::fromNumber(SetIndex) + " of table " +
                         VXMquotedName(Table.tableName()) + " cannot be named " +
                         VXMquotedName(Name) + ": map set " + COLstring::fromNumber(s) +
                         " of the table" + Config + " has that name.",
                     __LINE__, "VXMtableDefinitionDll", 0x80000100);
   }
}

// Name, given to the table: an element name that no other table of the engine has (a definition
// file and the table XML find a table by its name).
void checkTableName(const VXMtableDefinitionInternal& Table, const COLstring& Name)
{
   // Uses the name the table has now, so the message shows both old and new: "Table `A' cannot be
   // named `B': table 2 has that name."
   const COLstring What = "Table " + VXMquotedName(Table.tableName());
   // The form of the name is checked first, then the reserved word, then clashes with other tables
   // and with messages. A name with several faults is reported for the first of these.
   VXMrequireElementName(Name, What, "table", "VXMtableDefinitionDll");
   if (Name == "Varanex_Import")
      throw COLerror(What + " cannot be named " + VXMquotedName(Name) +
                         ": the root element of the table XML has that name.",
                     __LINE__, "VXMtableDefinitionDll", 0x80000100);
   // Both loops test this pointer in their condition, so a table without an engine skips the clash
   // checks and is held to the checks above alone. The table itself is left out by address, not by
   // name, which lets it be given its own name again.
   const VXMengineInternal* pEngine = Table.rootEngine();
   for (unsigned t = 0; pEngine != nullptr && t < pEngine->countOfTable(); ++t)
      if (pEngine->table(t) != &Table && pEngine->table(t)->tableName() == Name)
         throw COLerror(What + " cannot be named " + VXMquotedName(Name) + ": table " +
                            COLstring::fromNumber(t) + " has that name.",
                        __LINE__, "VXMtableDefinitionDll", 0x80000100);
   // A message whose table grammar root is bound to the table is named after it.
   for (unsigned m = 0; pEngine != nullptr && m < pEngine->countOfMessage(); ++m)
      if (pEngine->message(m)->tableGrammar().isBoundTo(&Table))
         pEngine->message(m)->refuseName(Name);
}

// Name, given to column ColumnIndex (the count of columns for a new one), must be an element
// name. The setter makes a name unique itself; the adders store a name taken as given, which
// only a save refuses.
void checkColumnName(const VXMtableDefinitionInternal& Table, unsigned ColumnIndex,
                     const COLstring& Name)
{
   // An index equal to the count must take the second branch, because there is no column there
   // whose name could be read. With 3 columns, index 1 gives "Column 1 (`Name') of table `T'" and
   // index 3 gives "A new column of table `T'".
   const COLstring What =
       (ColumnIndex < Table.countOfColumn()
            ? "Column " + COLstring::fromNumber(ColumnIndex) + " (" +
                  VXMquotedName(Table.columnName(ColumnIndex)) + ")"
            : COLstring("A new column")) +
       " of table " + VXMquotedName(Table.tableName());
   // Tests the form of the name alone. Whether another column has it is left to
   // refuseColumnNameTaken, which the adders call after this.
   VXMrequireElementName(Name, What, "column", "VXMtableDefinitionDll");
}

// A new column's name is stored as given: one another column of the table has would make two
// columns the table XML and a definition file cannot tell apart, which the save refuses; it is
// refused here instead, before anything changes.
void refuseColumnNameTaken(const VXMtableDefinitionInternal& Table, const COLstring& Name)
{
   // No index is skipped here, unlike in refuseMapSetNameTaken: the new column is not in the table
   // yet, so a match is a real clash. An empty table passes.
   for (unsigned c = 0; c < Table.countOfColumn(); ++c)
      if (Table.columnName(c) == Name)
         throw COLerror("A new column of table " + VXMquotedName(Table.tableName()) +
                            " cannot be named " + VXMquotedName(Name) + ": column " +
                            COLstring::fromNumber(c) + " has that name.",
                        __LINE__, "VXMtableDefinitionDll", 0x80000100);
}
} // namespace

extern "C" {

VXMhandle _VXMtableDefinitionCreate(VXMhandle* pTable)
{
   return VXMIrefuseCreate(VXMIwrites(pTable),
                           "Table definitions cannot be created as standalone objects.  They "
                           "must belong to a engine object.",
                           "VXMtableDefinitionDll");
}

// The handle is not even looked at, so this also accepts a null one. No count is kept that a later
// release would have to balance.
VXMhandle _VXMtableDefinitionAddRef(VXMhandle) { return nullptr; }

VXMhandle _VXMtableDefinitionRelease(VXMhandle) { return nullptr; }

VXMhandle _VXMtableDefinitionGetKeyColumnIndex(VXMhandle, uint64_t* pIndex)
{
   // The table handle is ignored and the lambda throws without assigning *pIndex, so the call
   // fails for whatever table it is given. A host asks _VXMtableDefinitionGetColumnIsKey column by
   // column instead.
   return VXMIprotect(VXMIwrites(pIndex), [&] {
      throw COLerror(COLstring("keyColumnIndex property is deprecated and only retained for "
                               "backward binary compatibility.  Issue #4451"),
                     0x80000100u);
   });
}

VXMhandle _VXMtableDefinitionGetTableName(VXMhandle Table, const char** pName)
{
   // No copy is made here: the host receives a c_str() pointer, which it must not free. It should
   // copy the text if it needs it beyond a later rename or the end of the table.
   return VXMIprotect(VXMIwrites(pName), [&] { *pName = table(Table).tableName().c_str(); });
}

VXMhandle _VXMtableDefinitionSetTableName(VXMhandle Table, const char* Name)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      // The host's text goes through VXMIdefinitionText and is then turned into the form the table
      // would store. The lambda supplies the words that say which text is meant.
      const COLstring Clean = VXMtableDefinitionInternal::makeTableName(
          VXMIdefinitionText(Name, [&] { return "the name of " + tableText(Model); }));
      // Checks the cleaned name, not the one passed in, because two different inputs could clean
      // to the same name. It runs before setTableName, so a refused name leaves the old one in
      // place.
      checkTableName(Model, Clean);
      Model.setTableName(Clean);
   });
}

VXMhandle _VXMtableDefinitionGetDescription(VXMhandle Table, const char** pDescription)
{
   return VXMIprotect(VXMIwrites(pDescription),
                      [&] { *pDescription = table(Table).description().c_str(); });
}

VXMhandle _VXMtableDefinitionSetDescription(VXMhandle Table, const char* Description)
{
   return VXMIprotect(
       [&]
       {
          VXMtableDefinitionInternal& Model = table(Table);
          // A description gets the text check and nothing more: it need not have the form of an
          // element name, nor differ from that of another table.
          Model.setDescription(VXMIdefinitionText(
              Description, [&] { return "the description of " + tableText(Model); }));
       });
}

VXMhandle _VXMtableDefinitionGetCountOfColumn(VXMhandle Table, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = table(Table).countOfColumn(); });
}

VXMhandle _VXMtableDefinitionAddColumn(VXMhandle Table, const char* Name, uint32_t Type)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      const COLstring Column = VXMIdefinitionText(
          Name, [&] { return "the name of a new column of " + tableText(Model); });
      // The checks run in the order type, form of the name, name already taken. The column is
      // added after the last of them, so a refused call leaves the table as it was.
      const VXMdataType ColumnType = columnType(Model, Column, Type);
      // Passing the count as the index makes checkColumnName speak of a new column instead of an
      // existing one.
      checkColumnName(Model, Model.countOfColumn(), Column);
      refuseColumnNameTaken(Model, Column);
      // 0xFFFFFFFF is the position that tells addColumn to append.
      Model.addColumn(Column, ColumnType, 0xFFFFFFFF);
   });
}

VXMhandle _VXMtableDefinitionAddColumnAt(VXMhandle Table, uint32_t ColumnIndex, const char* Name, uint32_t Type)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      // 0xFFFFFFFF would append; as an index it lies past the end like any other.
      VXMI_PRE("LEGvector", ColumnIndex <= Model.countOfColumn(), "ItemIndex >= 0 && ItemIndex <= size_");
      const COLstring Column = VXMIdefinitionText(
          Name, [&] { return "the name of a new column of " + tableText(Model); });
      const VXMdataType ColumnType = columnType(Model, Column, Type);
      // The count is passed here, not ColumnIndex. With the wanted position the message would name
      // the column that stands there now, as if that one were being renamed.
      checkColumnName(Model, Model.countOfColumn(), Column);
      refuseColumnNameTaken(Model, Column);
      // A position equal to the count was let through above: in a table of 3 columns 0 to 3 are
      // accepted, and 3 puts the new column at the end.
      Model.addColumn(Column, ColumnType, ColumnIndex);
   });
}

VXMhandle _VXMtableDefinitionRemoveColumn(VXMhandle Table, uint32_t ColumnIndex)
{
   // The index goes to the model as given; this layer makes no range check of its own for a
   // removal.
   return VXMIprotect([&] { table(Table).removeColumn(ColumnIndex); });
}

VXMhandle _VXMtableDefinitionMoveColumn(VXMhandle Table, uint32_t FromIndex, uint32_t ToIndex)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      // This also protects the subtraction below: on a table without columns no FromIndex passes,
      // so the count minus 1 cannot wrap round to a huge value.
      VXMI_PRE("VXMtableDefinitionInternal", FromIndex < Model.countOfColumn(), "FromIndex < countOfColumn()");
      VXMI_PRE("VXMtableDefinitionInternal", ToIndex <= Model.countOfColumn(), "ToIndex <= countOfColumn()");
      // The index equal to the count appends: the column ends last. A column moved onto its own
      // place stays there.
      const unsigned Last = Model.countOfColumn() - 1;
      // With 4 columns Last is 3, so ToIndex 4 becomes 3 while 2 and 3 stay as they are.
      const unsigned Target = ToIndex > Last ? Last : ToIndex;
      // Compared after the clamp, so moving column 3 of 4 to index 4 is also seen as no move and
      // the model is not called.
      if (Target != FromIndex)
         Model.moveColumn(FromIndex, Target);
   });
}

VXMhandle _VXMtableDefinitionGetColumnName(VXMhandle Table, uint32_t ColumnIndex, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName), [&] {
      *pName = tableColumn(Table, ColumnIndex).columnName(ColumnIndex).c_str();
   });
}

VXMhandle _VXMtableDefinitionSetColumnName(VXMhandle Table, uint32_t ColumnIndex, const char* Name)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = tableColumn(Table, ColumnIndex);
      // makeColumnName gets the index as well as the text because it makes the name unique among
      // the table's columns. That is why refuseColumnNameTaken is not called here, as it is when a
      // column is added.
      const COLstring Clean = Model.makeColumnName(
          ColumnIndex, VXMIdefinitionText(
                           Name, [&] { return "the name of " + columnText(Model, ColumnIndex); }));
      // Applied to the name that will be stored, after cleaning, and before the column changes.
      checkColumnName(Model, ColumnIndex, Clean);
      Model.setColumnName(ColumnIndex, Clean);
   });
}

VXMhandle _VXMtableDefinitionGetColumnType(VXMhandle Table, uint32_t ColumnIndex, uint32_t* pType)
{
   return VXMIprotect(VXMIwrites(pType),
                      [&] { *pType = tableColumn(Table, ColumnIndex).columnType(ColumnIndex); });
}

VXMhandle _VXMtableDefinitionSetColumnType(VXMhandle Table, uint32_t ColumnIndex, uint32_t Type)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = tableColumn(Table, ColumnIndex);
      // columnType runs while the argument is built, so an unknown code throws before
      // setColumnType is entered. The current column name is passed for use in that message.
      Model.setColumnType(ColumnIndex, columnType(Model, Model.columnName(ColumnIndex), Type));
   });
}

VXMhandle _VXMtableDefinitionGetColumnIsKey(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pIsKey)
{
   // The flag is written as exactly 1 or 0 over the full 64 bits, so the host can compare it with
   // 1.
   return VXMIprotect(VXMIwrites(pIsKey), [&] {
      *pIsKey = tableColumn(Table, ColumnIndex).columnIsKey(ColumnIndex) ? 1 : 0;
   });
}

VXMhandle _VXMtableDefinitionSetColumnIsKey(VXMhandle Table, uint32_t ColumnIndex, int32_t IsKey)
{
   // A nonzero value, -1 included, marks the column as a key. The flag belongs to the one column,
   // and nothing here clears it on another, so a table can have several key columns.
   return VXMIprotect([&] {
      tableColumn(Table, ColumnIndex).setColumnIsKey(ColumnIndex, IsKey != 0);
   });
}

VXMhandle _VXMtableDefinitionGetColumnDescription(VXMhandle Table, uint32_t ColumnIndex, const char** pDescription)
{
   return VXMIprotect(VXMIwrites(pDescription), [&] {
      *pDescription = tableColumn(Table, ColumnIndex).columnDescription(ColumnIndex).c_str();
   });
}

VXMhandle _VXMtableDefinitionSetColumnDescription(VXMhandle Table, uint32_t ColumnIndex, const char* Description)
{
   return VXMIprotect(
       [&]
       {
          VXMtableDefinitionInternal& Model = tableColumn(Table, ColumnIndex);
          // The text is checked while the arguments are evaluated, so a refused description leaves
          // the old one untouched.
          Model.setColumnDescription(
              ColumnIndex, VXMIdefinitionText(
                               Description, [&]
                               { return "the description of " + columnText(Model, ColumnIndex); }));
       });
}

VXMhandle _VXMtableDefinitionGetColumnId(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pId)
{
   return VXMIprotect(VXMIwrites(pId), [&] {
      VXMtableDefinitionInternal& Model = table(Table);
      // Checked here and not through tableColumn because the failure carries different wording.
      // Switching to the helper would change the error text a host sees for a bad index.
      VXMI_PRE("LEGvector", ColumnIndex < Model.countOfColumn(), "n >= 0 && n < size_");
      const uint64_t Id = Model.columnId(ColumnIndex);
      *pId = Id;
   });
}

VXMhandle _VXMtableDefinitionGetColumnIndexFromColumnId(VXMhandle Table, uint32_t ColumnId, uint64_t* pColumnIndex)
{
   // Goes the opposite way to _VXMtableDefinitionGetColumnId. ColumnId is an id and not a
   // position, so it is not compared with the column count.
   return VXMIprotect(VXMIwrites(pColumnIndex),
                      [&] { *pColumnIndex = table(Table).columnIndexFromColumnId(ColumnId); });
}

VXMhandle _VXMtableDefinitionGetIncomingEquation(VXMhandle Table, uint32_t ConfigIndex, uint32_t ColumnIndex, const char** pCode)
{
   // An equation is found by configuration and column together. The column index is checked here,
   // while the configuration index is passed on to the model as given.
   return VXMIprotect(VXMIwrites(pCode), [&] {
      *pCode = tableColumn(Table, ColumnIndex).incomingEquation(ConfigIndex, ColumnIndex).c_str();
   });
}

VXMhandle _VXMtableDefinitionSetIncomingEquation(VXMhandle Table, uint32_t ConfigIndex, uint32_t ColumnIndex, const char* Code)
{
   return VXMIprotect(
       [&]
       {
          VXMtableDefinitionInternal& Model = tableColumn(Table, ColumnIndex);
          // An equation is script code, so its text goes through VXMIscriptText and not through
          // VXMIdefinitionText, which names and descriptions use. Model is resolved first because
          // the description in the lambda reads the column's name from it.
          Model.setIncomingEquation(
              ConfigIndex, ColumnIndex,
              VXMIscriptText(
                  Code, [&] { return equationText("incoming", Model, ConfigIndex, ColumnIndex); }));
       });
}

VXMhandle _VXMtableDefinitionGetIncomingEquationIsValid(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pValid)
{
   // Takes no configuration index, unlike the getter of the equation's text: the model is asked
   // for the function by column alone.
   return VXMIprotect(VXMIwrites(pValid), [&] {
      *pValid = tableColumn(Table, ColumnIndex).incomingFunction(ColumnIndex).isValid() ? 1 : 0;
   });
}

VXMhandle _VXMtableDefinitionGetOutgoingEquation(VXMhandle Table, uint32_t ConfigIndex, uint32_t ColumnIndex, const char** pCode)
{
   return VXMIprotect(VXMIwrites(pCode), [&] {
      *pCode = tableColumn(Table, ColumnIndex).outgoingEquation(ConfigIndex, ColumnIndex).c_str();
   });
}

VXMhandle _VXMtableDefinitionSetOutgoingEquation(VXMhandle Table, uint32_t ConfigIndex, uint32_t ColumnIndex, const char* Code)
{
   return VXMIprotect(
       [&]
       {
          VXMtableDefinitionInternal& Model = tableColumn(Table, ColumnIndex);
          // Takes the same path as the incoming setter and differs in the model method and the
          // word in the description. A change to how one of them treats its text belongs in the
          // other too.
          Model.setOutgoingEquation(
              ConfigIndex, ColumnIndex,
              VXMIscriptText(
                  Code, [&] { return equationText("outgoing", Model, ConfigIndex, ColumnIndex); }));
       });
}

VXMhandle _VXMtableDefinitionGetOutgoingEquationIsValid(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pValid)
{
   return VXMIprotect(VXMIwrites(pValid), [&] {
      *pValid = tableColumn(Table, ColumnIndex).outgoingFunction(ColumnIndex).isValid() ? 1 : 0;
   });
}

VXMhandle _VXMtableDefinitionGetCountOfMapSet(VXMhandle Table, uint64_t* pCount)
{
   // Counts the sets of the engine's current configuration, so the answer, and the set indexes
   // that go with it, can differ after the host switches configuration.
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = table(Table).countOfMapSet(); });
}

VXMhandle _VXMtableDefinitionGetMapSetName(VXMhandle Table, uint32_t SetIndex, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName), [&] {
      VXMtableDefinitionInternal& Model = table(Table);
      // mapSet is called with the index right after this, so the range is settled first: with 2
      // sets, 0 and 1 pass and 2 fails.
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
      const COLstring Text = VXMIdefinitionText(Name,
                                                [&] {
                                                   return "the name of map set " +
                                                          COLstring::fromNumber(SetIndex) + " of " +
                                                          tableText(Model);
                                                });
      // SetIndex is passed along so that the set is not compared with itself. The refusal comes
      // before setName, which leaves the old name in place.
      refuseMapSetNameTaken(Model, SetIndex, Text);
      Model.mapSet(SetIndex).setName(Text);
   });
}

VXMhandle _VXMtableDefinitionAddMapSet(VXMhandle Table)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      // The new set comes with a name from the model, which an earlier set may already have. It is
      // therefore renamed at once, starting from that name.
      const unsigned Index = Model.addMapSet();
      // Index tells VXMuniqueMapSetName which set the name is for. Here a clash is resolved by
      // choosing another name, whereas _VXMtableDefinitionSetMapSetName refuses one that the host
      // chose itself.
      Model.mapSet(Index).setName(VXMuniqueMapSetName(Model, Model.mapSet(Index).name(), Index));
   });
}

VXMhandle _VXMtableDefinitionCopyMapSet(VXMhandle Table, uint32_t SetIndex)
{
   return VXMIprotect([&] {
      VXMtableDefinitionInternal& Model = table(Table);
      // The condition's text says CopyMapIndex although the parameter is SetIndex: the text is
      // what the error reports, not the name used in this function.
      VXMI_PRE("VXMtableDefinitionInternal", SetIndex < Model.countOfMapSet(), "CopyMapIndex < countOfMapSet()");
      const unsigned Index = Model.copyMapSet(SetIndex);
      // A copy that kept its source's name would be a second set of that name, which a save
      // refuses, so it gets a unique one before the call returns.
      Model.mapSet(Index).setName(VXMuniqueMapSetName(Model, Model.mapSet(Index).name(), Index));
   });
}

VXMhandle _VXMtableDefinitionRemoveMapSet(VXMhandle Table, uint32_t SetIndex)
{
   return VXMIprotect([&] { table(Table).removeMapSet(SetIndex); });
}

VXMhandle _VXMtableDefinitionGetDbAction(VXMhandle Table, uint64_t* pAction)
{
   return VXMIprotect(VXMIwrites(pAction), [&] { *pAction = table(Table).dbAction(); });
}

VXMhandle _VXMtableDefinitionSetDbAction(VXMhandle Table, uint32_t Action)
{
   // The code is handed to the model as it is. Unlike a column type, it is not compared with a
   // list of known values here.
   return VXMIprotect([&] { table(Table).setDbAction(Action); });
}

} // extern "C"
