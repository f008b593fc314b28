/*
 * Builds a tree of the same shape as a message grammar and numbers its nodes in one walk over both
 * trees. Construction copies only the shape and leaves both numbers of each node unset; the
 * numbering functions at the end then go down grammar and index side by side, pairing children by
 * position. The grammar must therefore not change between the two steps.
 */
#include "VXMlistXmlIndexGrammar.h"

#include "../COL/COLostream.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"
#include "../VXM/VXMmessageGrammar.h"

class VXMlistXmlIndexGrammarPrivate
{
public:
   LEGrefVect<COLref<VXMlistXmlIndexGrammar>> Children;
   uint32_t ListIndex = VXMlistXmlIndexGrammar::NotAList;
   uint32_t GroupIndex = VXMlistXmlIndexGrammar::NotInAGroup;
};

VXMlistXmlIndexGrammar::VXMlistXmlIndexGrammar(const VXMmessageGrammar& Grammar)
    : pMember(new VXMlistXmlIndexGrammarPrivate)
{
   // A constructor that throws never runs its destructor, so pMember has to be freed here when
   // building a child fails.
   try
   {
      for (unsigned i = 0; i < Grammar.countOfSubGrammar(); ++i)
         pMember->Children.push_back(
             COLref<VXMlistXmlIndexGrammar>(new VXMlistXmlIndexGrammar(*Grammar.subGrammar(i))));
   }
   catch (...)
   {
      delete pMember;
      throw;
   }
}

VXMlistXmlIndexGrammar::~VXMlistXmlIndexGrammar()
{
   delete pMember;
}

void VXMlistXmlIndexGrammar::setListIndex(uint32_t ListIndex)
{
   pMember->ListIndex = ListIndex;
}

uint32_t VXMlistXmlIndexGrammar::listIndex() const
{
   return pMember->ListIndex;
}

void VXMlistXmlIndexGrammar::setGroupIndex(uint32_t GroupIndex)
{
   pMember->GroupIndex = GroupIndex;
}

uint32_t VXMlistXmlIndexGrammar::groupIndex() const
{
   return pMember->GroupIndex;
}

unsigned VXMlistXmlIndexGrammar::countOfSubGrammar() const
{
   return static_cast<unsigned>(pMember->Children.size());
}

VXMlistXmlIndexGrammar& VXMlistXmlIndexGrammar::subGrammar(unsigned Index)
{
   // Index counts from 0 in the order of the grammar's sub-grammars and must be below
   // countOfSubGrammar().
   return *pMember->Children[Index];
}

const VXMlistXmlIndexGrammar& VXMlistXmlIndexGrammar::subGrammar(unsigned Index) const
{
   return *pMember->Children[Index];
}

void VXMlistXmlIndexGrammar::dump(COLostream& Stream, const COLstring& Indentation) const
{
   // A node without a list number prints 4294967295, the value of NotAList. Group numbers are not
   // printed.
   Stream << Indentation << "ListIndex = " << pMember->ListIndex << COLendl;
   COLstring Deeper(Indentation);
   Deeper += "  ";
   for (unsigned i = 0; i < countOfSubGrammar(); ++i)
      subGrammar(i).dump(Stream, Deeper);
}

COLostream& operator<<(COLostream& Stream, const VXMlistXmlIndexGrammar& Grammar)
{
   Grammar.dump(Stream, COLstring());
   return Stream;
}

static void VXMnumberRepeating(const VXMmessageGrammar& Grammar, VXMlistXmlIndexGrammar& Index,
                               uint64_t& Counter)
{
   // The node takes its number before its children do, which makes the order pre-order. A node
   // that does not repeat uses up no number, but its children are still visited.
   if (Grammar.isRepeating())
      Index.setListIndex(static_cast<uint32_t>(++Counter));
   for (unsigned i = 0; i < Grammar.countOfSubGrammar(); ++i)
      VXMnumberRepeating(*Grammar.subGrammar(i), Index.subGrammar(i), Counter);
}

// The items of a group get their numbers before the items nested in them: the order in which
// the writer meets them when every item occurs once.
static void VXMnumberGroupItems(const VXMmessageGrammar& Group, VXMlistXmlIndexGrammar& Index,
                                uint32_t& Counter)
{
   for (unsigned i = 0; i < Group.countOfSubGrammar(); ++i)
   {
      // Each item counts here, repeating or not. A group holding A, a group H with B inside, and C
      // gives A 1, H 2, B 3 and C 4.
      Index.subGrammar(i).setGroupIndex(++Counter);
      if (!Group.subGrammar(i)->isNode())
         VXMnumberGroupItems(*Group.subGrammar(i), Index.subGrammar(i), Counter);
   }
}

uint64_t VXMnumberListXmlIndexGrammar(const VXMmessageGrammar& Root,
                                      COLref<VXMlistXmlIndexGrammar>& Result)
{
   Result = new VXMlistXmlIndexGrammar(Root);
   // Both counters run on across all the root's items, so no number comes twice within a message.
   uint64_t Counter = 0;
   uint32_t Groups = 0;
   for (unsigned i = 0; i < Root.countOfSubGrammar(); ++i)
   {
      VXMnumberRepeating(*Root.subGrammar(i), Result->subGrammar(i), Counter);
      if (!Root.subGrammar(i)->isNode())
         VXMnumberGroupItems(*Root.subGrammar(i), Result->subGrammar(i), Groups);
   }
   // Three repeating nodes return 4, and a message with none returns 1.
   return Counter + 1;
}
