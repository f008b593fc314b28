#include "VXJcheckUntypedTreeSegment.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLref.h"
#include "../LEG/LEGerror.h"
#include "../SGC/SGCcheckField.h"
#include "../SGC/SGCsegmentColumn.h"
#include "../SGM/SGMdelimiters.h"
#include "../SGM/SGMsegment.h"
#include "../SGM/SGMwrite.h"
#include "../VXM/VXMconfig.h"
#include "../VXP/VXPparser.h"
#include "../VXP/VXPuntypedMessageTree.h"

#include <cstring>

namespace
{
void setFromNode(SGMvalue& Value, const VXMuntypedMessageTree& Node)
{
   if (Node.isNull())
      return;
   const char* pText = Node.getValue();
   Value.set(pText, static_cast<uint32_t>(std::strlen(pText)));
}

// The header's encoding characters are held as one value of at most four bytes, as the
// version-2 parser holds them.
void fixUpHeader(const VXPparser& Parser, SGMsegment& Segment)
{
   const VXMconfig& Config = Parser.config();
   if (Config.countOfHeaderFieldToSkip() <= 2 || !(Segment.name() == Config.headerSegment()))
      return;
   // A header segment further down the message may leave the field empty.
   if (Segment.countOfField() < 2 || Segment.countOfFieldRepeat(1) == 0 ||
       Segment.field(1, 0).countOfSubField() == 0)
      return;
   SGMvalue& Encoding = Segment.field(1, 0).value(0, 0);
   if (Encoding.size() > 4)
      Encoding.set(Encoding.data(), 4);
}

void copyRepeat(const VXMuntypedMessageTree& Repeat, SGMfield& Field)
{
   if (Repeat.countOfSubNode() == 0)
   {
      if (Repeat.isNull())
         return;
      Field.setCountOfSubField(1);
      setFromNode(Field.value(0, 0), Repeat);
      return;
   }
   const unsigned Components = Repeat.countOfSubNode();
   Field.setCountOfSubField(static_cast<int32_t>(Components));
   for (unsigned c = 0; c < Components; ++c)
   {
      // Component repeats beyond the first have no place in the segment model.
      const VXMuntypedMessageTree& Component = Repeat.constNode(c, 0);
      const unsigned SubComponents = Component.countOfSubNode();
      if (SubComponents == 0)
      {
         setFromNode(Field.value(static_cast<int32_t>(c), 0), Component);
         continue;
      }
      Field.setCountOfSubSubField(static_cast<int32_t>(c), static_cast<int32_t>(SubComponents));
      for (unsigned s = 0; s < SubComponents; ++s)
      {
         const VXMuntypedMessageTree& SubComponent = Component.constNode(s, 0);
         if (SubComponent.countOfSubNode() > 0)
            throw COLerror("Segment too deeply nested.", 0x80000100);
         setFromNode(Field.value(static_cast<int32_t>(c), static_cast<int32_t>(s)),
                     SubComponent);
      }
   }
}

void segmentOfNode(const VXPparser& Parser, const VXMuntypedMessageTree& Node,
                   SGMsegment& Segment)
{
   VXJsegmentFromUntypedTree(Node, Segment);
   fixUpHeader(Parser, Segment);
}

// The segment both functions below fill, kept per thread: refilling it reuses the model objects
// of the segments copied before, where a new segment would allocate each of them. Each use
// ends before the function returns, so one segment serves every engine of the thread.
SGMsegment& keptSegment()
{
   thread_local COLref<SGMsegment> Segment(new SGMsegment);
   return *Segment;
}
} // namespace

void VXJdelimitersFromParser(const VXPparser& Parser, SGMdelimiters& Delimiters)
{
   const unsigned Levels = Parser.countOfLevel();
   if (Levels > 0)
      Delimiters.segment = static_cast<char>(Parser.sepChar(0));
   if (Levels > 1)
   {
      Delimiters.field = static_cast<char>(Parser.sepChar(1));
      Delimiters.repeat = static_cast<char>(Parser.repeatChar(1));
   }
   if (Levels > 2)
      Delimiters.component = static_cast<char>(Parser.sepChar(2));
   if (Levels > 3)
      Delimiters.subComponent = static_cast<char>(Parser.sepChar(3));
}

void VXJsegmentFromUntypedTree(const VXMuntypedMessageTree& Node, SGMsegment& Segment)
{
   Segment.clear();
   const unsigned SubNodes = Node.countOfSubNode();
   if (SubNodes > 0)
      setFromNode(Segment.name(), Node.constNode(0, 0));
   if (SubNodes < 2)
      return;
   Segment.setCountOfField(static_cast<int32_t>(SubNodes - 1));
   for (unsigned i = 1; i < SubNodes; ++i)
   {
      const unsigned Repeats = Node.constNode(i, 0).countOfRepeat();
      const int32_t f = static_cast<int32_t>(i - 1);
      Segment.setCountOfFieldRepeat(f, static_cast<int32_t>(Repeats));
      for (unsigned r = 0; r < Repeats; ++r)
         copyRepeat(Node.constNode(i, r), Segment.field(f, static_cast<int32_t>(r)));
   }
}

void VXJsegmentValidationError(LEGerror& Error, const SGMsegment& Segment,
                               const SGMdelimiters& Delimiters, const SGCerrorList& ErrorList)
{
   COL_PRE_AT("VXJcheckUntypedTreeSegment", ErrorList.size() > 0);
   const SGCerror& First = *ErrorList[0];
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream.setNewLine("\n");
      Stream << "Segment " << Segment.name() << " failed validation:" << COLendl;
      First.describe(Segment, Stream);
      const uint32_t Start = First.startColumn(Segment);
      if (Start != SGCerror::None)
      {
         Stream << COLendl;
         SGMwriteSegment(Segment, Delimiters, Stream);
         Stream << COLendl;
         SGCwriteMarker(Start, First.endColumn(Segment), Stream);
      }
   }
   Error.setDescription(Text);
   Error.setCode(0x80002003);
   Error.setParameter("SegmentGrammarName", SGMvalueToString(Segment.name()));
   First.setParameters(Segment, Error);
}

void VXJcheckUntypedTreeSegment(VXPparser& Parser, VXMuntypedMessageTree& Segment,
                                VXMsegmentGrammar& Grammar, const COLstring& /*Text*/)
{
   SGMsegment& Copy = keptSegment();
   segmentOfNode(Parser, Segment, Copy);
   SGCerrorList Errors;
   SGCcheckSegment(Copy, 0, Grammar, Errors);
   if (Errors.size() == 0)
      return;
   LEGerror Error(COLstring(), 0);
   SGMdelimiters Delimiters;
   VXJdelimitersFromParser(Parser, Delimiters);
   VXJsegmentValidationError(Error, Copy, Delimiters, Errors);
   throw Error;
}

void VXJuntypedTreeSegmentText(COLstring& Text, VXPparser& Parser, VXMuntypedMessageTree& Segment)
{
   SGMsegment& Copy = keptSegment();
   segmentOfNode(Parser, Segment, Copy);
   SGMdelimiters Delimiters;
   VXJdelimitersFromParser(Parser, Delimiters);
   Text.clear();
   SGMappendSegment(Copy, Delimiters, Text);
}
