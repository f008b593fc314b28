/*
 * Checks a parsed segment against its grammar and appends an error object to the caller's list for
 * each fault. SGCcheckSegment tests the repeat count and required flag of a field, then sends each
 * repeat through SGCcheckFieldRepeat, which goes down to sub-fields and sub-sub-fields; the values
 * found there end in checkLeaf. Field types that cannot give an error are skipped:
 * hasNothingToCheck decides this and SGCuncheckedTypes remembers the answer. That decision mirrors
 * the walk, so a new check in the walk needs its counterpart there. An unexpected leaf type is a
 * fault of the definition, not of the data, and throws instead of being listed.
 */
#include "SGCcheckField.h"

#include "SGCvalid.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../SGM/SGMsegment.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMnoDateTimeGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsegmentSubField.h"

#include <optional>

namespace
{
// Arguments are taken by value, so callers wrap the grammar in std::cref; without it the whole
// grammar would be copied on the way to the error's constructor.
template <class T, class... A> void append(SGCerrorList& Errors, A... Arguments)
{
   Errors.push_back(COLauto<SGCerror>(new T(Arguments...)));
}

// Exactly two quote characters. checkLeaf accepts such a value for every type, so a number or date
// field may hold it.
bool isNullValue(const SGMvalue& Value)
{
   return Value.size() == 2 && Value.data()[0] == '"' && Value.data()[1] == '"';
}


// A component without any sub-sub-field counts as empty too, since the loop then finds nothing.
bool isEmptyComponent(const SGMsubField& Component)
{
   for (int32_t t = 0; t < Component.countOfSubSubField(); ++t)
   {
      if (Component.values().at(t).size() != 0)
         return false;
   }
   return true;
}

// A simple wrapper is left out because it only stands for its single sub-field and is checked as a
// leaf, not walked as a level of its own.
bool isRealComposite(const VXMcompositeGrammar& Composite, uint32_t SubField)
{
   return Composite.fieldDataType(SubField) == VXMcompositeType &&
          !SGCisSimpleWrapper(Composite.fieldCompositeType(SubField));
}

// What a leaf is checked as: the sub-field itself, or the single sub-field of the simple
// wrapper that types it.
struct Leaf
{
   VXMdataType Type;
   uint32_t MaxLength;
   bool LengthRestricted;
   // Read for date-time leaves only and null for the other types. It can be null for a date-time
   // leaf as well, which checkLeaf handles.
   const VXMdateTimeGrammar* pDateTime;
   // The composite and sub-field the attributes are read from.
   const VXMcompositeGrammar* pHolder;
   uint32_t Index;
};

// Takes off one wrapper at most. When the wrapper's own sub-field is again a composite, Type stays
// VXMcompositeType and the caller has to deal with it. The index i must be below the composite's
// field count.
Leaf leafOf(const VXMcompositeGrammar& X, uint32_t i)
{
   const VXMcompositeGrammar* pHolder = &X;
   uint32_t Index = i;
   if (X.fieldDataType(i) == VXMcompositeType && SGCisSimpleWrapper(X.fieldCompositeType(i)))
   {
      pHolder = X.fieldCompositeType(i);
      Index = 0;
   }
   Leaf Result;
   Result.Type = pHolder->fieldDataType(Index);
   Result.MaxLength = pHolder->fieldMaxLength(Index);
   Result.LengthRestricted = pHolder->fieldIsLengthRestricted(Index);
   Result.pDateTime =
      Result.Type == VXMdateTimeType ? pHolder->fieldDateTimeGrammar(Index) : nullptr;
   // Kept beside the copied attributes so that a missing date-time grammar can be reported against
   // the composite that really holds the sub-field, which may be the wrapper and not X.
   Result.pHolder = pHolder;
   Result.Index = Index;
   return Result;
}

// A text the checks pass whatever it holds: a string or enumeration without a length limit.
bool isUncheckedText(const VXMcompositeSubField& Field)
{
   return (Field.dataType() == VXMstringType || Field.dataType() == VXMenumerationType) &&
          !Field.isLengthRestricted();
}

// The sub-field leafOf reads its attributes from, for sub-field Field of a composite.
const VXMcompositeSubField& leafField(const VXMcompositeSubField& Field)
{
   if (Field.dataType() == VXMcompositeType && SGCisSimpleWrapper(Field.compositeType()))
      return *Field.compositeType()->field(0);
   return Field;
}

// True when no repeat of a field of this type can give an error: every sub-field, and every
// sub-field of a nested composite, is optional text without a length limit. The walk follows
// SGCcheckFieldRepeat and SGCcheckCompositeSubField; whatever they would reject or fail on
// (a composite where a value must be, a missing nested type) answers false.
bool hasNothingToCheck(const VXMcompositeGrammar& Composite)
{
   // The required flag of the wrapper's sub-field is not asked for, because SGCcheckFieldLeaf does
   // not look at it either.
   if (SGCisSimpleWrapper(&Composite))
      return isUncheckedText(*Composite.field(0));
   for (uint32_t s = 0, Count = Composite.countOfField(); s < Count; ++s)
   {
      const VXMcompositeSubField& Field = *Composite.field(s);
      // A required sub-field can be missing, which is an error even for unlimited text.
      if (Field.isRequired())
         return false;
      if (Field.dataType() != VXMcompositeType)
      {
         if (!isUncheckedText(Field))
            return false;
         continue;
      }
      const VXMcompositeGrammar* pInner = Field.compositeType();
      if (SGCisSimpleWrapper(pInner))
      {
         if (!isUncheckedText(*pInner->field(0)))
            return false;
         continue;
      }
      if (!pInner)
         return false;
      for (uint32_t t = 0, InnerCount = pInner->countOfField(); t < InnerCount; ++t)
      {
         const VXMcompositeSubField& InnerField = *pInner->field(t);
         if (InnerField.isRequired())
            return false;
         // A composite three levels down is not checked.
         const VXMcompositeSubField& Leaf = leafField(InnerField);
         if (Leaf.dataType() != VXMcompositeType && !isUncheckedText(Leaf))
            return false;
      }
   }
   return true;
}

// Each caller passes a Line of its own, so the error tells at which level the type turned up.
[[noreturn]] void unexpectedLeaf(VXMdataType Type, int Line)
{
   COLstring Text;
   {
      // Closing this scope destroys the stream before Text is read, so the message does not depend
      // on when the stream hands on its output.
      COLostream Stream(Text);
      Stream << "Unexpected leaf type " << static_cast<uint32_t>(Type);
   }
   throw COLerror(Text, Line, "SGCcheckField", 0x80000100);
}

// The shared leaf procedure for a value of field f of Segment. Returns the kind of a bad value,
// or -1 when the value is fine; TooLong tells whether the length was exceeded.
int checkLeaf(const Leaf& Attributes, const SGMvalue& Value, bool CompositeAllowed, int Line,
              const VXMsegmentGrammar& Segment, uint32_t f, bool& TooLong)
{
   // Set before any return, because the callers leave the variable uninitialised. The length is
   // measured before the null test, so a value of two quotes exceeds a limit of 1 although its
   // type is then accepted. A value can be both too long and of a bad type, and then gives two
   // errors.
   TooLong = Attributes.LengthRestricted && Value.size() > Attributes.MaxLength;
   if (isNullValue(Value))
      return -1;
   switch (Attributes.Type)
   {
   case VXMstringType:
   case VXMenumerationType:
      // An enumeration's values are texts: checked as a string.
      return -1;
   case VXMintegerType:
      // The kind goes into the error as a number: 0 for a bad double, 1 for a bad integer, 2 for a
      // bad date-time. The callers treat anything from 0 up as a fault.
      return SGCisValidInteger(Value) ? -1 : 1;
   case VXMdoubleType:
      return SGCisValidDouble(Value) ? -1 : 0;
   case VXMdateTimeType:
      if (!Attributes.pDateTime)
      {
         // An empty value passes by any grammar; another cannot be checked without one.
         if (Value.size() == 0)
            return -1;
         VXMthrowNoDateTimeGrammar(*Attributes.pHolder, Attributes.Index, Segment, f);
      }
      return SGCisValidDateTime(Value, *Attributes.pDateTime) ? -1 : 2;
   case VXMcompositeType:
      if (CompositeAllowed)
         return -1;
      unexpectedLeaf(Attributes.Type, Line);
   default:
      unexpectedLeaf(Attributes.Type, Line);
   }
}
} // namespace

