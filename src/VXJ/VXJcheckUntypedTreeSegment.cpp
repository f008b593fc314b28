#include "VXJcheckUntypedTreeSegment.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLref.h"
#include "../COL/COLthreadLocal.h"
#include "../LEG/LEGerror.h"
#include "../SGC/SGCcheckField.h"
#include "../SGC/SGCsegmentColumn.h"
#include "../SGC/SGCsettings.h"
#include "../SCC/SCCescaper.h"
#include "../SGM/SGMdelimiters.h"
#include "../SGM/SGMsegment.h"
#include "../SGM/SGMwrite.h"
#include "../VXM/VXMconfig.h"
#include "../VXP/VXPmessageBuffer.h"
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
// version-2 parser holds them. The checks of parser versions 0 and 1 blank that field of the
// first header in the tree (its escape character must not be read as data), so for that header
// the value is read back from the tokenizer's copy of the message, where the encoding
// characters follow the header's name and the field separator.
void fixUpHeader(const VXPparser& Parser, SGMsegment& Segment)
{
   const VXMconfig& Config = Parser.config();
   if (Config.countOfHeaderFieldToSkip() <= 2 || !(Segment.name() == Config.headerSegment()))
      return;
   const VXPmessageBuffer* pCopy = Parser.buffer();
   if (pCopy && Segment.name().data() == pCopy->text())
   {
      const char* pEnd = pCopy->text() + pCopy->length();
      const char* pStart = Segment.name().data() + Segment.name().size() + 1;
      if (pStart > pEnd)
         pStart = pEnd;
      // The tokenizer ended the field with a zero byte, as the buffer itself ends.
      const size_t Limit = pEnd - pStart < 4 ? static_cast<size_t>(pEnd - pStart) : 4;
      if (Segment.countOfField() < 2)
         Segment.setCountOfField(2);
      SGMfield& Field = Segment.field(1, 0);
      if (Field.countOfSubField() == 0)
         Field.setCountOfSubField(1);
      Field.value(0, 0).set(pStart, static_cast<uint32_t>(strnlen(pStart, Limit)));
      return;
   }
   // A header segment further down the message may leave the field empty.
   if (Segment.countOfField() < 2 || Segment.countOfFieldRepeat(1) == 0 ||
       Segment.field(1, 0).countOfSubField() == 0)
      return;
   SGMvalue& Encoding = Segment.field(1, 0).value(0, 0);
   if (Encoding.size() > 4)
      Encoding.set(Encoding.data(), 4);
}

// A sub-component with parts of its own (a separator level below sub-components): the place is
// named, counted from 1 as fields are.
[[noreturn]] void throwTooDeep(const VXMuntypedMessageTree& Node, unsigned Field, unsigned Repeat,
                               unsigned Component, unsigned SubComponent)
{
   COLstring Text("Segment too deeply nested: segment ");
   if (Node.countOfSubNode() > 0 && !Node.constNode(0, 0).isNull())
      Text += Node.constNode(0, 0).getValue();
   Text += ", field ";
   Text += COLstring::fromNumber(Field);
   Text += ", repeat ";
   Text += COLstring::fromNumber(Repeat + 1);
   Text += ", component ";
   Text += COLstring::fromNumber(Component + 1);
   Text += ", sub-component ";
   Text += COLstring::fromNumber(SubComponent + 1);
   Text += " holds parts of its own (a separator level below sub-components), and a segment "
           "holds values down to sub-components only.";
   throw COLerror(Text, 0x80000100);
}

