// The values a definition file stores as numbers but the rest of the library cannot use: a
// date-time mask item code outside the known items (a parse would stop at it, a save could not
// write it) and a column data type that has no name in the XML file. The archive and TREBIN
// files store such codes as they are; the XML file stores names, so it cannot hold them.
#include "VXMvmdFile.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMengineConfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "ANTcomposites.h"

namespace
{
[[noreturn]] void refuse(const COLstring& Description, int Line)
{
   throw COLerror(Description, Line, "VXMvmdFileCheckValues", 0x80000100);
}

void checkMaskItems(const VXMengineInternal& Engine, unsigned ConfigIndex)
{
   const VXMengineConfig& Config = Engine.engineConfig(ConfigIndex);
   for (unsigned g = 0; g < Config.countOfDateTimeGrammar(); ++g)
   {
      const VXMdateTimeGrammar& Grammar = *Config.dateTimeGrammar(g);
      for (unsigned i = 0; i < Grammar.countOfMaskItem(); ++i)
         if (!ANTfindDateTimeMaskItemName(Grammar.maskItem(i)))
            refuse(COLstring("Unknown date time mask item code ") +
                       COLstring::fromNumber(static_cast<unsigned>(Grammar.maskItem(i))) +
                       " (item " + COLstring::fromNumber(i) + " of Date/Time grammar `" +
                       Grammar.name() + "', configuration `" + Engine.configName(ConfigIndex) +
                       "').",
                   __LINE__);
   }
}

void checkColumnTypes(const VXMengineInternal& Engine)
{
   for (unsigned t = 0; t < Engine.countOfTable(); ++t)
   {
      const VXMtableDefinitionInternal& Table = *Engine.table(t);
      for (unsigned c = 0; c < Table.countOfColumn(); ++c)
         if (!ANTfindDataTypeName(Table.columnType(c)))
            refuse(COLstring("Unknown data type ") +
                       COLstring::fromNumber(static_cast<unsigned>(Table.columnType(c))) +
                       " of column `" + Table.columnName(c) + "' of table `" + Table.tableName() +
                       "'.",
                   __LINE__);
   }
}
} // namespace

void VXMvmdFileCheckValues(const VXMengineInternal& Engine)
{
   for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
      checkMaskItems(Engine, ConfigIndex);
   checkColumnTypes(Engine);
}
