#include "ANTmessages.h"

#include "../COL/COLerror.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageConfig.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableMapSet.h"
#include "ANTtables.h"
#include "ANTvalues.h"

#include <unordered_set>

VXMmessageDefinitionInternal* ANTfindMessage(VXMengineInternal& Engine, const COLstring& Name)
{
   const int Index = Engine.messageByName(Name);
   if (Index < 0)
      ANTthrow(COLstring("illegal reference to message `") + Name + "'.", __LINE__, "ANTmessages");
   return Engine.message(static_cast<unsigned>(Index));
}

unsigned ANTsegmentIndex(const VXMengineInternal& Engine, const VXMsegmentGrammar& Segment)
{
   for (unsigned Index = 0; Index < Engine.countOfSegment(); ++Index)
      if (Engine.segment(Index) == &Segment)
         return Index;
   ANTthrow(COLstring("Could not find equivalent segment to ") + Segment.name(), __LINE__,
            "ANTsegments");
}

namespace
{
// Counts the nodes before Node in preorder; true once Node is reached.
bool countBefore(const VXMmessageGrammar& Tree, const VXMmessageGrammar& Node, unsigned& Count)
{
   if (&Tree == &Node)
      return true;
   ++Count;
   for (unsigned Index = 0; Index < Tree.countOfSubGrammar(); ++Index)
      if (countBefore(*Tree.subGrammar(Index), Node, Count))
         return true;
   return false;
}

VXMmessageGrammar* findByPreorder(VXMmessageGrammar& Tree, uint32_t& Remaining)
{
   if (Remaining == 0)
      return &Tree;
   --Remaining;
   for (unsigned Index = 0; Index < Tree.countOfSubGrammar(); ++Index)
      if (VXMmessageGrammar* pFound = findByPreorder(*Tree.subGrammar(Index), Remaining))
         return pFound;
   return nullptr;
}
} // namespace

unsigned ANTmessageGrammarPreorderId(const VXMmessageGrammar& Root, const VXMmessageGrammar& Node)
{
   unsigned Count = 0;
   countBefore(Root, Node, Count);
   return Count;
}

VXMmessageGrammar* ANTmessageGrammarByPreorderId(VXMmessageGrammar& Root, uint32_t Id)
{
   return findByPreorder(Root, Id);
}

// Engine-wide part.

void ANTwriteTableGrammar(VXMengineInternal& Engine, const VXMtableGrammarInternal& Grammar,
                          ARFwriter& Writer, const ARFelement& Parent)
{
   ARFwriteScope Element(
       Writer, ARFelement(&Parent, "table_grammar", ARFattribute("name", Grammar.name())));
   ANTwriteText(Writer, Element.element(), "type", Grammar.isNode() ? "table" : "group");
   if (Grammar.isNode())
      ANTwriteText(Writer, Element.element(), "table_ref", Grammar.table()->tableName());
   for (unsigned Index = 0; Index < Grammar.countOfSubGrammar(); ++Index)
      ANTwriteTableGrammar(Engine, *Grammar.subGrammar(Index), Writer, Element.element());
}

bool ANTreadTableGrammar(VXMengineInternal& Engine, VXMtableGrammarInternal& Grammar,
                         ARFreader& Reader, const ARFelement& Parent)
{
   ARFelement Element(&Parent, "table_grammar", ARFattribute("name"));
   if (!Reader.beginElement(Element))
      return false;
   if (Grammar.parent())
      Grammar.setName(Element.attribute.value);
   else
      // The root carries the message's name, which is always kept clean.
      Grammar.messageDefinition()->setName(Element.attribute.value);
   const COLstring Type = ANTreadValue(Reader, Element, "type");
   const bool HasType = Reader.success();
   if (Type == "table")
   {
      Grammar.setIsNode(true);
      Grammar.setTable(ANTfindTable(Engine, ANTreadValue(Reader, Element, "table_ref")));
   }
   else if (HasType)
   {
      for (;;)
      {
         const unsigned Index = Grammar.countOfSubGrammar();
         Grammar.addSubGrammarAt(Index);
         if (!ANTreadTableGrammar(Engine, *Grammar.subGrammar(Index), Reader, Element))
         {
            Grammar.removeSubGrammar(Index);
            break;
         }
      }
   }
   Reader.endElement(Element);
   return true;
}

void ANTwriteMessages(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Global)
{
   for (unsigned Index = 0; Index < Engine.countOfMessage(); ++Index)
   {
      const VXMmessageDefinitionInternal& Message = *Engine.message(Index);
      ARFwriteScope Element(Writer,
                            ARFelement(&Global, "message", ARFattribute("name", Message.name())));
      ANTwriteText(Writer, Element.element(), "description", Message.description());
      ANTwriteTableGrammar(Engine, Message.tableGrammar(), Writer, Element.element());
   }
}