// Start slot for a pointer. The low four bits are dropped, since aligned objects tend to share
// them, and the multiplication spreads the rest. Shifting right by 58 keeps the top six bits,
// giving 0 to 63, so the shift must change together with Capacity.
unsigned SGCuncheckedTypes::home(const VXMcompositeGrammar* pComposite)
{
   const uint64_t Bits = reinterpret_cast<uintptr_t>(pComposite) >> 4;
   return static_cast<unsigned>((Bits * 0x9E3779B97F4A7C15ull) >> 58);
}

// Searches slot by slot from the home slot and wraps at the end: after slot 63 comes slot 0. An
// empty slot ends the search, which works because entries are never removed. Null marks an empty
// slot, so a null type is answered before the search starts.
SGCuncheckedTypes::Verdict
SGCuncheckedTypes::verdict(const VXMcompositeGrammar* pComposite) const
{
   if (!pComposite)
      return NotLookedAt;
   for (unsigned i = home(pComposite);; i = (i + 1) % Capacity)
   {
      if (m_Slots[i] == pComposite)
         return m_Nothing[i] ? NothingToCheck : HasChecks;
      if (!m_Slots[i])
         return NotLookedAt;
   }
}

// With 64 slots, new types are taken in until 48 are held; later calls do nothing. The caller
// therefore cannot rely on reading back what it has just passed in.
void SGCuncheckedTypes::remember(const VXMcompositeGrammar* pComposite, bool Nothing)
{
   // Three quarters full at most: a search always meets an empty slot.
   if (!pComposite || m_Count >= Capacity * 3 / 4)
      return;
   unsigned i = home(pComposite);
   while (m_Slots[i] && m_Slots[i] != pComposite)
      i = (i + 1) % Capacity;
   // A type that is already present keeps its first verdict.
   if (!m_Slots[i])
   {
      m_Slots[i] = pComposite;
      m_Nothing[i] = Nothing;
      ++m_Count;
   }
}

