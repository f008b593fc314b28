// Sequences of host calls through the exported C functions and the C++ classes, on the sample
// definition of examples/ (its Patient table given one date-time column more), that keep what a
// host keeps between calls:
//   - every text a "const char**" export wrote, with a copy of it taken at the call;
//   - result tables it owns, sub-tables it took of them (borrowed, or with a reference of its
//     own), date-times of their cells;
//   - an untyped tree it owns with nodes of it, and the engine's error tree;
//   - error handles;
//   - one C++ VXMtable that every wrapper parse goes into.
// The input is read as a program: each step picks one call (a parse, an edit of the definition
// or of a table, a read of a text, a take or release of an object) and its arguments. After
// every step:
//   - each held text still reads as its copy, until an event that the header names as its end
//     (a rename or removal of what it names, a change of its cell or table, the engine's next
//     operation for a working text, the same function's next call for a per-thread text, the
//     release of its error or tree); the model of each family follows the indexes of the items
//     it holds texts of through adds, removals and moves;
//   - each held object answers its calls with a value or with an error whose text says what
//     failed, never a failed pre- or postcondition;
//   - a release of what the host holds no reference on (a borrowed sub-table, cell date-time or
//     tree node, a new object never AddRef'd) is refused, saying so, and frees nothing;
//   - the C++ table's sub-tables read as the C calls read the same table;
//   - nothing reads freed memory (the sanitizers say so).
#include "FUZZsampleMessages.h"
#include "FUZZsupport.h"

#include "vxm.h"
#include "vxmw.h"

#include "../src/ATT/ATTcopyEngine.h"
#include "../src/ANT/VXMvmdFile.h"
#include "../src/TTA/TTAcopyEngine.h"
#include "../src/VXAR/VXARengineInternal.h"
#include "../src/VXF/VXMengineHandle.h"
#include "../src/VXM/VXMengineInternal.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// ---- the input ------------------------------------------------------------------------------

struct Input : FUZZbyteReader
{
   // An index below Count + 2 (so at and past the end as well), mostly small.
   uint32_t index(uint64_t Count) { return uint32_t(byte() % (Count + 2)); }
   // An index below Count, or 0 when there is none.
   uint32_t inRange(uint64_t Count) { return Count == 0 ? 0 : uint32_t(byte() % Count); }
};

const int MaximumSteps = 48;
const size_t MaximumHeldTexts = 48;

// ---- failures -------------------------------------------------------------------------------

std::vector<std::string> Trail;

[[noreturn]] void fail(const std::string& What)
{
   std::fprintf(stderr, "host_holds: %s\nsteps:\n", What.c_str());
   for (const std::string& Step : Trail)
      std::fprintf(stderr, "   %s\n", Step.c_str());
   std::abort();
}

// The error's text (empty for success); the handle is released.
std::string textOf(VXMhandle Error)
{
   if (Error == nullptr)
      return std::string();
   const char* pText = nullptr;
   _VXMerrorGetDescription(Error, &pText);
   std::string Text = pText ? pText : "";
   _VXMerrorRelease(Error);
   return Text.empty() ? std::string("(an error without text)") : Text;
}

// A call on a held object: a value, or an error that says what failed.
bool answers(VXMhandle Error, const char* Call)
{
   const std::string Text = textOf(Error);
   if (FUZZisContractText(Text))
      fail(std::string(Call) + " on a held object: " + Text);
   return Text.empty();
}

// ---- the engine -----------------------------------------------------------------------------

VXMhandle Engine;
VXMengine* pWrappedEngine;        // the C++ engine over the same handle
VXARengineInternal* pPristine;    // the definition the steps start from, copied back per input
std::vector<std::string> Messages; // the sample messages, a second ADT^A04, one that fails

VXMengineInternal& model() { return VXMengineHandle::fromHandle(Engine).engineInternal(); }

void restart()
{
   ATTcopyEngine(*pPristine, model());
   VXMvmdFileAfterLoad(model());
}

uint64_t countOf(VXMhandle (*Count)(VXMhandle, uint64_t*), VXMhandle Handle)
{
   uint64_t N = 0;
   textOf(Count(Handle, &N));
   return N;
}

// ---- held texts -----------------------------------------------------------------------------

// What ends a held text (the header's event for it).
enum class Life
{
   Name,      // a definition name: a rename or removal of a definition object, a load
   Column,    // a column's text: its rename or removal, its table's removal, a load
   SubField,  // a composite sub-field's name: its rename or removal, a load
   Database,  // a database entry's text: a change of that entry or its removal, a load
   Cell,      // a cell's text: a change of any table, a parse into its root, the root's release
   Working,   // the engine's working message text: the engine's next operation that writes it
   Thread,    // one function's per-thread text: that function's next call
   Error,     // an error's text: the error's release
   Tree,      // a node's text: a change of the tree, a parse into it, its release
   ErrorTree, // a text of an error tree: its release (it is a copy later parses leave)
   Process    // a fixed text of the library: never
};

struct HeldText
{
   const char* pText;
   std::string Copy;
   std::string What;
   Life Kind;
   const void* pOwner; // the object whose event ends it (table definition, composite, ...)
   int64_t Index;      // the item of the owner it belongs to, followed through moves
};

std::vector<HeldText> Texts;

void holdText(const char* pText, const std::string& What, Life Kind, const void* pOwner = nullptr,
              int64_t Index = -1)
{
   if (pText == nullptr)
      return;
   if (Texts.size() >= MaximumHeldTexts)
      Texts.erase(Texts.begin());
   Texts.push_back(HeldText{pText, pText, What, Kind, pOwner, Index});
}

template <class Ends> void endTexts(Ends ends)
{
   for (size_t i = Texts.size(); i-- > 0;)
      if (ends(Texts[i]))
         Texts.erase(Texts.begin() + std::ptrdiff_t(i));
}

void endKind(Life Kind)
{
   endTexts([&](const HeldText& T) { return T.Kind == Kind; });
}

// Every text a definition object owns.
void endDefinitionTexts()
{
   endTexts(
       [](const HeldText& T)
       {
          return T.Kind == Life::Name || T.Kind == Life::Column || T.Kind == Life::SubField ||
                 T.Kind == Life::Database;
       });
}

// The texts of item Index of pOwner's items of that kind.
void endItem(Life Kind, const void* pOwner, int64_t Index)
{
   endTexts([&](const HeldText& T)
            { return T.Kind == Kind && T.pOwner == pOwner && T.Index == Index; });
}