void ANTreadMessages(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Global)
{
   ARFelement Element(&Global, "message", ARFattribute("name"));
   while (Reader.beginElement(Element))
   {
      const unsigned Index = Engine.appendMessage();
      VXMmessageDefinitionInternal& Message = *Engine.message(Index);
      Message.setName(Element.attribute.value);
      // The per-configuration parts and the match order name messages.
      if (Engine.messageByName(Message.name()) != static_cast<int>(Index))
         ANTthrow("Two message definitions are named " + VXMquotedName(Message.name()) + ".",
                  __LINE__, "ANTmessages");
      Message.setDescription(ANTreadValue(Reader, Element, "description"));
      ANTreadTableGrammar(Engine, Message.tableGrammar(), Reader, Element);
      Reader.endElement(Element);
   }
}

// Per-configuration part.

namespace
{
void writeMessageGrammar(VXMengineInternal& Engine, const VXMmessageGrammar& Node,
                         ARFwriter& Writer, const ARFelement& Parent, unsigned& Counter)
{
   ARFwriteScope Element(Writer, ARFelement(&Parent, "message_grammar",
                                            ARFattribute("id", ANTunsignedText(Counter))));
   const ARFelement& E = Element.element();
   ANTwriteText(Writer, E, "name", Node.grammarName());
   ANTwriteFlag(Writer, E, "is_optional", Node.isOptional());
   ANTwriteFlag(Writer, E, "is_repeating", Node.isRepeating());
   ANTwriteFlag(Writer, E, "ignore_segment_order", Node.ignoreSegmentOrder());
   ANTwriteIndex(Writer, E, "max_repeats", Node.maximumRepeat());
   if (Node.isNode())
   {
      ANTwriteText(Writer, E, "type", "segment");
      ANTwriteIndex(Writer, E, "segment_ref", ANTsegmentIndex(Engine, *Node.segment()));
   }
   else
      ANTwriteText(Writer, E, "type", "group");
   for (unsigned Index = 0; Index < Node.countOfSubGrammar(); ++Index)
   {
      ++Counter;
      writeMessageGrammar(Engine, *Node.subGrammar(Index), Writer, E, Counter);
   }
}

void readNodeSettings(VXMmessageGrammar& Node, ARFreader& Reader, const ARFelement& E)
{
   Node.setIsOptional(ANTreadFlag(Reader, E, "is_optional"));
   Node.setIsRepeating(ANTreadFlag(Reader, E, "is_repeating"));
   Node.setIgnoreSegmentOrder(ANTreadFlag(Reader, E, "ignore_segment_order"));
   Node.setMaximumRepeat(ANTreadInt(Reader, E, "max_repeats"));
}

// The message grammar tree being read and where it stands, for load errors. The id attributes
// are not read: references to nodes count them in preorder, and older documents number every
// node 0.
struct MessageGrammarRead
{
   VXMengineInternal& Engine;
   COLstring Place; // "message `M', configuration `C'"
};

COLstring messagePlace(const VXMengineInternal& Engine, const COLstring& MessageName)
{
   return "message " + VXMquotedName(MessageName) + ", configuration " +
          ANTcurrentConfigQuoted(Engine);
}

VXMsegmentGrammar* segmentOfLeaf(MessageGrammarRead& Read, ARFreader& Reader,
                                 const ARFelement& Element)
{
   const COLstring Reference = ANTreadValue(Reader, Element, "segment_ref");
   const uint32_t Index = ANTtextToInt(Reference, "segment_ref");
   if (Index >= Read.Engine.countOfSegment())
      ANTthrow("illegal reference to nonexistent segment " + VXMquotedName(Reference) +
                   " (segment_ref of message_grammar " +
                   VXMquotedName(ANTreadValue(Reader, Element, "name")) + ", id " +
                   VXMquotedName(Element.attribute.value) + ", in " + Read.Place + ").",
               __LINE__, "ANTmessages");
   return Read.Engine.segment(Index);
}

void readMessageGrammarChildren(MessageGrammarRead& Read, VXMmessageGrammar& Node,
                                ARFreader& Reader, const ARFelement& Parent)
{
   ARFelement Element(&Parent, "message_grammar", ARFattribute("id"));
   while (Reader.beginElement(Element))
   {
      VXMmessageGrammar* pChild;
      if (ANTreadValue(Reader, Element, "type") == "segment")
         pChild = Node.insertSegmentNode(segmentOfLeaf(Read, Reader, Element), 0xFFFFFFFF);
      else
         pChild = Node.insertGroup(ANTreadValue(Reader, Element, "name"), 0xFFFFFFFF);
      readNodeSettings(*pChild, Reader, Element);
      readMessageGrammarChildren(Read, *pChild, Reader, Element);
      Reader.endElement(Element);
   }
}

void readMessageGrammar(VXMengineInternal& Engine, VXMmessageDefinitionInternal& Message,
                        ARFreader& Reader, const ARFelement& MessageElement)
{
   MessageGrammarRead Read{Engine, messagePlace(Engine, Message.name())};
   ARFreadScope Element(Reader, ARFelement(&MessageElement, "message_grammar", ARFattribute("id")));
   if (!Element.found())
      ANTthrow("no root message_grammar in " + Read.Place + ".", __LINE__, "ANTmessages");
   VXMmessageGrammar& Root = Message.messageGrammar();
   Root.setGrammarName(ANTreadValue(Reader, Element.element(), "name"));
   readNodeSettings(Root, Reader, Element.element());
   readMessageGrammarChildren(Read, Root, Reader, Element.element());
}

void writeIdentifiers(const VXMmessageDefinitionInternal& Message, ARFwriter& Writer,
                      const ARFelement& Parent)
{
   for (unsigned Index = 0; Index < Message.countOfIdentifier(); ++Index)
   {
      ARFwriteScope Element(Writer, ARFelement(&Parent, "identifier"));
      ANTwriteText(Writer, Element.element(), "segment_ref", Message.identSegment(Index));
      ANTwriteText(Writer, Element.element(), "value", Message.identValue(Index));
      ANTwriteNodeAddress(Writer, Element.element(), Message.identAddress(Index));
   }
}

void readIdentifiers(VXMmessageDefinitionInternal& Message, ARFreader& Reader,
                     const ARFelement& Parent)
{
   ARFelement Element(&Parent, "identifier");
   while (Reader.beginElement(Element))
   {
      const unsigned Index = Message.countOfIdentifier();
      Message.insertIdentifier(Index);
      Message.setIdentSegment(Index, ANTreadValue(Reader, Element, "segment_ref"));
      Message.setIdentValue(Index, ANTreadValue(Reader, Element, "value"));
      ANTreadNodeAddress(Reader, Element, Message.identAddress(Index));
      Reader.endElement(Element);
   }
}

// The root of the message grammar tree that holds Node.
const VXMmessageGrammar& treeRoot(const VXMmessageGrammar& Node)
{
   const VXMmessageGrammar* pNode = &Node;
   while (pNode->parent())
      pNode = pNode->parent();
   return *pNode;
}
} // namespace

