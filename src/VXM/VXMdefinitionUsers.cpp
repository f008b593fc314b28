/*
 * Searches an engine's segments, composites and message trees for the first reference to a
 * definition object and describes it in words. Composites, date-time grammars and enumeration
 * grammars are looked for in typed fields, segments and tables in the grammar trees of messages.
 * An empty text means no user was found, and VXMrefuseRemovalWhileUsed turns any other text into
 * an error, so a caller runs the search before it removes the object.
 */
#include "VXMdefinitionUsers.h"

#include "../COL/COLerror.h"
#include "VXMcompositeGrammar.h"
#include "VXMengineInternal.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMmessageGrammar.h"
#include "VXMsegmentGrammar.h"
#include "VXMtableGrammarInternal.h"

namespace
{
// FieldIndex is printed as passed, counting from 0: the first field reads "field 0".
COLstring fieldOf(unsigned FieldIndex, const COLstring& FieldName, const char* Kind,
                  const COLstring& OwnerName)
{
   return "field " + COLstring::fromNumber(FieldIndex) + " (" + VXMquotedName(FieldName) +
          ") of " + Kind + " " + VXMquotedName(OwnerName);
}

// The first composite sub-field of the current configuration for which Uses is true.
template <class Predicate>
COLstring firstSubFieldUser(const VXMengineInternal& Engine, Predicate Uses)
{
   // Composites are searched in index order and their fields within them, and the search stops at
   // the first match, so later users go unreported.
   for (unsigned c = 0; c < Engine.countOfComposite(); ++c)
   {
      const VXMcompositeGrammar& Composite = *Engine.composite(c);
      for (unsigned f = 0; f < Composite.countOfField(); ++f)
         if (Uses(*Composite.field(f)))
            return fieldOf(f, Composite.fieldName(f), "composite", Composite.name());
   }
   return COLstring();
}

// Walks the message grammar depth first. A node for which isNode is true is a leaf here and
// decides by its own segment; a group without children yields false.
bool holdsSegment(const VXMmessageGrammar& Node, const VXMsegmentGrammar* pSegment)
{
   if (Node.isNode())
      return Node.segment() == pSegment;
   for (unsigned i = 0; i < Node.countOfSubGrammar(); ++i)
      if (holdsSegment(*Node.subGrammar(i), pSegment))
         return true;
   return false;
}

// The first table node of the tree bound to pTable (and, when MapSetIndex is given, selecting
// that map set in the current configuration).
const VXMtableGrammarInternal* boundNode(const VXMtableGrammarInternal& Node,
                                         const VXMtableDefinitionInternal* pTable,
                                         const unsigned* pMapSetIndex)
{
   // pMapSetIndex is a pointer because 0 is a valid map set index: null accepts any map set, while
   // a pointer to 0 accepts only the first. The binding to pTable is tested first, since an index
   // means something only within its own table.
   if (Node.isNode())
      return Node.isBoundTo(pTable) &&
                     (pMapSetIndex == nullptr || Node.tableMapSetIndex() == *pMapSetIndex)
                 ? &Node
                 : nullptr;
   for (unsigned i = 0; i < Node.countOfSubGrammar(); ++i)
      if (const VXMtableGrammarInternal* pFound =
              boundNode(*Node.subGrammar(i), pTable, pMapSetIndex))
         return pFound;
   return nullptr;
}

COLstring firstTableUser(const VXMengineInternal& Engine, const VXMtableDefinitionInternal* pTable,
                         const unsigned* pMapSetIndex)
{
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
   {
      const VXMmessageDefinitionInternal& Message = *Engine.message(m);
      if (const VXMtableGrammarInternal* pNode =
              boundNode(Message.tableGrammar(), pTable, pMapSetIndex))
         return "table grammar " + VXMquotedName(pNode->name()) + " of message " +
                VXMquotedName(Message.name());
   }
   return COLstring();
}
} // namespace

COLstring VXMfirstUserOfComposite(const VXMengineInternal& Engine,
                                  const VXMcompositeGrammar* pComposite)
{
   // Segment fields are searched before composite sub-fields, so a composite used by both is
   // reported with its segment.
   for (unsigned s = 0; s < Engine.countOfSegment(); ++s)
   {
      const VXMsegmentGrammar& Segment = *Engine.segment(s);
      for (unsigned f = 0; f < Segment.countOfField(); ++f)
         if (Segment.fieldType(f) == pComposite)
            return fieldOf(f, Segment.fieldName(f), "segment", Segment.name());
   }
   return firstSubFieldUser(Engine, [&](const VXMcompositeSubField& Field) {
      // The data type is tested first, so compositeType is read only from a sub-field that is of
      // composite type. The date-time and enumeration searches below keep the same order.
      return Field.dataType() == VXMcompositeType && Field.compositeType() == pComposite;
   });
}

COLstring VXMfirstUserOfSegment(const VXMengineInternal& Engine,
                                const VXMsegmentGrammar* pSegment)
{
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
   {
      const VXMmessageDefinitionInternal& Message = *Engine.message(m);
      if (holdsSegment(Message.messageGrammar(), pSegment))
         return "message " + VXMquotedName(Message.name());
   }
   return COLstring();
}

COLstring VXMfirstUserOfDateTimeGrammar(const VXMengineInternal& Engine,
                                        const VXMdateTimeGrammar* pGrammar)
{
   return firstSubFieldUser(Engine, [&](const VXMcompositeSubField& Field) {
      return Field.dataType() == VXMdateTimeType && Field.dateTimeGrammar() == pGrammar;
   });
}

COLstring VXMfirstUserOfEnumerationGrammar(const VXMengineInternal& Engine,
                                           const VXMenumerationGrammar* pGrammar)
{
   return firstSubFieldUser(Engine, [&](const VXMcompositeSubField& Field) {
      return Field.dataType() == VXMenumerationType && Field.enumerationGrammar() == pGrammar;
   });
}

COLstring VXMfirstUserOfTable(const VXMengineInternal& Engine,
                              const VXMtableDefinitionInternal* pTable)
{
   return firstTableUser(Engine, pTable, nullptr);
}

COLstring VXMfirstUserOfMapSet(const VXMengineInternal& Engine,
                               const VXMtableDefinitionInternal* pTable, unsigned MapSetIndex)
{
   // Passes the address of the by-value parameter, which stays alive for the whole search; nothing
   // keeps the pointer afterwards.
   return firstTableUser(Engine, pTable, &MapSetIndex);
}

void VXMrefuseRemovalWhileUsed(const COLstring& Object, const COLstring& User)
{
   // An empty User is the searches' answer for an unused object, so the function then returns and
   // the removal may go on.
   if (User.size() != 0)
      throw COLerror(Object + " is used by " + User + " and cannot be removed.", __LINE__,
                     "VXMdefinitionUsers", 0x80000100);
}
