// The segment-grammar operations of a configuration, and the life of its private part (whose
// owning list of segment grammars needs the complete class).
#include "../COL/COLerror.h"
#include "VXMengineConfig.h"
#include "VXMengineConfigPrivate.h"
#include "VXMengineInternal.h"

VXMengineConfigPrivate::VXMengineConfigPrivate() = default;
VXMengineConfigPrivate::~VXMengineConfigPrivate() = default;

unsigned VXMengineConfig::countOfSegment() const
{
   return 0;
}

VXMsegmentGrammar* VXMengineConfig::segment(unsigned SegmentIndex) const
{
   COL_PRE(SegmentIndex < countOfSegment());
   return nullptr;
}

unsigned VXMengineConfig::addSegment()
{
   throw COLerror("Segment grammars are not available yet.", __LINE__, "VXMengineConfig",
                  0x80000100);
}

void VXMengineConfig::removeSegment(unsigned SegmentIndex)
{
   COL_PRE(SegmentIndex < countOfSegment());
}

void VXMengineConfigPrivate::forgetSegmentFieldType(const VXMcompositeGrammar*) {}

int VXMengineInternal::segmentByName(const COLstring&) const
{
   return -1;
}