void ANTwriteTableGrammarConfig(VXMengineInternal& Engine, VXMtableGrammarInternal& Grammar,
                                ARFwriter& Writer, const ARFelement& Parent)
{
   ARFwriteScope Element(
       Writer, ARFelement(&Parent, "table_grammar", ARFattribute("name", Grammar.name())));
   const ARFelement& E = Element.element();
   ANTwriteText(Writer, E, "type", Grammar.isNode() ? "table" : "group");
   ANTwriteIndex(Writer, E, "grammar_field_index", Grammar.messageGrammarFieldIndex());
   if (Grammar.isNode())
      ANTwriteText(Writer, E, "mapset_ref",
                   Grammar.table()->mapSetConst(Grammar.tableMapSetIndex()).name());
   if (const VXMmessageGrammar* pBound = Grammar.messageGrammar())
      ANTwriteIndex(Writer, E, "grammar_root_ref",
                    ANTmessageGrammarPreorderId(treeRoot(*pBound), *pBound));
   for (unsigned Index = 0; Index < Grammar.countOfSubGrammar(); ++Index)
      ANTwriteTableGrammarConfig(Engine, *Grammar.subGrammar(Index), Writer, E);
}

namespace
{
// "table_grammar `T' of message `M', configuration `C'"
COLstring tableGrammarPlace(const VXMengineInternal& Engine, const VXMtableGrammarInternal& Grammar)
{
   return "table_grammar " + VXMquotedName(Grammar.name()) + " of " +
          messagePlace(Engine, Grammar.messageDefinition()->name());
}
} // namespace

