/*
 * Follows an address through the parsed tree and into a segment to the one value it names. Each
 * address level is a node index with a repeat index: group levels pick children, the next picks a
 * field and its repeat, and further ones a sub-field and a value in it. The walk hands the depth
 * it reached from tree to segment to field, and gives null where a step finds nothing.
 */
#include "SGCmap.h"
#include "SGCparsed.h"

#include "../COL/COLcheck.h"
#include "../SGM/SGMsegment.h"
#include "../VXM/VXMmessageNodeAddress.h"

// Takes the two array pointers, not the arrays, so the levels can be used only while those arrays
// live.
SGCaddressLevels::SGCaddressLevels(const VXMmessageNodeAddress& Address)
    : Depth(Address.depth()), pNode(Address.nodeIndexes()), pRepeat(Address.repeatIndexes())
{
}

const SGMvalue* SGCmapFieldValue(const SGMfield& Field, const SGCaddressLevels& Address,
                                 uint32_t Depth)
{
   const uint32_t AddressDepth = Address.Depth;
   // An address that ends at the field itself names the first value of its first sub-field.
   if (AddressDepth == Depth)
   {
      if (Field.countOfSubField() == 0)
         return nullptr;
      const SGMsubField& Component = Field.subFields().at(0);
      return Component.countOfSubSubField() > 0 ? &Component.values().at(0) : nullptr;
   }
   if (AddressDepth < Depth || Address.pRepeat[Depth] != 0)
      return nullptr;
   const uint32_t ComponentIndex = Address.pNode[Depth];
   // The comparison is unsigned, so an index too large for int32_t is turned away before the cast
   // below.
   if (ComponentIndex >= static_cast<uint32_t>(Field.countOfSubField()))
      return nullptr;
   const SGMsubField& Component = Field.subFields().at(static_cast<int32_t>(ComponentIndex));
   if (AddressDepth == Depth + 1)
      return Component.countOfSubSubField() > 0 ? &Component.values().at(0) : nullptr;
   // With Depth 2 and node indexes 0, 4, 1, 2 the address depth is 4, which gives value 2 of
   // sub-field 1. A deeper address names nothing here.
   if (Depth + 2 == AddressDepth && Address.pRepeat[Depth + 1] == 0)
   {
      const uint32_t ValueIndex = Address.pNode[Depth + 1];
      if (ValueIndex >= static_cast<uint32_t>(Component.countOfSubSubField()))
         return nullptr;
      return &Component.values().at(static_cast<int32_t>(ValueIndex));
   }
   return nullptr;
}

const SGMvalue* SGCmapSegmentValue(const SGMsegment& Segment, const SGCaddressLevels& Address,
                                   uint32_t Depth)
{
   if (Address.Depth <= Depth)
      return nullptr;
   const uint32_t FieldIndex = Address.pNode[Depth];
   const uint32_t Repeat = Address.pRepeat[Depth];
   if (FieldIndex >= static_cast<uint32_t>(Segment.countOfField()))
      return nullptr;
   const SGMfieldRepeats& Repeats = Segment.fields().at(static_cast<int32_t>(FieldIndex));
   if (Repeat >= static_cast<uint32_t>(Repeats.countOfRepeat()))
      return nullptr;
   return SGCmapFieldValue(Repeats.repeats().at(static_cast<int32_t>(Repeat)), Address, Depth + 1);
}

const SGMvalue* SGCmapValue(SGCparsed* pParsed, const SGCaddressLevels& Address, uint32_t Depth)
{
   while (pParsed && pParsed->group())
   {
      if (Address.Depth < Depth)
         return nullptr;
      COL_PRE(! pParsed->repeats());
      if (Address.Depth == Depth)
         return nullptr;
      SGCparsedCollection* pGroup = pParsed->collection();
      const uint32_t Index = Address.pNode[Depth];
      if (Index >= static_cast<uint32_t>(pGroup->countOfChild()))
         return nullptr;
      SGCparsed* pChild = pGroup->child(static_cast<int32_t>(Index));
      if (!pChild || pChild->notPresent())
         return nullptr;
      const uint32_t Repeat = Address.pRepeat[Depth];
      // A repeats node takes no address level of its own: one level gives both the child's index
      // and the repetition. A child that does not repeat answers to repeat 0 only.
      if (SGCparsedRepeats* pRepeats = pChild->repeats())
      {
         if (Repeat >= static_cast<uint32_t>(pRepeats->countOfChild()))
            return nullptr;
         pChild = pRepeats->child(static_cast<int32_t>(Repeat));
         if (!pChild || pChild->notPresent())
            return nullptr;
      }
      else if (Repeat != 0)
      {
         return nullptr;
      }
      pParsed = pChild;
      ++Depth;
   }
   SGCparsedSegment* pSegment = pParsed ? pParsed->segment() : nullptr;
   // The walk must end on a segment; starting it at a null, repeats or not-present node fails here
   // instead of giving null.
   COL_PRE(pSegment);
   return SGCmapSegmentValue(*pSegment->messageSegment(), Address, Depth);
}

const SGMvalue* SGCmapFieldValue(const SGMfield& Field, const VXMmessageNodeAddress& Address,
                                 uint32_t Depth)
{
   return SGCmapFieldValue(Field, SGCaddressLevels(Address), Depth);
}

const SGMvalue* SGCmapSegmentValue(const SGMsegment& Segment, const VXMmessageNodeAddress& Address,
                                   uint32_t Depth)
{
   return SGCmapSegmentValue(Segment, SGCaddressLevels(Address), Depth);
}

const SGMvalue* SGCmapValue(SGCparsed* pParsed, const VXMmessageNodeAddress& Address,
                            uint32_t Depth)
{
   return SGCmapValue(pParsed, SGCaddressLevels(Address), Depth);
}
