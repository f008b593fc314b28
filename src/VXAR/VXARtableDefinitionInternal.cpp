/*
 * Holds a table's columns and, for each configuration, a list of map sets, and moves the table to
 * and from an archive. Column names pass through setColumnName, both when edited and when loaded,
 * which cleans them and keeps them distinct. Script texts sit in the columns, one entry for each
 * configuration, and their lists grow on demand. The constructor creates the configurations, and
 * reading an archive relies on this: it fills the first map set of configuration 0 in place and
 * expects a table without columns.
 */
#include "VXARtableDefinitionInternal.h"

#include "VXARarchive.h"
#include "VXARarchiveVector.h"
#include "VXARcheck.h"
#include "VXARdataType.h"

#include "../COL/COLerror.h"

// Stripping comes first, so the blanks it removes do not turn into underscores. A blank inside
// stays as one: "Last Name" becomes "Last_Name".
COLstring VXARcleanName(const COLstring& Text)
{
   COLstring Result = Text.stripped(3, ' ');
   Result.replaceChar(' ', '_');
   return Result;
}

// CountOfConfig must be at least 1. For 3 the loop adds three configurations; for 0 it still adds
// one, and the check after it fails because 1 is not 0.
VXARtableDefinitionInternal::VXARtableDefinitionInternal(unsigned long CountOfConfig)
{
   do
      addConfig();
   while (MapSetVector.size() < CountOfConfig);
   VXAR_PRE(MapSetVector.size() == CountOfConfig,
            "pMember->MapSetVector.size() == CountOfConfig");
}

VXARtableDefinitionInternal::~VXARtableDefinitionInternal() = default;

void VXARtableDefinitionInternal::setTableName(const COLstring& Name)
{
   TableName = VXARcleanName(Name);
}

// Range check shared by the column getters and setters; the column it returns can be modified even
// though the method is const.
VXARcolumnDefinition& VXARtableDefinitionInternal::column(unsigned long ColumnIndex) const
{
   COL_PRE(ColumnIndex < countOfColumn());
   return *Columns[ColumnIndex];
}

// The name the column ends up with can differ from Name, because it is cleaned and may get a
// number.
unsigned long VXARtableDefinitionInternal::addColumn(const COLstring& Name, uint32_t Type)
{
   const unsigned long Index = Columns.size();
   // The column goes in without its name, since setColumnName works on a column that is already in
   // the list and compares it with the others.
   Columns.push_back(COLref<VXARcolumnDefinition>(new VXARcolumnDefinition(COLstring(), Type)));
   setColumnType(Index, Type);
   setColumnName(Index, Name);
   return Index;
}

void VXARtableDefinitionInternal::removeColumn(unsigned long Index)
{
   COL_PRE(Index < countOfColumn());
   Columns.remove(Index);
}

// ToIndex counts positions after the removal. With A B C, moving 0 to 1 gives B A C, and moving 0
// to 3 is cut to 2 and gives B C A.
void VXARtableDefinitionInternal::moveColumn(unsigned long FromIndex, unsigned long ToIndex)
{
   COL_PRE(FromIndex < countOfColumn());
   COL_PRE(ToIndex <= countOfColumn());
   COL_PRE(FromIndex != ToIndex);
   // Keeps the column alive while it is in neither place.
   const COLref<VXARcolumnDefinition> Column = Columns[FromIndex];
   Columns.remove(FromIndex);
   Columns.insert(Column, ToIndex > Columns.size() ? Columns.size() : ToIndex);
}

const COLstring& VXARtableDefinitionInternal::columnName(unsigned long ColumnIndex) const
{
   return column(ColumnIndex).Name;
}

// Cleans the name and, if another column has it, adds the first free number from 2 up. With "Id"
// and "Id2" taken, a third "Id" becomes "Id3". The column itself is left out of the comparison, so
// giving it its present name again changes nothing.
void VXARtableDefinitionInternal::setColumnName(unsigned long ColumnIndex, const COLstring& Name)
{
   VXARcolumnDefinition& Target = column(ColumnIndex);
   const COLstring Base = VXARcleanName(Name);
   COLstring Candidate = Base;
   for (unsigned long Counter = 2;; ++Counter)
   {
      bool Taken = false;
      for (uint64_t i = 0; i < Columns.size() && !Taken; ++i)
         Taken = i != ColumnIndex && Columns[i]->Name.size() == Candidate.size() &&
                 Columns[i]->Name == Candidate;
      if (!Taken)
         break;
      // The number is added to Base and not to the last candidate, so the third try is "Id3" and
      // not "Id23". The loop ends because a finite list cannot hold every number.
      Candidate = Base + COLstring::fromNumber(Counter).c_str();
   }
   Target.Name = Candidate;
}

uint32_t VXARtableDefinitionInternal::columnType(unsigned long ColumnIndex) const
{
   return column(ColumnIndex).Type;
}

void VXARtableDefinitionInternal::setColumnType(unsigned long ColumnIndex, uint32_t Type)
{
   column(ColumnIndex).Type = Type;
}

