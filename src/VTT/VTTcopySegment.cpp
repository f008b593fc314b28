// Segment grammars of the current configuration into the runtime engine: identifiers,
// fields with their composite types and scripts; and the copy of a message node address.
#include "VTTcopy.h"
#include "VTTmap.h"

#include "COLcheck.h"
#include "LANfunction.h"
#include "VXMcompositeGrammar.h"
#include "VXMengineInternal.h"
#include "VXMmessageNodeAddress.h"
#include "VXMsegmentGrammar.h"
#include "VXMsegmentIdentifier.h"
#include "VXTengineInternal.h"

void VTTmapComposites(VXTengineInternal& Original, VXMengineInternal& Copy,
                      VTTmap<VXTcompositeGrammar, VXMcompositeGrammar>& Map);

namespace
{
// The composite a field without a type of its own gets: "ST", else the first one.
VXMcompositeGrammar* defaultComposite(VXMengineInternal& Copy)
{
   if (Copy.countOfComposite() == 0)
      return nullptr;
   const int Named = Copy.compositeByName("ST");
   return Copy.composite(Named >= 0 ? static_cast<unsigned>(Named) : 0);
}

// The runtime composite typing Field, or null when the field stays without a type.
VXMcompositeGrammar* fieldComposite(VXTsegmentSubField& Field, VXMengineInternal& Copy,
                                    VTTmap<VXTcompositeGrammar, VXMcompositeGrammar>& Composites)
{
   VXTcompositeGrammar* pType = Field.fieldType();
   if (pType == nullptr)
      return defaultComposite(Copy);
   if (VXMcompositeGrammar* pMapped = Composites[pType])
      return pMapped;
   // A composite of another configuration: this configuration's one of the same name.
   const int Named = Copy.compositeByName(pType->name());
   return Named >= 0 ? Copy.composite(static_cast<unsigned>(Named)) : defaultComposite(Copy);
}

void copySegmentGrammar(VXTsegmentGrammar& From, VXMsegmentGrammar& To, VXMengineInternal& Copy,
                        VTTmap<VXTcompositeGrammar, VXMcompositeGrammar>& Composites)
{
   To.setName(From.name());
   To.setDescription(From.description());
   To.setHasDelimiters(From.hasDelimiters());
   for (uint32_t k = 0; k < From.countOfIdentifier(); ++k)
   {
      VXTsegmentIdentifier& Ident = *From.identifier(k);
      To.addIdentifier();
      VXMsegmentIdentifier& Target = To.identifier(k);
      // A pattern that does not compile leaves an identifier that matches nothing.
      Target.setValue(Ident.value());
      VTTcopyNodeAddress(Ident.nodeAddress(), Target.nodeAddress());
   }
   std::vector<uint32_t> Dropped;
   for (uint32_t j = 0; j < From.countOfField(); ++j)
   {
      VXTsegmentSubField& Field = *From.field(j);
      To.addField();
      To.setFieldName(j, Field.name());
      To.setFieldMaxRepeats(j, Field.maxRepeats());
      To.setFieldWidth(j, Field.width());
      To.setFieldIsRequired(j, Field.isRequired());
      if (VTTfieldIsDropped(Field, Copy))
      {
         Dropped.push_back(j);
         continue;
      }
      if (VXMcompositeGrammar* pComposite = fieldComposite(Field, Copy, Composites))
         To.setFieldType(j, pComposite);
      To.fieldIncomingFunction(j).setCode(Field.incomingFunctionCode());
      To.fieldOutgoingFunction(j).setCode(Field.outgoingFunctionCode());
   }
   // From the highest index down, so that every index stays valid.
   for (auto Index = Dropped.rbegin(); Index != Dropped.rend(); ++Index)
      To.removeField(*Index);
}
} // namespace

bool VTTfieldIsDropped(VXTsegmentSubField& Field, VXMengineInternal& Copy)
{
   return Copy.countOfComposite() == 0 && Field.fieldType() == nullptr;
}

void VTTmapSegments(VXTengineInternal& Original, VXMengineInternal& Copy,
                    VTTmap<VXTsegmentGrammar, VXMsegmentGrammar>& Map)
{
   VXTconfigPluginBase& Config = *Original.current();
   COL_PRE_AT("VTTcopySegment", Config.countOfSegment() == Copy.countOfSegment());
   Map.clear();
   for (uint32_t i = 0; i < Config.countOfSegment(); ++i)
      Map.pair(Config.segment(i), Copy.segment(i));
}

void VTTcopySegments(VXTengineInternal& Original, VXMengineInternal& Copy)
{
   VTTmap<VXTcompositeGrammar, VXMcompositeGrammar> Composites;
   VTTmapComposites(Original, Copy, Composites);
   VXTconfigPluginBase& Config = *Original.current();
   for (uint32_t i = 0; i < Config.countOfSegment(); ++i)
      copySegmentGrammar(*Config.segment(i), *Copy.segment(Copy.addSegment()), Copy, Composites);
}

void VTTcopyNodeAddress(VXTmessageNodeAddress& From, VXMmessageNodeAddress& To)
{
   const uint32_t Depth = From.depth();
   To.setDepth(Depth);
   for (uint32_t Level = 0; Level < Depth; ++Level)
   {
      To.setNodeIndex(Level, From.nodeIndex(Level));
      To.setRepeatIndex(Level, From.repeatIndex(Level));
   }
}
