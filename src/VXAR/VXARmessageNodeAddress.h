// VXARmessageNodeAddress: the address of a node in a parsed message, per level the index of
// the node among its parent's children and its repetition index.
#pragma once

#include "VXARserializable.h"

#include "../LEG/LEGrefVect.h"

// Level 0 is the start of the path, and an address without levels has depth 0. Levels can be set
// in any order, as the setters fill gaps with zeros.
class VXARmessageNodeAddress : public VXARserializable
{
public:
   unsigned long isA() const override { return VXAR_CLASS_MESSAGE_NODE_ADDRESS; }
   unsigned long version() const override { return 1; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;

   unsigned long depth() const;
   unsigned long nodeIndex(unsigned long LevelIndex) const;
   unsigned long repeatIndex(unsigned long LevelIndex) const;
   void setDepth(unsigned long n);
   void setNodeIndex(unsigned long LevelIndex, unsigned long Value);
   void setRepeatIndex(unsigned long LevelIndex, unsigned long Value);
   void setNodeAndRepeatIndex(unsigned long LevelIndex, unsigned long Node, unsigned long Repeat);
   void assign(const LEGrefVect<unsigned long>& NodeIndex,
               const LEGrefVect<unsigned long>& RepeatIndex);
   void removeLastLevel();
   // TrailingSkipped is the number of levels left off the end of Source. The target is extended
   // where needed but not cut, so its deeper levels remain.
   void copyLevels(unsigned long TargetLevel, unsigned long SourceLevel,
                   const VXARmessageNodeAddress& Source, unsigned long TrailingSkipped);
   bool operator==(const VXARmessageNodeAddress& Other) const;

private:
   void extendTo(unsigned long LevelIndex);

   // Entry i here and entry i of RepeatIndex describe the same level, so both vectors must change
   // length together.
   LEGrefVect<unsigned long> NodeIndex;
   LEGrefVect<unsigned long> RepeatIndex;
};
