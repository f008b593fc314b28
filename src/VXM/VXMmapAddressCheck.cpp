/*
 * Follows the indexes that a table grammar node holds into the message grammar it is bound to, and
 * throws at the first one that names nothing there. VXMcheckMapAddresses is the entry for a whole
 * node: it checks the field index, then walks the address of each column with an AddressWalk, and
 * notes success on the node so that the next call can return at once. The walk goes down groups to
 * a segment, from the segment to a field, and from there through nested composites, with one level
 * count shared by both halves.
 */
#include "VXMmapAddressCheck.h"

#include "../COL/COLerror.h"
#include "VXMcompositeGrammar.h"
#include "VXMdefinitionVersion.h"
#include "VXMengineInternal.h"
#include "VXMmapItem.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMmessageGrammar.h"
#include "VXMmessageNodeAddress.h"
#include "VXMquotedName.h"
#include "VXMsegmentGrammar.h"
#include "VXMtableDefinitionInternal.h"
#include "VXMtableGrammarInternal.h"
#include "VXMtableMapSet.h"

namespace
{
const uint32_t NoField = 0xFFFFFFFF;

// ", configuration `C'" of the engine's current configuration, which the map sets are read in.
COLstring configurationText(const VXMtableDefinitionInternal& Table)
{
   // The current index can lie at or past the count of configurations; the place is then given
   // without a configuration, so that the refusal itself can still be worded.
   const VXMengineInternal* pEngine = Table.rootEngine();
   if (pEngine == nullptr || pEngine->currentConfig() >= pEngine->countOfConfig())
      return COLstring();
   return ", configuration " + VXMquotedName(pEngine->configName(pEngine->currentConfig()));
}

// "table_grammar `Patient' of message `ADT_A01'", as a definition file names the node.
COLstring nodeText(const VXMtableGrammarInternal& Node)
{
   COLstring Text = "table_grammar " + VXMquotedName(Node.name());
   if (Node.messageDefinition() != nullptr)
      Text += " of message " + VXMquotedName(Node.messageDefinition()->name());
   return Text;
}

// "illegal Element `Value' (Place): Reason.", the form of a definition file's refusals.
[[noreturn]] void refuse(const char* Element, unsigned Value, const COLstring& Place,
                         const COLstring& Reason, int Line)
{
   throw COLerror(COLstring("illegal ") + Element + " " +
                      VXMquotedName(COLstring::fromNumber(Value)) + " (" + Place + "): " + Reason +
                      ".",
                  Line, "VXMmapAddressCheck", 0x80000100);
}

COLstring countText(const char* Kind, const COLstring& Name, unsigned Count, const char* Parts)
{
   return COLstring(Kind) + " " + VXMquotedName(Name) + " has " + COLstring::fromNumber(Count) +
          " " + Parts;
}

// What the address names below a segment's field: a composite's sub-fields, down to a value.
class AddressWalk
{
public:
   AddressWalk(const VXMtableGrammarInternal& Node, unsigned Column,
               const VXMmessageNodeAddress& Address)
       : Node(Node), Column(Column), Address(Address)
   {
   }

   // Takes one index of the address per step down. For the indexes 2, 4, 1 read from a group:
   // level 0 picks item 2 of the group, and if that is a segment, level 1 picks its field 4 and
   // level 2 is left to fromComposite, which looks for sub-field 1 of the field's type. An address
   // that ends early, at a group or a segment, passes.
   void fromGrammar(const VXMmessageGrammar* pItem)
   {
      for (; pItem != nullptr && Level < Address.depth(); ++Level)
      {
         const unsigned Index = Address.nodeIndex(Level);
         if (pItem->isNode())
         {
            const VXMsegmentGrammar* pSegment = pItem->segment();
            if (pSegment == nullptr)
               return;
            if (Index >= pSegment->countOfField())
               refuseHere(countText("segment", pSegment->name(), pSegment->countOfField(),
                                    "fields"));
            // The return below skips the loop's own increment, so the level is moved here;
            // otherwise the field's index would be read a second time as a sub-field.
            ++Level;
            fromComposite(pSegment->fieldType(Index));
            return;
         }
         // Must stand before subGrammar(Index), which is asked only for an item that exists.
         if (Index >= pItem->countOfSubGrammar())
            refuseHere(countText("group", pItem->grammarName(), pItem->countOfSubGrammar(),
                                 "items"));
         pItem = pItem->subGrammar(Index);
      }
   }