// Walks an untyped segment node in the shape of the string-pool model: the name, then per field
// (model field k is sub-node k + 1) its repeats, and per repeat its components with their
// sub-components. Component repeats beyond the first have no place in the model and are not
// visited; a sub-component with sub-nodes of its own raises "Segment too deeply nested: ...",
// naming its place.
// The visitor is told: name(node or null), fieldCount(n), field(k, repeats), repeat(k, r),
// componentCount(n) for a repeat that holds anything, subComponentCount(c, n) for a component
// with sub-components, and value(c, s, node) for every value place, in order.
template <class Visitor> void walkSegment(const VXMuntypedMessageTree& Node, Visitor& Out)
{
   const unsigned SubNodes = Node.countOfSubNode();
   Out.name(SubNodes > 0 ? &Node.constNode(0, 0) : nullptr);
   if (SubNodes < 2)
      return;
   Out.fieldCount(SubNodes - 1);
   for (unsigned i = 1; i < SubNodes; ++i)
   {
      const unsigned Repeats = Node.constNode(i, 0).countOfRepeat();
      Out.field(i - 1, Repeats);
      for (unsigned r = 0; r < Repeats; ++r)
      {
         const VXMuntypedMessageTree& Repeat = Node.constNode(i, r);
         Out.repeat(i - 1, r);
         const unsigned Components = Repeat.countOfSubNode();
         if (Components == 0)
         {
            if (Repeat.isNull())
               continue;
            Out.componentCount(1);
            Out.value(0, 0, Repeat);
            continue;
         }
         Out.componentCount(Components);
         for (unsigned c = 0; c < Components; ++c)
         {
            const VXMuntypedMessageTree& Component = Repeat.constNode(c, 0);
            const unsigned SubComponents = Component.countOfSubNode();
            if (SubComponents == 0)
            {
               Out.value(c, 0, Component);
               continue;
            }
            Out.subComponentCount(c, SubComponents);
            for (unsigned s = 0; s < SubComponents; ++s)
            {
               const VXMuntypedMessageTree& SubComponent = Component.constNode(s, 0);
               if (SubComponent.countOfSubNode() > 0)
                  throwTooDeep(Node, i, r, c, s);
               Out.value(c, s, SubComponent);
            }
         }
      }
   }
}

// Fills an SGMsegment: its values point at the node's texts.
struct SegmentCopy
{
   SGMsegment& Segment;
   SGMfield* pField = nullptr;

   void name(const VXMuntypedMessageTree* pNode)
   {
      if (pNode)
         setFromNode(Segment.name(), *pNode);
   }
   void fieldCount(unsigned Count) { Segment.setCountOfField(static_cast<int32_t>(Count)); }
   void field(unsigned k, unsigned Repeats)
   {
      Segment.setCountOfFieldRepeat(static_cast<int32_t>(k), static_cast<int32_t>(Repeats));
   }
   void repeat(unsigned k, unsigned r)
   {
      pField = &Segment.field(static_cast<int32_t>(k), static_cast<int32_t>(r));
   }
   void componentCount(unsigned Count) { pField->setCountOfSubField(static_cast<int32_t>(Count)); }
   void subComponentCount(unsigned c, unsigned Count)
   {
      pField->setCountOfSubSubField(static_cast<int32_t>(c), static_cast<int32_t>(Count));
   }
   void value(unsigned c, unsigned s, const VXMuntypedMessageTree& Node)
   {
      setFromNode(pField->value(static_cast<int32_t>(c), static_cast<int32_t>(s)), Node);
   }
};

// Writes the text SGMwriteSegment gives for the segment's copy (after the header fix-up)
// straight from the node, without making the copy.
struct SegmentWriter
{
   COLstring& Text;
   const SGMdelimiters& Delimiters;
   const VXPparser& Parser;
   bool Skipping = false;  // model field 0 of an "MSH" segment is not written
   bool IsHeader = false;  // the header fix-up applies
   bool IsMsh = false;
   bool FirstOfRepeat = false;
   unsigned Field = 0;
   unsigned Repeat = 0;

   void name(const VXMuntypedMessageTree* pNode)
   {
      const char* pName = pNode && !pNode->isNull() ? pNode->getValue() : "";
      Text.append(pName);
      IsMsh = std::strcmp(pName, "MSH") == 0;
      const VXMconfig& Config = Parser.config();
      IsHeader = Config.countOfHeaderFieldToSkip() > 2 &&
                 std::strcmp(pName, Config.headerSegment().c_str()) == 0;
   }
   void fieldCount(unsigned) {}
   void field(unsigned k, unsigned)
   {
      Field = k;
      Skipping = IsMsh && k == 0;
      if (!Skipping)
         Text += Delimiters.field;
   }
   void repeat(unsigned, unsigned r)
   {
      Repeat = r;
      FirstOfRepeat = true;
      if (!Skipping && r > 0)
         Text += Delimiters.repeat;
   }
   void componentCount(unsigned) {}
   void subComponentCount(unsigned, unsigned) {}
   void value(unsigned c, unsigned s, const VXMuntypedMessageTree& Node)
   {
      if (Skipping)
         return;
      if (s > 0)
         Text += Delimiters.subComponent;
      else if (c > 0)
         Text += Delimiters.component;
      const bool Encoding = IsHeader && Field == 1 && Repeat == 0 && FirstOfRepeat;
      FirstOfRepeat = false;
      if (Node.isNull())
         return;
      const char* pText = Node.getValue();
      size_t Size = std::strlen(pText);
      // The encoding characters are held as one value of at most four bytes.
      if (Encoding && Size > 4)
         Size = 4;
      Text.append(pText, static_cast<int32_t>(Size));
   }
};

