// The private part of VXMengineConfig. Its destructor lives with the segment-grammar
// operations, which know the segment grammar class.
#pragma once

#include "../COL/COLauto.h"
#include "../COL/COLlist.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGvector.h"
#include "VXMcompositeGrammar.h"
#include "VXMconfig.h"
#include "VXMdateTimeGrammar.h"
#include "VXMenumerationGrammar.h"

#include <cstdint>

class VXMsegmentGrammar;

class VXMengineConfigPrivate
{
public:
   VXMengineConfigPrivate();
   ~VXMengineConfigPrivate();

   LEGvector<COLauto<VXMdateTimeGrammar>> DateTimeGrammars;
   LEGvector<COLauto<VXMcompositeGrammar>> Composites;
   LEGvector<COLauto<VXMenumerationGrammar>> EnumerationGrammars;
   LEGvector<COLauto<VXMsegmentGrammar>> Segments;
   COLlist<uint32_t> MatchOrder;
   bool LastMessageMatchesAll = false;
   COLstring Name;
   VXMconfig Config;
   VXMengineInternal* pRootEngine = nullptr;
   uint32_t AckMessageIndex = 0xFFFFFFFF;

   // Drops every reference of a sub-field or a segment field to a grammar just removed.
   void forgetSubFieldGrammar(const void* pRemoved);
   void forgetSegmentFieldType(const VXMcompositeGrammar* pRemoved);
};
