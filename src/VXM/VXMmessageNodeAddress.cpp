/*
 * Stores a path through a message as two parallel lists, one of node indexes and one of repeat
 * indexes, held in a private object that each address owns alone. The setters lengthen the path on
 * demand through extendTo, while the getters expect the level to exist. Growing, shrinking and
 * clearing touch both lists together, so one list's size serves as the depth for both. Comparison,
 * printing and copyLevels are built on the public accessors.
 */
#include "VXMmessageNodeAddress.h"

#include "../COL/COLostream.h"
#include "../LEG/LEGvector.h"

class VXMmessageNodeAddressPrivate
{
public:
   // Always of equal length: entry i of each is level i.
   LEGvector<unsigned> NodeIndex;
   LEGvector<unsigned> RepeatIndex;

   void extendTo(unsigned Depth)
   {
      // Only ever lengthens: a Depth at or below the present size leaves both lists alone, so
      // setters can call it unconditionally.
      while (static_cast<unsigned>(NodeIndex.size()) < Depth)
      {
         NodeIndex.push_back(0u);
         RepeatIndex.push_back(0u);
      }
   }
};

VXMmessageNodeAddress::VXMmessageNodeAddress() : pMember(new VXMmessageNodeAddressPrivate) {}

VXMmessageNodeAddress::VXMmessageNodeAddress(const VXMmessageNodeAddress& Other)
    : pMember(new VXMmessageNodeAddressPrivate(*Other.pMember))
{
}

VXMmessageNodeAddress& VXMmessageNodeAddress::operator=(const VXMmessageNodeAddress& Other)
{
   if (this != &Other)
   {
      // The private object stays and only its lists are replaced, so pMember is never shared
      // between two addresses.
      pMember->NodeIndex = Other.pMember->NodeIndex;
      pMember->RepeatIndex = Other.pMember->RepeatIndex;
   }
   return *this;
}

VXMmessageNodeAddress::~VXMmessageNodeAddress()
{
   delete pMember;
}

unsigned VXMmessageNodeAddress::depth() const
{
   return static_cast<unsigned>(pMember->NodeIndex.size());
}

void VXMmessageNodeAddress::setDepth(unsigned n)
{
   pMember->extendTo(n);
   // At most one of the two steps has work to do: after growing, the depth equals n and the loop
   // ends at once.
   while (depth() > n)
      removeLastLevel();
}

unsigned VXMmessageNodeAddress::nodeIndex(unsigned LevelIndex) const
{
   return pMember->NodeIndex[static_cast<int>(LevelIndex)];
}

unsigned VXMmessageNodeAddress::repeatIndex(unsigned LevelIndex) const
{
   return pMember->RepeatIndex[static_cast<int>(LevelIndex)];
}

void VXMmessageNodeAddress::setNodeIndex(unsigned LevelIndex, unsigned NodeIndex)
{
   // Level i needs i + 1 entries. On an empty address, setNodeIndex(2, 5) first makes three (0, 0)
   // levels and then gives (0, 0), (0, 0), (5, 0).
   pMember->extendTo(LevelIndex + 1);
   pMember->NodeIndex[static_cast<int>(LevelIndex)] = NodeIndex;
}

void VXMmessageNodeAddress::setRepeatIndex(unsigned LevelIndex, unsigned RepeatIndex)
{
   pMember->extendTo(LevelIndex + 1);
   pMember->RepeatIndex[static_cast<int>(LevelIndex)] = RepeatIndex;
}

void VXMmessageNodeAddress::setNodeAndRepeatIndex(unsigned LevelIndex, unsigned NodeIndex,
                                                  unsigned RepeatIndex)
{
   pMember->extendTo(LevelIndex + 1);
   pMember->NodeIndex[static_cast<int>(LevelIndex)] = NodeIndex;
   pMember->RepeatIndex[static_cast<int>(LevelIndex)] = RepeatIndex;
}

void VXMmessageNodeAddress::copyLevels(unsigned ToLevel, unsigned FromLevel,
                                       const VXMmessageNodeAddress& Source,
                                       unsigned TrailingSkipped)
{
   // Reading the source first keeps a copy within one address (Source == *this) sound.
   const VXMmessageNodeAddress Copy(Source);
   // End is one past the last level copied. TrailingSkipped must not exceed the source's depth, as
   // the subtraction is unsigned.
   const unsigned End = Copy.depth() - TrailingSkipped;
   // With a source of 4 levels, FromLevel 1, ToLevel 0 and TrailingSkipped 1, End is 3, so source
   // levels 1 and 2 become levels 0 and 1 here. A FromLevel at or past End copies nothing.
   for (unsigned i = FromLevel; i < End; ++i)
      setNodeAndRepeatIndex(ToLevel + (i - FromLevel), Copy.nodeIndex(i), Copy.repeatIndex(i));
}

const unsigned* VXMmessageNodeAddress::nodeIndexes() const
{
   // An empty list has no element 0 whose address could be taken.
   return pMember->NodeIndex.size() > 0 ? &pMember->NodeIndex[0] : nullptr;
}

const unsigned* VXMmessageNodeAddress::repeatIndexes() const
{
   return pMember->RepeatIndex.size() > 0 ? &pMember->RepeatIndex[0] : nullptr;
}

void VXMmessageNodeAddress::removeLastLevel()
{
   if (pMember->NodeIndex.size() == 0)
      return;
   pMember->NodeIndex.remove(pMember->NodeIndex.size() - 1);
   pMember->RepeatIndex.remove(pMember->RepeatIndex.size() - 1);
}

void VXMmessageNodeAddress::clear()
{
   pMember->NodeIndex.clear();
   pMember->RepeatIndex.clear();
}

bool VXMmessageNodeAddress::operator==(const VXMmessageNodeAddress& Other) const
{
   // Equal depths are settled first, so that the loop can read level i of both addresses within
   // bounds.
   if (depth() != Other.depth())
      return false;
   for (unsigned i = 0; i < depth(); ++i)
   {
      if (nodeIndex(i) != Other.nodeIndex(i) || repeatIndex(i) != Other.repeatIndex(i))
         return false;
   }
   return true;
}

COLostream& operator<<(COLostream& Stream, const VXMmessageNodeAddress& Address)
{
   Stream << "Node";
   if (Address.depth() == 0)
      Stream << "(root)";
   for (unsigned i = 0; i < Address.depth(); ++i)
      Stream << " [" << Address.nodeIndex(i) << ", " << Address.repeatIndex(i) << "]";
   return Stream;
}
