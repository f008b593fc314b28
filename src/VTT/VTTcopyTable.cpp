// Engine-wide table and message definitions into the runtime engine. Each is created once;
// its per-configuration parts (key flags and equations of columns, map sets, message grammars,
// identifiers, flags, equations, table grammar links) are filled with every configuration
// current in turn.
#include "VTTcopy.h"
#include "VTTmap.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "VXMengineInternal.h"
#include "VXMmapItem.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMmessageGrammar.h"
#include "VXMsegmentGrammar.h"
#include "VXMtableDefinitionInternal.h"
#include "VXMtableGrammarInternal.h"
#include "VXMtableMapSet.h"
#include "VXTengineInternal.h"

void VTTmapSegments(VXTengineInternal& Original, VXMengineInternal& Copy,
                    VTTmap<VXTsegmentGrammar, VXMsegmentGrammar>& Map);

namespace
{
using TableMap = VTTmap<VXTtableDefinitionInternal, VXMtableDefinitionInternal>;
using SegmentMap = VTTmap<VXTsegmentGrammar, VXMsegmentGrammar>;
using MessageGrammarMap = VTTmap<VXTmessageGrammar, VXMmessageGrammar>;

// Shared exit for a message definition that cannot be copied. MessageIndex is the zero-based
// position, so the first message gives "message definition 0 has a table node without a table."
[[noreturn]] void refuse(const char* What, uint32_t MessageIndex)
{
   throw COLerror(COLstring("Invalid definition file: message definition ") +
                      COLstring(std::to_string(MessageIndex).c_str()) + " " + What + ".",
                  0x80001000);
}

// Copies one table with its columns. The columns are visited once, and for each of them the
// reflected engine steps through all configurations, so it is left on the last one; the runtime
// engine's current configuration is not changed here.
void copyTable(VXTengineInternal& Original, VXTtableDefinitionInternal& From,
               VXMtableDefinitionInternal& To, uint32_t Current)
{
   To.setTableName(From.tableName());
   To.setDescription(From.description());
   To.setDbAction(From.action());
   for (uint32_t c = 0; c < From.countOfColumn(); ++c)
   {
      VXTcolumnDefinition& Column = *From.column(c);
      // The setters below address the new column by the index returned here, not by c.
      const unsigned Index = To.addColumn(Column.Name.get(), static_cast<VXMdataType>(Column.Type.get()),
                                          0xFFFFFFFF);
      To.setColumnDescription(Index, Column.Description.get());
      for (uint32_t k = 0; k < Original.countOfConfig(); ++k)
      {
         Original.setCurrentConfig(k);
         // Fetched again after the switch, because the key flag and the two functions belong to
         // the configuration that is now current.
         VXTcolumnDefinition& InConfig = *From.column(c);
         // The runtime key flag is engine-wide: the one of the file's current configuration.
         if (k == Current)
            To.setColumnIsKey(Index, InConfig.IsKey.get());
         // The configuration is passed as k, so the equations reach their own slot without
         // switching the runtime engine.
         To.setIncomingEquation(k, Index, InConfig.InFunction.value()->code());
         To.setOutgoingEquation(k, Index, InConfig.OutFunction.value()->code());
      }
   }
}

// Needs the same configuration current in both engines, and the runtime table must already have
// its columns, since a map item is addressed by column index.
void copyMapSets(VXTtableDefinitionInternal& From, VXMtableDefinitionInternal& To)
{
   To.resetMapSets();
   // Filling up to the file's count, instead of adding that many, gives the right total even if
   // the reset leaves a set in place.
   while (To.countOfMapSet() < From.countOfMapSet())
      To.addMapSet();
   for (uint32_t s = 0; s < From.countOfMapSet(); ++s)
   {
      VXTtableMapSet& Set = *From.mapSet(s);
      VXMtableMapSet& Target = To.mapSet(s);
      Target.setName(Set.name());
      for (uint32_t c = 0; c < From.countOfColumn(); ++c)
         VTTcopyNodeAddress(Set.nodeAddress(c), Target.mapItem(c).nodeAddress());
   }
}

// The structure of a table grammar tree, the same in every configuration.
void copyTableGrammar(VXTtableGrammarInternal& From, VXMtableGrammarInternal& To, TableMap& Tables,
                      uint32_t MessageIndex)
{
   // A table node is a leaf and returns early; a group takes a name and recurses into its
   // children.
   if (From.isNode())
   {
      // A table node must name one of the engine's tables: its map sets are asked for later.
      VXMtableDefinitionInternal* pTable = Tables[From.table()];
      // The lookup gives null both for a node with no table and for a table that was not paired,
      // so one test covers the two cases.
      if (pTable == nullptr)
         refuse("has a table node without a table", MessageIndex);
      To.setIsNode(true);
      To.setTable(pTable);
      return;
   }
   // The root's name is the message's name, which setName has stored cleaned.
   if (To.parent())
      To.setName(From.name());
   for (uint32_t j = 0; j < From.countOfSubGrammar(); ++j)
   {
      // The child is created at the same position as in the file. copyTableGrammarConfig later
      // walks both trees by index and relies on this equal shape.
      To.addSubGrammarAt(j);
      copyTableGrammar(*From.subGrammar(j), *To.subGrammar(j), Tables, MessageIndex);
   }
}

// Fills a node that already exists: the root belongs to the message, and every other node is
// inserted by its parent's loop before the recursion. Segments must hold the pairs of the current
// configuration.
void copyMessageGrammar(VXTmessageGrammar& From, VXMmessageGrammar& To, SegmentMap& Segments,
                        uint32_t MessageIndex)
{
   To.setIgnoreSegmentOrder(From.ignoreSegmentOrder());
   To.setIsOptional(From.isOptional());
   To.setIsRepeating(From.isRepeating());
   To.setMaximumRepeat(From.maximumRepeat());
   // A segment node has no name and no children of its own.
   if (From.segment() != nullptr)
      return;
   To.setGrammarName(From.grammarName());
   for (uint32_t j = 0; j < From.countOfSubGrammar(); ++j)
   {
      VXTmessageGrammar& Child = *From.subGrammar(j);
      if (VXTsegmentGrammar* pSegment = Child.segment())
      {
         // A segment of another configuration has no counterpart here.
         VXMsegmentGrammar* pTarget = Segments[pSegment];
         if (pTarget == nullptr)
            refuse("refers to a segment grammar of another configuration", MessageIndex);
         // The new node has to land at position j, because the recursion below fetches it by that
         // index.
         To.insertSegmentNode(pTarget, 0xFFFFFFFF);
      }
      else
         To.insertGroup(Child.grammarName(), 0xFFFFFFFF);
      // For a segment child this call copies only the order, optional and repeat settings and then
      // returns at the segment test.
      copyMessageGrammar(Child, *To.subGrammar(j), Segments, MessageIndex);
   }
}

void copyIdentifiers(VXTmessageDefinitionInternal& From, VXMmessageDefinitionInternal& To)
{
   for (uint32_t j = 0; j < From.countOfIdentifier(); ++j)
   {
      VXTidentifier& Ident = *From.identifier(j);
      // Inserting at j keeps the file's order and makes j the index for the value, segment and
      // address set next.
      To.insertIdentifier(j);
      // A pattern that does not compile leaves an identifier that matches nothing.
      To.setIdentValue(j, Ident.value());
      To.setIdentSegment(j, Ident.segment());
      VTTcopyNodeAddress(Ident.nodeAddress(), To.identAddress(j));
   }
}

// Pairs the two message trees node by node, segment nodes included, so that a table grammar's link
// to a reflected node can be turned into the runtime node at the same place.
void mapMessageGrammars(VXTmessageGrammar& From, VXMmessageGrammar& To, MessageGrammarMap& Map)
{
   Map.pair(&From, &To);
   if (From.segment() != nullptr)
      return;
   // The double bound stops at the shorter child list, so neither tree is indexed past its end.
   for (uint32_t j = 0; j < From.countOfSubGrammar() && j < To.countOfSubGrammar(); ++j)
      mapMessageGrammars(*From.subGrammar(j), *To.subGrammar(j), Map);
}

// The per-configuration links of a table grammar tree.
void copyTableGrammarConfig(VXTtableGrammarInternal& From, VXMtableGrammarInternal& To,
                            MessageGrammarMap& MessageGrammars)
{
   To.setMessageGrammarFieldIndex(From.messageGrammarFieldIndex());
   // A link that is unset, or that points outside this message's tree, has no pair and becomes
   // null.
   To.setMessageGrammar(MessageGrammars[From.messageGrammar()]);
   if (From.isNode())
   {
      // An index at or past the map-set count (the unset 0xFFFFFFFF included) selects the
      // table's last map set.
      VXTtableDefinitionInternal* pTable = From.table();
      // The file's table having a map set means the runtime table has one too, provided
      // VTTcopyTableMapSets ran first. Without that, Count could be 0 and Count - 1 would wrap
      // around.
      if (pTable != nullptr && pTable->countOfMapSet() > 0)
      {
         const unsigned Count = To.table()->countOfMapSet();
         const unsigned Index = From.mapSetIndex();
         // With 3 map sets, index 1 stays 1, while 3 and 0xFFFFFFFF both become 2.
         To.setTableMapSetIndex(Index < Count ? Index : Count - 1);
      }
      return;
   }
   for (uint32_t j = 0; j < From.countOfSubGrammar(); ++j)
      copyTableGrammarConfig(*From.subGrammar(j), *To.subGrammar(j), MessageGrammars);
}

// Fills one message for the configuration current in both engines. The order matters: the message
// grammar is built first, then mapped, and only then can the table grammar links be resolved
// through the map.
void copyMessageConfig(VXTengineInternal& Original, VXMengineInternal& Copy, uint32_t MessageIndex,
                       SegmentMap& Segments)
{
   VXTmessageDefinitionInternal& From = *Original.message(MessageIndex);
   VXMmessageDefinitionInternal& To = *Copy.message(MessageIndex);
   VXTmessageGrammar& Grammar = *From.messageGrammar();
   copyMessageGrammar(Grammar, To.messageGrammar(), Segments, MessageIndex);
   copyIdentifiers(From, To);
   MessageGrammarMap MessageGrammars;
   mapMessageGrammars(Grammar, To.messageGrammar(), MessageGrammars);
   copyTableGrammarConfig(*From.tableGrammar(), To.tableGrammar(), MessageGrammars);
   To.setIgnoreUnknownSegments(From.ignoreUnknownSegments());
   To.setIgnoreSegmentOrder(From.ignoreSegmentOrder());
   const uint32_t Config = Copy.currentConfig();
   To.setOutgoingEquation(Config, From.outgoingFunctionCode());
   To.setIncomingEquation(Config, From.incomingFunctionCode());
}
} // namespace

