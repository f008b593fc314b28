#include "VXPgen.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLref.h"
#include "../LAG/LAGenvironment.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMcolumnDefinition.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdataType.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmapFieldIndexCheck.h"
#include "../VXM/VXMmapItem.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "../VXM/VXMtableMapSet.h"
#include "VXPglobalScripts.h"
#include "VXPmessageNode.h"
#include "VXPmessagePostProcessor2.h"
#include "VXPparseContext.h"
#include "VXPrepeatErrors.h"
#include "VXPsegmentGenerator.h"
#include "VXPtableRowsPastGrammar.h"
#include "VXPtypedMessageTree.h"
#include "VXPuntypedMessageTree.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace
{
constexpr unsigned NoFieldIndex = 0xFFFFFFFF;

VXMtypedMessageTree& walkTo(const VXMmessageNodeAddress& Address, VXMtypedMessageTree& RowNode)
{
   VXMtypedMessageTree* pNode = &VXPmakeTypedNode(Address, RowNode, 0);
   COL_POST(pNode != NULL);
   return *pNode;
}

// Runs Equation, the outgoing equation of column ColumnIndex of Column's table; its errors,
// a value it left that the column cannot take among them, name the hook, table and column.
template <class Equation>
void runOutgoingEquation(const VXMcolumnDefinition& Column, unsigned ColumnIndex, Equation&& Run)
{
   try
   {
      Run();
   }
   catch (const COLerror& Error)
   {
      LAGthrowColumnScriptError("Outgoing Script error: ", Error, *Column.table(), ColumnIndex);
   }
}

// A message holds numbers only: infinity or NaN, stored in a double cell or left by its
// outgoing equation, stops the generation, naming the cell.
[[noreturn]] void refuseNonFinite(const VXMtableInternal& Table, const VXMcolumnDefinition& Column,
                                  unsigned ColumnIndex, uint64_t Row, double Value,
                                  bool HasEquation)
{
   COLstring Text("The column ");
   Text += Table.columnName(ColumnIndex);
   Text += " of table ";
   Text += Column.table()->tableName();
   Text += HasEquation ? " (after its outgoing equation) holds " : " holds ";
   Text += std::isnan(Value) ? "NaN" : Value > 0 ? "infinity" : "-infinity";
   Text += " in row ";
   Text += COLstring::fromNumber(static_cast<long long>(Row));
   Text += ", which is no finite number: a message cannot carry it, so the message is not "
           "generated.";
   throw COLerror(Text, 0x80002003);
}

// Writes cell (Column, Row) of Table into the row node at the column's address, after its
// outgoing equation when it has one.
void writeCell(bool DisablePythonNone, VXMtableInternal& Table, VXMcolumnDefinition& Column,
               unsigned ColumnIndex, uint64_t Row, const VXMmessageNodeAddress& Address,
               VXMtypedMessageTree& RowNode, LAGenvironment& Environment)
{
   const LANfunction& Equation = Column.outgoingEquation();
   const bool HasEquation = LAGhasScript(Equation);
   if (HasEquation)
      LAGrequireCompiledColumn("Outgoing Script error: ", Equation, *Column.table(), ColumnIndex);
   bool IsNull = Table.isNull(ColumnIndex, Row);
   if (IsNull && !HasEquation)
      return;
   const bool Mapped = Address.depth() != 0;
   // The HL7 null of a number or date-time cell is written as its two quotes, not as the 0 or
   // null date-time that its type reads; a string cell holds the quotes as its text.
   if (!HasEquation && Mapped && Table.columnType(ColumnIndex) != VXMstringType &&
       Table.state(ColumnIndex, Row) == 1)
   {
      VXMtypedMessageTree& Node = walkTo(Address, RowNode);
      Node.setString("\"\"");
      Node.setValueState(VXMtypedMessageTree::HL7Null);
      Node.setPresentUpwards();
      return;
   }
   switch (Table.columnType(ColumnIndex))
   {
   case VXMstringType:
   {
      COLstring Value(Table.getString(ColumnIndex, Row));
      if (HasEquation)
         runOutgoingEquation(Column, ColumnIndex,
                             [&]
                             {
                                LAGexecuteStringScript(Equation, Value, DisablePythonNone, IsNull,
                                                       LAGtableEquation, Environment);
                             });
      if (Value.size() != 0 && Mapped && (!IsNull || DisablePythonNone))
      {
         VXMtypedMessageTree& Node = walkTo(Address, RowNode);
         Node.setString(Value);
         Node.setPresentUpwards();
      }
      return;
   }
   case VXMintegerType:
   {
      VXMtypedMessageTree* pNode = Mapped ? &walkTo(Address, RowNode) : nullptr;
      int64_t Value = Table.getInteger(ColumnIndex, Row);
      if (HasEquation)
         runOutgoingEquation(Column, ColumnIndex,
                             [&]
                             {
                                LAGexecuteIntegerScript(Equation, Value, DisablePythonNone, IsNull,
                                                        LAGtableEquation, Environment);
                             });
      if (pNode != nullptr && (!HasEquation || !IsNull || DisablePythonNone))
      {
         pNode->setInteger(Value);
         pNode->setPresentUpwards();
      }
      return;
   }
   case VXMdoubleType:
   {
      VXMtypedMessageTree* pNode = Mapped ? &walkTo(Address, RowNode) : nullptr;
      double Value = Table.getDouble(ColumnIndex, Row);
      if (HasEquation)
         runOutgoingEquation(Column, ColumnIndex,
                             [&]
                             {
                                LAGexecuteDoubleScript(Equation, Value, DisablePythonNone, IsNull,
                                                       LAGtableEquation, Environment);
                             });
      if (pNode != nullptr && (!HasEquation || !IsNull || DisablePythonNone))
      {
         if (!std::isfinite(Value))
            refuseNonFinite(Table, Column, ColumnIndex, Row, Value, HasEquation);
         pNode->setDouble(Value);
         pNode->setPresentUpwards();
      }
      return;
   }
   case VXMdateTimeType:
   {
      VXMtypedMessageTree* pNode = Mapped ? &walkTo(Address, RowNode) : nullptr;
      VXMdateTimeInternal Value(*Table.getDateTime(ColumnIndex, Row));
      if (HasEquation)
      {
         double Date = Value.asDATE();
         runOutgoingEquation(Column, ColumnIndex,
                             [&]
                             {
                                LAGexecuteDoubleScript(Equation, Date, DisablePythonNone, IsNull,
                                                       LAGtableEquation, Environment);
                             });
         Value.setDATE(Date);
      }
      if (pNode != nullptr && (!HasEquation || !IsNull || DisablePythonNone))
      {
         pNode->setDateTime(Value);
         pNode->setPresentUpwards();
      }
      return;
   }
   default:
      throw COLerror("Unknown type in mapping.", 0x80000900);
   }
}

[[noreturn]] void throwIllegalRoot(const VXMtableGrammarInternal& TableGrammar)
{
   COLstring Text("The table ");
   Text += TableGrammar.name();
   Text += " in the message ";
   if (TableGrammar.messageDefinition() != nullptr)
      Text += TableGrammar.messageDefinition()->name();
   Text += " has a illegal grammar root.  Please check this in the table grammar window for the "
           "message.";
   throw COLerror(Text, 0x80000800);
}

// Writes into the typed header segment every identifier value of the definition that belongs
// to the header segment and stands for one literal text; patterns are not stamped.
void stampIdentifiers(const VXMmessageDefinitionInternal& Message, const COLstring& HeaderName,
                      VXMtypedMessageTree& Header)
{
   for (unsigned k = 0; k < Message.countOfIdentifier(); ++k)
   {
      if (Message.identSegment(k) != HeaderName)
         continue;
      COLstring Literal;
      if (!VXPidentifierLiteral(Message.identValue(k).c_str(), Literal))
         continue;
      walkTo(Message.identAddress(k), Header).setString(Literal);
   }
}
} // namespace

