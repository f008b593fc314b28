#include "VXMtableInternal.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLimage.h"
#include "../COL/COLliveObjects.h"
#include "../COL/COLostream.h"
#include "VXMdataType.h"
#include "VXMdateTimeInternal.h"
#include "VXMdefinitionHold.h"
#include "VXMdefinitionLife.h"
#include "VXMengineInternal.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMtableByteStore.h"
#include "VXMtableDefinitionInternal.h"
#include "VXMtableGrammarInternal.h"
#include "VXMtableItem.h"

#include <memory>
#include <vector>

namespace
{
const uint32_t IndexErrorCode = 0x80002000;
const uint32_t TypeErrorCode = 0x80000801;

// Counts appear in the messages as unsigned 32-bit decimals.
COLstring number(uint64_t Value)
{
   COLstring Text;
   COLostream(Text) << unsigned(Value);
   return Text;
}

// Indexes appear whole: a host that passed 2^32 must not read that it passed 0.
COLstring indexText(uint64_t Value)
{
   COLstring Text;
   COLostream(Text) << (unsigned long long)Value;
   return Text;
}

// A table the host made and no parse has filled (nor made empty for a message) has no shape:
// no rows, columns or sub-tables to reach.
[[noreturn]] void throwUnboundError()
{
   throw COLerror("The table has no shape yet: it is bound to no message.", 0x80000100);
}

// A table outlives the definition it was filled from: the host owns it, the engine owns the
// definition. Once the definition is gone or reshaped, the table answers this until a parse
// binds it afresh.
[[noreturn]] void throwGoneError()
{
   throw COLerror("The table's message definition was removed or reloaded: parse into it again.",
                  0x80000100);
}
// A host may keep the handle of a sub-table it took without a reference: the table keeps the
// object while it lives, and once the sub-table's row has left the table it answers this.
[[noreturn]] void throwPlacelessError()
{
   throw COLerror("The sub-table is no longer part of its table: the table was filled again or "
                  "emptied since it was taken. Take it again from the table.",
                  0x80000100);
}
// The hold of the engine whose definition Grammar belongs to; null for a node of no engine's.
VXMdefinitionHold* definitionHoldOf(const VXMtableGrammarInternal& Grammar)
{
   const VXMmessageDefinitionInternal* pMessage = Grammar.messageDefinitionOrNull();
   const VXMengineInternal* pEngine = pMessage ? pMessage->rootEngine() : nullptr;
   return pEngine ? pEngine->definitionHold() : nullptr;
}

[[noreturn]] void throwReshapedError()
{
   throw COLerror("The table's definition was changed since the table was filled: parse into it "
                  "again.",
                  0x80000100);
}
} // namespace

// A cell's slot: its object, or, while it has none, its flat value (see VXMtableByteStore.h).
struct VXMtableCellSlot
{
   COLref<VXMtableItem> Object;
   VXMtableFlatValue Flat;
};

class VXMtableInternalPrivate
{
public:
   // A list that most tables never fill (the retired rows, the shelf): a pointer, its vector
   // made on the first entry. A large message makes a table per row of every group, and
   // most of those are bound once and filled once.
   // What a table the host holds keeps of the engine its binding belongs to (see
   // VXMdefinitionHold.h): a root table's, for its binding; a sub-table's, while the host holds
   // a reference to it. First, so that it goes last: the rest of the table may be bound to that
   // engine's definition.
   COLref<VXMdefinitionHold> Hold;

   template <class T> class RareList
   {
   public:
      bool empty() const { return !pList || pList->empty(); }
      size_t size() const { return pList ? pList->size() : 0; }
      T& operator[](size_t Index) { return (*pList)[Index]; }
      T& back() { return pList->back(); }
      typename std::vector<T>::const_iterator begin() const { return list().begin(); }
      typename std::vector<T>::const_iterator end() const { return list().end(); }
      void push_back(T&& Item)
      {
         if (!pList)
            pList = std::make_unique<std::vector<T>>();
         pList->push_back(std::move(Item));
      }
      void push_back(const T& Item) { push_back(T(Item)); }
      void eraseAt(size_t Index) { pList->erase(pList->begin() + std::ptrdiff_t(Index)); }

   private:
      const std::vector<T>& list() const
      {
         static const std::vector<T> None;
         return pList ? *pList : None;
      }
      std::unique_ptr<std::vector<T>> pList;
   };

   uint64_t RowCount = 0;
   uint64_t ColumnCount = 0;
   // The cells row after row: cell (c, r) at r * ColumnCount + c. One array per table keeps a
   // row's cells together and costs no object per column. Slots past the last row are kept
   // from rows a rebinding cleared, for the rows the next fill appends (see addRow()).
   std::vector<VXMtableCellSlot> Cells;
   // The texts of the flat cells; emptied with the rows, its room kept.
   VXMtableByteStore Bytes;
   // The sub-tables of each row of a group; as with the cells, entries past the last row are
   // kept for reuse.
   std::vector<COLref<VXMtableInternalCollection>> Collections;
   VXMtableGrammarInternal* pTableGrammar = nullptr;
   VXMtableInternal* pParent = nullptr;
   // The lives and shapes of the bound node and of its table definition at binding (see
   // VXMdefinitionLife.h): the pointers above are only followed while both still hold.
   COLref<VXMdefinitionLife> GrammarLife;
   uint64_t GrammarShape = 0;
   COLref<VXMdefinitionLife> DefinitionLife;
   uint64_t DefinitionShape = 0;
   // A sub-table whose row has left its parent's rows (emptied, kept for reuse, or retired):
   // every use fails until a fill puts it in a row again.
   bool Placeless = false;
   // Rows of sub-tables that no fill will use again. A host may still hold a handle of one of
   // their sub-tables (handles are taken without a reference), so they stay, placeless, as long
   // as this table does rather than leave that handle to freed memory.
   RareList<COLref<VXMtableInternalCollection>> Retired;

