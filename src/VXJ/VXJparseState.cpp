/*
 * Creates and owns the working objects of one engine and hands out references to them, so
 * successive operations reuse the same objects. Those references end with the state.
 */
#include "VXJparseState.h"

#include "../COL/COLerror.h"
#include "../SGC/SGCplans.h"
#include "../SGM/SGMsegment.h"
#include "../VXM/VXMxmlNames.h"
#include "../VXP/VXPparseContext.h"

class VXJparseStatePrivate
{
public:
   explicit VXJparseStatePrivate(VXMengineInternal& Engine) : ParseContext(&Engine) {}

   COLref<SGMsegmentList> SegmentList;
   VXPparseContext ParseContext;
   SGCplans Plans;
   VXMxmlNamesCheck XmlNames;
};

VXJparseState::VXJparseState(VXMengineInternal& Engine)
    : pMember(new VXJparseStatePrivate(Engine))
{
   pMember->SegmentList = COLref<SGMsegmentList>(new SGMsegmentList);
}

VXJparseState::~VXJparseState()
{
   // This extra reference keeps the list alive through the delete below.
   COLref<SGMsegmentList> List = pMember->SegmentList;
   pMember->SegmentList = COLref<SGMsegmentList>();
   // The parse context goes first; the segment list after it.
   delete pMember;
   // Destructors are noexcept by default, so a COLerror escaping while the list is released would
   // terminate the program; it is swallowed here.
   try
   {
      List = COLref<SGMsegmentList>();
   }
   catch (const COLerror&)
   {
   }
}

VXPparseContext& VXJparseState::parseContext() { return pMember->ParseContext; }

const COLref<SGMsegmentList>& VXJparseState::segmentList() { return pMember->SegmentList; }

SGCplans& VXJparseState::plans() { return pMember->Plans; }

VXMxmlNamesCheck& VXJparseState::xmlNames() { return pMember->XmlNames; }
