/*
 * Keeps a date-time format as an ordered list of numeric item codes with a flag for completeness,
 * and prints it in bracketed display form. The data lives in a private object that each grammar
 * allocates and deletes itself. Editing works by position: a new item starts as Year, and
 * setMaskItem then gives it its real code. The dump reads the list through the public accessors
 * and hands each code to the item printer.
 */
#include "VXMdateTimeGrammar.h"
#include "VXMdefinitionHandle.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LEG/LEGvector.h"

// The index checks compare unsigned indexes with the vector's (never negative) int size.
#pragma GCC diagnostic ignored "-Wsign-compare"

class VXMdateTimeGrammarPrivate
{
public:
   // Null until setRootEngine. The copy constructor takes it over, while assignment leaves it
   // alone.
   VXMengineInternal* pRootEngine = nullptr;
   bool AllFieldsRequired = false;
   COLstring Name;
   // Raw numbers instead of the enum, because setMaskItem stores whatever code it is given; the
   // order is the order in the message.
   LEGvector<uint32_t> MaskVector;
   COLstring Description;
};

VXMdateTimeGrammar::VXMdateTimeGrammar() : pMember(new VXMdateTimeGrammarPrivate) {}

VXMdateTimeGrammar::VXMdateTimeGrammar(const VXMdateTimeGrammar& Other)
    : pMember(new VXMdateTimeGrammarPrivate(*Other.pMember))
{
}

VXMdateTimeGrammar& VXMdateTimeGrammar::operator=(const VXMdateTimeGrammar& Other)
{
   if (this != &Other)
   {
      // Copied field by field to leave pRootEngine out; a field added to the private class must be
      // added here too, or assignment will silently drop it.
      pMember->AllFieldsRequired = Other.pMember->AllFieldsRequired;
      pMember->Name = Other.pMember->Name;
      pMember->MaskVector = Other.pMember->MaskVector;
      pMember->Description = Other.pMember->Description;
   }
   return *this;
}

VXMdateTimeGrammar::~VXMdateTimeGrammar()
{
   // Comes before the delete, so the private data still exists while this call runs.
   VXMdefinitionHandleEnds(this, VXMdefinitionKind::DateTimeGrammar);
   delete pMember;
}

VXMengineInternal* VXMdateTimeGrammar::rootEngine() const
{
   return pMember->pRootEngine;
}
void VXMdateTimeGrammar::setRootEngine(VXMengineInternal* pEngine)
{
   pMember->pRootEngine = pEngine;
}
const COLstring& VXMdateTimeGrammar::name() const
{
   return pMember->Name;
}
void VXMdateTimeGrammar::setName(const COLstring& Name)
{
   pMember->Name = Name;
}
const COLstring& VXMdateTimeGrammar::description() const
{
   return pMember->Description;
}
void VXMdateTimeGrammar::setDescription(const COLstring& Description)
{
   pMember->Description = Description;
}
bool VXMdateTimeGrammar::allFieldsRequired() const
{
   return pMember->AllFieldsRequired;
}
void VXMdateTimeGrammar::setAllFieldsRequired(bool Flag)
{
   pMember->AllFieldsRequired = Flag;
}

unsigned VXMdateTimeGrammar::countOfMaskItem() const
{
   return pMember->MaskVector.size();
}

VXMdateTimeGrammar::VXMdateTimeInternalMaskItem
VXMdateTimeGrammar::maskItem(unsigned ItemIndex) const
{
   COL_PRE(ItemIndex < pMember->MaskVector.size());
   // The cast does not check the code, so the result may match no enumerator; a switch over it
   // needs a default.
   return static_cast<VXMdateTimeInternalMaskItem>(pMember->MaskVector[ItemIndex]);
}

void VXMdateTimeGrammar::setMaskItem(unsigned ItemIndex, uint32_t Code)
{
   COL_PRE(ItemIndex < pMember->MaskVector.size());
   pMember->MaskVector[ItemIndex] = Code;
}