// An item inserted before Index, removed at Index, or moved from one index to another (To
// counted once the item is out), as the indexes of pOwner's held texts see it.
void itemInserted(Life Kind, const void* pOwner, int64_t Index)
{
   for (HeldText& T : Texts)
      if (T.Kind == Kind && T.pOwner == pOwner && T.Index >= Index)
         ++T.Index;
}
void itemRemoved(Life Kind, const void* pOwner, int64_t Index)
{
   endItem(Kind, pOwner, Index);
   for (HeldText& T : Texts)
      if (T.Kind == Kind && T.pOwner == pOwner && T.Index > Index)
         --T.Index;
}
void itemMoved(Life Kind, const void* pOwner, int64_t From, int64_t To)
{
   for (HeldText& T : Texts)
   {
      if (T.Kind != Kind || T.pOwner != pOwner)
         continue;
      if (T.Index == From)
         T.Index = To;
      else
      {
         const int64_t Out = T.Index > From ? T.Index - 1 : T.Index;
         T.Index = Out >= To ? Out + 1 : Out;
      }
   }
}

void checkTexts()
{
   for (const HeldText& T : Texts)
      if (std::strcmp(T.pText, T.Copy.c_str()) != 0)
         fail("the held text of " + T.What + " reads \"" + T.pText + "\", was \"" + T.Copy +
              "\"");
}

// ---- held objects ---------------------------------------------------------------------------

const int CountOfRoot = 3;
VXMhandle Roots[CountOfRoot]; // owned, filled by the parse steps

struct HeldSubTable
{
   VXMhandle Handle;
   int Root;
   bool Owned;       // AddRef'd by the host
   VXMhandle Parent; // the sub-table it was taken from, or null for one taken from its root
};
std::vector<HeldSubTable> SubTables;

struct HeldDateTime
{
   VXMhandle Handle;
   int Root;
};
std::vector<HeldDateTime> DateTimes; // borrowed from cells

VXMhandle Tree;                   // owned
std::vector<VXMhandle> TreeNodes; // borrowed from it
VXMhandle ErrorTree;              // a copy of the engine's error tree, owned (AddRef'd)
std::vector<VXMhandle> Errors;    // error handles the host holds
VXMtable* pWrapped;               // the C++ table every wrapper parse goes into

// A table the host may call: a root or a held sub-table.
VXMhandle anyTable(Input& In)
{
   const uint32_t Pick = In.byte() % (CountOfRoot + SubTables.size());
   return Pick < CountOfRoot ? Roots[Pick] : SubTables[Pick - CountOfRoot].Handle;
}

int rootOf(VXMhandle Table)
{
   for (int r = 0; r < CountOfRoot; ++r)
      if (Roots[r] == Table)
         return r;
   for (const HeldSubTable& S : SubTables)
      if (S.Handle == Table)
         return S.Root;
   return -1;
}

// A change of a table's cells or rows: cell texts and cell date-times under that root end (any
// table's, as a sub-table the host AddRef'd may share its cells).
void tableChanged(int Root)
{
   endKind(Life::Cell);
   for (size_t i = DateTimes.size(); i-- > 0;)
      if (DateTimes[i].Root == Root || Root < 0)
         DateTimes.erase(DateTimes.begin() + std::ptrdiff_t(i));
}

// What the engine's next message operation ends.
void engineOperation()
{
   endKind(Life::Working);
}

// The host's release of a sub-table it took a reference on. Once a refill has taken that
// sub-table out of its root, the reference is all that keeps it, and everything under it ends
// with it: the host's other holds of the same handle, the sub-tables taken from it, the texts
// and date-times of its cells (ended whether or not it had left its root).
void releaseSubTable(size_t i)
{
   const HeldSubTable Released = SubTables[i];
   SubTables.erase(SubTables.begin() + std::ptrdiff_t(i));
   if (!Released.Owned)
      return;
   answers(_VXMtableRelease(Released.Handle), "_VXMtableRelease");
   for (size_t j = SubTables.size(); j-- > 0;)
      if (!SubTables[j].Owned &&
          (SubTables[j].Handle == Released.Handle || SubTables[j].Parent == Released.Handle))
         SubTables.erase(SubTables.begin() + std::ptrdiff_t(j));
   tableChanged(Released.Root);
}

void releaseRoot(int r)
{
   tableChanged(r);
   endKind(Life::Cell);
   for (size_t i = SubTables.size(); i-- > 0;)
      if (SubTables[i].Root == r && !SubTables[i].Owned)
         SubTables.erase(SubTables.begin() + std::ptrdiff_t(i));
   answers(_VXMtableRelease(Roots[r]), "_VXMtableRelease");
   Roots[r] = nullptr;
   FUZZ_CHECK(_VXMtableCreate(&Roots[r]) == nullptr, "a result table");
   FUZZ_CHECK(_VXMtableAddRef(Roots[r]) == nullptr, "a reference on it");
}

// ---- the checks after each step ---------------------------------------------------------------

void lookAtTable(VXMhandle T)
{
   uint64_t Rows = 0, Node = 0, SubTableCount = 0;
   const char* pText = nullptr;
   answers(_VXMtableName(T, &pText), "_VXMtableName");
   answers(_VXMtableCountOfSubTable(T, &SubTableCount), "_VXMtableCountOfSubTable");
   if (!answers(_VXMtableCountOfRow(T, &Rows), "_VXMtableCountOfRow") || Rows == 0)
      return;
   if (answers(_VXMtableIsNode(T, &Node), "_VXMtableIsNode") && Node == 1)
   {
      answers(_VXMtableGetStringA(T, 0, Rows - 1, &pText), "_VXMtableGetStringA");
      answers(_VXMtableColumnName(T, 0, &pText), "_VXMtableColumnName");
   }
   else if (SubTableCount > 0)
   {
      VXMhandle Sub = nullptr;
      uint64_t SubRows = 0;
      if (answers(_VXMtableSubTable(T, Rows - 1, SubTableCount - 1, &Sub), "_VXMtableSubTable"))
         answers(_VXMtableCountOfRow(Sub, &SubRows), "_VXMtableCountOfRow");
   }
}

// The wrapper's error text; a contract text fails.
void wrapperError(const VXMerror& Error, const char* Call)
{
   if (FUZZisContractText(Error.Description()))
      fail(std::string(Call) + " of the C++ table: " + Error.Description());
}

