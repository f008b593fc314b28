/*
 * Keeps an enumeration grammar's name, description and ordered values in a private object reached
 * through one pointer. Each grammar owns its own private object: constructors allocate it,
 * assignment overwrites its contents and the destructor deletes it. Values are addressed by
 * position, and the position is checked before the list is touched. Adding or inserting only makes
 * room, so a caller follows it with setValueAt.
 */
#include "VXMenumerationGrammar.h"
#include "VXMdefinitionHandle.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LEG/LEGrefVect.h"

class VXMenumerationGrammarPrivate
{
public:
   COLstring Name;
   COLstring Description;
   LEGrefVect<COLstring> Enum;
};

VXMenumerationGrammar::VXMenumerationGrammar() : pMember(new VXMenumerationGrammarPrivate) {}

VXMenumerationGrammar::VXMenumerationGrammar(const VXMenumerationGrammar& Other)
    : pMember(new VXMenumerationGrammarPrivate(*Other.pMember))
{
}

VXMenumerationGrammar& VXMenumerationGrammar::operator=(const VXMenumerationGrammar& Other)
{
   // Only the contents are assigned; each grammar keeps its own private object, so none is deleted
   // twice.
   if (this != &Other)
      *pMember = *Other.pMember;
   return *this;
}

VXMenumerationGrammar::~VXMenumerationGrammar()
{
   // Reported before the delete, while the grammar's members can still be read.
   VXMdefinitionHandleEnds(this, VXMdefinitionKind::EnumerationGrammar);
   delete pMember;
}

const COLstring& VXMenumerationGrammar::name() const
{
   return pMember->Name;
}
void VXMenumerationGrammar::setName(const COLstring& Name)
{
   pMember->Name = Name;
}
const COLstring& VXMenumerationGrammar::description() const
{
   return pMember->Description;
}
void VXMenumerationGrammar::setDescription(const COLstring& Description)
{
   pMember->Description = Description;
}

unsigned VXMenumerationGrammar::countOfEnumItem() const
{
   return static_cast<unsigned>(pMember->Enum.size());
}

const COLstring& VXMenumerationGrammar::valueAt(unsigned ItemIndex) const
{
   COL_PRE(ItemIndex < pMember->Enum.size());
   return pMember->Enum[ItemIndex];
}

void VXMenumerationGrammar::setValueAt(unsigned ItemIndex, const COLstring& Value)
{
   COL_PRE(ItemIndex < pMember->Enum.size());
   pMember->Enum[ItemIndex] = Value;
}

void VXMenumerationGrammar::addValue()
{
   pMember->Enum.push_back(COLstring());
}

void VXMenumerationGrammar::insertValueAt(unsigned ItemIndex)
{
   // The count itself is allowed here, unlike in the other calls: with three values, 3 appends and
   // 4 is refused.
   COL_PRE(ItemIndex <= pMember->Enum.size());
   pMember->Enum.insert(COLstring(), ItemIndex);
}

void VXMenumerationGrammar::removeValueAt(unsigned ItemIndex)
{
   COL_PRE(ItemIndex < pMember->Enum.size());
   pMember->Enum.remove(ItemIndex);
}

void VXMenumerationGrammar::moveValue(unsigned FromIndex, unsigned ToIndex)
{
   COL_PRE(FromIndex < this->countOfEnumItem());
   COL_PRE(ToIndex < this->countOfEnumItem());
   COL_PRE(FromIndex != ToIndex);
   // A copy is needed because the next line removes the element it comes from.
   const COLstring Value = pMember->Enum[FromIndex];
   pMember->Enum.remove(FromIndex);
   // ToIndex counts in the list already shortened by one. Moving 0 to 2 in A,B,C,D leaves B,C,D
   // and then gives B,C,A,D; moving 0 to 3 inserts at the end.
   pMember->Enum.insert(Value, ToIndex);
}

bool VXMenumerationGrammar::hasValue(const COLstring& Value) const
{
   for (uint64_t i = 0; i < pMember->Enum.size(); ++i)
   {
      if (pMember->Enum[i] == Value)
         return true;
   }
   return false;
}

void VXMenumerationGrammarDump(COLostream& Stream, const VXMenumerationGrammar& Grammar)
{
   Stream << "[";
   for (unsigned i = 0; i < Grammar.countOfEnumItem(); ++i)
   {
      // The comma goes before each value but the first, so no values give "[]" and two give
      // "[A,B]". Values are written as they are, without quoting.
      if (i > 0)
         Stream << ",";
      Stream << Grammar.valueAt(i);
   }
   Stream << "]";
}