bool VXPidentifierLiteral(const char* pPattern, COLstring& Literal)
{
   static const char Meta[] = "\\^$.|?*+()[]{}";
   Literal.assign("", 0);
   const char* p = pPattern;
   if (*p == '^')
      ++p;
   for (; *p != '\0'; ++p)
   {
      if (*p == '$' && p[1] == '\0')
         break;
      if (*p == '\\')
      {
         // Only an escaped metacharacter is a literal byte; \d, \w and the like are classes.
         if (p[1] == '\0' || std::strchr(Meta, p[1]) == nullptr)
            return false;
         ++p;
      }
      else if (std::strchr(Meta, *p) != nullptr)
         return false;
      Literal += *p;
   }
   return Literal.size() != 0;
}

void VXPbuildTreeSkeleton(const VXMmessageGrammar& Grammar, VXMtypedMessageTree& Tree)
{
   Tree.setLabel(Grammar.sharedGrammarName());
   if (Grammar.isNode())
   {
      Tree.addSubNode();
      Tree.setSegmentGrammar(Grammar.segment());
      Tree.setPresent(false);
      return;
   }
   for (unsigned i = 0; i < Grammar.countOfSubGrammar(); ++i)
   {
      Tree.addSubNode();
      VXMtypedMessageTree& Sub = Tree.node(i, 0);
      VXPbuildTreeSkeleton(*Grammar.subGrammar(i), Sub);
      Sub.setPresent(false);
   }
}