   // Bound, and the node and its table definition are as they were at binding.
   bool isCurrent() const
   {
      return pTableGrammar && GrammarLife->isAlive() && GrammarLife->shape() == GrammarShape &&
             (!DefinitionLife || (DefinitionLife->isAlive() &&
                                  DefinitionLife->shape() == DefinitionShape));
   }
   // Fails when bound to a node that is gone or has changed shape; an unbound table passes.
   void checkCurrent() const
   {
      if (Placeless) [[unlikely]]
         throwPlacelessError();
      if (!pTableGrammar || isCurrent()) [[likely]]
         return;
      if (!GrammarLife->isAlive() || (DefinitionLife && !DefinitionLife->isAlive()))
         throwGoneError();
      throwReshapedError();
   }
   // The bound node, for the members that read it.
   VXMtableGrammarInternal& grammar() const
   {
      if (!pTableGrammar) [[unlikely]]
         throwUnboundError();
      checkCurrent();
      return *pTableGrammar;
   }

   // The emptied rows of the last few other nodes this table was bound to: a host that parses
   // messages of several kinds into one table rebinds its root to each kind's node in turn.
   struct Shelved
   {
      COLref<VXMdefinitionLife> GrammarLife;
      uint64_t ColumnCount;
      std::vector<VXMtableCellSlot> Cells;
      std::vector<COLref<VXMtableInternalCollection>> Collections;
   };
   // One entry per node at most. The rows of sub-tables of a node that lives stay: the host's
   // handles of those sub-tables point at them. Rows of cells hold nothing a host keeps: only
   // the last few of those stay.
   RareList<Shelved> Shelf;
   static const size_t CellShelfLimit = 16;

   // Puts the emptied rows of the current binding on the shelf.
   void shelve()
   {
      if (!pTableGrammar || (Cells.empty() && Collections.empty()))
         return;
      // Rows of nodes that are gone serve no fill.
      for (size_t i = Shelf.size(); i-- > 0;)
         if (!Shelf[i].GrammarLife->isAlive())
         {
            retireAll(Shelf[i].Collections);
            Shelf.eraseAt(i);
         }
      if (!GrammarLife->isAlive())
         return;
      for (size_t i = Shelf.size(); i-- > 0;)
         if (Shelf[i].GrammarLife.get() == GrammarLife.get())
         {
            retireAll(Shelf[i].Collections);
            Shelf.eraseAt(i);
         }
      size_t CellEntries = 0;
      for (const Shelved& Entry : Shelf)
         CellEntries += Entry.Collections.empty() ? 1 : 0;
      // Entries come one at a time: the oldest row of cells makes room.
      for (size_t i = 0; CellEntries >= CellShelfLimit && i < Shelf.size(); ++i)
         if (Shelf[i].Collections.empty())
         {
            Shelf.eraseAt(i);
            break;
         }
      // The shelved rows are empty: they keep no more than a fill from nothing would make.
      trimEmptied();
      Shelf.push_back(Shelved{GrammarLife, ColumnCount, {}, {}});
      Shelf.back().Cells.swap(Cells);
      Shelf.back().Collections.swap(Collections);
   }

   // Takes the emptied rows of a binding back from the shelf; none when it has none.
   void unshelve(const VXMdefinitionLife* pLife, uint64_t Columns)
   {
      Cells.clear();
      retireAll(Collections);
      for (size_t i = 0; i < Shelf.size(); ++i)
      {
         if (Shelf[i].GrammarLife.get() != pLife || Shelf[i].ColumnCount != Columns)
            continue;
         Cells.swap(Shelf[i].Cells);
         Collections.swap(Shelf[i].Collections);
         Shelf.eraseAt(i);
         return;
      }
   }

   // A new row's cells hold no object and an empty flat value: an empty cell and a slot
   // without an object read the same.
   VXMtableCellSlot& cellSlot(uint64_t ColumnIndex, uint64_t RowIndex)
   {
      return Cells[RowIndex * ColumnCount + ColumnIndex];
   }
   COLref<VXMtableItem>& slot(uint64_t ColumnIndex, uint64_t RowIndex)
   {
      return cellSlot(ColumnIndex, RowIndex).Object;
   }
   // The cell's object, made from its flat value first when it has none.
   COLref<VXMtableItem>& cell(uint64_t ColumnIndex, uint64_t RowIndex)
   {
      VXMtableCellSlot& Slot = cellSlot(ColumnIndex, RowIndex);
      if (!Slot.Object.get())
         makeObject(Slot);
      return Slot.Object;
   }
   void makeObject(VXMtableCellSlot& Slot)
   {
      VXMtableFlatValue& Flat = Slot.Flat;
      switch (Flat.What)
      {
      case VXMtableFlatValue::Text:
      {
         VXMtableInternalStringItem* pText = new VXMtableInternalStringItem;
         Slot.Object = pText;
         pText->setString(Bytes.data() + Flat.Bytes.Offset, int32_t(Flat.Bytes.Size));
         break;
      }
      case VXMtableFlatValue::Integer:
      {
         VXMtableInternalIntegerItem* pNumber = new VXMtableInternalIntegerItem;
         Slot.Object = pNumber;
         pNumber->setInteger(Flat.Number);
         break;
      }
      case VXMtableFlatValue::Invalid:
         // As setInvalid leaves an object cell: with a date-time object marked invalid.
         Slot.Object = new VXMtableInternalInvalidItem;
         Slot.Object->resetDateTime();
         break;
      default:
         Slot.Object = new VXMtableInternalStringItem;
         break;
      }
      Flat.What = VXMtableFlatValue::Empty;
   }
   // Stores Size bytes as the flat text of a cell without an object.
   void setFlatText(VXMtableCellSlot& Slot, const char* Data, uint32_t Size)
   {
      if (Bytes.size() + Size > 0xFFFFFFFFu) [[unlikely]]
         throw COLerror("The texts of a result table exceed 4 GB.", 0x80000100);
      Slot.Flat.Bytes.Offset = uint32_t(Bytes.append(Data, Size));
      Slot.Flat.Bytes.Size = Size;
      Slot.Flat.What = VXMtableFlatValue::Text;
   }
   // The sub-tables of a row in use; null for a row of cells (a node table has none).
   VXMtableInternalCollection* rowCollection(uint64_t RowIndex) const
   {
      if (RowIndex >= RowCount || RowIndex >= Collections.size())
         return nullptr;
      return Collections[RowIndex].get();
   }

