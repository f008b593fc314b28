/*
 * Matches the typed segment list against the message grammar in one forward pass and builds the
 * output tree in the grammar's shape. SegmentIndex never moves back, so a segment once placed or
 * skipped is not tried again. The tree pointer and the grammar pointer go down and up together,
 * which keeps each output node paired with its grammar. Groups recurse through check, leaves use
 * up segments, and the present flags raised by a placed segment tell a group whether its latest
 * repeat held anything.
 */
#include "VXPmessageChecker2.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "VXPsegmentChecker.h"
#include "VXPtypedMessageTree.h"

#include <cstdint>

class VXMmessageChecker2Private
{
public:
   VXMtypedMessageTree* m_pSegmentList = nullptr;
   VXMtypedMessageTree* pOutputRoot = nullptr;
   VXMtypedMessageTree* m_pTreePointer = nullptr;
   VXMmessageGrammar* m_pCurrentGrammar = nullptr;
   VXMmessageGrammar* pMessageGrammar = nullptr;
   bool InRepeat = false;
   bool IgnoreUnknownSegments = false;
   uint64_t SegmentIndex = 0;

   bool run(VXMmessageGrammar& MessageGrammar, VXMtypedMessageTree& SegmentList,
            VXMtypedMessageTree& Output, bool IgnoreUnknown)
   {
      m_pSegmentList = &SegmentList;
      pOutputRoot = &Output;
      pMessageGrammar = &MessageGrammar;
      IgnoreUnknownSegments = IgnoreUnknown;
      InRepeat = false;
      SegmentIndex = 0;
      m_pTreePointer = &Output;
      m_pCurrentGrammar = &MessageGrammar;
      check();
      // Segments left over after the whole grammar has been walked are an error, unless unknown
      // ones are ignored; then they are left out of the output.
      if (!IgnoreUnknownSegments && SegmentIndex < countOfSegment())
         throwTrailingSegments();
      return true;
   }

   uint64_t countOfSegment() const
   {
      COL_PRE(m_pSegmentList != NULL);
      return m_pSegmentList->countOfSubNode();
   }

   const COLstring& segmentName(uint64_t Index) const
   {
      COL_PRE(m_pSegmentList != NULL);
      return m_pSegmentList->node(static_cast<unsigned>(Index), 0).label();
   }

   VXMtypedMessageTree& segment(uint64_t Index)
   {
      return m_pSegmentList->node(static_cast<unsigned>(Index), 0);
   }

   // The caller must make sure that SegmentIndex is inside the list. An equal name is not enough:
   // a leaf without a segment grammar does not match, nor does a segment whose identifiers fail.
   bool currentSegmentMatches()
   {
      if (m_pCurrentGrammar->grammarName() != segmentName(SegmentIndex))
         return false;
      VXMsegmentGrammar* pSegmentGrammar = m_pCurrentGrammar->segment();
      return pSegmentGrammar != nullptr &&
             VXPtypedSegmentIdentifiersMatch(*pSegmentGrammar, segment(SegmentIndex));
   }

   void descend()
   {
      // The child count of the tree node selects the sub-grammar: with two children there, a third
      // is added and sub-grammar 2 becomes current. An absent leaf therefore still gets a node, or
      // later ones would be paired with the wrong grammar.
      COL_PRE(m_pCurrentGrammar->countOfSubGrammar() > m_pTreePointer->countOfSubNode());
      m_pTreePointer->addSubNode();
      unsigned k = m_pTreePointer->countOfSubNode() - 1;
      m_pCurrentGrammar = m_pCurrentGrammar->subGrammar(k);
      m_pTreePointer = &m_pTreePointer->node(k, 0);
      m_pTreePointer->setLabel(m_pCurrentGrammar->sharedGrammarName());
   }

   void ascend()
   {
      COL_PRE(m_pTreePointer->parent() != NULL);
      m_pTreePointer = m_pTreePointer->parent();
      m_pCurrentGrammar = m_pCurrentGrammar->parent();
   }

   void markAncestorsPresent(VXMtypedMessageTree* pNode)
   {
      // Stops at the output root even if that node has a parent. check and closeRepeat read these
      // flags.
      for (; pNode != nullptr; pNode = pNode == pOutputRoot ? nullptr : pNode->parent())
         pNode->setPresent();
   }

   void place()
   {
      m_pTreePointer->share(segment(SegmentIndex));
      markAncestorsPresent(m_pTreePointer);
   }

   void placeRepeat()
   {
      m_pTreePointer->addRepeat();
      VXMtypedMessageTree& Repeat =
          m_pTreePointer->makeRepeatNode(m_pTreePointer->countOfRepeat() - 1);
      Repeat.share(segment(SegmentIndex));
      Repeat.setPresent();
      markAncestorsPresent(m_pTreePointer);
   }

   void openRepeat()
   {
      // The new repeat starts without children, so descend begins again at sub-grammar 0, while
      // the grammar pointer stays on the group.
      m_pTreePointer->addRepeat();
      m_pTreePointer = &m_pTreePointer->makeRepeatNode(m_pTreePointer->countOfRepeat() - 1);
      m_pTreePointer->setLabel(m_pCurrentGrammar->sharedGrammarName());
   }