const char* VXARtableDefinitionInternal::columnTypeName(unsigned long ColumnIndex) const
{
   return VXARdataTypeName(static_cast<VXARdataType>(column(ColumnIndex).Type));
}

bool VXARtableDefinitionInternal::columnIsKey(unsigned long ColumnIndex) const
{
   return column(ColumnIndex).IsKey;
}

void VXARtableDefinitionInternal::setColumnIsKey(unsigned long ColumnIndex, bool Flag)
{
   column(ColumnIndex).IsKey = Flag;
}

const COLstring& VXARtableDefinitionInternal::columnDescription(unsigned long ColumnIndex) const
{
   return column(ColumnIndex).Description;
}

void VXARtableDefinitionInternal::setColumnDescription(unsigned long ColumnIndex,
                                                       const COLstring& Text)
{
   column(ColumnIndex).Description = Text;
}

namespace
{
// Extends the list with empty texts until ConfigIndex exists: for index 2 and an empty list, three
// entries are made. This spares the columns from being updated when a configuration is added.
COLstring& functionOf(LEGrefVect<COLstring>& List, unsigned long ConfigIndex)
{
   while (List.size() <= ConfigIndex)
      List.push_back(COLstring());
   return List[ConfigIndex];
}
} // namespace

// Even a plain lookup can lengthen the column's list, which is why the method is not const.
COLstring& VXARtableDefinitionInternal::incomingFunction(unsigned long ConfigIndex,
                                                         unsigned long ColumnIndex)
{
   return functionOf(column(ColumnIndex).IncomingFunction, ConfigIndex);
}

void VXARtableDefinitionInternal::setIncomingFunction(unsigned long ConfigIndex,
                                                      unsigned long ColumnIndex,
                                                      const COLstring& Text)
{
   COLstring& Target = incomingFunction(ConfigIndex, ColumnIndex);
   Target = Text;
   // Works on the stored text through the reference, so the caller's Text keeps its own line ends.
   VXARnormalizeLineEnds(Target);
}

COLstring& VXARtableDefinitionInternal::outgoingFunction(unsigned long ConfigIndex,
                                                         unsigned long ColumnIndex)
{
   return functionOf(column(ColumnIndex).OutgoingFunction, ConfigIndex);
}

void VXARtableDefinitionInternal::setOutgoingFunction(unsigned long ConfigIndex,
                                                      unsigned long ColumnIndex,
                                                      const COLstring& Text)
{
   COLstring& Target = outgoingFunction(ConfigIndex, ColumnIndex);
   Target = Text;
   VXARnormalizeLineEnds(Target);
}

// Returns the first column flagged as key, or 0xFFFFFFFF when there is none, so a caller must test
// for that value before using the index.
unsigned long VXARtableDefinitionInternal::keyColumnIndex() const
{
   for (uint64_t i = 0; i < Columns.size(); ++i)
      if (Columns[i]->IsKey)
         return i;
   return 0xFFFFFFFF;
}

// An index past the end is ignored, which covers the 0xFFFFFFFF that the lookups return for
// "none". Flags on other columns stay set, and keyColumnIndex then reports the lowest one.
void VXARtableDefinitionInternal::setKeyColumn(unsigned long ColumnIndex)
{
   if (ColumnIndex < Columns.size())
      Columns[ColumnIndex]->IsKey = true;
}

// Compares with the stored, cleaned names: "Last Name" does not find a column stored as
// "Last_Name". Returns 0xFFFFFFFF when nothing matches.
unsigned long VXARtableDefinitionInternal::columnIndex(const COLstring& Name) const
{
   // A scan always sees the current names; the later of two equal names wins, as the
   // name table did.
   unsigned long Found = 0xFFFFFFFF;
   for (uint64_t i = 0; i < Columns.size(); ++i)
      if (Columns[i]->Name.size() == Name.size() && Columns[i]->Name == Name)
         Found = i;
   return Found;
}

// A new configuration starts with one map set, so mapSet(index, 0) works at once; reading in
// serialize depends on it for configuration 0.
void VXARtableDefinitionInternal::addConfig()
{
   const unsigned long CountOfConfig = MapSetVector.size();
   COLref<VXARmapSetVector> Sets(new VXARmapSetVector);
   Sets->push_back(COLref<VXARtableMapSet>(new VXARtableMapSet(this)));
   MapSetVector.push_back(Sets);
   VXAR_POST(CountOfConfig == (countOfConfig() - 1),
             "CountOfConfig == (pParent->countOfConfig() - 1)");
}

void VXARtableDefinitionInternal::removeConfig(unsigned long ConfigIndex)
{
   VXAR_PRE(ConfigIndex < MapSetVector.size(), "ConfigIndex < pMember->MapSetVector.size()");
   MapSetVector.remove(ConfigIndex);
}

unsigned long VXARtableDefinitionInternal::countOfMapSet(unsigned long ConfigIndex) const
{
   COL_PRE(ConfigIndex < countOfConfig());
   return MapSetVector[ConfigIndex]->size();
}