// The C++ table's sub-tables of row 0 read as the C calls read its handle.
void lookAtWrapped()
{
   VXMhandle Handle = pWrapped->TableHandle();
   uint64_t Rows = 0, Count = 0;
   if (textOf(_VXMtableCountOfRow(Handle, &Rows)) != "" ||
       textOf(_VXMtableCountOfSubTable(Handle, &Count)) != "")
      return;
   for (uint64_t i = 0; i < Count && i < 6; ++i)
   {
      // Present: the table gives the sub-table, and the sub-table answers (one whose
      // definition changed shape answers that, through either interface).
      VXMhandle Sub = nullptr;
      uint64_t SubRows = 0;
      const bool Present = Rows > 0 && textOf(_VXMtableSubTable(Handle, 0, i, &Sub)).empty() &&
                           textOf(_VXMtableCountOfRow(Sub, &SubRows)).empty();
      try
      {
         VXMtable& Wrapped = pWrapped->SubTable(0, i);
         const uint64_t WrappedRows = Wrapped.CountOfRow();
         if (!Present)
            fail("the C++ table reads sub-table " + std::to_string(i) +
                 " of row 0, which the table does not give");
         uint64_t Node = 0;
         if (WrappedRows != SubRows)
            fail("the C++ table's sub-table " + std::to_string(i) + " has " +
                 std::to_string(WrappedRows) + " rows, the table's " + std::to_string(SubRows));
         const char* pName = nullptr;
         textOf(_VXMtableName(Sub, &pName));
         if (pName == nullptr || std::strcmp(Wrapped.Name(), pName) != 0)
            fail(std::string("the C++ table's sub-table is named ") + Wrapped.Name() +
                 ", the table's " + (pName ? pName : "(none)"));
         textOf(_VXMtableIsNode(Sub, &Node));
         if (Node == 1 && SubRows > 0)
         {
            const char* pCell = nullptr;
            if (textOf(_VXMtableGetStringA(Sub, 0, 0, &pCell)).empty() &&
                std::strcmp(Wrapped.GetString(0, 0), pCell) != 0)
               fail(std::string("the C++ table's sub-table cell reads \"") +
                    Wrapped.GetString(0, 0) + "\", the table's \"" + pCell + "\"");
         }
      }
      catch (const VXMerror& Error)
      {
         wrapperError(Error, "SubTable");
         if (Present)
            fail(std::string("the C++ table refuses sub-table ") + std::to_string(i) +
                 " of row 0, which the table has: " + Error.Description());
      }
   }
}

void checkHolds()
{
   checkTexts();
   for (int r = 0; r < CountOfRoot; ++r)
      lookAtTable(Roots[r]);
   for (const HeldSubTable& S : SubTables)
      lookAtTable(S.Handle);
   for (const HeldDateTime& D : DateTimes)
   {
      double Date = 0;
      int16_t IsNull = 0;
      answers(_VXMdateTimeGetDATE(D.Handle, &Date), "_VXMdateTimeGetDATE");
      answers(_VXMdateTimeGetIsNull(D.Handle, &IsNull), "_VXMdateTimeGetIsNull");
   }
   for (VXMhandle Node : TreeNodes)
   {
      uint64_t Count = 0;
      uint16_t IsNull = 0;
      answers(_VXMuntypedMessageTreeCountOfSubNode(Node, &Count),
              "_VXMuntypedMessageTreeCountOfSubNode");
      answers(_VXMuntypedMessageTreeIsNull(Node, &IsNull), "_VXMuntypedMessageTreeIsNull");
   }
   if (ErrorTree != nullptr)
   {
      uint64_t Count = 0;
      answers(_VXMuntypedMessageTreeCountOfError(ErrorTree, &Count),
              "_VXMuntypedMessageTreeCountOfError");
      answers(_VXMuntypedMessageTreeCountOfSubNode(ErrorTree, &Count),
              "_VXMuntypedMessageTreeCountOfSubNode");
   }
   for (VXMhandle Error : Errors)
   {
      const char* pText = nullptr;
      FUZZ_CHECK(_VXMerrorGetDescription(Error, &pText) == nullptr && pText != nullptr,
                 "a held error reads");
   }
   lookAtWrapped();
}

// ---- definition objects -----------------------------------------------------------------------

// The tables the sample's messages fill, or any by index.
VXMhandle tableDefinition(Input& In)
{
   static const char* const Names[] = {"Patient", "Visit", "MessageHeader", "Event"};
   const uint8_t Pick = In.byte();
   const uint64_t Count = countOf(_VXMengineGetCountOfTable, Engine);
   uint32_t Index = In.inRange(Count);
   if (Pick % 2 == 0)
   {
      const char* pWanted = Names[(Pick / 2) % 4];
      for (uint32_t i = 0; i < Count; ++i)
      {
         VXMhandle Table = nullptr;
         const char* pName = nullptr;
         if (textOf(_VXMengineGetTable(Engine, i, &Table)).empty() &&
             textOf(_VXMtableDefinitionGetTableName(Table, &pName)).empty() &&
             std::strcmp(pName, pWanted) == 0)
            Index = i;
      }
   }
   VXMhandle Table = nullptr;
   textOf(_VXMengineGetTable(Engine, Index, &Table));
   return Table;
}

// Mostly one of four of the sample's composites with many sub-fields of short names (a short
// text sits in the string object itself, so only it shows an item that moved), so that edits
// and reads meet on the same composite.
uint32_t Rich[4];

VXMhandle composite(Input& In)
{
   VXMhandle Composite = nullptr;
   const uint64_t Count = countOf(_VXMengineGetCountOfComposite, Engine);
   const uint8_t Pick = In.byte();
   textOf(_VXMengineGetComposite(Engine, Pick % 4 != 3 ? Rich[(Pick / 4) % 4] : In.inRange(Count),
                                 &Composite));
   return Composite;
}

VXMhandle configuration()
{
   VXMhandle Config = nullptr;
   textOf(_VXMengineConfig(Engine, &Config));
   return Config;
}

VXMhandle messageDefinition(Input& In)
{
   VXMhandle Message = nullptr;
   textOf(_VXMengineGetMessage(Engine, In.inRange(countOf(_VXMengineCountOfMessage, Engine)),
                               &Message));
   return Message;
}

const char* newName(Input& In)
{
   static const char* const Names[] = {"N", "Renamed", "AVeryLongNameThatNeedsAHeapBlockOfItsOwn",
                                       "Patient", "ADT_A01", "X1"};
   return Names[In.byte() % 6];
}

// ---- steps ----------------------------------------------------------------------------------

struct Step
{
   const char* Name;
   std::function<void(Input&)> Call;
};

void parseInto(Input& In)
{
   const int r = In.byte() % CountOfRoot;
   const std::string& Text = Messages[In.byte() % Messages.size()];
   uint64_t Index = 0;
   engineOperation();
   tableChanged(r);
   answers(_VXMengineParseMessageA(Engine, Text.c_str(), &Index, Roots[r]),
           "_VXMengineParseMessageA");
}