   bool closeRepeat()
   {
      // Read before the pointer moves up and the node may be removed. An empty repeat is taken out
      // again, and the false result ends the loop in check.
      bool WasPresent = m_pTreePointer->isPresent();
      m_pTreePointer = m_pTreePointer->parent();
      if (!WasPresent)
         m_pTreePointer->removeLastRepeat();
      return WasPresent;
   }

   bool isRequiredHere() const
   {
      if (InRepeat)
         return false;
      // A mandatory leaf inside an optional group is not required, since the group as a whole may
      // be absent.
      for (const VXMmessageGrammar* pGrammar = m_pCurrentGrammar; pGrammar != nullptr;
           pGrammar = pGrammar->parent())
         if (pGrammar->isOptional())
            return false;
      return true;
   }

   void checkSubGrammars()
   {
      unsigned Count = m_pCurrentGrammar->countOfSubGrammar();
      for (unsigned k = 0; k < Count; ++k)
      {
         descend();
         check();
         ascend();
      }
   }

   void check()
   {
      // At the end of the list only this grammar's own optional flag counts; InRepeat and optional
      // ancestors are not consulted as they are in isRequiredHere.
      if (SegmentIndex == countOfSegment())
      {
         if (!m_pCurrentGrammar->isOptional())
            throwMissingGrammar();
         return;
      }
      if (!m_pCurrentGrammar->isNode())
      {
         checkSubGrammars();
         // Repeats are tried only after the first pass placed something. Each round that leads to
         // another has used up at least one segment, so the loop ends.
         if (m_pCurrentGrammar->isRepeating() && m_pTreePointer->isPresent())
         {
            bool Present = true;
            while (Present && SegmentIndex < countOfSegment())
            {
               // One flag, not a count: an inner group's loop also clears it for an outer one.
               InRepeat = true;
               openRepeat();
               checkSubGrammars();
               Present = closeRepeat();
            }
            InRepeat = false;
         }
         return;
      }
      if (!placeFirst())
         return;
      // Three matching segments in a row give the node itself and two repeats.
      if (m_pCurrentGrammar->isRepeating())
         while (SegmentIndex < countOfSegment() && currentSegmentMatches())
         {
            placeRepeat();
            ++SegmentIndex;
         }
   }

   // Steps 1 to 4 of a segment leaf; true when a segment was placed.
   bool placeFirst()
   {
      if (currentSegmentMatches())
      {
         place();
         ++SegmentIndex;
         return true;
      }
      if (!isRequiredHere())
         return false;
      // Kept because the scan below moves SegmentIndex: the error must name the place where the
      // segment was expected, index 4 being shown as position 5.
      uint64_t StartIndex = SegmentIndex;
      if (!IgnoreUnknownSegments)
         throwRequiredSegment(StartIndex);
      // The scan passes over each segment that does not match, whether or not it has a grammar,
      // and those are not placed in the output.
      while (SegmentIndex < countOfSegment() && !currentSegmentMatches())
         ++SegmentIndex;
      if (SegmentIndex == countOfSegment())
         throwRequiredSegment(StartIndex);
      place();
      ++SegmentIndex;
      return true;
   }

   [[noreturn]] void throwMissingGrammar()
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "Message is missing non-optional grammar " << m_pCurrentGrammar->fullGrammarName()
                << " " << *m_pCurrentGrammar << " at the end of the message in the overall grammar of "
                << *pMessageGrammar;
      }
      throw COLerror(Text, 0x80002004);
   }

   [[noreturn]] void throwRequiredSegment(uint64_t StartIndex)
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "Required segment " << m_pCurrentGrammar->grammarName()
                << " was expected at position " << static_cast<unsigned long long>(StartIndex + 1)
                << " where the segment " << segmentName(StartIndex)
                << " was discovered instead in the message grammar " << *pMessageGrammar;
      }
      throw COLerror(Text, 0x80002004);
   }

   [[noreturn]] void throwTrailingSegments()
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "Unknown trailing segments were encountered.  From segment "
                << static_cast<unsigned long long>(SegmentIndex + 1) << " which was "
                << segmentName(SegmentIndex)
                << ", none of segments could be correctly integrated into the segment grammar:"
                << *pMessageGrammar;
      }
      throw COLerror(Text, 0x80002004);
   }
};

VXMmessageChecker2::VXMmessageChecker2() : pMember(new VXMmessageChecker2Private) {}

VXMmessageChecker2::~VXMmessageChecker2()
{
   delete pMember;
}

bool VXMmessageChecker2::run(VXMmessageGrammar& MessageGrammar, VXMtypedMessageTree& SegmentList,
                             VXMtypedMessageTree& Output, bool IgnoreUnknownSegments)
{
   return pMember->run(MessageGrammar, SegmentList, Output, IgnoreUnknownSegments);
}