// Tables are appended in file order, so table t of one engine matches table t of the other. The
// map-set and message copies depend on that.
void VTTcopyTables(VXTengineInternal& Original, VXMengineInternal& Copy, uint32_t Current)
{
   for (uint32_t t = 0; t < Original.countOfTable(); ++t)
      copyTable(Original, *Original.table(t), *Copy.table(Copy.addTable()), Current);
}

void VTTcopyTableMapSets(VXTengineInternal& Original, VXMengineInternal& Copy)
{
   for (uint32_t t = 0; t < Original.countOfTable(); ++t)
      for (uint32_t k = 0; k < Original.countOfConfig(); ++k)
      {
         Original.setCurrentConfig(k);
         Copy.setCurrentConfig(k);
         // Must come after the switch and before the read, or values cached under the previous
         // configuration would be copied again. Detaching can delete objects, so the table is
         // looked up afresh afterwards.
         VTTdetachValues(Original.rootInstance());
         copyMapSets(*Original.table(t), *Copy.table(t));
      }
}

// Works in two passes: the first creates every message with its table grammar structure, the
// second fills the per-configuration parts. Both engines end on the last configuration.
void VTTcopyMessages(VXTengineInternal& Original, VXMengineInternal& Copy)
{
   {
      // The map lives only in this block: its keys are reflected objects, which the detaching in
      // the loop below may delete.
      TableMap Tables;
      COL_PRE_AT("VTTcopyTable", Original.countOfTable() == Copy.countOfTable());
      for (uint32_t t = 0; t < Original.countOfTable(); ++t)
         Tables.pair(Original.table(t), Copy.table(t));
      for (uint32_t m = 0; m < Original.countOfMessage(); ++m)
      {
         VXTmessageDefinitionInternal& From = *Original.message(m);
         VXMmessageDefinitionInternal& To = *Copy.message(Copy.appendMessage());
         To.setName(From.name());
         To.setDescription(From.description());
         copyTableGrammar(*From.tableGrammar(), To.tableGrammar(), Tables, m);
      }
   }
   for (uint32_t i = 0; i < Original.countOfConfig(); ++i)
   {
      Original.setCurrentConfig(i);
      VTTdetachValues(Original.rootInstance());
      Copy.setCurrentConfig(i);
      // Built anew for each configuration, since the segment grammars differ and the old keys may
      // be gone after the detach.
      SegmentMap Segments;
      VTTmapSegments(Original, Copy, Segments);
      for (uint32_t m = 0; m < Original.countOfMessage(); ++m)
         copyMessageConfig(Original, Copy, m, Segments);
   }
}