void takeSubTable(Input& In, bool Owned)
{
   const int r = In.byte() % CountOfRoot;
   VXMhandle Table = Roots[r], Parent = nullptr;
   // Down one or two levels.
   for (int Depth = 1 + In.byte() % 2; Depth > 0; --Depth)
   {
      uint64_t Rows = 0, Count = 0;
      if (textOf(_VXMtableCountOfRow(Table, &Rows)) != "" ||
          textOf(_VXMtableCountOfSubTable(Table, &Count)) != "" || Rows == 0 || Count == 0)
         break;
      VXMhandle Sub = nullptr;
      if (!answers(_VXMtableSubTable(Table, In.inRange(Rows), In.inRange(Count), &Sub),
                   "_VXMtableSubTable"))
         break;
      if (Table != Roots[r])
         Parent = Table;
      Table = Sub;
   }
   if (Table == Roots[r])
      return;
   if (Owned)
      answers(_VXMtableAddRef(Table), "_VXMtableAddRef");
   SubTables.push_back(HeldSubTable{Table, r, Owned, Parent});
}

void readTableText(Input& In)
{
   VXMhandle T = anyTable(In);
   const int Root = rootOf(T);
   const char* pText = nullptr;
   switch (In.byte() % 4)
   {
   case 0:
      if (answers(_VXMtableName(T, &pText), "_VXMtableName"))
         holdText(pText, "a table's name", Life::Name);
      break;
   case 1:
   {
      const uint32_t Column = In.index(4);
      VXMhandle Grammar = nullptr, Definition = nullptr;
      if (answers(_VXMtableColumnName(T, Column, &pText), "_VXMtableColumnName") &&
          textOf(_VXMtableGetTableGrammar(T, &Grammar)).empty() &&
          textOf(_VXMtableGrammarGetTable(Grammar, &Definition)).empty())
         holdText(pText, "a result table's column name", Life::Column, Definition, Column);
      break;
   }
   case 2:
      if (answers(_VXMtableGetStringA(T, In.index(4), In.index(2), &pText), "_VXMtableGetStringA"))
         holdText(pText, "a cell", Life::Cell, nullptr, Root);
      break;
   default:
      endTexts([](const HeldText& H) { return H.Kind == Life::Thread && H.Index == 0; });
      if (answers(_VXMtableGetValueAsString(T, In.index(4), In.index(2), &pText),
                  "_VXMtableGetValueAsString"))
         holdText(pText, "a cell as text", Life::Thread, nullptr, 0);
   }
}

void readDefinitionText(Input& In)
{
   const char* pText = nullptr;
   switch (In.byte() % 17)
   {
   case 14:
   {
      VXMhandle Segment = nullptr;
      if (textOf(_VXMengineGetSegment(
                     Engine, In.inRange(countOf(_VXMengineGetCountOfSegment, Engine)), &Segment))
              .empty())
      {
         const uint32_t Field = In.index(3);
         if (textOf(In.byte() % 2 ? _VXMsegmentGetFieldName(Segment, Field, &pText)
                                  : _VXMsegmentGetIdentifierValue(Segment, Field, &pText))
                 .empty())
            holdText(pText, "a segment's field name or identifier", Life::Name);
      }
      break;
   }
   case 15:
   {
      VXMhandle Grammar = nullptr;
      if (textOf(_VXMengineGetDateTimeGrammar(
                     Engine, In.inRange(countOf(_VXMengineGetCountOfDateTimeGrammar, Engine)),
                     &Grammar))
              .empty() &&
          textOf(_VXMdateTimeGrammarGetName(Grammar, &pText)).empty())
         holdText(pText, "a date-time grammar's name", Life::Name);
      break;
   }
   case 16:
      if (VXMhandle Composite = composite(In))
         if (textOf(_VXMcompositeGetDescription(Composite, &pText)).empty())
            holdText(pText, "a composite's description", Life::Name);
      if (textOf(_VXMconfigGetMainFunction(configuration(), &pText)).empty())
         holdText(pText, "a configuration's script", Life::Name);
      break;
   case 10:
      if (VXMhandle Table = tableDefinition(In))
      {
         const uint32_t Column = In.inRange(countOf(_VXMtableDefinitionGetCountOfColumn, Table));
         if (textOf(_VXMtableDefinitionGetIncomingEquation(Table, In.index(1), Column, &pText))
                 .empty())
            holdText(pText, "a column's equation", Life::Column, Table, Column);
      }
      break;
   case 11:
      if (VXMhandle Message = messageDefinition(In))
         if (textOf(In.byte() % 2 ? _VXMmessageGetIncomingEquation(Message, In.index(1), &pText)
                                  : _VXMmessageGetIdentValue(Message, In.index(1), &pText))
                 .empty())
            holdText(pText, "a message's equation or identifier", Life::Name);
      break;
   case 12:
      if (VXMhandle Table = tableDefinition(In))
         if (textOf(_VXMtableDefinitionGetMapSetName(Table, In.index(1), &pText)).empty())
            holdText(pText, "a map set's name", Life::Name);
      break;
   case 13:
      if (textOf(_VXMengineConfigName(Engine, In.index(1), &pText)).empty())
         holdText(pText, "a configuration's name", Life::Name);
      else if (textOf(_VXMconfigGetHeaderSegment(configuration(), &pText)).empty())
         holdText(pText, "a configuration's setting", Life::Name);
      break;
   case 0:
      if (textOf(_VXMengineMessageName(
                     Engine, In.inRange(countOf(_VXMengineCountOfMessage, Engine)), &pText))
              .empty())
         holdText(pText, "a message name of the engine", Life::Name);
      break;
   case 1:
      if (VXMhandle Message = messageDefinition(In))
         if (textOf(_VXMmessageGetName(Message, &pText)).empty())
            holdText(pText, "a message's name", Life::Name);
      break;
   case 2:
   case 3:
      if (VXMhandle Table = tableDefinition(In))
      {
         const uint32_t Column = In.inRange(countOf(_VXMtableDefinitionGetCountOfColumn, Table));
         const bool Description = In.byte() % 2 == 1;
         if (textOf(Description ? _VXMtableDefinitionGetColumnDescription(Table, Column, &pText)
                                : _VXMtableDefinitionGetColumnName(Table, Column, &pText))
                 .empty())
            holdText(pText, "a column's text", Life::Column, Table, Column);
      }
      break;
   case 4:
      if (VXMhandle Table = tableDefinition(In))
         if (textOf(_VXMtableDefinitionGetTableName(Table, &pText)).empty())
            holdText(pText, "a table definition's name", Life::Name);
      break;
   case 5:
      if (VXMhandle Composite = composite(In))
      {
         const uint32_t Field = In.inRange(countOf(_VXMcompositeCountOfField, Composite));
         if (textOf(_VXMcompositeGetFieldName(Composite, Field, &pText)).empty())
            holdText(pText, "a composite sub-field's name", Life::SubField, Composite, Field);
      }
      break;
   case 6:
   {
      VXMhandle Config = configuration();
      const uint32_t Entry = In.inRange(countOf(_VXMconfigGetDatabaseCount, Config));
      if (textOf(In.byte() % 2 ? _VXMconfigGetDatabaseLabel(Config, Entry, &pText)
                               : _VXMconfigGetDatabaseName(Config, Entry, &pText))
              .empty())
         holdText(pText, "a database entry's text", Life::Database, Config, Entry);
      break;
   }
   case 7:
   {
      VXMhandle Segment = nullptr;
      if (textOf(_VXMengineGetSegment(
                     Engine, In.inRange(countOf(_VXMengineGetCountOfSegment, Engine)), &Segment))
              .empty() &&
          textOf(In.byte() % 2 ? _VXMsegmentGetFullName(Segment, &pText)
                               : _VXMsegmentGetName(Segment, &pText))
              .empty())
         holdText(pText, "a segment's name", Life::Name);
      break;
   }
   case 8:
   {
      VXMhandle Grammar = nullptr;
      VXMhandle Message = messageDefinition(In);
      if (Message && textOf(_VXMmessageGetTableGrammar(Message, &Grammar)).empty())
      {
         VXMhandle Sub = nullptr;
         if (In.byte() % 2 && textOf(_VXMtableGrammarGetSubGrammar(Grammar, 0, &Sub)).empty())
            Grammar = Sub;
         if (textOf(_VXMtableGrammarGetName(Grammar, &pText)).empty())
            holdText(pText, "a table grammar's name", Life::Name);
      }
      break;
   }
   default:
      if (VXMhandle Composite = composite(In))
         if (textOf(_VXMcompositeGetName(Composite, &pText)).empty())
            holdText(pText, "a composite's name", Life::Name);
   }
}