void VXPgenerateTreeFromTable(bool DisablePythonNone, VXMtableGrammarInternal* pTableGrammar,
                              VXMmessageGrammar* pMessageGrammar, VXMtableInternal* pTable,
                              VXMtypedMessageTree* pMessageTree, LAGenvironment& Environment)
{
   COL_PRE(pMessageTree != NULL);
   COL_PRE(pTable != NULL);
   COL_PRE(pMessageGrammar != NULL);
   COL_PRE(pTableGrammar != NULL);
   // Each sub-table is checked on its own: a deeper table definition may have changed.
   pTable->checkCurrent();
   VXMmessageGrammar* pRoot = pTableGrammar->messageGrammar();
   // A table grammar bound to no grammar node maps nothing, as on the parse side.
   if (pRoot == nullptr)
      return;
   VXMtypedMessageTree* pNode = pMessageTree;
   VXMmessageGrammar* pGrammar = pMessageGrammar;
   if (pRoot != pGrammar)
   {
      unsigned i = 0;
      while (i < pGrammar->countOfSubGrammar() && pGrammar->subGrammar(i) != pRoot)
         ++i;
      if (i == pGrammar->countOfSubGrammar())
         throwIllegalRoot(*pTableGrammar);
      pGrammar = pRoot;
      pNode = &pNode->makeNode(i, 0);
   }
   const uint64_t CountOfRow = pTable->countOfRow();
   if (!pTableGrammar->isNode())
   {
      while (pNode->countOfRepeat() < CountOfRow)
      {
         pNode->addRepeat();
         VXPbuildTreeSkeleton(*pGrammar, pNode->repeatNode(pNode->countOfRepeat() - 1));
      }
      for (uint64_t r = 0; r < CountOfRow; ++r)
         for (unsigned j = 0; j < pTableGrammar->countOfSubGrammar(); ++j)
            VXPgenerateTreeFromTable(DisablePythonNone, pTableGrammar->subGrammar(j), pGrammar,
                                     pTable->subTable(r, j),
                                     &pNode->makeRepeatNode(static_cast<unsigned>(r)), Environment);
      return;
   }
   const unsigned FieldIndex = pTableGrammar->messageGrammarFieldIndex();
   if (FieldIndex != NoFieldIndex)
   {
      VXMcheckMapFieldIndex(*pTableGrammar);
      pNode = &pNode->makeNode(FieldIndex, 0);
   }
   while (pNode->countOfRepeat() < CountOfRow)
   {
      pNode->addRepeat();
      if (FieldIndex == NoFieldIndex)
         VXPbuildTreeSkeleton(*pGrammar, pNode->repeatNode(pNode->countOfRepeat() - 1));
   }
   VXMtableDefinitionInternal* pDefinition = pTableGrammar->table();
   COL_PRE(pDefinition != NULL);
   unsigned CountOfColumn = pDefinition->countOfColumn();
   if (pTable->countOfColumn() < CountOfColumn)
      CountOfColumn = static_cast<unsigned>(pTable->countOfColumn());
   const VXMtableMapSet& MapSet = pDefinition->mapSetConst(pTableGrammar->tableMapSetIndex());
   // A row that is a segment writes no cell whose map item names a field the segment grammar no
   // longer has (removed since, or never there): the column works as an unmapped one, as the
   // parse leaves it empty for a message that lacks the field. A typed node past the grammar's
   // fields would make the writer give the segment every field it defines.
   const VXMsegmentGrammar* pRowSegment =
       FieldIndex == NoFieldIndex && pGrammar->isNode() ? pGrammar->segment() : nullptr;
   const VXMmessageNodeAddress Unmapped;
   for (uint64_t r = 0; r < CountOfRow; ++r)
   {
      VXMtypedMessageTree& RowNode = pNode->makeRepeatNode(static_cast<unsigned>(r));
      for (unsigned c = 0; c < CountOfColumn; ++c)
      {
         const VXMmessageNodeAddress& Address = MapSet.mapItem(c).nodeAddress();
         const bool FieldGone = pRowSegment != nullptr && Address.depth() != 0 &&
                                Address.nodeIndex(0) >= pRowSegment->countOfField();
         writeCell(DisablePythonNone, *pTable, pDefinition->column(c), c, r,
                   FieldGone ? Unmapped : Address, RowNode, Environment);
      }
      // A row is a segment even when its cells are all empty: the row of a segment that was
      // sent without values (NTE||) gives that segment back.
      if (FieldIndex == NoFieldIndex && pGrammar->isNode())
         RowNode.setPresentUpwards();
   }
}