// For a field whose type is a simple wrapper: the wrapper's sub-field 0 gives the rules, and only
// the first value of the repeat is tested. A length fault is reported against sub-field 0, a type
// fault against the field itself.
void SGCcheckFieldLeaf(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar,
                       uint32_t SegmentIndex, const VXMcompositeGrammar& Composite, uint32_t f,
                       uint32_t r, SGCerrorList& Errors)
{
   const SGMvalue& Value = Segment.field(int32_t(f), int32_t(r)).value(0, 0);
   bool TooLong;
   const Leaf Attributes = {
       Composite.fieldDataType(0),
       Composite.fieldMaxLength(0),
       Composite.fieldIsLengthRestricted(0),
       Composite.fieldDataType(0) == VXMdateTimeType ? Composite.fieldDateTimeGrammar(0) : nullptr,
       &Composite,
       0};
   const int Kind = checkLeaf(Attributes, Value, false, 318, Grammar, f, TooLong);
   if (TooLong)
      append<SGCerrorSubFieldTooLong>(Errors, std::cref(Grammar), SegmentIndex, f, r, 0u);
   if (Kind >= 0)
      append<SGCerrorBadField>(Errors, std::cref(Grammar), SegmentIndex, uint32_t(Kind), f, r);
}

// Reads only the first sub-sub-field of the component; anything after it in the same component is
// not tested here. leafOf supplies the rules, so a wrapped sub-field is held to the limits of the
// wrapper's content.
void SGCcheckSubFieldLeaf(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar,
                          uint32_t SegmentIndex, const VXMcompositeGrammar& Composite, uint32_t f,
                          uint32_t r, uint32_t s, SGCerrorList& Errors)
{
   const SGMvalue& Value = Segment.field(int32_t(f), int32_t(r)).value(int32_t(s), 0);
   bool TooLong;
   const int Kind = checkLeaf(leafOf(Composite, s), Value, false, 268, Grammar, f, TooLong);
   if (TooLong)
      append<SGCerrorSubFieldTooLong>(Errors, std::cref(Grammar), SegmentIndex, f, r, s);
   if (Kind >= 0)
      append<SGCerrorBadSubField>(Errors, std::cref(Grammar), SegmentIndex, uint32_t(Kind), f, r,
                                  s);
}

void SGCcheckSubSubFieldLeaf(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar,
                             uint32_t SegmentIndex, const VXMcompositeGrammar& Composite,
                             uint32_t f, uint32_t r, uint32_t s, uint32_t t,
                             SGCerrorList& Errors)
{
   const SGMvalue& Value = Segment.field(int32_t(f), int32_t(r)).value(int32_t(s), int32_t(t));
   const Leaf Attributes = leafOf(Composite, t);
   // A composite three levels down is neither length- nor type-checked.
   if (Attributes.Type == VXMcompositeType)
      return;
   bool TooLong;
   const int Kind = checkLeaf(Attributes, Value, true, 188, Grammar, f, TooLong);
   if (TooLong)
      append<SGCerrorSubSubFieldTooLong>(Errors, std::cref(Grammar), SegmentIndex, f, r, s, t);
   if (Kind >= 0)
      append<SGCerrorBadSubSubField>(Errors, std::cref(Grammar), SegmentIndex, uint32_t(Kind), f,
                                     r, s, t);
}