void editColumn(Input& In, VXMhandle Table, uint8_t Kind)
{
   const uint64_t Count = countOf(_VXMtableDefinitionGetCountOfColumn, Table);
   const uint32_t At = In.inRange(Count);
   switch (Kind % 5)
   {
   case 0:
      if (textOf(_VXMtableDefinitionAddColumn(Table, newName(In), 0)).empty())
         itemInserted(Life::Column, Table, int64_t(Count));
      break;
   case 1:
      if (textOf(_VXMtableDefinitionAddColumnAt(Table, At, newName(In), 0)).empty())
         itemInserted(Life::Column, Table, At);
      break;
   case 2:
      if (textOf(_VXMtableDefinitionRemoveColumn(Table, At)).empty())
         itemRemoved(Life::Column, Table, At);
      break;
   case 3:
   {
      const uint32_t To = In.inRange(Count);
      if (To != At && textOf(_VXMtableDefinitionMoveColumn(Table, At, To)).empty())
         itemMoved(Life::Column, Table, At, To);
      break;
   }
   default:
      endItem(Life::Column, Table, At);
      textOf(In.byte() % 2 ? _VXMtableDefinitionSetColumnName(Table, At, newName(In))
                           : _VXMtableDefinitionSetColumnDescription(Table, At, newName(In)));
   }
}

void editSubField(Input& In, VXMhandle Composite, uint8_t Kind)
{
   const uint64_t Count = countOf(_VXMcompositeCountOfField, Composite);
   const uint32_t At = In.inRange(Count);
   switch (Kind % 4)
   {
   case 0:
   {
      const uint32_t Before = In.inRange(Count + 1);
      if (textOf(_VXMcompositeAddFieldAt(Composite, Before)).empty())
         itemInserted(Life::SubField, Composite, Before);
      break;
   }
   case 1:
      if (Count > 0 && textOf(_VXMcompositeRemoveField(Composite, At)).empty())
         itemRemoved(Life::SubField, Composite, At);
      break;
   case 2:
   {
      const uint32_t To = In.inRange(Count);
      if (Count > 0 && To != At && textOf(_VXMcompositeMoveField(Composite, At, To)).empty())
         itemMoved(Life::SubField, Composite, At, To);
      break;
   }
   default:
      endItem(Life::SubField, Composite, At);
      textOf(_VXMcompositeSetFieldName(Composite, At, newName(In)));
   }
}

void editDatabase(Input& In, VXMhandle Config, uint8_t Kind)
{
   const uint64_t Count = countOf(_VXMconfigGetDatabaseCount, Config);
   const uint32_t At = In.inRange(Count);
   switch (Kind % 4)
   {
   case 0:
   {
      uint64_t Index = 0;
      if (textOf(_VXMconfigAddDatabase(Config, &Index)).empty())
         textOf(_VXMconfigSetDatabaseLabel(Config, uint32_t(Index), newName(In)));
      break;
   }
   case 1:
      if (At < Count && textOf(_VXMconfigRemoveDatabase(Config, At)).empty())
         itemRemoved(Life::Database, Config, At);
      break;
   case 2:
      if (At > 0 && At < Count && textOf(_VXMconfigSetDefaultDatabaseIndex(Config, At)).empty())
         itemMoved(Life::Database, Config, At, 0);
      break;
   default:
      endItem(Life::Database, Config, At);
      textOf(In.byte() % 2 ? _VXMconfigSetDatabaseLabel(Config, At, newName(In))
                           : _VXMconfigSetDatabaseName(Config, At, newName(In)));
   }
}

// One kind of edit one to eight times over on one object: arrays grow past their room, and
// items move under the held ones.
void editColumns(Input& In)
{
   VXMhandle Table = tableDefinition(In);
   const uint8_t Kind = In.byte();
   for (int Times = 1 + In.byte() % 8; Table != nullptr && Times > 0; --Times)
      editColumn(In, Table, Kind);
}

void editSubFields(Input& In)
{
   VXMhandle Composite = composite(In);
   const uint8_t Kind = In.byte();
   for (int Times = 1 + In.byte() % 8; Composite != nullptr && Times > 0; --Times)
      editSubField(In, Composite, Kind);
}

void editDatabases(Input& In)
{
   VXMhandle Config = configuration();
   const uint8_t Kind = In.byte();
   for (int Times = 1 + In.byte() % 8; Times > 0; --Times)
      editDatabase(In, Config, Kind);
}

void renameOrRemove(Input& In)
{
   // Names of every kind end: a table's name is its message's or its table definition's.
   switch (In.byte() % 5)
   {
   case 0:
      endKind(Life::Name);
      if (VXMhandle Message = messageDefinition(In))
         textOf(_VXMmessageSetName(Message, newName(In)));
      break;
   case 1:
      endKind(Life::Name);
      if (VXMhandle Table = tableDefinition(In))
         textOf(_VXMtableDefinitionSetTableName(Table, newName(In)));
      break;
   case 2:
      if (In.byte() % 2)
         textOf(_VXMengineAddMessage(Engine));
      else
         textOf(_VXMengineAddConfiguration(Engine, newName(In), 0));
      break;
   case 3:
      endDefinitionTexts();
      textOf(_VXMengineRemoveMessage(
          Engine, In.inRange(countOf(_VXMengineCountOfMessage, Engine))));
      break;
   default:
      endDefinitionTexts();
      textOf(_VXMengineRemoveTable(Engine,
                                   In.inRange(countOf(_VXMengineGetCountOfTable, Engine))));
   }
}