   // Empties a slot of a row a rebinding clears. The cell's object goes, so that nothing a
   // caller still holds (a cell's date-time object) connects to a later row, and the next fill
   // stores flat again.
   static void emptySlot(VXMtableCellSlot& Slot)
   {
      Slot.Flat.What = VXMtableFlatValue::Empty;
      if (Slot.Object.get())
         Slot.Object = nullptr;
   }

   // Clears the rows in use but keeps their objects, emptied, past the row count. Everything
   // past the row count is always empty: a kept row holds nothing of an earlier message. A
   // sub-table the host holds a reference to leaves the row with its content, and the row gets
   // a new one in its place; the others stay in their rows, placeless until a fill uses them.
   void forgetRows()
   {
      const uint64_t Used = RowCount * ColumnCount;
      for (uint64_t i = 0; i < Used && i < Cells.size(); ++i)
         emptySlot(Cells[i]);
      Bytes.clear();
      for (uint64_t r = 0; r < RowCount && r < Collections.size(); ++r)
      {
         VXMtableInternalCollection* pEntry = Collections[r].get();
         if (!pEntry)
            continue;
         for (uint64_t i = 0; i < pEntry->Tables.size(); ++i)
         {
            COLref<VXMtableInternal>& SubTable = pEntry->Tables[i];
            if (SubTable->referenceCount() > 1)
            {
               // Bound to its sub grammar when the row is used again (see rebindKept()).
               SubTable = new VXMtableInternal;
               continue;
            }
            SubTable->pMember->forgetRows();
            SubTable->pMember->Placeless = true;
         }
      }
      RowCount = 0;
   }

   // Rows a table keeps whatever rows it held.
   static constexpr uint64_t TrimFloor = 64;

   // Whether nothing but its table reaches a row of sub-tables, down to the last level: no
   // reference but the table's (a script's, a caller's), no sub-table handed to a host (whose
   // handles are taken without a reference) and no retired rows below.
   static bool reachedOnlyByTable(const VXMtableInternalCollection& Collection)
   {
      if (Collection.referenceCount() > 1)
         return false;
      for (uint64_t i = 0; i < Collection.Tables.size(); ++i)
      {
         const VXMtableInternal* pTable = Collection.Tables[i].get();
         if (pTable->referenceCount() > 1 || VXMtableInternal::handedOut().contains(pTable))
            return false;
         const VXMtableInternalPrivate& Sub = *pTable->pMember;
         if (!Sub.Retired.empty())
            return false;
         for (const COLref<VXMtableInternalCollection>& Row : Sub.Collections)
            if (Row.get() && !reachedOnlyByTable(*Row))
               return false;
         for (const Shelved& Entry : Sub.Shelf)
            for (const COLref<VXMtableInternalCollection>& Row : Entry.Collections)
               if (Row.get() && !reachedOnlyByTable(*Row))
                  return false;
      }
      return true;
   }

   // See VXMtableInternal::trimKept().
   void trimKept() noexcept
   {
      const uint64_t UsedCells = RowCount * ColumnCount;
      const uint64_t KeptCells = (RowCount > TrimFloor ? RowCount : TrimFloor) * ColumnCount;
      if (Cells.size() > KeptCells && Cells.size() / 4 > UsedCells)
      {
         // Slots past the rows in use are empty.
         Cells.resize(KeptCells);
         Cells.shrink_to_fit();
      }
      Bytes.trimRoom();
      if (Collections.size() > TrimFloor && Collections.size() / 4 > RowCount)
      {
         const size_t Keep = RowCount > TrimFloor ? RowCount : TrimFloor;
         try
         {
            for (size_t i = Keep; i < Collections.size(); ++i)
               if (Collections[i].get() && !reachedOnlyByTable(*Collections[i]))
                  retire(Collections[i]);
         }
         catch (...)
         {
            // Without room to note a retired row, every kept row stays.
            return;
         }
         Collections.resize(Keep);
         Collections.shrink_to_fit();
      }
      for (uint64_t r = 0; r < Collections.size(); ++r)
         if (VXMtableInternalCollection* pRow = Collections[r].get())
            for (uint64_t i = 0; i < pRow->Tables.size(); ++i)
            {
               VXMtableInternalPrivate& Sub = *pRow->Tables[i]->pMember;
               if (r < RowCount)
                  Sub.trimKept();
               else if (pRow->Tables[i]->referenceCount() == 1 && Sub.RowCount == 0 &&
                        Sub.keepsPastTheFloor())
                  Sub.trimEmptied();
            }
   }

   // Whether an emptied table keeps more rows or cells than it keeps whatever it held.
   bool keepsPastTheFloor() const noexcept
   {
      return Collections.size() > TrimFloor || Cells.size() > TrimFloor * ColumnCount;
   }

   // Gives back what an emptied table (no row in use: its rows were forgotten) keeps past the
   // floor, down every level of the rows it keeps: sub-tables of forgotten rows are emptied
   // too, or were replaced where a host holds one.
   void trimEmptied() noexcept
   {
      if (RowCount != 0)
         return;
      trimKept();
      for (const COLref<VXMtableInternalCollection>& Row : Collections)
         if (VXMtableInternalCollection* pRow = Row.get())
            for (uint64_t i = 0; i < pRow->Tables.size(); ++i)
               if (pRow->Tables[i]->referenceCount() == 1)
                  pRow->Tables[i]->pMember->trimEmptied();
   }

   // Marks every sub-table under Collection placeless, down to the last level; a sub-table
   // the host holds a reference to keeps its content, and so stays readable with what is in it.
   static void markPlaceless(VXMtableInternalCollection& Collection)
   {
      for (uint64_t i = 0; i < Collection.Tables.size(); ++i)
      {
         if (Collection.Tables[i]->referenceCount() > 1)
            continue;
         VXMtableInternalPrivate& Sub = *Collection.Tables[i]->pMember;
         Sub.Placeless = true;
         for (const COLref<VXMtableInternalCollection>& Row : Sub.Collections)
            if (Row.get())
               markPlaceless(*Row);
         for (const Shelved& Entry : Sub.Shelf)
            for (const COLref<VXMtableInternalCollection>& Row : Entry.Collections)
               if (Row.get())
                  markPlaceless(*Row);
      }
   }
   // Takes a row of sub-tables out of use for good (see Retired).
   void retire(const COLref<VXMtableInternalCollection>& Collection)
   {
      if (!Collection.get())
         return;
      markPlaceless(*Collection);
      Retired.push_back(Collection);
   }
   void retireAll(std::vector<COLref<VXMtableInternalCollection>>& List)
   {
      for (const COLref<VXMtableInternalCollection>& Collection : List)
         retire(Collection);
      List.clear();
   }