void segmentOfNode(const VXPparser& Parser, const VXMuntypedMessageTree& Node,
                   SGMsegment& Segment)
{
   VXJsegmentFromUntypedTree(Node, Segment);
   fixUpHeader(Parser, Segment);
}

// Whether a value of Segment past its name holds Byte: most segments hold no escape character.
bool holdsByte(const SGMsegment& Segment, char Byte)
{
   for (int32_t f = 0; f < Segment.countOfField(); ++f)
      for (int32_t r = 0; r < Segment.countOfFieldRepeat(f); ++r)
      {
         const SGMfield& Repeat = Segment.field(f, r);
         for (int32_t s = 0; s < Repeat.countOfSubField(); ++s)
            for (int32_t t = 0; t < Repeat.countOfSubSubField(s); ++t)
            {
               const SGMvalue& Value = Repeat.value(s, t);
               if (Value.size() > 0 && std::memchr(Value.data(), Byte, Value.size()) != nullptr)
                  return true;
            }
      }
   return false;
}

// The segment the check fills, kept per thread: refilling it reuses the model objects of the
// segments copied before, where a new segment would allocate each of them. Each use ends before
// the check returns, so one segment serves every engine of the thread.
struct KeptSegment
{
   COLref<SGMsegment> Segment{new SGMsegment};
};
COLthreadLocal<KeptSegment> KeptSegmentOfThread;

SGMsegment& keptSegment()
{
   return *KeptSegmentOfThread.get().Segment;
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
   SegmentCopy Copy{Segment};
   walkSegment(Node, Copy);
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
         COLstring SegmentText;
         {
            COLostream SegmentStream(SegmentText);
            SGMwriteSegment(Segment, Delimiters, SegmentStream);
         }
         Stream << COLendl;
         // However long the segment, the text quotes only a window around the fault.
         SGCwriteMarkedText(SegmentText.c_str(), static_cast<uint32_t>(SegmentText.size()), Start,
                            First.endColumn(Segment), Stream);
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
   SGMdelimiters Delimiters;
   VXJdelimitersFromParser(Parser, Delimiters);
   Delimiters.escape = Parser.escapeChar();
   // A malformed escape sequence fails the segment as it fails the version-2 parse, so that
   // every parser version and tree encoding refuses the message alike.
   if (Delimiters.escape != 0 && holdsByte(Copy, Delimiters.escape))
   {
      const VXMconfig& Config = Parser.config();
      SCCescaper Escaper(Config);
      SGCsetEscaper(Config, Delimiters, Escaper);
      const bool IsHeader = Config.countOfHeaderFieldToSkip() > 2 &&
                            Copy.name() == Config.headerSegment();
      SGCcheckEscapes(Escaper, IsHeader, IsHeader, Copy, 0, Grammar, nullptr, Errors, true, true);
   }
   if (Errors.size() == 0)
      return;
   LEGerror Error(COLstring(), 0);
   VXJsegmentValidationError(Error, Copy, Delimiters, Errors);
   throw Error;
}

void VXJuntypedTreeSegmentText(COLstring& Text, VXPparser& Parser, VXMuntypedMessageTree& Segment)
{
   SGMdelimiters Delimiters;
   VXJdelimitersFromParser(Parser, Delimiters);
   Text.clear();
   SegmentWriter Writer{Text, Delimiters, Parser};
   walkSegment(Segment, Writer);
}