void writeTable(Input& In)
{
   VXMhandle T = anyTable(In);
   tableChanged(rootOf(T));
   switch (In.byte() % 3)
   {
   case 0:
      answers(_VXMtableAddRow(T), "_VXMtableAddRow");
      break;
   case 1:
      answers(_VXMtableSetStringA(T, In.index(4), In.index(2), newName(In)), "_VXMtableSetStringA");
      break;
   default:
   {
      VXMhandle Stamp = nullptr;
      FUZZ_CHECK(_VXMdateTimeCreate(&Stamp) == nullptr, "a date-time");
      textOf(_VXMdateTimeAddRef(Stamp));
      textOf(_VXMdateTimeSetNow(Stamp));
      uint64_t Column = 0;
      textOf(_VXMtableColumnIndex(T, "Stamp", &Column));
      answers(_VXMtableSetDateTime(T, Column, In.index(2), Stamp), "_VXMtableSetDateTime");
      textOf(_VXMdateTimeRelease(Stamp));
   }
   }
}

void takeDateTime(Input& In)
{
   VXMhandle T = anyTable(In);
   uint64_t Column = 0;
   VXMhandle Stamp = nullptr;
   if (textOf(_VXMtableColumnIndex(T, "Stamp", &Column)).empty() &&
       answers(_VXMtableGetDateTime(T, Column, In.index(2), &Stamp), "_VXMtableGetDateTime"))
   {
      DateTimes.push_back(HeldDateTime{Stamp, rootOf(T)});
      const char* pText = nullptr;
      endTexts([](const HeldText& H) { return H.Kind == Life::Thread && H.Index == 1; });
      if (answers(_VXMdateTimeFormat(Stamp, "%Y-%m-%d", &pText), "_VXMdateTimeFormat"))
         holdText(pText, "a formatted date-time", Life::Thread, nullptr, 1);
   }
}

void useTree(Input& In)
{
   switch (In.byte() % 4)
   {
   case 0:
   {
      uint64_t Index = 0;
      endKind(Life::Tree);
      TreeNodes.clear();
      answers(_VXMengineSimpleParse(Engine, Messages[In.byte() % Messages.size()].c_str(), Tree,
                                    &Index),
              "_VXMengineSimpleParse");
      break;
   }
   case 1:
   {
      VXMhandle Node = nullptr;
      if (answers(_VXMuntypedMessageTreeSubNode(Tree, In.index(4), 0, &Node),
                  "_VXMuntypedMessageTreeSubNode"))
      {
         VXMhandle Field = nullptr;
         if (answers(_VXMuntypedMessageTreeSubNode(Node, In.index(4), 0, &Field),
                     "_VXMuntypedMessageTreeSubNode"))
            Node = Field;
         TreeNodes.push_back(Node);
      }
      break;
   }
   case 2:
      if (!TreeNodes.empty())
      {
         VXMhandle Node = TreeNodes[In.inRange(TreeNodes.size())];
         const char* pText = nullptr;
         uint16_t IsNull = 1;
         if (In.byte() % 2)
         {
            if (answers(_VXMuntypedMessageTreeGetLabel(Node, &pText),
                        "_VXMuntypedMessageTreeGetLabel"))
               holdText(pText, "a tree node's label", Life::Tree);
         }
         else if (answers(_VXMuntypedMessageTreeIsNull(Node, &IsNull),
                          "_VXMuntypedMessageTreeIsNull") &&
                  IsNull == 0 &&
                  answers(_VXMuntypedMessageTreeGetValue(Node, &pText),
                          "_VXMuntypedMessageTreeGetValue"))
            holdText(pText, "a tree node's value", Life::Tree);
      }
      break;
   default:
      if (!TreeNodes.empty())
      {
         endKind(Life::Tree);
         answers(_VXMuntypedMessageTreeSetValue(TreeNodes[In.inRange(TreeNodes.size())],
                                                newName(In)),
                 "_VXMuntypedMessageTreeSetValue");
      }
   }
}

void useErrorTree(Input& In)
{
   if (ErrorTree == nullptr)
   {
      if (answers(_VXMengineGetErrorTree(Engine, &ErrorTree), "_VXMengineGetErrorTree"))
         answers(_VXMuntypedMessageTreeAddRef(ErrorTree), "_VXMuntypedMessageTreeAddRef");
      return;
   }
   if (In.byte() % 3 == 0)
   {
      endKind(Life::ErrorTree);
      answers(_VXMuntypedMessageTreeRelease(ErrorTree), "_VXMuntypedMessageTreeRelease");
      ErrorTree = nullptr;
      return;
   }
   uint64_t Count = 0;
   const char* pText = nullptr;
   if (answers(_VXMuntypedMessageTreeCountOfError(ErrorTree, &Count),
               "_VXMuntypedMessageTreeCountOfError") &&
       Count > 0 &&
       answers(_VXMuntypedMessageTreeErrorDescription(ErrorTree, In.inRange(Count), &pText),
               "_VXMuntypedMessageTreeErrorDescription"))
      holdText(pText, "an error tree's description", Life::ErrorTree);
}