   // Binds a kept (empty) row of sub-tables to the sub grammars of Grammar; false when it no
   // longer fits them.
   static bool rebindKept(VXMtableInternalCollection& Kept, VXMtableGrammarInternal& Grammar,
                          VXMtableInternal* pOwner)
   {
      const unsigned n = Grammar.countOfSubGrammar();
      if (Kept.Tables.size() != n)
         return false;
      for (unsigned i = 0; i < n; ++i)
      {
         // A kept sub-table the host took a reference to since stays as it is.
         if (Kept.Tables[i]->referenceCount() > 1)
            Kept.Tables[i] = new VXMtableInternal;
         VXMtableInternal& SubTable = *Kept.Tables[i];
         // The parent first: a table without one is a root, which holds its definition.
         SubTable.setParent(pOwner);
         SubTable.setTableGrammar(Grammar.subGrammar(i));
         SubTable.pMember->Placeless = false;
      }
      return true;
   }

   static COLref<VXMtableInternalCollection> newCollection(VXMtableGrammarInternal& Grammar,
                                                           VXMtableInternal* pOwner)
   {
      COLref<VXMtableInternalCollection> Collection(new VXMtableInternalCollection);
      const unsigned n = Grammar.countOfSubGrammar();
      if (n > 0)
         Collection->Tables.reserve(n);
      for (unsigned i = 0; i < n; ++i)
      {
         COLref<VXMtableInternal> SubTable(new VXMtableInternal);
         SubTable->setParent(pOwner);
         SubTable->setTableGrammar(Grammar.subGrammar(i));
         Collection->Tables.push_back(SubTable);
      }
      return Collection;
   }
};

VXMtableInternal::VXMtableInternal() : pMember(new VXMtableInternalPrivate) {}

VXMtableInternal::~VXMtableInternal()
{
   handedOut().remove(this);
   delete pMember;
}

void VXMtableInternal::trimKept() noexcept
{
   pMember->trimKept();
}

COLliveObjects& VXMtableInternal::handedOut()
{
   // Never destroyed while the process runs: tables released at exit still leave it.
   static COLliveObjects* Tables = COLimageKeep(new COLliveObjects);
   return *Tables;
}

// --- Binding and shape ---------------------------------------------------------

void VXMtableInternal::setTableGrammar(VXMtableGrammarInternal* pTableGrammar)
{
   COL_PRE(pTableGrammar != NULL);
   // Checked before anything changes: a table node must have its table.
   const VXMtableDefinitionInternal* pDefinition =
       pTableGrammar->isNode() ? pTableGrammar->table() : nullptr;
   const uint64_t ColumnCount = pDefinition ? pDefinition->countOfColumn() : 0;
   // Rebinding keeps the rows' objects, emptied, for the next fill of the same node (hidden
   // past the row count, or on the shelf while the table is bound elsewhere): a result table
   // parsed into again and again allocates only for rows beyond those of earlier messages.
   pMember->forgetRows();
   VXMdefinitionLife* pLife = &pTableGrammar->life();
   // The same node at the same address may still be another one: a node that is gone can
   // have left its address to a new one, which the life tells apart.
   if (pMember->GrammarLife.get() != pLife || pMember->ColumnCount != ColumnCount)
   {
      pMember->shelve();
      pMember->unshelve(pLife, ColumnCount);
   }
   pMember->ColumnCount = ColumnCount;
   pMember->pTableGrammar = pTableGrammar;
   pMember->GrammarLife = pLife;
   pMember->GrammarShape = pLife->shape();
   pMember->DefinitionLife = pDefinition ? &pDefinition->life() : nullptr;
   pMember->DefinitionShape = pDefinition ? pDefinition->life().shape() : 0;
   // A root table holds the engine whose definition it is bound to; its sub-tables are its own.
   if (!pMember->pParent)
   {
      VXMdefinitionHold* pHold = definitionHoldOf(*pTableGrammar);
      if (pMember->Hold.get() != pHold)
         pMember->Hold = pHold;
   }
}

void VXMtableInternal::clear()
{
   pMember->forgetRows();
   // A binding to a node that is gone or reshaped is let go: the emptied table then reads as
   // one no parse has filled, rather than as the message it no longer holds.
   if (pMember->pTableGrammar && !pMember->isCurrent())
   {
      pMember->pTableGrammar = nullptr;
      pMember->GrammarLife = nullptr;
      pMember->DefinitionLife = nullptr;
      pMember->Hold = nullptr;
      pMember->ColumnCount = 0;
      pMember->Cells.clear();
      pMember->retireAll(pMember->Collections);
   }
}

VXMtableGrammarInternal* VXMtableInternal::tableGrammar() const
{
   return pMember->isCurrent() ? pMember->pTableGrammar : nullptr;
}

void VXMtableInternal::checkCurrent() const
{
   pMember->checkCurrent();
}

VXMtableDefinitionInternal* VXMtableInternal::tableDefinition() const
{
   return pMember->grammar().table();
}

bool VXMtableInternal::isNode() const
{
   return pMember->grammar().isNode();
}

VXMtableInternal* VXMtableInternal::parent() const
{
   return pMember->pParent;
}

void VXMtableInternal::setParent(VXMtableInternal* pParent)
{
   COL_PRE(pParent != NULL);
   pMember->pParent = pParent;
}

void VXMtableInternal::hostAddRef()
{
   // The first reference of the host's on a sub-table that reads its binding: while the
   // sub-table is in its root's rows (or held already), that root holds the engine, so the hold
   // is still there to take.
   if (pMember->pParent && hostReferenceCount() == 0 && !pMember->Placeless && pMember->isCurrent())
      pMember->Hold = definitionHoldOf(*pMember->pTableGrammar);
   COLrefCounted::hostAddRef();
}

