// The segment-grammar operations of a configuration, and the life of its private part (whose
// owning list of segment grammars needs the complete class).
#include "../COL/COLerror.h"
#include "VXMdefinitionVersion.h"
#include "VXMengineConfig.h"
#include "VXMengineConfigPrivate.h"
#include "VXMengineInternal.h"
#include "VXMmessageConfig.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMmessageGrammar.h"
#include "VXMsegmentGrammar.h"
#include "VXMsegmentSubField.h"

VXMengineConfigPrivate::VXMengineConfigPrivate() = default;
VXMengineConfigPrivate::~VXMengineConfigPrivate() = default;

unsigned VXMengineConfig::countOfSegment() const
{
   return pMember->Segments.size();
}

VXMsegmentGrammar* VXMengineConfig::segment(unsigned SegmentIndex) const
{
   return pMember->Segments[static_cast<int>(SegmentIndex)].get();
}

unsigned VXMengineConfig::addSegment()
{
   VXMdefinitionChanged();
   VXMsegmentGrammar* pGrammar = new VXMsegmentGrammar;
   pMember->Segments.push_back(COLauto<VXMsegmentGrammar>()).reset(pGrammar);
   pGrammar->setRootEngine(pMember->pRootEngine);
   return pMember->Segments.size() - 1;
}

namespace
{
// Removes, below Node, every segment node of pSegment, last child first so that the indexes
// still to visit stay valid.
void removeSegmentNodes(VXMmessageGrammar& Node, const VXMsegmentGrammar* pSegment)
{
   for (unsigned i = Node.countOfSubGrammar(); i-- > 0;)
   {
      VXMmessageGrammar* pChild = Node.subGrammar(i);
      if (pChild->isNode())
      {
         if (pChild->segment() == pSegment)
            Node.removeSubGrammar(i);
      }
      else
      {
         removeSegmentNodes(*pChild, pSegment);
      }
   }
}
} // namespace

void VXMengineConfig::removeSegment(unsigned SegmentIndex)
{
   VXMdefinitionChanged();
   const VXMsegmentGrammar* pRemoved =
       SegmentIndex < countOfSegment() ? segment(SegmentIndex) : nullptr;
   VXMengineInternal* pEngine = pMember->pRootEngine;
   if (pRemoved && pEngine)
   {
      // The message grammars of this configuration lose their nodes of the segment, so that
      // no node refers to a deleted segment grammar. The removal works on the current
      // configuration, which is this one while it runs.
      for (unsigned ConfigIndex = 0; ConfigIndex < pEngine->countOfConfig(); ++ConfigIndex)
      {
         if (&pEngine->engineConfig(ConfigIndex) != this)
            continue;
         VXMcurrentConfigRestorer Restorer(*pEngine, pEngine->currentConfig());
         pEngine->setCurrentConfig(ConfigIndex);
         for (unsigned m = 0; m < pEngine->countOfMessage(); ++m)
            removeSegmentNodes(pEngine->message(m)->messageConfig(ConfigIndex).messageGrammar(),
                               pRemoved);
      }
   }
   pMember->Segments.remove(static_cast<int>(SegmentIndex));
}

// A segment field whose composite type was removed is left without a type.
void VXMengineConfigPrivate::forgetSegmentFieldType(const VXMcompositeGrammar* pRemoved)
{
   VXMdefinitionChanged();
   for (COLauto<VXMsegmentGrammar>& Segment : Segments)
   {
      for (unsigned i = 0; i < Segment->countOfField(); ++i)
      {
         if (Segment->field(i).type() == pRemoved)
            Segment->field(i).setType(nullptr);
      }
   }
}

int VXMengineInternal::segmentByName(const COLstring& Name) const
{
   for (unsigned i = 0; i < countOfSegment(); ++i)
      if (segment(i)->name() == Name)
         return static_cast<int>(i);
   return -1;
}