void engineText(Input& In)
{
   const char* pText = nullptr;
   const std::string& Text = Messages[In.byte() % Messages.size()];
   switch (In.byte() % 8)
   {
   case 0:
   {
      const int r = In.byte() % CountOfRoot;
      uint64_t Index = 0;
      engineOperation();
      // The message the root was filled with, when it was.
      VXMhandle Grammar = nullptr, Message = nullptr;
      const char* pName = nullptr;
      if (textOf(_VXMtableGetTableGrammar(Roots[r], &Grammar)).empty() &&
          textOf(_VXMtableGrammarGetMessage(Grammar, &Message)).empty() &&
          textOf(_VXMmessageGetName(Message, &pName)).empty())
         textOf(_VXMengineMessageByName(Engine, pName, &Index));
      if (textOf(_VXMengineGenerateMessage(Engine, &pText, Index, Roots[r])).empty())
         holdText(pText, "a generated message", Life::Working);
      break;
   }
   case 1:
      engineOperation();
      if (textOf(_VXMengineGenerateAckFromMessage(Engine, Text.c_str(), &pText)).empty())
         holdText(pText, "an acknowledgement", Life::Working);
      break;
   case 2:
      endTexts([](const HeldText& H) { return H.Kind == Life::Thread && H.Index == 2; });
      if (textOf(_VXMengineMakePrintable(Engine, Text.c_str(), "\n", &pText)).empty())
         holdText(pText, "a printable message", Life::Thread, nullptr, 2);
      break;
   case 3:
      engineOperation();
      if (textOf(In.byte() % 2 ? _VXMengineTranslateMessageToXml(Engine, Text.c_str(), &pText)
                               : _VXMengineTranslateMessageToHl7StandardXml(Engine, Text.c_str(),
                                                                             &pText))
              .empty())
         holdText(pText, "a message as XML", Life::Working);
      break;
   case 4:
   {
      uint64_t Index = 0;
      engineOperation();
      if (textOf(_VXMengineTransformMessage(Engine, Text.c_str(), 0, 0, &pText, &Index, 0)).empty())
         holdText(pText, "a transformed message", Life::Working);
      break;
   }
   case 5:
   {
      uint32_t Count = 0;
      endTexts([](const HeldText& H) { return H.Kind == Life::Thread && H.Index == 3; });
      if (textOf(_VXMengineMessageDiff(Engine, Text.c_str(), Messages[0].c_str(), &pText, &Count))
              .empty())
         holdText(pText, "a message difference", Life::Thread, nullptr, 3);
      break;
   }
   case 6:
      endTexts([](const HeldText& H) { return H.Kind == Life::Thread && H.Index == 4; });
      if (textOf(_VXMengineCompileFunction(Engine, In.byte() % 2 ? "x = (" : "x = 1\n", &pText))
              .empty())
         holdText(pText, "a compile error", Life::Thread, nullptr, 4);
      break;
   default:
      if (textOf(In.byte() % 2 ? _VXMengineGetVersionString(Engine, &pText)
                               : _VXMengineGetBuildId(&pText))
              .empty())
         holdText(pText, "the library's version", Life::Process);
      if (textOf(_VXMengineGetVmdDescription(Engine, &pText)).empty())
         holdText(pText, "the definition's description", Life::Name);
   }
}

void wrapperParse(Input& In)
{
   const std::string& Text = Messages[In.byte() % Messages.size()];
   size_t Index = 0;
   engineOperation();
   try
   {
      pWrappedEngine->ParseMessageIntoTable(Text.c_str(), *pWrapped, Index);
   }
   catch (const VXMerror& Error)
   {
      wrapperError(Error, "ParseMessageIntoTable");
   }
}

void holdError(Input& In)
{
   if (!Errors.empty() && In.byte() % 2 == 0)
   {
      const size_t i = In.inRange(Errors.size());
      const VXMhandle Error = Errors[i];
      endTexts([&](const HeldText& H) { return H.Kind == Life::Error && H.pOwner == Error; });
      _VXMerrorRelease(Error);
      Errors.erase(Errors.begin() + std::ptrdiff_t(i));
      return;
   }
   // A parse that fails has parameters; an index past the end has none.
   VXMhandle Error = nullptr;
   uint64_t Index = 0;
   VXMhandle Scratch = nullptr;
   if (In.byte() % 2)
   {
      engineOperation();
      _VXMtableCreate(&Scratch);
      _VXMtableAddRef(Scratch);
      Error = _VXMengineParseMessageA(Engine, Messages.back().c_str(), &Index, Scratch);
      _VXMtableRelease(Scratch);
   }
   else
      Error = _VXMtableSubTable(anyTable(In), 99, 99, &Scratch);
   if (Error == nullptr)
      return;
   Errors.push_back(Error);
   const char* pText = nullptr;
   if (textOf(_VXMerrorGetDescription(Error, &pText)).empty())
      holdText(pText, "an error's description", Life::Error, Error);
   if (textOf(_VXMerrorGetKey(Error, 0, &pText)).empty())
      holdText(pText, "an error's key", Life::Error, Error);
   if (textOf(_VXMerrorGetParameter(Error, "SegmentName", &pText)).empty())
      holdText(pText, "an error's parameter", Life::Error, Error);
   // A name the error does not hold is added with an empty value.
   if (textOf(_VXMerrorGetParameter(Error, "AnotherName", &pText)).empty())
      holdText(pText, "an error's added parameter", Life::Error, Error);
}

void reload(Input&)
{
   endDefinitionTexts();
   engineOperation();
   restart();
}

void releaseSomething(Input& In)
{
   switch (In.byte() % 2)
   {
   case 0:
      if (!SubTables.empty())
         releaseSubTable(In.inRange(SubTables.size()));
      break;
   default:
      releaseRoot(In.byte() % CountOfRoot);
   }
}

// A release the host owes nothing for: a borrowed sub-table, cell date-time or tree node, or a
// new object never AddRef'd. It is refused, saying so, and every holder works on (the checks
// after the step read them).
void releaseBorrowed(Input& In)
{
   const char* Object = "table";
   VXMhandle Error = nullptr;
   VXMhandle Fresh = nullptr;
   switch (In.byte() % 6)
   {
   case 0:
   {
      // A sub-table taken again after an AddRef of it is the host's: those are left out.
      std::vector<VXMhandle> Borrowed;
      for (const HeldSubTable& S : SubTables)
         if (!S.Owned && std::none_of(SubTables.begin(), SubTables.end(),
                                      [&](const HeldSubTable& Other)
                                      { return Other.Owned && Other.Handle == S.Handle; }))
            Borrowed.push_back(S.Handle);
      if (Borrowed.empty())
         return;
      Error = _VXMtableRelease(Borrowed[In.inRange(Borrowed.size())]);
      break;
   }
   case 1:
      if (DateTimes.empty())
         return;
      Object = "date-time";
      Error = _VXMdateTimeRelease(DateTimes[In.inRange(DateTimes.size())].Handle);
      break;
   case 2:
      if (TreeNodes.empty())
         return;
      Object = "untyped tree";
      Error = _VXMuntypedMessageTreeRelease(TreeNodes[In.inRange(TreeNodes.size())]);
      break;
   case 3:
      FUZZ_CHECK(_VXMtableCreate(&Fresh) == nullptr, "a result table");
      Error = _VXMtableRelease(Fresh);
      break;
   case 4:
      Object = "date-time";
      FUZZ_CHECK(_VXMdateTimeCreate(&Fresh) == nullptr, "a date-time");
      Error = _VXMdateTimeRelease(Fresh);
      break;
   default:
      Object = "untyped tree";
      FUZZ_CHECK(_VXMuntypedMessageTreeCreate(&Fresh) == nullptr, "a tree");
      Error = _VXMuntypedMessageTreeRelease(Fresh);
   }
   const std::string Text = textOf(Error);
   const std::string Expected =
       std::string("The ") + Object + " was released without a reference of the host's:";
   if (Text.compare(0, Expected.size(), Expected) != 0)
      fail(std::string("a ") + Object + " the host holds no reference on was released: " +
           (Text.empty() ? std::string("(success)") : Text));
   // The new object is the host's now: it takes the reference it lacked and lets it go.
   if (Fresh != nullptr)
   {
      if (std::strcmp(Object, "table") == 0)
         FUZZ_CHECK(_VXMtableAddRef(Fresh) == nullptr && _VXMtableRelease(Fresh) == nullptr,
                    "a release after AddRef");
      else if (std::strcmp(Object, "date-time") == 0)
         FUZZ_CHECK(_VXMdateTimeAddRef(Fresh) == nullptr && _VXMdateTimeRelease(Fresh) == nullptr,
                    "a release after AddRef");
      else
         FUZZ_CHECK(_VXMuntypedMessageTreeAddRef(Fresh) == nullptr &&
                        _VXMuntypedMessageTreeRelease(Fresh) == nullptr,
                    "a release after AddRef");
   }
}

