// The table-grammar family: walking and editing the tree of a message definition's table
// grammar, binding its nodes to table definitions and, for the engine's current configuration,
// to message-grammar nodes, field indexes, map sets and map items. The message definition owns
// the tree, so handles are borrowed: AddRef and Release do nothing and Create always fails.
#include "vxm.h"

#include "VXMIdefinitionText.h"
#include "VXMIframe.h"

#include "../COL/COLascii.h"
#include "../COL/COLcheck.h"
#include "../VXM/VXMelementName.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmapItem.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarFieldIndex.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableMapSet.h"


// A failed check reports the model's own wording of the condition.
#define VXMI_PRE(File, Cond, Text) COL_CHECK_IMPL_(0, Cond, Text, nullptr, File)

namespace
{
VXMtableGrammarInternal& grammar(VXMhandle Handle)
{
   return VXMIdefinition<VXMtableGrammarInternal>(Handle, VXMdefinitionKind::TableGrammar,
                                                  "VXMtableGrammarDll");
}

// "table grammar `Name' of message `Message'" for error texts; never fails, so that it can
// describe a node in any state (a table node without a table has no name).
COLstring describe(const VXMtableGrammarInternal& Grammar)
{
   COLstring Name, Message;
   try
   {
      Name = Grammar.name();
   }
   catch (const COLerror&)
   {
   }
   try
   {
      Message = Grammar.messageDefinition()->name();
   }
   catch (const COLerror&)
   {
   }
   const COLstring Node = Grammar.parent() == nullptr ? COLstring("the table grammar root")
                          : Grammar.isNode() && Name.size() == 0
                              ? COLstring("a table node")
                              : "table grammar " + VXMquotedName(Name);
   return Node + " of message " + VXMquotedName(Message);
}

// Refuses a call on Grammar: its description, then Reason.
[[noreturn]] void refuse(const VXMtableGrammarInternal& Grammar, const char* Reason, uint32_t Code)
{
   COLstring Text = describe(Grammar) + " " + Reason;
   Text[0] = COLasciiUpper(Text[0]);
   throw COLerror(Text, __LINE__, "VXMtableGrammarDll", Code);
}

// Refuses an edit that would leave the tree in a shape the rest of the library cannot use
// (code 0x80000800, as for the other refusals of the tree's shape).
[[noreturn]] void refuseShape(const VXMtableGrammarInternal& Grammar, const char* Reason)
{
   refuse(Grammar, Reason, 0x80000800);
}

// The table of a node, for the calls that read it (its name, its maps): a group has none, and a
// table node has none until one is set.
const VXMtableDefinitionInternal& boundTable(const VXMtableGrammarInternal& Grammar)
{
   if (!Grammar.isNode())
      refuse(Grammar, "is a group: it has sub-grammars, not a table and its maps.", 0x80000100);
   if (!Grammar.hasTable())
      refuse(Grammar, "has no table yet: give it one with _VXMtableGrammarSetTable first.",
             0x80000100);
   return *Grammar.table();
}

// A field index the node could not keep: a group has none, and a table node one only of the
// segment it is bound to. The definition files hold the same rule (VXMtableGrammarFieldIndex.h).
void checkFieldIndex(const VXMtableGrammarInternal& Grammar, bool IsNode,
                     const VXMmessageGrammar* pBound, uint32_t FieldIndex)
{
   const COLstring Fault = VXMtableGrammarFieldIndexFault(IsNode, pBound, FieldIndex);
   if (Fault.size() != 0)
      refuseShape(Grammar, ("cannot map field " + COLstring::fromNumber(FieldIndex) + ": " +
                            Fault + ".")
                               .c_str());
}

// A table node that maps a field in some configuration cannot become a group, which has no
// field index.
void refuseGroupWithFieldIndex(const VXMtableGrammarInternal& Grammar)
{
   const VXMengineInternal* pEngine = Grammar.messageDefinition()->rootEngine();
   for (unsigned c = 0; c < Grammar.countOfConfig(); ++c)
   {
      const uint32_t FieldIndex = Grammar.grammarConfig(c).MessageGrammarFieldIndex;
      const COLstring Fault =
          VXMtableGrammarFieldIndexFault(false, Grammar.messageGrammarOfConfig(c), FieldIndex);
      if (Fault.size() == 0)
         continue;
      const COLstring Config = pEngine != nullptr && c < pEngine->countOfConfig()
                                   ? " in configuration " + VXMquotedName(pEngine->configName(c))
                                   : COLstring();
      refuseShape(Grammar, ("maps field " + COLstring::fromNumber(FieldIndex) + Config +
                            " and cannot become a group: " + Fault +
                            "; set its field index to -1 first (_VXMtableGrammarSetFieldIndex).")
                               .c_str());
   }
}

// A table grammar placed under itself or under a node it holds would hold itself.
void refuseCycle(const VXMtableGrammarInternal& Parent, const VXMtableGrammarInternal& Node)
{
   for (const VXMtableGrammarInternal* p = &Parent; p != nullptr; p = p->parent())
   {
      if (p != &Node)
         continue;
      if (&Parent == &Node)
         refuseShape(Node, "cannot become its own sub grammar: a table grammar cannot hold "
                           "itself.");
      COLstring Holder = describe(Parent);
      Holder[0] = COLasciiLower(Holder[0]);
      refuseShape(Node, ("cannot become a sub grammar of " + Holder +
                         ", which it holds: a table grammar cannot hold itself.")
                            .c_str());
   }
}

// Binding a table to the root names the message after the table.
void refuseTableNamingRoot(const VXMtableGrammarInternal& Grammar,
                           const VXMtableDefinitionInternal& Table)
{
   if (Grammar.parent() == nullptr && !Grammar.isBoundTo(&Table))
      Grammar.messageDefinition()->refuseName(Table.tableName());
}

// The map item for column MapIndex in the map set the node chooses in the current
// configuration.
VXMmapItem& mapItem(VXMtableGrammarInternal& Grammar, unsigned MapIndex)
{
   boundTable(Grammar);
   VXMtableDefinitionInternal* pTable = Grammar.table();
   return pTable->mapSet(Grammar.tableMapSetIndex()).mapItem(MapIndex);
}
} // namespace