// The pointer is borrowed from the configuration's list. The configuration is checked first
// because the second check already looks inside it.
VXARtableMapSet* VXARtableDefinitionInternal::mapSet(unsigned long ConfigIndex,
                                                     unsigned long SetIndex) const
{
   COL_PRE(countOfConfig() > ConfigIndex);
   COL_PRE(countOfMapSet(ConfigIndex) > SetIndex);
   return (*MapSetVector[ConfigIndex])[SetIndex].get();
}

unsigned long VXARtableDefinitionInternal::addMapSet(unsigned long ConfigIndex)
{
   COL_PRE(ConfigIndex < countOfConfig());
   VXARmapSetVector& Sets = *MapSetVector[ConfigIndex];
   Sets.push_back(COLref<VXARtableMapSet>(
       new VXARtableMapSet(const_cast<VXARtableDefinitionInternal*>(this))));
   return Sets.size() - 1;
}

// The last set may be removed too, which leaves the configuration empty; serialize has a branch
// for that case.
void VXARtableDefinitionInternal::removeMapSet(unsigned long ConfigIndex, unsigned long SetIndex)
{
   COL_PRE(ConfigIndex < countOfConfig());
   COL_PRE(SetIndex < countOfMapSet(ConfigIndex));
   MapSetVector[ConfigIndex]->remove(SetIndex);
}

namespace
{
// Translates the column type codes of version 1 records into the present values. The mapping is
// not a fixed offset: 9059 gives 2 while 9060 gives 1. Other codes are refused, so a wrong type is
// not taken in silently.
uint32_t legacyColumnType(unsigned long Code)
{
   switch (Code)
   {
   case 9058:
      return 0;
   case 9059:
      return 2;
   case 9060:
      return 1;
   case 9062:
      return 4;
   default:
      throw COLerror("Unrecognised column data type.", __LINE__,
                     "VXARtableDefinitionInternal", 0x80000100);
   }
}
} // namespace

// The record is the table name, the sub-table header, the columns, then the description from
// version 3 and one map set from version 4. Reading appends columns, hence the demand for an empty
// table. Only the first map set of configuration 0 is handled here.
void VXARtableDefinitionInternal::serialize(VXARarchive& Archive, unsigned long Version)
{
   VXAR_PRE(!Archive.isReading() || (countOfColumn() == 0),
            "!Archive.isReading() || (countOfColumn() == 0)");
   Archive.serialize(TableName);
   // Preset with the values to write. When reading, the same calls overwrite them with what the
   // archive holds, and the check below compares them with these values.
   unsigned long SubTableCollectionId = VXAR_CLASS_TABLE_COLLECTION;
   unsigned long SubVersion = 1;
   unsigned long CountOfSubTable = 0;
   Archive.serialize(SubTableCollectionId);
   Archive.serialize(SubVersion);
   Archive.serialize(CountOfSubTable);
   if (Archive.isReading())
   {
      // An empty collection of sub-tables, of one class and version, is all a table record
      // ever holds here.
      if (CountOfSubTable != 0 || SubTableCollectionId != VXAR_CLASS_TABLE_COLLECTION ||
          SubVersion != 1)
         throw COLerror("Invalid definition file format: the record of table `" + TableName +
                            "' holds a sub-table collection other than an empty one of version 1.",
                        __LINE__, "VXARtableDefinitionInternal", 0x80001000);
      const unsigned long Count = Archive.readCount(8);
      for (unsigned long i = 0; i < Count; ++i)
      {
         unsigned long Type = 0;
         COLstring Name;
         Archive.readUnsignedLong(&Type);
         Archive.readString(Name);
         // Must happen before the column is added, because addColumn stores the type as given.
         if (Version <= 1)
            Type = legacyColumnType(Type);
         // Loaded names follow the same rules as edited ones, so a record with two columns "Id"
         // yields "Id" and "Id2".
         addColumn(Name, static_cast<uint32_t>(Type));
      }
   }
   else
   {
      Archive.writeUnsignedLong(Columns.size());
      for (uint64_t i = 0; i < Columns.size(); ++i)
      {
         Archive.writeUnsignedLong(Columns[i]->Type);
         Archive.writeString(Columns[i]->Name);
      }
   }
   if (Version >= 3)
      Archive.serialize(Description);
   if (Version >= 4)
   {
      if (!Archive.isReading() && countOfMapSet(0) == 0)
      {
         // Configuration 0 has no map set: the record still needs one, so a fresh one is
         // written; the reader drops it again (the root record says there are none).
         COLref<VXARtableMapSet> Placeholder(new VXARtableMapSet(this));
         // The placeholder goes away on return while the archive is still in use, so its map items
         // are handed to the archive before they are written.
         for (unsigned long i = 0; i < Placeholder->countOfMapItem(); ++i)
            Archive.holdObject(Placeholder->mapItem(i));
         Placeholder->serialize(Archive);
         return;
      }
      // When writing, the branch above has dealt with an empty configuration; when reading, the
      // set is the one made with the table.
      VXARtableMapSet* pFirst = mapSet(0, 0);
      if (Archive.isReading())
         pFirst->setName("Common");
      pFirst->serialize(Archive);
   }
}