const std::vector<Step>& steps()
{
   static const std::vector<Step> All = {
       {"parse into a root", parseInto},
       {"parse into a root", parseInto},
       {"take a sub-table", [](Input& In) { takeSubTable(In, false); }},
       {"take and AddRef a sub-table", [](Input& In) { takeSubTable(In, true); }},
       {"read a table's text", readTableText},
       {"read a table's text", readTableText},
       {"read a definition's text", readDefinitionText},
       {"read a definition's text", readDefinitionText},
       {"read a definition's text", readDefinitionText},
       {"edit columns", editColumns},
       {"edit sub-fields", editSubFields},
       {"edit columns", editColumns},
       {"edit sub-fields", editSubFields},
       {"edit database entries", editDatabases},
       {"rename or remove", renameOrRemove},
       {"write a table", writeTable},
       {"take a cell's date-time", takeDateTime},
       {"use the tree", useTree},
       {"use the error tree", useErrorTree},
       {"an engine text", engineText},
       {"parse into the C++ table", wrapperParse},
       {"hold or release an error", holdError},
       {"reload", reload},
       {"release a table", releaseSomething},
       {"release what the host holds no reference on", releaseBorrowed},
   };
   return All;
}

void startInput()
{
   restart();
   for (int r = 0; r < CountOfRoot; ++r)
   {
      FUZZ_CHECK(_VXMtableCreate(&Roots[r]) == nullptr, "a result table");
      FUZZ_CHECK(_VXMtableAddRef(Roots[r]) == nullptr, "a reference on it");
   }
   FUZZ_CHECK(_VXMuntypedMessageTreeCreate(&Tree) == nullptr, "a tree");
   FUZZ_CHECK(_VXMuntypedMessageTreeAddRef(Tree) == nullptr, "a reference on it");
   pWrapped = new VXMtable;
}

void endInput()
{
   Texts.clear();
   DateTimes.clear();
   TreeNodes.clear();
   while (!SubTables.empty())
      releaseSubTable(SubTables.size() - 1);
   for (VXMhandle& Root : Roots)
   {
      answers(_VXMtableRelease(Root), "_VXMtableRelease");
      Root = nullptr;
   }
   answers(_VXMuntypedMessageTreeRelease(Tree), "_VXMuntypedMessageTreeRelease");
   Tree = nullptr;
   if (ErrorTree != nullptr)
      answers(_VXMuntypedMessageTreeRelease(ErrorTree), "_VXMuntypedMessageTreeRelease");
   ErrorTree = nullptr;
   for (VXMhandle Error : Errors)
      _VXMerrorRelease(Error);
   Errors.clear();
   delete pWrapped;
   pWrapped = nullptr;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   FUZZ_CHECK(_VXMengineCreate(&Engine) == nullptr && _VXMengineAddRef(Engine) == nullptr,
              "an engine");
   FUZZ_CHECK(textOf(_VXMengineLoad(Engine, VXM_SOURCE_DIR "/examples/hl7v2-sample.vmd")).empty(),
              "the sample loads");
   // A date-time column in the Patient table, for the cells' date-times.
   const uint64_t Tables = countOf(_VXMengineGetCountOfTable, Engine);
   for (uint32_t i = 0; i < Tables; ++i)
   {
      VXMhandle Table = nullptr;
      const char* pName = nullptr;
      textOf(_VXMengineGetTable(Engine, i, &Table));
      textOf(_VXMtableDefinitionGetTableName(Table, &pName));
      if (std::strcmp(pName, "Patient") == 0)
         FUZZ_CHECK(textOf(_VXMtableDefinitionAddColumn(Table, "Stamp", 4)).empty(),
                    "a date-time column");
   }
   static const char* const RichNames[] = {"XPN", "XTN", "LA2", "VARIES"};
   const uint64_t Composites = countOf(_VXMengineGetCountOfComposite, Engine);
   for (uint32_t i = 0; i < Composites; ++i)
   {
      VXMhandle Composite = nullptr;
      const char* pName = nullptr;
      textOf(_VXMengineGetComposite(Engine, i, &Composite));
      textOf(_VXMcompositeGetName(Composite, &pName));
      for (int r = 0; r < 4; ++r)
         if (std::strcmp(pName, RichNames[r]) == 0)
            Rich[r] = i;
   }
   pPristine = new VXARengineInternal;
   TTAcopyEngine(model(), *pPristine);
   std::ifstream File(VXM_SOURCE_DIR "/examples/sample-messages.hl7", std::ios::binary);
   Messages = FUZZsampleMessages(
       std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()));
   FUZZ_CHECK(!Messages.empty(), "the sample messages");
   Messages.push_back("MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
                      "EVN|A04|20250301\rPID|1||100871^^^HOSP^MR||Haddad^Samir\rPV1|1|O\r");
   // Last: a message that fails (the error steps parse it).
   Messages.push_back("MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
                      "ZZZ|1\rPID|1\r");
   pWrappedEngine = new VXMengine(Engine);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   Trail.clear();
   Input In{Data, Size};
   startInput();
   const std::vector<Step>& Steps = steps();
   for (int Count = 0; In.Size > 0 && Count < MaximumSteps; ++Count)
   {
      const Step& S = Steps[In.byte() % Steps.size()];
      Trail.push_back(S.Name);
      S.Call(In);
      checkHolds();
      // FUZZ_HOST_HOLDS_TRACE=1 shows each step and what is held after it.
      if (std::getenv("FUZZ_HOST_HOLDS_TRACE"))
      {
         std::fprintf(stderr, "%s: %zu texts, %zu sub-tables held\n", S.Name, Texts.size(),
                      SubTables.size());
         for (const HeldText& T : Texts)
            std::fprintf(stderr, "   %s [%lld] \"%s\"\n", T.What.c_str(), (long long)T.Index,
                         T.Copy.c_str());
         for (const HeldSubTable& H : SubTables)
            std::fprintf(stderr, "   sub-table %p of root %d%s\n", H.Handle, H.Root,
                         H.Owned ? ", AddRef'd" : "");
      }
   }
   endInput();
   return 0;
}