bool VXMtableInternal::hostRelease()
{
   if (hostReferenceCount() == 0)
      return false;
   // The host's last reference on a sub-table: its root holds what its rows read. Let go of
   // after the release, which may destroy the table (bound to that definition).
   COLref<VXMdefinitionHold> Held;
   if (pMember->pParent && hostReferenceCount() == 1)
   {
      Held = pMember->Hold;
      pMember->Hold = nullptr;
   }
   return COLrefCounted::hostRelease();
}

uint64_t VXMtableInternal::countOfRow() const
{
   return pMember->RowCount;
}
uint64_t VXMtableInternal::countOfColumn() const
{
   return pMember->ColumnCount;
}

VXMdataType VXMtableInternal::columnType(uint64_t ColumnIndex) const
{
   return tableDefinition()->columnType(unsigned(ColumnIndex));
}

const COLstring& VXMtableInternal::columnName(uint64_t ColumnIndex) const
{
   return tableDefinition()->columnName(unsigned(ColumnIndex));
}

uint64_t VXMtableInternal::columnIndex(const COLstring& Name) const
{
   return tableDefinition()->columnIndexFromName(Name);
}

const char* VXMtableInternal::columnTypeName(uint64_t ColumnIndex) const
{
   return VXMdataTypeName(columnType(ColumnIndex));
}

uint64_t VXMtableInternal::countOfSubTable() const
{
   return pMember->grammar().countOfSubGrammar();
}

uint64_t VXMtableInternal::subTableIndex(const COLstring& Name) const
{
   const VXMtableGrammarInternal& Grammar = pMember->grammar();
   for (unsigned i = 0, n = Grammar.countOfSubGrammar(); i < n; ++i)
      if (Grammar.subGrammar(i)->name() == Name)
         return i;
   return 0xFFFFFFFF;
}

uint64_t VXMtableInternal::countOfRowSubTable(uint64_t RowIndex) const
{
   if (RowIndex >= pMember->RowCount) [[unlikely]]
      throwSubTableIndexError(RowIndex, 0);
   const VXMtableInternalCollection* pRow = pMember->rowCollection(RowIndex);
   return pRow ? pRow->Tables.size() : 0;
}

// --- Rows ----------------------------------------------------------------------

uint64_t VXMtableInternal::addRow(uint64_t RowIndex)
{
   VXMtableGrammarInternal& Grammar = pMember->grammar();
   const uint64_t Position = RowIndex < countOfRow() ? RowIndex : countOfRow();
   if (Grammar.isNode())
   {
      COL_PRE(tableDefinition()->countOfColumn() == pMember->ColumnCount);
      std::vector<VXMtableCellSlot>& Cells = pMember->Cells;
      const uint64_t Columns = pMember->ColumnCount;
      const uint64_t Used = pMember->RowCount * Columns;
      // A kept row at the end serves as it is: its slots are empty (see forgetRows()).
      if (Position != pMember->RowCount || Cells.size() < Used + Columns)
      {
         // The new row's cells hold no object yet (see cell()); kept rows go, as they would
         // no longer follow the rows in use.
         Cells.resize(Used);
         Cells.insert(Cells.begin() + std::ptrdiff_t(Position * Columns), Columns,
                      VXMtableCellSlot());
      }
   }
   else
   {
      std::vector<COLref<VXMtableInternalCollection>>& Collections = pMember->Collections;
      if (Position == pMember->RowCount && Collections.size() > Position)
      {
         COLref<VXMtableInternalCollection>& Kept = Collections[Position];
         if (!Kept.get() || !VXMtableInternalPrivate::rebindKept(*Kept, Grammar, this))
         {
            pMember->retire(Kept);
            Kept = VXMtableInternalPrivate::newCollection(Grammar, this);
         }
      }
      else
      {
         for (size_t i = pMember->RowCount; i < Collections.size(); ++i)
            pMember->retire(Collections[i]);
         Collections.resize(pMember->RowCount);
         Collections.insert(Collections.begin() + std::ptrdiff_t(Position),
                            VXMtableInternalPrivate::newCollection(Grammar, this));
      }
   }
   ++pMember->RowCount;
   return Position;
}

void VXMtableInternal::removeRow(uint64_t RowIndex)
{
   const VXMtableGrammarInternal& Grammar = pMember->grammar();
   COL_PRE(RowIndex < countOfRow());
   if (Grammar.isNode())
   {
      COL_PRE(tableDefinition()->countOfColumn() == pMember->ColumnCount);
      std::vector<VXMtableCellSlot>& Cells = pMember->Cells;
      const auto First = Cells.begin() + std::ptrdiff_t(RowIndex * pMember->ColumnCount);
      Cells.erase(First, First + std::ptrdiff_t(pMember->ColumnCount));
   }
   else
   {
      pMember->retire(pMember->Collections[RowIndex]);
      pMember->Collections.erase(pMember->Collections.begin() + std::ptrdiff_t(RowIndex));
   }
   --pMember->RowCount;
}

// --- Sub-tables ----------------------------------------------------------------

VXMtableInternal* VXMtableInternal::subTable(uint64_t RowIndex, uint64_t TableIndex)
{
   // Checked against the row's own list: a node table's rows have none, and a grammar edited
   // since the binding may count other sub grammars.
   VXMtableInternalCollection* pRow = pMember->rowCollection(RowIndex);
   if (!pRow || TableIndex >= pRow->Tables.size()) [[unlikely]]
      throwSubTableIndexError(RowIndex, TableIndex);
   return pRow->Tables[TableIndex];
}

const VXMtableInternal* VXMtableInternal::subTableConst(uint64_t RowIndex,
                                                        uint64_t TableIndex) const
{
   if (RowIndex >= countOfRow() || TableIndex >= countOfSubTable()) [[unlikely]]
   {
      const COLstring Name = pMember->grammar().name();
      if (RowIndex >= countOfRow())
         throw COLerror("Boundary error accessing sub table '" + Name + "' index " +
                           number(RowIndex) + " should be from 0 to " + number(countOfRow() - 1),
                        IndexErrorCode);
      throw COLerror("Invalid table index " + number(TableIndex) +
                        " accessed. The actual range should be from 0 to " +
                        number(countOfSubTable() - 1) + " for the " + Name + " table.",
                     IndexErrorCode);
   }
   const VXMtableInternalCollection* pRow = pMember->rowCollection(RowIndex);
   if (!pRow || TableIndex >= pRow->Tables.size()) [[unlikely]]
      throwSubTableIndexError(RowIndex, TableIndex);
   return pRow->Tables[TableIndex];
}