// Checks one component against the nested composite that types it. Sub-sub-fields beyond those the
// composite defines are not looked at.
void SGCcheckCompositeSubField(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar,
                               uint32_t SegmentIndex, const VXMcompositeGrammar& Composite,
                               uint32_t f, uint32_t r, uint32_t s, SGCerrorList& Errors)
{
   const SGMsubField& Component = Segment.field(int32_t(f), int32_t(r)).subField(int32_t(s));
   const uint32_t V = static_cast<uint32_t>(Component.countOfSubSubField());
   // Required sub-sub-fields count only once the component holds some value. Without this return,
   // an optional component left empty would give an error for each of them.
   if (V == 0 || isEmptyComponent(Component))
      return;
   const uint32_t Count = Composite.countOfField();
   // With four defined and two present, 0 and 1 are fully checked here, while 2 and 3 are only
   // tested for being required in the loop below.
   const uint32_t m = Count < V ? Count : V;
   for (uint32_t t = 0; t < m; ++t)
   {
      if (Composite.fieldIsRequired(t) && Component.values().at(int32_t(t)).size() == 0)
         append<SGCerrorMissingSubSubField>(Errors, std::cref(Grammar), SegmentIndex, f, r, s, t);
      SGCcheckSubSubFieldLeaf(Segment, Grammar, SegmentIndex, Composite, f, r, s, t, Errors);
   }
   for (uint32_t t = V; t < Count; ++t)
   {
      if (Composite.fieldIsRequired(t))
         append<SGCerrorMissingSubSubField>(Errors, std::cref(Grammar), SegmentIndex, f, r, s, t);
   }
}

void SGCcheckFieldRepeat(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar,
                         uint32_t SegmentIndex, const VXMcompositeGrammar& Composite, uint32_t f,
                         uint32_t r, SGCerrorList& Errors)
{
   const SGMfield& Repeat = Segment.field(int32_t(f), int32_t(r));
   const uint32_t K = static_cast<uint32_t>(Repeat.countOfSubField());
   // An empty repeat gives no errors for its required sub-fields. Whether the field may be empty
   // at all is decided in SGCcheckSegment.
   if (K == 0 || SGCisEmptyRepeat(Repeat))
      return;
   if (SGCisSimpleWrapper(&Composite))
   {
      SGCcheckFieldLeaf(Segment, Grammar, SegmentIndex, Composite, f, r, Errors);
      return;
   }
   const uint32_t Count = Composite.countOfField();
   const uint32_t m = Count < K ? Count : K;
   for (uint32_t s = 0; s < m; ++s)
   {
      const SGMsubField& Component = Repeat.subFields().at(int32_t(s));
      const bool FirstEmpty =
         Component.countOfSubSubField() == 0 || Component.values().at(0).size() == 0;
      if (isRealComposite(Composite, s))
      {
         // The value of a nested composite may start later than its first part: "&X" has two
         // sub-sub-fields and is not missing as a sub-field. The nested check then reports the
         // empty first part if that is required. For a plain sub-field, in the other branch, the
         // first part is the value, so the same text is missing.
         if (Composite.fieldIsRequired(s) && FirstEmpty && Component.countOfSubSubField() < 2)
            append<SGCerrorMissingSubField>(Errors, std::cref(Grammar), SegmentIndex, f, r, s);
         SGCcheckCompositeSubField(Segment, Grammar, SegmentIndex,
                                   *Composite.fieldCompositeType(s), f, r, s, Errors);
      }
      else
      {
         if (Composite.fieldIsRequired(s) && FirstEmpty)
            append<SGCerrorMissingSubField>(Errors, std::cref(Grammar), SegmentIndex, f, r, s);
         SGCcheckSubFieldLeaf(Segment, Grammar, SegmentIndex, Composite, f, r, s, Errors);
      }
   }
   // Runs only when the repeat has fewer sub-fields than the composite defines; what is absent can
   // break no rule but the required flag.
   for (uint32_t s = K; s < Count; ++s)
   {
      if (Composite.fieldIsRequired(s))
         append<SGCerrorMissingSubField>(Errors, std::cref(Grammar), SegmentIndex, f, r, s);
   }
}