extern "C" {

VXMhandle _VXMtableGrammarCreate(VXMhandle* pGrammar)
{
   return VXMIrefuseCreate(VXMIwrites(pGrammar),
                           "VXMtableGrammarCreate should not have been called.  Contact "
                           "Quorvane about issue #4427.",
                           "VXMtableGrammarDll");
}

VXMhandle _VXMtableGrammarAddRef(VXMhandle) { return nullptr; }

VXMhandle _VXMtableGrammarRelease(VXMhandle) { return nullptr; }

VXMhandle _VXMtableGrammarGetName(VXMhandle Grammar, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName), [&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      if (Model.isNode())
         boundTable(Model);
      *pName = Model.name().c_str();
   });
}

VXMhandle _VXMtableGrammarSetName(VXMhandle Grammar, const char* Name)
{
   return VXMIprotect([&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      const COLstring Text =
          VXMIdefinitionText(Name,
                             [&]
                             {
                                return "the name of table grammar " + VXMquotedName(Model.name()) +
                                       " of message " +
                                       VXMquotedName(Model.messageDefinition()->name());
                             });
      // The root's name is the message's, which definition files refer to: it is cleaned and
      // checked as the message family does. Below the root the table XML names elements after
      // the name.
      if (Model.parent() == nullptr)
         Model.messageDefinition()->rename(Text);
      else if (Model.isNode())
         // A table node's name is its table's: the table XML names its rows, the schemas their
         // elements and a definition file the node after the table, so a name of its own would
         // be dropped.
         refuse(Model,
                "is a table node, named by its table: rename the table "
                "(_VXMtableDefinitionSetTableName), or make the node a group first.",
                0x80000100);
      else
      {
         VXMrequireElementName(Text,
                               "Table grammar " + VXMquotedName(Model.name()) + " of message " +
                                   VXMquotedName(Model.messageDefinition()->name()),
                               "table grammar", "VXMtableGrammarDll");
         Model.setName(Text);
      }
   });
}

VXMhandle _VXMtableGrammarGetIsNode(VXMhandle Grammar, uint64_t* pIsNode)
{
   return VXMIprotect(VXMIwrites(pIsNode), [&] { *pIsNode = grammar(Grammar).isNode() ? 1 : 0; });
}

VXMhandle _VXMtableGrammarSetIsNode(VXMhandle Grammar, uint64_t IsNode)
{
   return VXMIprotect([&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      if (IsNode == 1 && !Model.isNode())
      {
         // A table node holds no sub grammars, and the root names its message: as a table
         // node without a table it would have no name.
         if (Model.countOfSubGrammar() > 0)
            refuseShape(Model, "has sub grammars and cannot become a table node.");
         if (Model.parent() == nullptr)
            refuseShape(Model, "names the message and becomes a table node only by binding a "
                               "table.");
         // A table node is named by its table and a definition file refers to the table: one
         // without a table could not be saved.
         if (!Model.hasTable())
            refuseShape(Model, "has no table and becomes a table node only by binding one "
                               "(_VXMtableGrammarSetTable).");
      }
      if (IsNode != 1 && Model.isNode())
      {
         refuseGroupWithFieldIndex(Model);
         if (Model.hasTable())
         {
            // A group needs a name of its own (the root's is its message's), which a table
            // node had not: it keeps the one it showed, its table's.
            const COLstring Name = Model.name();
            Model.setIsNode(false);
            Model.setName(Name);
            return;
         }
      }
      Model.setIsNode(IsNode == 1);
   });
}