VXMtableInternal* VXMtableInternal::rowSubTable(uint64_t RowIndex, uint64_t TableIndex)
{
   return subTable(RowIndex, TableIndex);
}

void VXMtableInternal::throwSubTableIndexError(uint64_t RowIndex, uint64_t TableIndex) const
{
   const COLstring Name = pMember->grammar().name();
   if (RowIndex >= countOfRow())
      throw COLerror("Boundary error accessing sub table '" + Name + "' index " +
                        indexText(RowIndex) + " should be less than " + number(countOfRow()),
                     IndexErrorCode);
   const VXMtableInternalCollection* pRow = pMember->rowCollection(RowIndex);
   if (!pRow)
      throw COLerror("Invalid table index " + indexText(TableIndex) + " accessed. The " + Name +
                        " table is a node table: its rows hold cells, not sub tables.",
                     IndexErrorCode);
   throw COLerror("Invalid table index " + indexText(TableIndex) +
                     " accessed. The actual range should be less than " +
                     number(pRow->Tables.size()) + " for the " + Name + " table.",
                  IndexErrorCode);
}

// --- Checks --------------------------------------------------------------------

void VXMtableInternal::checkCellIndex(uint64_t ColumnIndex, uint64_t RowIndex) const
{
   // Every cell access passes here: the test of valid indexes stays small enough to inline.
   if (ColumnIndex < pMember->ColumnCount && RowIndex < pMember->RowCount) [[likely]]
      return;
   throwCellIndexError(ColumnIndex, RowIndex);
}

void VXMtableInternal::checkColumnIndex(uint64_t ColumnIndex) const
{
   const uint64_t Count = pMember->grammar().isNode() ? tableDefinition()->countOfColumn() : 0;
   if (ColumnIndex >= Count)
      throwColumnIndexError(ColumnIndex, Count);
}

void VXMtableInternal::throwColumnIndexError(uint64_t ColumnIndex, uint64_t Count) const
{
   const VXMtableGrammarInternal& Grammar = pMember->grammar();
   const COLstring Name = Grammar.name();
   const COLstring Text = "Invalid column index " + indexText(ColumnIndex) + " accessed. ";
   if (!Grammar.isNode())
      throw COLerror(Text + "The " + Name + " table is a group: its rows hold sub tables, not " +
                        "cells.",
                     IndexErrorCode);
   if (Count == 0)
      throw COLerror(Text + "The " + Name + " table has no columns.", IndexErrorCode);
   throw COLerror(Text + "The actual range of Columns is from 0 to " + number(Count - 1) +
                     " for the " + Name + " table.",
                  IndexErrorCode);
}

void VXMtableInternal::throwCellIndexError(uint64_t ColumnIndex, uint64_t RowIndex) const
{
   if (ColumnIndex >= countOfColumn())
      throwColumnIndexError(ColumnIndex, countOfColumn());
   if (RowIndex >= countOfRow())
   {
      COLstring Text = "Boundary error accessing row index of '" + indexText(RowIndex) +
                       " of column " + columnName(ColumnIndex) + " of " +
                       pMember->grammar().name() + ".  ";
      if (countOfRow() == 1)
         Text += "There is only one valid row in the table so the index should be zero.";
      else if (countOfRow() > 1)
         Text += "' the row index  should be from 0 to " + number(countOfRow() - 1);
      else
         Text += COLstring("There are zero rows in the table.  You either need to check the "
                           "number of ") +
                 "rows in the table or use an Add method to add rows to the table.";
      throw COLerror(Text, IndexErrorCode);
   }
}

void VXMtableInternal::checkColumnType(uint64_t ColumnIndex, VXMdataType Type) const
{
   const VXMdataType Actual = columnType(ColumnIndex);
   if (Actual == Type)
      return;
   COLstring Text =
       "The program has attempted to access column number " + number(ColumnIndex) + "(" +
       columnName(ColumnIndex) + ") of the table " + tableDefinition()->tableName() +
       " assuming it is of the data type " + VXMdataTypeName(Type) + " when in fact is of type " +
       VXMdataTypeName(Actual) +
       ".  This problem typically arises in two situations.  Either you are writing " +
       "using the dynamic interface and have made an error or you are using a message " +
       "definition file which has different tables from the original file used to "
       "generate " +
       "the table stub code files from which this error has arisen.";
   throw COLerror(Text, TypeErrorCode);
}

void VXMtableInternal::syncItemWithDateTime(uint64_t ColumnIndex, uint64_t RowIndex) const
{
   COLref<VXMtableItem>& Slot = pMember->cell(ColumnIndex, RowIndex);
   const COLref<VXMdateTimeInternal> DateTime = Slot->dateTime();
   if (!DateTime)
      return;
   const unsigned State = Slot->state();
   const uint32_t Status = DateTime->status();
   const bool Empty = State == VXMtableItem::ExplicitNullState || State == VXMtableItem::EmptyState;
   if (Status == VXMdateTimeInternal::null)
   {
      if (Empty)
         Slot->resetDateTime();
      else if (State == VXMtableItem::ValueState || State == VXMtableItem::InvalidState)
         Slot = new VXMtableInternalStringItem(DateTime);
   }
   else if (Status == VXMdateTimeInternal::invalid)
   {
      if (State != VXMtableItem::InvalidState)
      {
         Slot = new VXMtableInternalInvalidItem(DateTime);
         Slot->resetDateTime();
      }
   }
   else if (Status == VXMdateTimeInternal::valid)
   {
      if (State != VXMtableItem::ValueState)
         Slot = new VXMtableInternalDateTimeItem(DateTime);
   }
}

// --- Cells ---------------------------------------------------------------------