bool SGCisEmptyRepeat(const SGMfield& Repeat)
{
   for (int32_t s = 0; s < Repeat.countOfSubField(); ++s)
   {
      const SGMsubField& Component = Repeat.subFields().at(s);
      for (int32_t t = 0; t < Component.countOfSubSubField(); ++t)
      {
         if (Component.values().at(t).size() != 0)
            return false;
      }
   }
   return true;
}

// Covers only the fields after the last one the segment has. Those inside it are tested in the
// loop of SGCcheckSegment, so no field is reported missing twice.
void SGCcheckMissingFields(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar,
                           uint32_t SegmentIndex, SGCerrorList& Errors)
{
   const uint32_t N = static_cast<uint32_t>(Segment.countOfField());
   const uint32_t G = Grammar.countOfField();
   for (uint32_t f = N; f < G; ++f)
   {
      if (Grammar.field(f).isRequired())
         append<SGCerrorMissingField>(Errors, std::cref(Grammar), SegmentIndex, f);
   }
}

void SGCcheckSegment(const SGMsegment& Segment, uint32_t SegmentIndex,
                     const VXMsegmentGrammar& Grammar, SGCerrorList& Errors,
                     SGCuncheckedTypes* pKnown)
{
   const uint32_t G = Grammar.countOfField();
   const uint32_t N = static_cast<uint32_t>(Segment.countOfField());
   // Fields beyond the grammar's count have no definition to be checked against and are passed
   // over.
   const uint32_t n = G < N ? G : N;
   // A set of its own only when the caller keeps none: clearing one costs as much as a few
   // fields' checks.
   std::optional<SGCuncheckedTypes> Local;
   if (!pKnown)
      Local.emplace();
   SGCuncheckedTypes& Unchecked = pKnown ? *pKnown : *Local;
   for (uint32_t f = 0; f < n; ++f)
   {
      const VXMsegmentSubField& GrammarField = Grammar.field(f);
      const uint32_t R = static_cast<uint32_t>(Segment.countOfFieldRepeat(int32_t(f)));
      // maxRepeats counts the repeats after the first: with a value of 2, three occurrences pass
      // and a fourth gives the error. Testing R > 0 first keeps R - 1 from wrapping round to a
      // huge number.
      if (R > 0 && GrammarField.maxRepeats() < R - 1)
         append<SGCerrorFieldRepeatExceeded>(Errors, std::cref(Grammar), SegmentIndex, f);
      if (GrammarField.isRequired())
      {
         bool Missing = R == 0;
         if (!Missing)
         {
            // One value read from the first of its sub-components ("&X" is missing), and a
            // first repetition of empty components ("^^^^") as empty as one of none.
            const SGMfield& First = Segment.field(int32_t(f), 0);
            Missing = First.countOfSubField() == 0 ||
                      (First.countOfSubField() == 1 &&
                       (First.countOfSubSubField(0) == 0 || First.value(0, 0).size() == 0)) ||
                      SGCisEmptyRepeat(First);
         }
         // The walk goes on after this error, since later repeats or later parts of the first one
         // may hold faults of their own.
         if (Missing)
            append<SGCerrorMissingField>(Errors, std::cref(Grammar), SegmentIndex, f);
      }
      const VXMcompositeGrammar* pComposite = GrammarField.type();
      // Without a type there are no rules below the field, so only the two tests above apply.
      if (!pComposite || R == 0)
         continue;
      SGCuncheckedTypes::Verdict Known = Unchecked.verdict(pComposite);
      // The verdict is set from the fresh result and not read back, because a full set does not
      // keep it.
      if (Known == SGCuncheckedTypes::NotLookedAt)
      {
         const bool Nothing = hasNothingToCheck(*pComposite);
         Unchecked.remember(pComposite, Nothing);
         Known = Nothing ? SGCuncheckedTypes::NothingToCheck : SGCuncheckedTypes::HasChecks;
      }
      // This skips only the checks inside the repeats. The repeat count and the required flag
      // belong to the segment's field, not to its type, so they have to be tested before this
      // point.
      if (Known == SGCuncheckedTypes::NothingToCheck)
         continue;
      for (uint32_t r = 0; r < R; ++r)
         SGCcheckFieldRepeat(Segment, Grammar, SegmentIndex, *pComposite, f, r, Errors);
   }
   if (G > N)
      SGCcheckMissingFields(Segment, Grammar, SegmentIndex, Errors);
}
