/*
 * Walks a table tree side by side with its table grammar to find the first table holding more rows
 * than the message can take, and throws an error naming it. Both entry points give findTable their
 * own test of grammar node and row count, then hand its result to refuse, which words the error.
 * When no table meets the test they return without throwing.
 */
#include "VXPtableRowsPastGrammar.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"

#include <cstdint>

namespace
{
// The field index of a table node that is bound to a segment as a whole, not to one of its fields.
constexpr unsigned NoIndex = 0xFFFFFFFF;

// A table and the table grammar it is filled under.
struct Bound
{
   const VXMtableGrammarInternal* pGrammar = nullptr;
   const VXMtableInternal* pTable = nullptr;
};

// The first table of Table's tree, in the order generation maps them, for which TooMany (table
// grammar, count of rows) is true; none found: null members.
template <class Predicate>
Bound findTable(const VXMtableGrammarInternal& Grammar, const VXMtableInternal& Table,
                Predicate TooMany)
{
   // A table is tested before its sub-tables, so an outer table is reported ahead of one nested in
   // it.
   if (TooMany(Grammar, Table.countOfRow()))
      return {&Grammar, &Table};
   if (Grammar.isNode())
      return {};
   // Row 0's sub-tables are searched to their full depth before those of row 1; a group without
   // rows has nothing to search.
   for (uint64_t r = 0; r < Table.countOfRow(); ++r)
      for (unsigned j = 0; j < Grammar.countOfSubGrammar(); ++j)
      {
         const Bound Found = findTable(*Grammar.subGrammar(j), *Table.subTableConst(r, j), TooMany);
         if (Found.pTable != nullptr)
            return Found;
      }
   return {};
}

COLstring rows(uint64_t Count)
{
   return COLstring::fromNumber(static_cast<unsigned long long>(Count)) +
          (Count == 1 ? " row" : " rows");
}

[[noreturn]] void refuse(const VXMmessageDefinitionInternal& Message, const Bound& Found,
                         const COLstring& Where, uint64_t Allowed)
{
   throw COLerror("Table " + VXMquotedName(Found.pGrammar->name()) + " of message " +
                      VXMquotedName(Message.name()) + " holds " + rows(Found.pTable->countOfRow()) +
                      ", but " + Where + ": the table takes at most " + rows(Allowed) + ".",
                  __LINE__, "VXPtableRowsPastGrammar", 0x80000100);
}
} // namespace

void VXPrefuseRowsPastSegment(const VXMmessageDefinitionInternal& Message,
                              const VXMtableInternal& Table, const VXMmessageGrammar& Grammar)
{
   // A table node bound to the segment itself, or a group bound to it, makes a segment per row.
   const Bound Found =
       findTable(Message.tableGrammar(), Table,
                 [&](const VXMtableGrammarInternal& Node, uint64_t Rows)
                 {
                    // Nodes with a field index are left out because their rows are repeats of that
                    // field, which VXPrefuseRowsPastField counts.
                    return Rows > 1 && Node.messageGrammar() == &Grammar &&
                           (!Node.isNode() || Node.messageGrammarFieldIndex() == NoIndex);
                 });
   // Without a segment there is no name to put in the error, so even a table that was found is not
   // reported.
   if (Found.pTable == nullptr || Grammar.segment() == nullptr)
      return;
   refuse(Message, Found,
          "each row is a segment " + VXMquotedName(Grammar.segment()->name()) +
              ", which the message grammar does not repeat",
          1);
}

void VXPrefuseRowsPastField(const VXMmessageDefinitionInternal& Message,
                            const VXMtableInternal& Table, const VXMsegmentGrammar& Segment,
                            unsigned FieldIndex)
{
   const unsigned MaxRepeats = Segment.fieldMaxRepeats(FieldIndex);
   // The first value is not a repeat: 0 repeats allow 1 row, 2 allow 3. Widening before the
   // addition keeps the largest unsigned value from wrapping to 0.
   const uint64_t Allowed = uint64_t(MaxRepeats) + 1;
   const Bound Found = findTable(Message.tableGrammar(), Table,
                                 [&](const VXMtableGrammarInternal& Node, uint64_t Rows)
                                 {
                                    // The segment is compared by address, so a table under any
                                    // message grammar node that uses this same segment grammar
                                    // object matches. The null test must come before the call to
                                    // segment().
                                    return Rows > Allowed && Node.isNode() &&
                                           Node.messageGrammarFieldIndex() == FieldIndex &&
                                           Node.messageGrammar() != nullptr &&
                                           Node.messageGrammar()->segment() == &Segment;
                                 });
   if (Found.pTable == nullptr)
      return;
   const COLstring Field = "each row is a repeat of field " +
                           VXMquotedName(Segment.fieldName(FieldIndex)) + " of segment " +
                           VXMquotedName(Segment.name()) + ", which the segment grammar ";
   // With 2 repeats allowed and 5 rows, the error ends "repeats at most 2 times: the table takes
   // at most 3 rows."
   refuse(Message, Found,
          MaxRepeats == 0 ? Field + "does not repeat"
                          : Field + "repeats at most " + COLstring::fromNumber(MaxRepeats) +
                                (MaxRepeats == 1 ? " time" : " times"),
          Allowed);
}
