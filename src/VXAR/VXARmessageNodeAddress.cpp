/*
 * Keeps the path to a node as two parallel vectors, with one node index and one repeat index per
 * level. The methods that change them keep both equally long: the setters first grow both through
 * extendTo, setDepth resizes both, and assign requires equal sizes. copyLevels builds on the
 * setters to splice part of one address into another. The record is the depth followed by one pair
 * per level.
 */
#include "VXARmessageNodeAddress.h"

#include "VXARarchive.h"
#include "VXARarchiveVector.h"

#include "../COL/COLerror.h"

unsigned long VXARmessageNodeAddress::depth() const
{
   COL_PRE(NodeIndex.size() == RepeatIndex.size());
   return NodeIndex.size();
}

unsigned long VXARmessageNodeAddress::nodeIndex(unsigned long LevelIndex) const
{
   // Reading past the depth breaks a precondition, whereas the setters extend the address instead.
   COL_PRE(LevelIndex < NodeIndex.size());
   return NodeIndex[LevelIndex];
}

unsigned long VXARmessageNodeAddress::repeatIndex(unsigned long LevelIndex) const
{
   COL_PRE(LevelIndex < RepeatIndex.size());
   return RepeatIndex[LevelIndex];
}

void VXARmessageNodeAddress::setDepth(unsigned long n)
{
   VXARresize(NodeIndex, n);
   VXARresize(RepeatIndex, n);
}

void VXARmessageNodeAddress::extendTo(unsigned long LevelIndex)
{
   // Grows until LevelIndex is valid and never shrinks: with depth 1 and LevelIndex 3, three zero
   // pairs are added and the depth becomes 4.
   while (NodeIndex.size() <= LevelIndex)
   {
      NodeIndex.push_back(0);
      RepeatIndex.push_back(0);
   }
}

// If the level is new, its repeat index and any levels skipped on the way stay 0.
void VXARmessageNodeAddress::setNodeIndex(unsigned long LevelIndex, unsigned long Value)
{
   extendTo(LevelIndex);
   NodeIndex[LevelIndex] = Value;
}

void VXARmessageNodeAddress::setRepeatIndex(unsigned long LevelIndex, unsigned long Value)
{
   extendTo(LevelIndex);
   RepeatIndex[LevelIndex] = Value;
}

void VXARmessageNodeAddress::setNodeAndRepeatIndex(unsigned long LevelIndex, unsigned long Node,
                                                   unsigned long Repeat)
{
   extendTo(LevelIndex);
   NodeIndex[LevelIndex] = Node;
   RepeatIndex[LevelIndex] = Repeat;
}

void VXARmessageNodeAddress::assign(const LEGrefVect<unsigned long>& NewNodeIndex,
                                    const LEGrefVect<unsigned long>& NewRepeatIndex)
{
   COL_PRE(NewNodeIndex.size() == NewRepeatIndex.size());
   NodeIndex = NewNodeIndex;
   RepeatIndex = NewRepeatIndex;
}

void VXARmessageNodeAddress::removeLastLevel()
{
   // Without this test, 0 - 1 would wrap to a huge unsigned depth.
   if (NodeIndex.size() == 0)
      return;
   setDepth(NodeIndex.size() - 1);
}

void VXARmessageNodeAddress::copyLevels(unsigned long TargetLevel, unsigned long SourceLevel,
                                        const VXARmessageNodeAddress& Source,
                                        unsigned long TrailingSkipped)
{
   const unsigned long SourceDepth = Source.depth();
   // Guards the unsigned subtraction in the loop condition. A skip equal to the depth passes but
   // copies nothing.
   if (SourceDepth < TrailingSkipped)
      return;
   // With a source depth of 5, SourceLevel 1, TrailingSkipped 1 and TargetLevel 2, source levels 1
   // to 3 land on target levels 2 to 4. Other target levels keep their values.
   for (unsigned long i = SourceLevel; i < SourceDepth - TrailingSkipped; ++i)
      setNodeAndRepeatIndex(TargetLevel + (i - SourceLevel), Source.NodeIndex[i],
                            Source.RepeatIndex[i]);
}

bool VXARmessageNodeAddress::operator==(const VXARmessageNodeAddress& Other) const
{
   // Comparing one pair of sizes is enough, because each address keeps its two vectors equally
   // long.
   if (NodeIndex.size() != Other.NodeIndex.size())
      return false;
   for (uint64_t i = 0; i < NodeIndex.size(); ++i)
      if (NodeIndex[i] != Other.NodeIndex[i] || RepeatIndex[i] != Other.RepeatIndex[i])
         return false;
   return true;
}

void VXARmessageNodeAddress::serialize(VXARarchive& Archive, unsigned long)
{
   if (!Archive.isReading())
   {
      COL_PRE(NodeIndex.size() == RepeatIndex.size());
      Archive.writeUnsignedLong(NodeIndex.size());
      for (uint64_t i = 0; i < NodeIndex.size(); ++i)
      {
         Archive.writeUnsignedLong(NodeIndex[i] & 0xFFFFFFFF);
         Archive.writeUnsignedLong(RepeatIndex[i] & 0xFFFFFFFF);
      }
      return;
   }
   const unsigned long Count = Archive.readCount(8);
   // The entries must exist first, since the loop reads straight into them.
   setDepth(Count);
   for (unsigned long i = 0; i < Count; ++i)
   {
      Archive.readUnsignedLong(&NodeIndex[i]);
      Archive.readUnsignedLong(&RepeatIndex[i]);
   }
}