void VXPcreateEmptyMessageTable(VXMengineInternal& Engine, unsigned Index, VXMtableInternal& Table)
{
   if (Index < Engine.countOfMessage())
   {
      Table.setTableGrammar(&Engine.message(Index)->tableGrammar());
      return;
   }
   if (Engine.countOfMessage() == 0)
      throw COLerror("No messages are loaded.  This is probably because you have not loaded the "
                     "message definition file (*.vmd).  Hint for VB users - use the Load method "
                     "on the engine object rather than the MappingFile property.",
                     0x80000100);
   throw COLerror("Message index exceeds count of messages.  This is probably because this "
                  "message definition file does not match the generated control/stubcode.",
                  0x80000100);
}

const char* VXPgenerateMessage(VXPparseContext& Context, unsigned Index, VXMtableInternal& Table)
{
   // A table filled under a definition since reloaded or reshaped says so, rather than that it
   // does not match.
   Table.checkCurrent();
   VXMengineInternal& Engine = *Context.engine();
   VXMmessageDefinitionInternal* pMessage = Engine.message(Index);
   Context.reset();
   LAGenvironment& Environment = Context.environment();
   // Scripts of the generation (global, table and field equations) run in this engine.
   Environment.setEngine(&Engine);
   Environment.setMessageIndex(static_cast<int32_t>(Index));
   // The count of this message's segments is known once its rows are laid out as segments; the
   // scripts that run before read 0, not an earlier message's count.
   Environment.setCountOfGeneratedSegment(0);
   COLstring& Text = Context.message();
   Text.assign("", 0);
   // The message grows in the context's text until the post-process script: no script replaces
   // it in between.
   std::optional<VXPmessageInUse> InUse(std::in_place, Context);
   if (&pMessage->tableGrammar() != Table.tableGrammar())
      throw COLerror("Table does not match required structure for this message.", 0x80000100);
   Context.resetMappingTree();
   VXMtypedMessageTree& MappingTree = *Context.mappingTree();
   const VXMconfig& Config = Engine.config();
   {
      // The preprocess script reads the table the message is generated from; the equations that
      // run while its rows are walked do not reach it, so that none adds rows under the walk.
      LAGoutputTableBinding BindTable(Environment, &Table);
      VXPrunOutboundPreprocessScript(Config, Environment);
   }
   VXMmessageGrammar& Grammar = pMessage->messageGrammar();
   VXPbuildTreeSkeleton(Grammar, MappingTree);
   VXPgenerateTreeFromTable(Config.disablePythonNone(), &pMessage->tableGrammar(), &Grammar, &Table,
                            &MappingTree, Environment);

   VXMtypedMessageTree& Segments = Context.typedTree();
   Segments.clear();
   VXPmessagePostProcessor2 PostProcessor;
   PostProcessor.markRequiredPresent(Grammar, MappingTree);
   try
   {
      PostProcessor.flatten(Grammar, MappingTree, Segments);
   }
   catch (const VXPsegmentNotRepeatingError& Error)
   {
      VXPrefuseRowsPastSegment(*pMessage, Table, Error.grammar());
      throw;
   }
   const unsigned CountOfSegment = Segments.countOfSubNode();
   Environment.addCountOfSegment(CountOfSegment);
   Environment.setCountOfGeneratedSegment(CountOfSegment);
   if (CountOfSegment == 0)
      return Text.c_str();

   stampIdentifiers(*pMessage, Config.headerSegment(), Segments.node(0, 0));
   COLref<VXMuntypedMessageTree> pUntyped(new VXMuntypedMessageTree);
   VXPsegmentGenerator Generator;
   bool AllWell = true;
   for (unsigned i = 0; i < CountOfSegment; ++i)
   {
      VXMtypedMessageTree& Segment = Segments.node(i, 0);
      VXMsegmentGrammar* pSegmentGrammar = Segment.segmentGrammar();
      COL_PRE(pSegmentGrammar != NULL);
      try
      {
         Generator.generateSegment(Engine.pythonEngine(), Segment, *pUntyped, *pSegmentGrammar,
                                   Context.escaper(), AllWell, Environment);
      }
      catch (const VXPfieldRepeatsExceededError& Error)
      {
         VXPrefuseRowsPastField(*pMessage, Table, Error.segment(), Error.fieldIndex());
         throw;
      }
   }
   pUntyped->flatwire(Text, Config, 0);
   InUse.reset();
   VXPrunOutboundPostProcessScript(Config, Text, Environment);
   return Context.message().c_str();
}