bool ANTreadTableGrammarConfig(VXMengineInternal& Engine, VXMtableGrammarInternal& Grammar,
                               ARFreader& Reader, const ARFelement& Parent)
{
   ARFelement Element(&Parent, "table_grammar", ARFattribute("name"));
   if (!Reader.beginElement(Element))
      return false;
   // The per-configuration tree follows the engine-wide one node for node.
   const COLstring Type = ANTreadValue(Reader, Element, "type");
   if ((Type == "table") != Grammar.isNode())
      ANTthrow("the type " + VXMquotedName(Type) + " of " + tableGrammarPlace(Engine, Grammar) +
                   " does not match the global part, where it is a " +
                   (Grammar.isNode() ? "table." : "group."),
               __LINE__, "ANTmessages");
   // Absent, the node has no field index (-1) as a new node has: 0 would pick a field.
   const COLstring FieldIndex = ANTreadValue(Reader, Element, "grammar_field_index");
   Grammar.setMessageGrammarFieldIndex(
       Reader.success() ? ANTtextToInt(FieldIndex, "grammar_field_index") : 0xFFFFFFFF);
   if (Grammar.isNode())
      Grammar.setTableMapSetIndex(
          ANTfindMapSet(*Grammar.table(), ANTreadValue(Reader, Element, "mapset_ref")));
   const COLstring RootRef = ANTreadValue(Reader, Element, "grammar_root_ref");
   if (Reader.success())
      // A number past the tree leaves the node unbound.
      Grammar.setMessageGrammar(
          ANTmessageGrammarByPreorderId(Grammar.messageDefinition()->messageGrammar(),
                                        ANTtextToInt(RootRef, "grammar_root_ref")));
   else
      Grammar.setMessageGrammar(nullptr);
   // The children are read whether or not this node is bound: the writer writes them always.
   if (!Grammar.isNode())
   {
      const unsigned Count = Grammar.countOfSubGrammar();
      for (unsigned Index = 0; Index < Count; ++Index)
         if (!ANTreadTableGrammarConfig(Engine, *Grammar.subGrammar(Index), Reader, Element))
            ANTthrow(tableGrammarPlace(Engine, Grammar) + " holds " + COLstring::fromNumber(Index) +
                         " table_grammar elements where the global part holds " +
                         COLstring::fromNumber(Count) + ".",
                     __LINE__, "ANTmessages");
      // One more element than there are sub-grammars is an error.
      ARFelement Extra(&Element, "table_grammar", ARFattribute("name"));
      if (Reader.beginElement(Extra))
         ANTthrow(tableGrammarPlace(Engine, Grammar) + " holds more table_grammar elements than " +
                      "the " + COLstring::fromNumber(Count) + " of the global part.",
                  __LINE__, "ANTmessages");
   }
   Reader.endElement(Element);
   return true;
}

void ANTwriteMessageConfigs(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config)
{
   const unsigned ConfigIndex = Engine.currentConfig();
   for (unsigned Index = 0; Index < Engine.countOfMessage(); ++Index)
   {
      VXMmessageDefinitionInternal& Message = *Engine.message(Index);
      ARFwriteScope Element(Writer,
                            ARFelement(&Config, "message", ARFattribute("name", Message.name())));
      const ARFelement& E = Element.element();
      ANTwriteFlag(Writer, E, "ignore_unknown_segments", Message.ignoreUnknownSegments());
      ANTwriteFlag(Writer, E, "ignore_segment_order", Message.ignoreSegmentOrder());
      ANTwriteCode(Writer, E, "in_equation", Message.incomingEquation(ConfigIndex));
      ANTwriteCode(Writer, E, "out_equation", Message.outgoingEquation(ConfigIndex));
      unsigned Counter = 0;
      writeMessageGrammar(Engine, Message.messageGrammar(), Writer, E, Counter);
      writeIdentifiers(Message, Writer, E);
      ANTwriteTableGrammarConfig(Engine, Message.tableGrammar(), Writer, E);
   }
}

void ANTreadMessageConfigs(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config)
{
   const unsigned ConfigIndex = Engine.currentConfig();
   // A second element for one message would add its grammar and identifiers once more.
   std::unordered_set<const VXMmessageDefinitionInternal*> Read;
   ARFelement Element(&Config, "message", ARFattribute("name"));
   while (Reader.beginElement(Element))
   {
      VXMmessageDefinitionInternal& Message = *ANTfindMessage(Engine, Element.attribute.value);
      if (!Read.insert(&Message).second)
         ANTthrow("Two message elements name the message " + VXMquotedName(Message.name()) +
                      " in configuration " + ANTcurrentConfigQuoted(Engine) + ".",
                  __LINE__, "ANTmessages");
      Message.setIgnoreUnknownSegments(ANTreadFlag(Reader, Element, "ignore_unknown_segments"));
      Message.setIgnoreSegmentOrder(ANTreadFlag(Reader, Element, "ignore_segment_order"));
      Message.setIncomingEquation(ConfigIndex, ANTreadValue(Reader, Element, "in_equation"));
      Message.setOutgoingEquation(ConfigIndex, ANTreadValue(Reader, Element, "out_equation"));
      readMessageGrammar(Engine, Message, Reader, Element);
      readIdentifiers(Message, Reader, Element);
      ANTreadTableGrammarConfig(Engine, Message.tableGrammar(), Reader, Element);
      Reader.endElement(Element);
   }
}
