// Segment field checks of parser version 2: every field of a segment against its maximum
// repeats and required flag, and every repeat, sub-field and sub-sub-field against the
// composite that types the field (required flags, maximum lengths, data types). One error per
// fault is appended, in the order met; the check never stops early.
#pragma once

#include "SGCerror.h"

#include <cstdint>

class SGMfield;

// What the checks found out about field types: whether a type has nothing to check at any
// level (optional texts without a length limit all the way down). Valid while the definition
// does not change: a caller checking the segments of one message keeps one, so each type is
// looked at once per message.
class SGCuncheckedTypes
{
public:
   enum Verdict
   {
      NotLookedAt,
      HasChecks,
      NothingToCheck
   };
   Verdict verdict(const VXMcompositeGrammar* pComposite) const;
   // Full sets ignore further types (they are then looked at each time).
   void remember(const VXMcompositeGrammar* pComposite, bool Nothing);

   bool contains(const VXMcompositeGrammar* pComposite) const
   {
      return verdict(pComposite) == NothingToCheck;
   }
   void add(const VXMcompositeGrammar* pComposite) { remember(pComposite, true); }

private:
   static constexpr unsigned Capacity = 64;
   static unsigned home(const VXMcompositeGrammar* pComposite);
   const VXMcompositeGrammar* m_Slots[Capacity] = {};
   bool m_Nothing[Capacity] = {};
   unsigned m_Count = 0;
};

// True when the repeat has no sub-field or no value in it has a byte ("", "^^", "&&^").
bool SGCisEmptyRepeat(const SGMfield& Repeat);

// pKnown, when given, carries what was found out about field types from segment to segment.
void SGCcheckSegment(const SGMsegment& Segment, uint32_t SegmentIndex,
                     const VXMsegmentGrammar& Grammar, SGCerrorList& Errors,
                     SGCuncheckedTypes* pKnown = nullptr);

// The steps of SGCcheckSegment.
void SGCcheckMissingFields(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar,
                           uint32_t SegmentIndex, SGCerrorList& Errors);
void SGCcheckFieldRepeat(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar,
                         uint32_t SegmentIndex, const VXMcompositeGrammar& Composite, uint32_t f,
                         uint32_t r, SGCerrorList& Errors);
void SGCcheckCompositeSubField(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar,
                               uint32_t SegmentIndex, const VXMcompositeGrammar& Composite,
                               uint32_t f, uint32_t r, uint32_t s, SGCerrorList& Errors);
void SGCcheckFieldLeaf(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar,
                       uint32_t SegmentIndex, const VXMcompositeGrammar& Composite, uint32_t f,
                       uint32_t r, SGCerrorList& Errors);
void SGCcheckSubFieldLeaf(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar,
                          uint32_t SegmentIndex, const VXMcompositeGrammar& Composite, uint32_t f,
                          uint32_t r, uint32_t s, SGCerrorList& Errors);
void SGCcheckSubSubFieldLeaf(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar,
                             uint32_t SegmentIndex, const VXMcompositeGrammar& Composite,
                             uint32_t f, uint32_t r, uint32_t s, uint32_t t,
                             SGCerrorList& Errors);
