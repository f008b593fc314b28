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
#include "VXMvmdFile.h"

#include <deque>
#include <unordered_set>
#include <vector>

int ANTmessageReference(const VXMengineInternal& Engine, const COLstring& Name)
{
   const int Index = Engine.messageByName(Name);
   return Index >= 0 ? Index
                     : Engine.messageByName(VXMmessageDefinitionInternal::cleanedName(Name));
}

void ANTrefuseMessageReference(const COLstring& Name, const COLstring& Where)
{
   COLstring Text = "illegal reference to message " + VXMquotedName(Name) + " (" + Where + ")";
   const COLstring Read = VXMmessageDefinitionInternal::cleanedName(Name);
   // An empty ack_message or ignore_message names none and is not read so.
   if (Name.size() != 0 && !(Read == Name))
      Text += ": no message is named so, nor " + VXMquotedName(Read) +
              ", the name a message named so is read as";
   ANTthrow(Text + ".", __LINE__, "ANTmessages");
}

VXMmessageDefinitionInternal* ANTfindMessage(VXMengineInternal& Engine, const COLstring& Name,
                                             const char* Element, unsigned Line)
{
   const int Index = ANTmessageReference(Engine, Name);
   if (Index < 0)
      ANTrefuseMessageReference(Name, ANTwhere(Element, Line));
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
// Visits the nodes of Root's tree in preorder until Stop says so; the node it stopped at, or
// null. Pending nodes are kept in a list rather than on the call stack: a tree nests as deep as
// its definition file does.
template <class Grammar, class StopFunction>
Grammar* findInPreorder(Grammar& Root, StopFunction Stop)
{
   std::vector<Grammar*> Pending{&Root};
   while (!Pending.empty())
   {
      Grammar* pNode = Pending.back();
      Pending.pop_back();
      if (Stop(*pNode))
         return pNode;
      for (unsigned Index = pNode->countOfSubGrammar(); Index-- > 0;)
         Pending.push_back(pNode->subGrammar(Index));
   }
   return nullptr;
}
} // namespace

unsigned ANTmessageGrammarPreorderId(const VXMmessageGrammar& Root, const VXMmessageGrammar& Node)
{
   unsigned Count = 0;
   findInPreorder(Root, [&](const VXMmessageGrammar& Visited) {
      if (&Visited == &Node)
         return true;
      ++Count;
      return false;
   });
   return Count;
}

VXMmessageGrammar* ANTmessageGrammarByPreorderId(VXMmessageGrammar& Root, uint32_t Id)
{
   return findInPreorder(Root, [&](VXMmessageGrammar&) { return Id-- == 0; });
}

namespace
{
unsigned countOfNodes(const VXMmessageGrammar& Root)
{
   unsigned Count = 0;
   findInPreorder(Root,
                  [&](const VXMmessageGrammar&)
                  {
                     ++Count;
                     return false;
                  });
   return Count;
}
} // namespace

// Engine-wide part.

// The table grammar trees below are read and written with the open elements kept in lists
// rather than on the call stack, so that the stack does not grow with the depth of a tree: each
// entry holds a node and its element, which names it as the parent of its children's elements
// and so stays in place while deeper entries come and go.

void ANTwriteTableGrammar(VXMengineInternal& Engine, const VXMtableGrammarInternal& Grammar,
                          ARFwriter& Writer, const ARFelement& Parent)
{
   (void)Engine;
   struct OpenNode
   {
      const VXMtableGrammarInternal* pGrammar;
      ARFelement Element;
      unsigned NextChild;
   };
   std::deque<OpenNode> Open;
   const auto open = [&](const VXMtableGrammarInternal& Node, const ARFelement& ParentElement) {
      Open.push_back(OpenNode{
          &Node, ARFelement(&ParentElement, "table_grammar", ARFattribute("name", Node.name())),
          0});
      const ARFelement& E = Open.back().Element;
      Writer.beginElement(E);
      ANTwriteText(Writer, E, "type", Node.isNode() ? "table" : "group");
      if (Node.isNode())
         ANTwriteText(Writer, E, "table_ref", Node.table()->tableName());
   };
   open(Grammar, Parent);
   while (!Open.empty())
   {
      OpenNode& Top = Open.back();
      if (Top.NextChild < Top.pGrammar->countOfSubGrammar())
         open(*Top.pGrammar->subGrammar(Top.NextChild++), Top.Element);
      else
      {
         Writer.endElement(Top.Element);
         Open.pop_back();
      }
   }
}