unsigned VXMtableInternal::state(uint64_t ColumnIndex, uint64_t RowIndex)
{
   checkCellIndex(ColumnIndex, RowIndex);
   const VXMtableCellSlot& Slot = pMember->cellSlot(ColumnIndex, RowIndex);
   if (!Slot.Object.get())
   {
      // A flat value carries no date-time object to bring in step first.
      const VXMtableFlatValue& Flat = Slot.Flat;
      switch (Flat.What)
      {
      case VXMtableFlatValue::Text:
         return VXMtableInternalStringItem::stateOfText(
            pMember->Bytes.data() + Flat.Bytes.Offset, Flat.Bytes.Size);
      case VXMtableFlatValue::Integer:
         return VXMtableItem::ValueState;
      case VXMtableFlatValue::Invalid:
         return VXMtableItem::InvalidState;
      default:
         return VXMtableItem::EmptyState;
      }
   }
   syncItemWithDateTime(ColumnIndex, RowIndex);
   return pMember->cell(ColumnIndex, RowIndex)->state();
}

bool VXMtableInternal::isNull(uint64_t ColumnIndex, uint64_t RowIndex)
{
   const unsigned State = state(ColumnIndex, RowIndex);
   return State == VXMtableItem::EmptyState || State == VXMtableItem::InvalidState;
}

COLstring VXMtableInternal::valueAsString(uint64_t ColumnIndex, uint64_t RowIndex) const
{
   COLstring Text;
   valueAsString(ColumnIndex, RowIndex, Text);
   return Text;
}

void VXMtableInternal::valueAsString(uint64_t ColumnIndex, uint64_t RowIndex,
                                     COLstring& Text) const
{
   checkCellIndex(ColumnIndex, RowIndex);
   const VXMtableCellSlot& Slot = pMember->cellSlot(ColumnIndex, RowIndex);
   const VXMtableItem* pItem = Slot.Object.get();
   if (!pItem)
   {
      const VXMtableFlatValue& Flat = Slot.Flat;
      if (Flat.What == VXMtableFlatValue::Text)
         Text.assign(pMember->Bytes.data() + Flat.Bytes.Offset, int32_t(Flat.Bytes.Size));
      else if (Flat.What == VXMtableFlatValue::Integer)
         VXMtableInternalIntegerItem::writeText(Flat.Number, Text);
      else
         Text.clear();
      return;
   }
   switch (pItem->kind())
   {
   case VXMtableItem::StringKind:
   {
      const COLstring& Value = static_cast<const VXMtableInternalStringItem*>(pItem)->text();
      Text.assign(Value.c_str(), Value.size());
      return;
   }
   case VXMtableItem::IntegerKind:
      VXMtableInternalIntegerItem::writeText(
         static_cast<const VXMtableInternalIntegerItem*>(pItem)->getInteger(), Text);
      return;
   default:
      Text = pItem->valueAsString();
      return;
   }
}

COLstring& VXMtableInternal::getString(uint64_t ColumnIndex, uint64_t RowIndex)
{
   checkCellIndex(ColumnIndex, RowIndex);
   checkColumnType(ColumnIndex, VXMstringType);
   return pMember->cell(ColumnIndex, RowIndex)->getString();
}

double VXMtableInternal::getDouble(uint64_t ColumnIndex, uint64_t RowIndex) const
{
   checkCellIndex(ColumnIndex, RowIndex);
   checkColumnType(ColumnIndex, VXMdoubleType);
   return pMember->cell(ColumnIndex, RowIndex)->getDouble();
}

int64_t VXMtableInternal::getInteger(uint64_t ColumnIndex, uint64_t RowIndex) const
{
   checkCellIndex(ColumnIndex, RowIndex);
   checkColumnType(ColumnIndex, VXMintegerType);
   const VXMtableCellSlot& Slot = pMember->cellSlot(ColumnIndex, RowIndex);
   if (!Slot.Object.get() && Slot.Flat.What == VXMtableFlatValue::Integer)
      return Slot.Flat.Number;
   return pMember->cell(ColumnIndex, RowIndex)->getInteger();
}

VXMdateTimeInternal* VXMtableInternal::getDateTime(uint64_t ColumnIndex, uint64_t RowIndex)
{
   checkCellIndex(ColumnIndex, RowIndex);
   checkColumnType(ColumnIndex, VXMdateTimeType);
   syncItemWithDateTime(ColumnIndex, RowIndex);
   return pMember->cell(ColumnIndex, RowIndex)->getDateTime();
}

namespace
{
// The cell of class T in Slot, replacing a cell of any other class (or none) by a fresh one.
template <class T> T& cellOfClass(COLref<VXMtableItem>& Slot)
{
   if (Slot.get() && Slot->kind() == T::ClassKind)
      return static_cast<T&>(*Slot);
   T* pCell = new T;
   Slot = pCell;
   return *pCell;
}
} // namespace

void VXMtableInternal::setString(uint64_t ColumnIndex, uint64_t RowIndex, const COLstring& Value)
{
   checkCellIndex(ColumnIndex, RowIndex);
   checkColumnType(ColumnIndex, VXMstringType);
   cellOfClass<VXMtableInternalStringItem>(pMember->slot(ColumnIndex, RowIndex)).setString(Value);
}

void VXMtableInternal::setString(uint64_t ColumnIndex, uint64_t RowIndex, const char* Data,
                                 int32_t Size)
{
   checkCellIndex(ColumnIndex, RowIndex);
   checkColumnType(ColumnIndex, VXMstringType);
   cellOfClass<VXMtableInternalStringItem>(pMember->slot(ColumnIndex, RowIndex))
       .setString(Data, Size);
}

void VXMtableInternal::setMappedString(uint64_t ColumnIndex, uint64_t RowIndex, const char* Data,
                                       int32_t Size)
{
   checkCellIndex(ColumnIndex, RowIndex);
   VXMtableCellSlot& Slot = pMember->cellSlot(ColumnIndex, RowIndex);
   if (!Slot.Object.get() && Size >= 0)
   {
      pMember->setFlatText(Slot, Data, uint32_t(Size));
      return;
   }
   cellOfClass<VXMtableInternalStringItem>(Slot.Object).setString(Data, Size);
}

void VXMtableInternal::setDouble(uint64_t ColumnIndex, uint64_t RowIndex, double Value)
{
   checkCellIndex(ColumnIndex, RowIndex);
   checkColumnType(ColumnIndex, VXMdoubleType);
   cellOfClass<VXMtableInternalDoubleItem>(pMember->slot(ColumnIndex, RowIndex)).setDouble(Value);
}