   void fromComposite(const VXMcompositeGrammar* pComposite)
   {
      for (; pComposite != nullptr && Level < Address.depth(); ++Level)
      {
         const unsigned Index = Address.nodeIndex(Level);
         const unsigned Count = pComposite->countOfField();
         // A composite without sub-fields is one value: its part 0 is the field itself.
         if (Count == 0 && Index == 0)
            return;
         // A composite without sub-fields gets here with index 1 or more and is refused as having
         // 0 sub-fields.
         if (Index >= Count)
            refuseHere(countText("composite", pComposite->name(), Count, "sub-fields"));
         const VXMcompositeSubField& Field = *pComposite->field(Index);
         if (Field.dataType() != VXMcompositeType)
            return;
         pComposite = Field.compositeType();
      }
   }

private:
   [[noreturn]] void refuseHere(const COLstring& Reason)
   {
      // The place is worded from the node's table, so a walk needs a node that has one. Level
      // still stands at the failing index and is counted from 1 in the text: level 0 is reported
      // as pair 1.
      const VXMtableDefinitionInternal& Table = *Node.table();
      refuse("node_index", Address.nodeIndex(Level),
             "pair " + COLstring::fromNumber(Level + 1) + " of the node_address of column " +
                 VXMquotedName(Table.columnName(Column)) + " in mapset " +
                 VXMquotedName(Table.mapSetConst(Node.tableMapSetIndex()).name()) +
                 " of table " + VXMquotedName(Table.tableName()) + configurationText(Table) +
                 ", read by " + nodeText(Node),
             Reason, __LINE__);
   }

   const VXMtableGrammarInternal& Node;
   const unsigned Column;
   const VXMmessageNodeAddress& Address;
   unsigned Level = 0;
};
} // namespace

void VXMcheckMapFieldIndex(const VXMtableGrammarInternal& Node)
{
   const uint32_t FieldIndex = Node.messageGrammarFieldIndex();
   // Tested before the range: as the largest 32-bit number, the mark for no field would otherwise
   // be refused as past the end.
   if (FieldIndex == NoField)
      return;
   const VXMmessageGrammar* pBound = Node.messageGrammar();
   const VXMsegmentGrammar* pSegment =
       pBound != nullptr && pBound->isNode() ? pBound->segment() : nullptr;
   // Of a segment with 5 fields, index 4 passes and 5 is refused. A node bound to a group or to
   // nothing has no fields to compare with and passes.
   if (pSegment == nullptr || FieldIndex < pSegment->countOfField())
      return;
   COLstring Place = nodeText(Node);
   // A group keeps the field index it had as a table node.
   if (Node.hasTable())
      Place += configurationText(*Node.table());
   refuse("grammar_field_index", FieldIndex, Place,
          countText("segment", pSegment->name(), pSegment->countOfField(), "fields"), __LINE__);
}

void VXMcheckMapAddress(const VXMtableGrammarInternal& Node, const VXMmessageGrammar* pFrom,
                        uint32_t FieldIndex, unsigned Column, const VXMmessageNodeAddress& Address)
{
   if (Address.depth() == 0 || pFrom == nullptr)
      return;
   AddressWalk Walk(Node, Column, Address);
   // Without a field index the address starts at the grammar itself; with one it starts inside
   // that field, so its first index already names a sub-field.
   if (FieldIndex == NoField)
   {
      Walk.fromGrammar(pFrom);
      return;
   }
   // A field index past the segment's fields ends the check quietly here; refusing it is the work
   // of VXMcheckMapFieldIndex.
   const VXMsegmentGrammar* pSegment = pFrom->isNode() ? pFrom->segment() : nullptr;
   if (pSegment != nullptr && FieldIndex < pSegment->countOfField())
      Walk.fromComposite(pSegment->fieldType(FieldIndex));
}

void VXMcheckMapAddresses(const VXMtableGrammarInternal& Node)
{
   if (!Node.hasTable())
      return;
   const VXMtableDefinitionInternal* pTable = Node.table();
   // Looked at once until a definition changes: the roads come here for every row.
   const uint64_t Version = VXMdefinitionVersion();
   const VXMengineInternal* pEngine = pTable->rootEngine();
   const unsigned Config = pEngine != nullptr ? pEngine->currentConfig() : 0;
   if (Node.mapFoundSound(Version, Config))
      return;
   // Comes before the columns because VXMcheckMapAddress lets a field index out of range pass.
   VXMcheckMapFieldIndex(Node);
   const VXMtableMapSet& MapSet = pTable->mapSetConst(Node.tableMapSetIndex());
   for (unsigned Column = 0; Column < pTable->countOfColumn(); ++Column)
      VXMcheckMapAddress(Node, Node.messageGrammar(), Node.messageGrammarFieldIndex(), Column,
                         MapSet.mapItem(Column).nodeAddress());
   // Reached only when no check threw, so a refused node is looked at again, and refused again, on
   // the next call.
   Node.noteMapFoundSound(Version, Config);
}