namespace
{
// A table_grammar element being read and the node it fills.
struct TableGrammarRead
{
   VXMtableGrammarInternal* pGrammar;
   ARFelement Element;
   unsigned NextChild = 0; // the per-configuration part
};

// Begins the next table_grammar element below Parent for Grammar and reads its own values;
// false when there is none. A group whose children follow stays open on Open; any other node
// is ended.
bool beginTableGrammar(VXMengineInternal& Engine, VXMtableGrammarInternal& Grammar,
                       ARFreader& Reader, const ARFelement& Parent,
                       std::deque<TableGrammarRead>& Open)
{
   Open.push_back(
       TableGrammarRead{&Grammar, ARFelement(&Parent, "table_grammar", ARFattribute("name"))});
   ARFelement& Element = Open.back().Element;
   if (!Reader.beginElement(Element))
   {
      Open.pop_back();
      return false;
   }
   const unsigned ElementLine = Reader.line();
   if (Grammar.parent())
      Grammar.setName(Element.attribute.value);
   else
      // The root carries the message's name, which is always kept clean.
      Grammar.messageDefinition()->setName(Element.attribute.value);
   const COLstring Type = ANTreadValue(Reader, Element, "type");
   const bool HasType = Reader.success();
   if (HasType && Type != "table" && Type != "group")
      ANTrefuse("type", Type, Reader.line(),
                "table_grammar " + VXMquotedName(Element.attribute.value),
                "a table_grammar's type is table or group");
   if (Type == "table")
   {
      Grammar.setIsNode(true);
      const COLstring TableName = ANTreadValue(Reader, Element, "table_ref");
      if (!Reader.success())
         ANTthrow("table_grammar " + VXMquotedName(Element.attribute.value) +
                      ANTonLine(ElementLine) +
                      " is of type table and has no table_ref naming its table.",
                  __LINE__, "ANTmessages");
      Grammar.setTable(ANTfindTable(Engine, TableName, "table_ref", Reader.line()));
   }
   if (Type == "table" || !HasType)
   {
      Reader.endElement(Element);
      Open.pop_back();
   }
   return true;
}
} // namespace

bool ANTreadTableGrammar(VXMengineInternal& Engine, VXMtableGrammarInternal& Grammar,
                         ARFreader& Reader, const ARFelement& Parent)
{
   std::deque<TableGrammarRead> Open;
   if (!beginTableGrammar(Engine, Grammar, Reader, Parent, Open))
      return false;
   while (!Open.empty())
   {
      // A group takes children until no element is left for the next one.
      TableGrammarRead& Top = Open.back();
      const unsigned Index = Top.pGrammar->countOfSubGrammar();
      Top.pGrammar->addSubGrammarAt(Index);
      if (!beginTableGrammar(Engine, *Top.pGrammar->subGrammar(Index), Reader, Top.Element, Open))
      {
         Top.pGrammar->removeSubGrammar(Index);
         Reader.endElement(Top.Element);
         Open.pop_back();
      }
   }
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
      const unsigned Line = Reader.line();
      const unsigned Index = Engine.appendMessage();
      VXMmessageDefinitionInternal& Message = *Engine.message(Index);
      const COLstring Written = Element.attribute.value;
      Message.setName(Written);
      Message.setDescription(ANTreadValue(Reader, Element, "description"));
      // The root table_grammar names the message: a group by its own name, a table node by
      // its table's. The message element names it too, read as a reference is.
      ANTreadTableGrammar(Engine, Message.tableGrammar(), Reader, Element);
      const COLstring& Name = Message.name();
      if (!(Written == Name) && !(VXMmessageDefinitionInternal::cleanedName(Written) == Name))
         ANTthrow("message " + VXMquotedName(Written) + ANTonLine(Line) + " is named " +
                      VXMquotedName(Name) + " by its table_grammar" +
                      (Message.tableGrammar().isNode() ? ", a table node named by its table" : "") +
                      ": a message element and its root table_grammar give the message one "
                      "name (the table_grammar's own, or its table's for a table node), as a "
                      "save writes them.",
                  __LINE__, "ANTmessages");
      // The per-configuration parts and the match order name messages.
      if (Engine.messageByName(Name) != static_cast<int>(Index))
         ANTthrow("Two message definitions are named " + VXMquotedName(Name) + " (the second" +
                      ANTonLine(Line) +
                      (Name == Written
                           ? COLstring(").")
                           : ", written " + VXMquotedName(Written) +
                                 "): a message's name is read with only its ASCII letters, "
                                 "digits, `_' and `.', its inner blanks as `_'."),
                  __LINE__, "ANTmessages");
      Reader.endElement(Element);
   }
}