void VXMdateTimeGrammar::addMaskItem()
{
   pMember->MaskVector.push_back(Year);
}

void VXMdateTimeGrammar::addMaskItemAt(unsigned ItemIndex)
{
   // An index beyond the int range fails the vector's own bounds check.
   const int Index = ItemIndex > 0x7FFFFFFFu ? -1 : static_cast<int>(ItemIndex);
   pMember->MaskVector.insert(Year, Index);
}

void VXMdateTimeGrammar::removeMaskItem(unsigned ItemIndex)
{
   COL_PRE(ItemIndex < pMember->MaskVector.size());
   pMember->MaskVector.remove(ItemIndex);
}

void VXMdateTimeGrammar::moveMaskItem(unsigned FromIndex, unsigned ToIndex)
{
   // Both positions are checked before the list is touched, since a failure between remove and
   // insert would lose the item.
   COL_PRE(FromIndex < countOfMaskItem());
   COL_PRE(ToIndex < countOfMaskItem());
   // An item moved onto its own place stays there.
   if (FromIndex == ToIndex)
      return;
   const uint32_t Item = pMember->MaskVector[FromIndex];
   pMember->MaskVector.remove(FromIndex);
   // ToIndex needs no correction for the removed item, as it counts in the final order. Moving 0
   // to 2 in Year, Month, Day leaves Month, Day, and inserting at 2 appends: Month, Day, Year.
   pMember->MaskVector.insert(Item, ToIndex);
}

// Takes the plain number so that a stored code outside the enum still prints instead of failing.
// Month and minute differ only in letter case.
void VXMdateTimeGrammarPrintMaskItem(COLostream& Stream, uint32_t Code)
{
   switch (Code)
   {
   case VXMdateTimeGrammar::Year:
      Stream << "YYYY";
      break;
   case VXMdateTimeGrammar::Month:
      Stream << "MM";
      break;
   case VXMdateTimeGrammar::Day:
      Stream << "DD";
      break;
   case VXMdateTimeGrammar::Hour:
      Stream << "HH";
      break;
   case VXMdateTimeGrammar::Minute:
      Stream << "mm";
      break;
   case VXMdateTimeGrammar::Second:
      Stream << "SS";
      break;
   case VXMdateTimeGrammar::SecondFraction:
      Stream << ".SSSS";
      break;
   case VXMdateTimeGrammar::ZoneOffset:
      Stream << "+/-ZZZZ";
      break;
   default:
      Stream << "!Unknown!";
      break;
   }
}

void VXMdateTimeGrammarDump(COLostream& Stream, const VXMdateTimeGrammar& Grammar)
{
   const unsigned Count = Grammar.countOfMaskItem();
   if (Grammar.allFieldsRequired())
   {
      for (unsigned i = 0; i < Count; ++i)
         VXMdateTimeGrammarPrintMaskItem(Stream, Grammar.maskItem(i));
      return;
   }
   // A final zone offset is optional on its own, not nested inside the other items.
   const bool EndsInZone =
       Count > 0 && Grammar.maskItem(Count - 1) == VXMdateTimeGrammar::ZoneOffset;
   // With a mask of just a zone offset this is 0, both loops below are skipped and the output is
   // "[+/-ZZZZ]".
   const unsigned CountOfNormalItem = EndsInZone ? Count - 1 : Count;
   COL_PRE(CountOfNormalItem <= Grammar.countOfMaskItem());
   for (unsigned i = 0; i < CountOfNormalItem; ++i)
   {
      if (i > 0)
         Stream << "[";
      VXMdateTimeGrammarPrintMaskItem(Stream, Grammar.maskItem(i));
   }
   // Starts at 1 because the first item opened no bracket; three normal items open two brackets
   // and close two here.
   for (unsigned i = 1; i < CountOfNormalItem; ++i)
      Stream << "]";
   if (EndsInZone)
   {
      Stream << "[";
      VXMdateTimeGrammarPrintMaskItem(Stream, VXMdateTimeGrammar::ZoneOffset);
      Stream << "]";
   }
}