VXMhandle _VXMtableGrammarGetTable(VXMhandle Grammar, VXMhandle* pTable)
{
   return VXMIprotect(VXMIwrites(pTable), [&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      boundTable(Model);
      *pTable = VXMIhandOut(Model.table(), VXMdefinitionKind::TableDefinition);
   });
}

VXMhandle _VXMtableGrammarSetTable(VXMhandle Grammar, VXMhandle Table)
{
   return VXMIprotect([&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      VXMtableDefinitionInternal& Bound = VXMIdefinition<VXMtableDefinitionInternal>(
          Table, VXMdefinitionKind::TableDefinition, "VXMtableGrammarDll");
      refuseTableNamingRoot(Model, Bound);
      // Refuses a node with sub grammars before anything changes.
      Model.setTable(&Bound);
      Model.setIsNode(true);
   });
}

VXMhandle _VXMtableGrammarGetMessage(VXMhandle Grammar, VXMhandle* pMessage)
{
   return VXMIprotect(VXMIwrites(pMessage),
       [&] {
          *pMessage = VXMIhandOut(grammar(Grammar).messageDefinition(), VXMdefinitionKind::Message);
       });
}

VXMhandle _VXMtableGrammarGetParent(VXMhandle Grammar, VXMhandle* pParent)
{
   return VXMIprotect(VXMIwrites(pParent),
       [&] { *pParent = VXMIhandOut(grammar(Grammar).parent(), VXMdefinitionKind::TableGrammar); });
}

VXMhandle _VXMtableGrammarGetCountOfSubGrammar(VXMhandle Grammar, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = grammar(Grammar).countOfSubGrammar(); });
}

VXMhandle _VXMtableGrammarGetSubGrammar(VXMhandle Grammar, uint32_t GrammarIndex, VXMhandle* pSubGrammar)
{
   return VXMIprotect(VXMIwrites(pSubGrammar), [&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      VXMI_PRE("VXMtableGrammarInternal", GrammarIndex < Model.countOfSubGrammar(), "GrammarIndex < countOfSubGrammar()");
      VXMtableGrammarInternal* pSub = Model.subGrammar(GrammarIndex);
      *pSubGrammar = VXMIhandOut(pSub, VXMdefinitionKind::TableGrammar);
   });
}

VXMhandle _VXMtableGrammarAddSubGrammarAt(VXMhandle Grammar, uint32_t GrammarIndex)
{
   return VXMIprotect([&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      VXMI_PRE("VXMtableGrammarInternal", GrammarIndex <= Model.countOfSubGrammar(), "GrammarIndex <= countOfSubGrammar()");
      // A definition file writes no sub grammars of a table node.
      if (Model.isNode())
         refuseShape(Model, "is a table node and cannot hold sub grammars.");
      Model.addSubGrammarAt(GrammarIndex);
      // A group below the root is saved and named in the table XML by its name: a new one is
      // named "Group" (siblings may share a name) rather than left without one.
      Model.subGrammar(GrammarIndex)->setName("Group");
   });
}

VXMhandle _VXMtableGrammarRemoveSubGrammar(VXMhandle Grammar, uint32_t GrammarIndex)
{
   return VXMIprotect([&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      VXMI_PRE("VXMtableGrammarInternal", GrammarIndex < Model.countOfSubGrammar(), "GrammarIndex < countOfSubGrammar()");
      Model.removeSubGrammar(GrammarIndex);
   });
}

VXMhandle _VXMtableGrammarSetSubGrammar(VXMhandle Grammar, uint32_t GrammarIndex, VXMhandle SubGrammar)
{
   return VXMIprotect([&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      VXMtableGrammarInternal* pNode = &VXMIdefinition<VXMtableGrammarInternal>(
          SubGrammar, VXMdefinitionKind::TableGrammar, "VXMtableGrammarDll");
      if (GrammarIndex < Model.countOfSubGrammar() && Model.subGrammar(GrammarIndex) == pNode)
         return;
      // A root belongs to its message definition and cannot be handed to another owner.
      if (pNode->parent() == nullptr)
         refuse(Model, ("cannot take " + describe(*pNode) + ": a root stays the root of its message.")
                           .c_str(),
                0x80000100);
      VXMI_PRE("VXMtableGrammarInternal", GrammarIndex < Model.countOfSubGrammar(), "GrammarIndex < countOfSubGrammar()");
      // Bindings point into the owning message's grammar: a node stays within its message.
      if (pNode->messageDefinition() != Model.messageDefinition())
      {
         COLstring Other = describe(*pNode);
         Other[0] = COLasciiLower(Other[0]);
         refuseShape(Model, ("cannot take " + Other +
                             ": a table grammar moves only within its own message.")
                                .c_str());
      }
      refuseCycle(Model, *pNode);
      // The model drops the node's entry in its former parent, so it is listed only once.
      Model.setSubGrammar(GrammarIndex, pNode);
   });
}