// Per-configuration part.

namespace
{
void writeNodeSettings(VXMengineInternal& Engine, const VXMmessageGrammar& Node, ARFwriter& Writer,
                       const ARFelement& E)
{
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
}

// Writes the tree below Parent, one message_grammar element per node numbered in preorder,
// each node's settings before its children. The open elements are kept in a list rather than
// on the call stack, so that the stack does not grow with the depth of the tree. An exception
// leaves the open elements unended: the output is abandoned then.
void writeMessageGrammar(VXMengineInternal& Engine, const VXMmessageGrammar& Root,
                         ARFwriter& Writer, const ARFelement& Parent)
{
   struct OpenNode
   {
      const VXMmessageGrammar* pNode;
      ARFelement Element; // the parent of its children's elements: kept in place
      unsigned NextChild;
   };
   std::deque<OpenNode> Open;
   unsigned Counter = 0;
   const auto open = [&](const VXMmessageGrammar& Node, const ARFelement& ParentElement) {
      Open.push_back(OpenNode{&Node,
                              ARFelement(&ParentElement, "message_grammar",
                                         ARFattribute("id", ANTunsignedText(Counter))),
                              0});
      Writer.beginElement(Open.back().Element);
      writeNodeSettings(Engine, Node, Writer, Open.back().Element);
   };
   open(Root, Parent);
   while (!Open.empty())
   {
      OpenNode& Top = Open.back();
      if (Top.NextChild < Top.pNode->countOfSubGrammar())
      {
         ++Counter;
         open(*Top.pNode->subGrammar(Top.NextChild++), Top.Element);
      }
      else
      {
         Writer.endElement(Top.Element);
         Open.pop_back();
      }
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
// name no node: references to nodes count them in preorder, older documents number every node
// 0, and a node added by hand may repeat an id; each is a number all the same (checkId).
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

// A message_grammar's id, as the writer writes it: an unsigned number.
void checkId(const ARFelement& Element, unsigned Line)
{
   ANTtextToNumber(Element.attribute.value, "id", 0, 0xFFFFFFFF, Line);
}

VXMsegmentGrammar* segmentOfLeaf(MessageGrammarRead& Read, ARFreader& Reader,
                                 const ARFelement& Element, unsigned ElementLine)
{
   // A leaf is written with its segment's name, which it takes from the segment.
   const COLstring Name = ANTreadValue(Reader, Element, "name");
   const COLstring Reference = ANTreadValue(Reader, Element, "segment_ref");
   const unsigned ReferenceLine = Reader.line();
   if (!Reader.success())
      ANTthrow("message_grammar " + VXMquotedName(Name) + ", id " +
                   VXMquotedName(Element.attribute.value) + ANTonLine(ElementLine) + ", in " +
                   Read.Place + ", is of type segment and has no segment_ref.",
               __LINE__, "ANTmessages");
   const uint32_t Index = ANTtextToInt(Reference, "segment_ref", ReferenceLine);
   if (Index >= Read.Engine.countOfSegment())
      ANTthrow("illegal reference to nonexistent segment " + VXMquotedName(Reference) +
                   " (segment_ref" + ANTonLine(ReferenceLine) + " of message_grammar " +
                   VXMquotedName(Name) + ", id " + VXMquotedName(Element.attribute.value) +
                   ", in " + Read.Place + ").",
               __LINE__, "ANTmessages");
   return Read.Engine.segment(Index);
}

// A message_grammar is a segment leaf or a group.
bool isSegmentLeaf(ARFreader& Reader, const ARFelement& Element, const COLstring& Place)
{
   const COLstring Type = ANTreadValue(Reader, Element, "type");
   if (Reader.success() && Type != "segment" && Type != "group")
      ANTrefuse("type", Type, Reader.line(),
                "message_grammar, id " + VXMquotedName(Element.attribute.value) + ", in " + Place,
                "a message_grammar's type is segment or group");
   return Type == "segment";
}

// Reads the message_grammar elements below RootElement into Root's tree, each node's settings
// before its children. The nodes being read and the keys of their children's elements are kept
// in lists rather than on the call stack, so that the stack does not grow with the depth of the
// tree.
void readMessageGrammarChildren(MessageGrammarRead& Read, VXMmessageGrammar& Root,
                                ARFreader& Reader, const ARFelement& RootElement)
{
   // Keys[k] finds the children of Nodes[k]; a key found is that child's element and names it
   // as the parent of the next level's key, so keys stay in place while deeper ones come and go.
   std::vector<VXMmessageGrammar*> Nodes{&Root};
   std::deque<ARFelement> Keys;
   Keys.emplace_back(&RootElement, "message_grammar", ARFattribute("id"));
   while (!Nodes.empty())
   {
      ARFelement& Element = Keys.back();
      if (!Reader.beginElement(Element))
      {
         // The node has no more children: its own element, found by the key above, ends.
         Nodes.pop_back();
         Keys.pop_back();
         if (!Keys.empty())
            Reader.endElement(Keys.back());
         continue;
      }
      const unsigned ElementLine = Reader.line();
      checkId(Element, ElementLine);
      VXMmessageGrammar& Node = *Nodes.back();
      VXMmessageGrammar* pChild;
      if (isSegmentLeaf(Reader, Element, Read.Place))
         pChild =
             Node.insertSegmentNode(segmentOfLeaf(Read, Reader, Element, ElementLine), 0xFFFFFFFF);
      else
         pChild = Node.insertGroup(ANTreadValue(Reader, Element, "name"), 0xFFFFFFFF);
      readNodeSettings(*pChild, Reader, Element);
      Nodes.push_back(pChild);
      Keys.emplace_back(&Element, "message_grammar", ARFattribute("id"));
   }
}

void readMessageGrammar(VXMengineInternal& Engine, VXMmessageDefinitionInternal& Message,
                        ARFreader& Reader, const ARFelement& MessageElement)
{
   MessageGrammarRead Read{Engine, messagePlace(Engine, Message.name())};
   ARFreadScope Element(Reader, ARFelement(&MessageElement, "message_grammar", ARFattribute("id")));
   if (!Element.found())
      ANTthrow("no root message_grammar in " + Read.Place +
                   ANTplaced(ANTwhere("message", Reader.line())),
               __LINE__, "ANTmessages");
   const unsigned RootLine = Reader.line();
   checkId(Element.element(), RootLine);
   VXMmessageGrammar& Root = Message.messageGrammar();
   Root.setGrammarName(ANTreadValue(Reader, Element.element(), "name"));
   // The writer writes the root as a group.
   if (isSegmentLeaf(Reader, Element.element(), Read.Place))
      ANTthrow("the root message_grammar" + ANTonLine(RootLine) + " in " + Read.Place +
                   " is of type segment: the root of a message grammar is a group.",
               __LINE__, "ANTmessages");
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
   (void)Engine;
   struct OpenNode
   {
      VXMtableGrammarInternal* pGrammar;
      ARFelement Element;
      unsigned NextChild;
   };
   std::deque<OpenNode> Open;
   const auto open = [&](VXMtableGrammarInternal& Node, const ARFelement& ParentElement) {
      Open.push_back(OpenNode{
          &Node, ARFelement(&ParentElement, "table_grammar", ARFattribute("name", Node.name())),
          0});
      const ARFelement& E = Open.back().Element;
      Writer.beginElement(E);
      ANTwriteText(Writer, E, "type", Node.isNode() ? "table" : "group");
      ANTwriteIndex(Writer, E, "grammar_field_index", Node.messageGrammarFieldIndex());
      if (Node.isNode())
         ANTwriteText(Writer, E, "mapset_ref",
                      Node.table()->mapSetConst(Node.tableMapSetIndex()).name());
      if (const VXMmessageGrammar* pBound = Node.messageGrammar())
         ANTwriteIndex(Writer, E, "grammar_root_ref",
                       ANTmessageGrammarPreorderId(treeRoot(*pBound), *pBound));
   };
   open(Grammar, Parent);
   while (!Open.empty())
   {
      OpenNode& Top = Open.back();
      if (Top.NextChild < Top.pGrammar->countOfSubGrammar())
         open(*Top.pGrammar->subGrammar(Top.NextChild++), Top.Element);
      else
      {
         Writer.endElement(Top.Element);
         Open.pop_back();
      }
   }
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

namespace
{
// Begins the next table_grammar element below Parent for Grammar's per-configuration part and
// reads its own values; false when there is none. A group stays open on Open while its
// children are read; a table node is ended.
bool beginTableGrammarConfig(VXMengineInternal& Engine, VXMtableGrammarInternal& Grammar,
                             ARFreader& Reader, const ARFelement& Parent,
                             std::deque<TableGrammarRead>& Open)
{
   Open.push_back(
       TableGrammarRead{&Grammar, ARFelement(&Parent, "table_grammar", ARFattribute("name"))});
   ARFelement& Element = Open.back().Element;
   if (!Reader.beginElement(Element))
   {
      Open.pop_back();
      return false;
   }
   const unsigned ElementLine = Reader.line();
   // The per-configuration tree follows the engine-wide one node for node.
   const COLstring Type = ANTreadValue(Reader, Element, "type");
   if ((Type == "table") != Grammar.isNode())
      ANTthrow("the type " + VXMquotedName(Type) + " of " + tableGrammarPlace(Engine, Grammar) +
                   " does not match the global part, where it is a " +
                   (Grammar.isNode() ? "table" : "group") +
                   ANTplaced(ANTwhere("type", Reader.line())),
               __LINE__, "ANTmessages");
   // Absent, the node has no field index (-1) as a new node has: 0 would pick a field.
   const COLstring FieldIndex = ANTreadValue(Reader, Element, "grammar_field_index");
   Grammar.setMessageGrammarFieldIndex(
       Reader.success() ? ANTtextToInt(FieldIndex, "grammar_field_index", Reader.line())
                        : 0xFFFFFFFF);
   if (Grammar.isNode())
   {
      const COLstring MapSetName = ANTreadValue(Reader, Element, "mapset_ref");
      if (!Reader.success())
         ANTthrow(tableGrammarPlace(Engine, Grammar) + ANTonLine(ElementLine) +
                      " is a table and has no mapset_ref naming the map set it uses.",
                  __LINE__, "ANTmessages");
      Grammar.setTableMapSetIndex(
          ANTfindMapSet(*Grammar.table(), MapSetName, "mapset_ref", Reader.line()));
   }
   const COLstring RootRef = ANTreadValue(Reader, Element, "grammar_root_ref");
   if (Reader.success())
   {
      // The writer writes the number of a node of the tree, and none for an unbound node.
      const unsigned RootRefLine = Reader.line();
      VXMmessageGrammar& Tree = Grammar.messageDefinition()->messageGrammar();
      VXMmessageGrammar* pBound = ANTmessageGrammarByPreorderId(
          Tree, ANTtextToInt(RootRef, "grammar_root_ref", RootRefLine));
      if (pBound == nullptr)
         ANTthrow("illegal reference to nonexistent message_grammar " + VXMquotedName(RootRef) +
                      " (grammar_root_ref" + ANTonLine(RootRefLine) + " of " +
                      tableGrammarPlace(Engine, Grammar) + "): the message grammar holds " +
                      COLstring::fromNumber(countOfNodes(Tree)) +
                      " message_grammar elements, numbered from 0 in document order.",
                  __LINE__, "ANTmessages");
      Grammar.setMessageGrammar(pBound);
   }
   else
      Grammar.setMessageGrammar(nullptr);
   VXMcheckTableGrammarNodeIndexes(Grammar, Grammar.messageDefinition()->name(),
                                   Engine.configName(Engine.currentConfig()), ElementLine);
   if (Grammar.isNode())
   {
      Reader.endElement(Element);
      Open.pop_back();
   }
   return true;
}
} // namespace

bool ANTreadTableGrammarConfig(VXMengineInternal& Engine, VXMtableGrammarInternal& Grammar,
                               ARFreader& Reader, const ARFelement& Parent)
{
   std::deque<TableGrammarRead> Open;
   if (!beginTableGrammarConfig(Engine, Grammar, Reader, Parent, Open))
      return false;
   // The children are read whether or not a node is bound: the writer writes them always.
   while (!Open.empty())
   {
      TableGrammarRead& Top = Open.back();
      VXMtableGrammarInternal& Group = *Top.pGrammar;
      const unsigned Count = Group.countOfSubGrammar();
      if (Top.NextChild < Count)
      {
         const unsigned Index = Top.NextChild++;
         if (!beginTableGrammarConfig(Engine, *Group.subGrammar(Index), Reader, Top.Element,
                                      Open))
            ANTthrow(tableGrammarPlace(Engine, Group) + " holds " + COLstring::fromNumber(Index) +
                         " table_grammar elements where the global part holds " +
                         COLstring::fromNumber(Count) +
                         ANTplaced(ANTwhere("table_grammar", Reader.line())),
                     __LINE__, "ANTmessages");
         continue;
      }
      // One more element than there are sub-grammars is an error.
      ARFelement Extra(&Top.Element, "table_grammar", ARFattribute("name"));
      if (Reader.beginElement(Extra))
         ANTthrow(tableGrammarPlace(Engine, Group) + " holds more table_grammar elements than " +
                      "the " + COLstring::fromNumber(Count) + " of the global part" +
                      ANTplaced(ANTwhere("table_grammar", Reader.line())),
                  __LINE__, "ANTmessages");
      Reader.endElement(Top.Element);
      Open.pop_back();
   }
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
      writeMessageGrammar(Engine, Message.messageGrammar(), Writer, E);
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
      const unsigned MessageLine = Reader.line();
      VXMmessageDefinitionInternal& Message =
          *ANTfindMessage(Engine, Element.attribute.value, "message", MessageLine);
      if (!Read.insert(&Message).second)
         ANTthrow("Two message elements name the message " + VXMquotedName(Message.name()) +
                      " in configuration " + ANTcurrentConfigQuoted(Engine) + " (the second" +
                      ANTonLine(MessageLine) + ").",
                  __LINE__, "ANTmessages");
      Message.setIgnoreUnknownSegments(ANTreadFlag(Reader, Element, "ignore_unknown_segments"));
      Message.setIgnoreSegmentOrder(ANTreadFlag(Reader, Element, "ignore_segment_order"));
      Message.setIncomingEquation(ConfigIndex, ANTreadCode(Reader, Element, "in_equation"));
      Message.setOutgoingEquation(ConfigIndex, ANTreadCode(Reader, Element, "out_equation"));
      readMessageGrammar(Engine, Message, Reader, Element);
      readIdentifiers(Message, Reader, Element);
      VXMcheckMessageIdentifierIndexes(Engine, Message, Engine.configName(ConfigIndex),
                                       MessageLine);
      ANTreadTableGrammarConfig(Engine, Message.tableGrammar(), Reader, Element);
      Reader.endElement(Element);
   }
}