void VXMtableInternal::setInteger(uint64_t ColumnIndex, uint64_t RowIndex, int64_t Value)
{
   checkCellIndex(ColumnIndex, RowIndex);
   checkColumnType(ColumnIndex, VXMintegerType);
   VXMtableCellSlot& Slot = pMember->cellSlot(ColumnIndex, RowIndex);
   if (!Slot.Object.get())
   {
      Slot.Flat.Number = Value;
      Slot.Flat.What = VXMtableFlatValue::Integer;
      return;
   }
   cellOfClass<VXMtableInternalIntegerItem>(Slot.Object).setInteger(Value);
}

void VXMtableInternal::setDateTime(uint64_t ColumnIndex, uint64_t RowIndex,
                                   const VXMdateTimeInternal& Value)
{
   checkCellIndex(ColumnIndex, RowIndex);
   checkColumnType(ColumnIndex, VXMdateTimeType);
   COLref<VXMtableItem>& Slot = pMember->slot(ColumnIndex, RowIndex);
   // A cell of another class (empty, null, invalid) hands its date-time object, which a host may
   // hold, to the new cell: the value is copied into it.
   if (Slot.get() && Slot->kind() != VXMtableItem::DateTimeKind)
      Slot = new VXMtableInternalDateTimeItem(Slot->dateTime());
   cellOfClass<VXMtableInternalDateTimeItem>(Slot).setDateTime(Value);
}

void VXMtableInternal::setNull(uint64_t ColumnIndex, uint64_t RowIndex)
{
   checkCellIndex(ColumnIndex, RowIndex);
   VXMtableCellSlot& Cell = pMember->cellSlot(ColumnIndex, RowIndex);
   const VXMtableItem* pItem = Cell.Object.get();
   if (!pItem)
   {
      Cell.Flat.What = VXMtableFlatValue::Empty;
      return;
   }
   // An empty string cell without a date-time object: already empty.
   if (pItem->kind() == VXMtableItem::StringKind && !pItem->dateTime() &&
       pItem->state() == VXMtableItem::EmptyState)
      return;
   // A change the caller made to the cell's date-time object counts before the state test.
   syncItemWithDateTime(ColumnIndex, RowIndex);
   COLref<VXMtableItem>& Slot = pMember->cell(ColumnIndex, RowIndex);
   if (Slot->state() == VXMtableItem::EmptyState)
      return;
   Slot = new VXMtableInternalStringItem(Slot->dateTime());
   Slot->resetDateTime();
}

void VXMtableInternal::setExplicitNull(uint64_t ColumnIndex, uint64_t RowIndex)
{
   checkCellIndex(ColumnIndex, RowIndex);
   VXMtableCellSlot& Cell = pMember->cellSlot(ColumnIndex, RowIndex);
   if (!Cell.Object.get())
   {
      pMember->setFlatText(Cell, "\"\"", 2);
      return;
   }
   // A change the caller made to the cell's date-time object counts before the state test.
   syncItemWithDateTime(ColumnIndex, RowIndex);
   COLref<VXMtableItem>& Slot = pMember->cell(ColumnIndex, RowIndex);
   if (Slot->state() == VXMtableItem::ExplicitNullState)
      return;
   VXMtableInternalStringItem* pCell = new VXMtableInternalStringItem(Slot->dateTime());
   pCell->setString("\"\"");
   Slot = pCell;
   Slot->resetDateTime();
}

void VXMtableInternal::setInvalid(uint64_t ColumnIndex, uint64_t RowIndex)
{
   checkCellIndex(ColumnIndex, RowIndex);
   VXMtableCellSlot& Cell = pMember->cellSlot(ColumnIndex, RowIndex);
   if (!Cell.Object.get())
   {
      Cell.Flat.What = VXMtableFlatValue::Invalid;
      return;
   }
   // A change the caller made to the cell's date-time object counts before the state test.
   syncItemWithDateTime(ColumnIndex, RowIndex);
   COLref<VXMtableItem>& Slot = pMember->cell(ColumnIndex, RowIndex);
   if (Slot->state() == VXMtableItem::InvalidState)
      return;
   Slot = new VXMtableInternalInvalidItem(Slot->dateTime());
   Slot->resetDateTime();
}

// --- Dump ----------------------------------------------------------------------

void VXMtableInternal::dump(COLostream& Out, const COLstring& Indent) const
{
   const VXMtableGrammarInternal& Grammar = pMember->grammar();
   VXMtableInternal& Table = const_cast<VXMtableInternal&>(*this);
   const COLstring Name = Grammar.name();
   if (!Grammar.isNode())
   {
      Out << Indent << "Group '" << Name << "'\r\n";
      const COLstring SubIndent = Indent + "   ";
      for (uint64_t r = 0; r < countOfRow(); ++r)
      {
         Out << Indent << "Row " << (unsigned long long)r << "\r\n";
         for (uint64_t i = 0; i < countOfSubTable(); ++i)
            subTableConst(r, i)->dump(Out, SubIndent);
      }
      return;
   }
   const VXMtableDefinitionInternal& Definition = *tableDefinition();
   Out << Indent << "Table " << Name << " - " << Definition.description() << "\r\n";
   for (uint64_t r = 0; r < countOfRow(); ++r)
   {
      Out << Indent << "Row " << (unsigned long long)r << "\r\n";
      for (uint64_t c = 0; c < countOfColumn(); ++c)
      {
         Out << Indent << "  " << columnName(c) << " = ";
         switch (columnType(c))
         {
         case VXMstringType:
            Out << "'" << Table.getString(c, r) << "'";
            break;
         case VXMintegerType:
            Out << (long long)getInteger(c, r);
            break;
         case VXMdoubleType:
            Out << getDouble(c, r);
            break;
         case VXMdateTimeType:
            Out << *Table.getDateTime(c, r);
            break;
         default:
            Out << "Unknown data type!";
            break;
         }
         const COLstring& Description = Definition.columnDescription(unsigned(c));
         if (Description.size() != 0)
            Out << " (" << Description << ")";
         Out << "\r\n";
      }
   }
}

COLostream& operator<<(COLostream& Out, const VXMtableInternal& Table)
{
   Table.dump(Out, COLstring());
   return Out;
}