VXMhandle _VXMtableGrammarGetMessageGrammar(VXMhandle Grammar, VXMhandle* pMessageGrammar)
{
   return VXMIprotect(VXMIwrites(pMessageGrammar),
       [&]
       {
          *pMessageGrammar =
              VXMIhandOut(grammar(Grammar).messageGrammar(), VXMdefinitionKind::MessageGrammar);
       });
}

VXMhandle _VXMtableGrammarGetFieldIndex(VXMhandle Grammar, uint64_t* pFieldIndex)
{
   return VXMIprotect(VXMIwrites(pFieldIndex),
                      [&] { *pFieldIndex = grammar(Grammar).messageGrammarFieldIndex(); });
}

VXMhandle _VXMtableGrammarSetFieldIndex(VXMhandle Grammar, uint32_t FieldIndex)
{
   return VXMIprotect([&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      checkFieldIndex(Model, Model.isNode(), Model.messageGrammar(), FieldIndex);
      Model.setMessageGrammarFieldIndex(FieldIndex);
   });
}

VXMhandle _VXMtableGrammarSetGrammarRoot(VXMhandle Grammar, VXMhandle MessageGrammar, uint32_t AutoMap, uint32_t FieldIndex)
{
   return VXMIprotect([&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      VXMI_PRE("VXMtableGrammarDll", MessageGrammar != (void*)(-1), "pGrammar != (void*)(-1)");
      // The grammar root is a node of the owning message's grammar in the current
      // configuration: a definition file names it by its place in that tree.
      VXMmessageGrammar* pBound = VXMIdefinitionOrNull<VXMmessageGrammar>(
          MessageGrammar, VXMdefinitionKind::MessageGrammar);
      if (const VXMmessageGrammar* pNode = pBound)
      {
         const VXMmessageGrammar* pRoot = pNode;
         while (pRoot->parent() != nullptr)
            pRoot = pRoot->parent();
         VXMmessageDefinitionInternal& Message = *Model.messageDefinition();
         if (pRoot != &Message.messageGrammar())
            refuseShape(Model, "can be bound only to a node of the grammar of its own message "
                               "in the current configuration.");
      }
      // A null node is the model's to refuse, as an argument that must be given.
      if (pBound != nullptr)
         checkFieldIndex(Model, Model.isNode(), pBound, FieldIndex);
      Model.setGrammarRoot(pBound, FieldIndex, (AutoMap & 0xFFu) != 0);
   });
}

VXMhandle _VXMtableGrammarGetMapSetIndex(VXMhandle Grammar, uint64_t* pMapSetIndex)
{
   return VXMIprotect(VXMIwrites(pMapSetIndex),
                      [&] { *pMapSetIndex = grammar(Grammar).tableMapSetIndex(); });
}

VXMhandle _VXMtableGrammarSetMapSetIndex(VXMhandle Grammar, uint32_t MapSetIndex)
{
   return VXMIprotect([&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      boundTable(Model);
      Model.setTableMapSetIndex(MapSetIndex);
   });
}

VXMhandle _VXMtableGrammarCountOfMap(VXMhandle Grammar, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount),
                      [&] { *pCount = boundTable(grammar(Grammar)).countOfColumn(); });
}

VXMhandle _VXMtableGrammarGetMap(VXMhandle Grammar, uint32_t MapIndex, VXMhandle* pMapItem)
{
   return VXMIprotect(VXMIwrites(pMapItem),
       [&] {
          *pMapItem = VXMIhandOut(&mapItem(grammar(Grammar), MapIndex), VXMdefinitionKind::MapItem);
       });
}

VXMhandle _VXMtableGrammarSetMap(VXMhandle Grammar, uint32_t MapIndex, VXMhandle MapItem)
{
   return VXMIprotect([&] {
      VXMtableGrammarInternal& Model = grammar(Grammar);
      boundTable(Model);
      VXMtableDefinitionInternal* pTable = Model.table();
      pTable->mapSet(Model.tableMapSetIndex())
         .setMapItem(MapIndex, VXMIdefinition<const VXMmapItem>(MapItem, VXMdefinitionKind::MapItem,
                                                                 "VXMtableGrammarDll"));
   });
}

VXMhandle _VXMtableGrammarRemoveMap(VXMhandle Grammar, uint32_t MapIndex)
{
   return VXMIprotect([&] { mapItem(grammar(Grammar), MapIndex).clearNodeAddress(); });
}

} // extern "C"
