/*
 * Turns a fault that was recorded as a few indexes into message text, a column range and named
 * parameters. The error objects keep no text of the segment: names and limits are looked up in the
 * grammar, which is held by reference and must outlive them, and values, counts and positions are
 * read from the segment passed to each call. That segment must therefore still have the shape it
 * had when the fault was recorded. Faults whose item may be absent from the segment return None as
 * their column, while the others go straight to the column helpers. Indexes are 0-based inside and
 * get 1 added when shown, except the repeat index, which goes into the parameters unchanged.
 */
#include "SGCerror.h"

#include "SGCformatError.h"
#include "SGCsegmentColumn.h"

#include "../COL/COLascii.h"
#include "../COL/COLcheck.h"
#include "../COL/COLostream.h"
#include "../LEG/LEGerror.h"
#include "../SGM/SGMsegment.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"

#pragma GCC diagnostic ignored "-Wsign-compare"

// Errors are held as COLauto<SGCerror> in SGCerrorList, so destruction goes through the base class
// and has to be virtual.
SGCerror::~SGCerror() = default;

COLstring SGCerror::fieldName(uint32_t Field) const { return m_Grammar.fieldName(Field); }

COLstring SGCerror::subFieldName(uint32_t Field, uint32_t SubField) const
{
   // The result of fieldType is dereferenced unchecked, so callers must pass a field that has a
   // composite type in the grammar. SGCerrorInvalidEscape, which can meet fields the grammar does
   // not know, asks the composite itself after testing the index.
   return m_Grammar.fieldType(Field)->fieldName(SubField);
}

COLstring SGCerror::subSubFieldName(uint32_t Field, uint32_t SubField, uint32_t SubSubField) const
{
   // Goes one level deeper than subFieldName, so SubField must itself be a composite in the
   // grammar, not a plain data type.
   return m_Grammar.fieldType(Field)->fieldCompositeType(SubField)->fieldName(SubSubField);
}

bool SGCisSimpleWrapper(const VXMcompositeGrammar* pComposite)
{
   // The order of the tests matters: a null composite gives false before it is dereferenced, and
   // the type of sub-field 0 is asked only once it is known to exist.
   return pComposite && pComposite->countOfField() == 1 &&
          pComposite->fieldDataType(0) != VXMcompositeType;
}

// Follows sub-field 0 alone and ignores its siblings. For example, A whose sub-field 0 is
// composite B, where B holds one plain sub-field, gives B. A composite that starts with a plain
// sub-field and has a second one gives null, because it is neither a wrapper nor something to
// descend into.
const VXMcompositeGrammar* SGCinnermostLeafComposite(const VXMcompositeGrammar* pComposite)
{
   while (pComposite)
   {
      if (SGCisSimpleWrapper(pComposite))
         return pComposite;
      if (pComposite->countOfField() >= 1 && pComposite->fieldDataType(0) == VXMcompositeType)
         pComposite = pComposite->fieldCompositeType(0);
      else
         return nullptr;
   }
   // Reached when the composite passed in, or one found on the way down, is null.
   return nullptr;
}

namespace
{
// A composite sub-field that is not a simple wrapper.
bool isRealComposite(const VXMcompositeGrammar* pComposite, uint32_t SubField)
{
   // The bounds test comes before the type is asked, and it also turns away None, since 0xFFFFFFFF
   // is not below the count. A null composite gives false too, so callers may pass what they have
   // without testing it first.
   return pComposite && SubField < pComposite->countOfField() &&
          pComposite->fieldDataType(SubField) == VXMcompositeType &&
          pComposite->fieldCompositeType(SubField) &&
          !SGCisSimpleWrapper(pComposite->fieldCompositeType(SubField));
}

COLstring valueText(const SGMsegment& Segment, uint32_t f, uint32_t r, uint32_t s, uint32_t t)
{
   return SGMvalueToString(Segment.field(int32_t(f), int32_t(r)).value(int32_t(s), int32_t(t)));
}

// The maximum length of sub-field i of X, taken from the innermost simple wrapper when that
// sub-field is a composite.
uint32_t leafMaximumLength(const VXMcompositeGrammar* pX, uint32_t i)
{
   if (pX->fieldDataType(i) == VXMcompositeType)
   {
      // A wrapper has exactly one sub-field, so its limit is that of its field 0. If sub-field i
      // leads to a wrapper whose field 0 allows 20, the result is 20, whatever limit is set on i
      // itself. When no wrapper is found, the limit of i is used.
      if (const VXMcompositeGrammar* pW = SGCinnermostLeafComposite(pX->fieldCompositeType(i)))
         return pW->fieldMaxLength(0);
   }
   return pX->fieldMaxLength(i);
}

void writeField(COLostream& Stream, uint32_t f, const COLstring& Name)
{
   // With f = 4 and the name X this writes: field 5 'X'. The lower-case start lets the phrase
   // stand in the middle of a sentence; SGCerrorInvalidEscape raises the first letter itself.
   Stream << "field " << (f + 1) << " '" << Name << "'";
}
} // namespace

// --- Bad values -----------------------------------------------------------------------------

void SGCerrorBadField::describe(const SGMsegment&, COLostream& Stream) const
{
   SGCformatErrorKind(m_Kind, Stream);
   Stream << " found in ";
   writeField(Stream, m_f, fieldName(m_f));
   SGCformatRepeat(m_r, Stream);
}
uint32_t SGCerrorBadField::startColumn(const SGMsegment& Segment) const
{
   // The fault belongs to the whole repeat, so its place and its reported value are taken from
   // sub-field 0, sub-sub-field 0.
   return SGCsegmentStartColumn(Segment, m_f, m_r, 0, 0);
}
uint32_t SGCerrorBadField::endColumn(const SGMsegment& Segment) const
{
   return SGCsegmentEndColumn(Segment, m_f, m_r, 0, 0);
}
void SGCerrorBadField::setParameters(const SGMsegment& Segment, LEGerror& Error) const
{
   Error.setParameter("FieldIndex", m_f + 1);
   Error.setParameter("FieldName", fieldName(m_f));
   Error.setParameter("FieldValue", valueText(Segment, m_f, m_r, 0, 0));
   // Stays 0-based, unlike FieldIndex: the first repeat of the first field is reported as
   // FieldIndex 1 with FieldRepeatIndex 0. Code that reads these parameters has to allow for the
   // difference.
   Error.setParameter("FieldRepeatIndex", m_r);
   SGCsetErrorKindParameters(m_Kind, Error);
}

void SGCerrorBadSubField::describe(const SGMsegment& Segment, COLostream& Stream) const
{
   SGCformatErrorKind(m_Kind, Stream);
   Stream << " found in ";
   // The sub-field is named only if the repeat really has several; with a single one, the field's
   // name is enough to find the value.
   if (Segment.field(int32_t(m_f), int32_t(m_r)).countOfSubField() > 1)
      Stream << "subfield " << (m_s + 1) << " '" << subFieldName(m_f, m_s) << "' of ";
   writeField(Stream, m_f, fieldName(m_f));
   SGCformatRepeat(m_r, Stream);
}
uint32_t SGCerrorBadSubField::startColumn(const SGMsegment& Segment) const
{
   return SGCsegmentStartColumn(Segment, m_f, m_r, m_s, 0);
}
uint32_t SGCerrorBadSubField::endColumn(const SGMsegment& Segment) const
{
   return SGCsegmentEndColumn(Segment, m_f, m_r, m_s, 0);
}
void SGCerrorBadSubField::setParameters(const SGMsegment& Segment, LEGerror& Error) const
{
   Error.setParameter("FieldIndex", m_f + 1);
   Error.setParameter("FieldName", fieldName(m_f));
   Error.setParameter("FieldValue", valueText(Segment, m_f, m_r, m_s, 0));
   Error.setParameter("FieldRepeatIndex", m_r);
   Error.setParameter("SubFieldIndex", m_s + 1);
   Error.setParameter("SubFieldName", subFieldName(m_f, m_s));
   SGCsetErrorKindParameters(m_Kind, Error);
}

void SGCerrorBadSubSubField::describe(const SGMsegment& Segment, COLostream& Stream) const
{
   SGCformatErrorKind(m_Kind, Stream);
   Stream << " found in ";
   const SGMfield& Repeat = Segment.field(int32_t(m_f), int32_t(m_r));
   // The deeper levels are named from the inside out, giving "sub-subfield 2 'A' of subfield 3 'B'
   // of field 5 'C'". The sub-sub-field part needs several sub-sub-fields in this sub-field and is
   // considered only when the repeat has several sub-fields.
   if (Repeat.countOfSubField() > 1)
   {
      if (Repeat.countOfSubSubField(int32_t(m_s)) > 1)
         Stream << "sub-subfield " << (m_t + 1) << " '" << subSubFieldName(m_f, m_s, m_t)
                << "' of ";
      Stream << "subfield " << (m_s + 1) << " '" << subFieldName(m_f, m_s) << "' of ";
   }
   writeField(Stream, m_f, fieldName(m_f));
   SGCformatRepeat(m_r, Stream);
}
uint32_t SGCerrorBadSubSubField::startColumn(const SGMsegment& Segment) const
{
   return SGCsegmentStartColumn(Segment, m_f, m_r, m_s, m_t);
}
uint32_t SGCerrorBadSubSubField::endColumn(const SGMsegment& Segment) const
{
   return SGCsegmentEndColumn(Segment, m_f, m_r, m_s, m_t);
}
void SGCerrorBadSubSubField::setParameters(const SGMsegment& Segment, LEGerror& Error) const
{
   Error.setParameter("FieldIndex", m_f + 1);
   Error.setParameter("FieldName", fieldName(m_f));
   Error.setParameter("FieldValue", valueText(Segment, m_f, m_r, m_s, m_t));
   Error.setParameter("FieldRepeatIndex", m_r);
   Error.setParameter("SubFieldIndex", m_s + 1);
   Error.setParameter("SubFieldName", subFieldName(m_f, m_s));
   Error.setParameter("SubSubFieldIndex", m_t + 1);
   Error.setParameter("SubSubFieldName", subSubFieldName(m_f, m_s, m_t));
   SGCsetErrorKindParameters(m_Kind, Error);
}

// --- Repeats ----------------------------------------------------------------------------------

void SGCerrorFieldRepeatExceeded::describe(const SGMsegment& Segment, COLostream& Stream) const
{
   // The grammar's maximum counts the repeats after the first occurrence, so M + 1 occurrences are
   // allowed. With M = 2 and R = 5, the excess is 5 - 1 - 2 = 2. The subtraction is unsigned, so
   // this error must be raised only when R is greater than M + 1.
   const uint32_t M = segmentGrammar().fieldMaxRepeats(m_f);
   const uint32_t R = static_cast<uint32_t>(Segment.countOfFieldRepeat(int32_t(m_f)));
   Stream << "Maximum field repeats of " << M << " exceeded by " << (R - 1 - M) << " in ";
   writeField(Stream, m_f, fieldName(m_f));
}
uint32_t SGCerrorFieldRepeatExceeded::startColumn(const SGMsegment& Segment) const
{
   COL_PRE_AT("SGCerrorFieldRepeatExceeded", fieldIndex() < Segment.countOfField());
   // Index M + 1 is the first occurrence beyond the limit. With M = 2, occurrences 0 to 2 are
   // allowed and the marked range starts at 3; endColumn closes it at the last occurrence, R - 1.
   return SGCsegmentStartColumn(Segment, m_f, segmentGrammar().fieldMaxRepeats(m_f) + 1, 0, 0);
}
uint32_t SGCerrorFieldRepeatExceeded::endColumn(const SGMsegment& Segment) const
{
   const uint32_t R = static_cast<uint32_t>(Segment.countOfFieldRepeat(int32_t(m_f)));
   return SGCfieldRepeatEndColumn(Segment, m_f, R - 1);
}
void SGCerrorFieldRepeatExceeded::setParameters(const SGMsegment&, LEGerror& Error) const
{
   Error.setParameter("FieldIndex", m_f + 1);
   Error.setParameter("FieldName", fieldName(m_f));
   Error.setParameter("SegmentGrammarErrorCode", 1u);
   Error.setParameter("SegmentGrammarErrorDescription", "Field max repeats exceeded");
}

// --- Missing items ------------------------------------------------------------------------------

void SGCerrorMissingField::describe(const SGMsegment& Segment, COLostream& Stream) const
{
   // A required field is read from its first repetition: one sent only in a later repetition
   // ("~Doe^John") is not missing, and the text says what is.
   if (m_f < static_cast<uint32_t>(Segment.countOfField()) &&
       Segment.countOfFieldRepeat(static_cast<int32_t>(m_f)) > 1)
   {
      // The field index was tested against the segment before its repeats were counted, so a field
      // past the end of the segment falls through to the plain text below.
      Stream << "Required field " << (m_f + 1) << " '" << fieldName(m_f)
             << "' has an empty first repetition; a later repetition does not stand for it";
      return;
   }
   Stream << "Missing required field " << (m_f + 1) << " '" << fieldName(m_f) << "'";
}
uint32_t SGCerrorMissingField::startColumn(const SGMsegment& Segment) const
{
   // A segment may end before the required field, and then there is no text to point at. If the
   // field is there but empty, the range covers its first repetition, the one the requirement is
   // read from.
   if (m_f >= static_cast<uint32_t>(Segment.countOfField()))
      return None;
   return SGCsegmentStartColumn(Segment, m_f, 0, 0, 0);
}
uint32_t SGCerrorMissingField::endColumn(const SGMsegment& Segment) const
{
   if (m_f >= static_cast<uint32_t>(Segment.countOfField()))
      return None;
   return SGCfieldRepeatEndColumn(Segment, m_f, 0);
}
void SGCerrorMissingField::setParameters(const SGMsegment&, LEGerror& Error) const
{
   Error.setParameter("FieldIndex", m_f + 1);
   Error.setParameter("FieldName", fieldName(m_f));
   Error.setParameter("SegmentGrammarErrorCode", 0u);
   Error.setParameter("SegmentGrammarErrorDescription", "Required field missing");
}

namespace
{
bool hasRepeat(const SGMsegment& Segment, uint32_t f, uint32_t r)
{
   // The repeat count is asked only for a field the segment has. An index of None fails the
   // comparison as well, so it gives false.
   return f < static_cast<uint32_t>(Segment.countOfField()) &&
          r < static_cast<uint32_t>(Segment.countOfFieldRepeat(int32_t(f)));
}
} // namespace

void SGCerrorMissingSubField::describe(const SGMsegment&, COLostream& Stream) const
{
   Stream << "Missing required subfield " << (m_s + 1) << " '" << subFieldName(m_f, m_s)
          << "' of ";
   writeField(Stream, m_f, fieldName(m_f));
   SGCformatRepeat(m_r, Stream);
}
uint32_t SGCerrorMissingSubField::startColumn(const SGMsegment& Segment) const
{
   if (!hasRepeat(Segment, m_f, m_r))
      return None;
   // The missing sub-field may have no text of its own, so the range covers the repeat that should
   // hold it: from its first sub-field here to the end of the repeat in endColumn.
   return SGCsegmentStartColumn(Segment, m_f, m_r, 0, 0);
}
uint32_t SGCerrorMissingSubField::endColumn(const SGMsegment& Segment) const
{
   if (!hasRepeat(Segment, m_f, m_r))
      return None;
   return SGCfieldRepeatEndColumn(Segment, m_f, m_r);
}
void SGCerrorMissingSubField::setParameters(const SGMsegment&, LEGerror& Error) const
{
   Error.setParameter("FieldIndex", m_f + 1);
   Error.setParameter("FieldName", fieldName(m_f));
   Error.setParameter("FieldRepeatIndex", m_r);
   Error.setParameter("SegmentGrammarErrorDescription", "Missing required data");
   Error.setParameter("SegmentGrammarErrorCode", 15u);
   Error.setParameter("SubFieldIndex", m_s + 1);
   Error.setParameter("SubFieldName", subFieldName(m_f, m_s));
}

void SGCerrorMissingSubSubField::describe(const SGMsegment&, COLostream& Stream) const
{
   // This text contains line breaks of its own, so it spreads over three lines; code that prints
   // or compares it must not expect a single line.
   Stream << "Missing required sub-subfield " << (m_t + 1) << " '"
          << subSubFieldName(m_f, m_s, m_t) << "'" << COLendl << "of subfield " << (m_s + 1)
          << " '" << subFieldName(m_f, m_s) << "'" << COLendl << "of ";
   writeField(Stream, m_f, fieldName(m_f));
   SGCformatRepeat(m_r, Stream);
}
uint32_t SGCerrorMissingSubSubField::startColumn(const SGMsegment& Segment) const
{
   // hasRepeat must come first, because field() is then asked only for a repeat that exists. The
   // range is the enclosing sub-field, from its first sub-sub-field to its end, and there is none
   // if the sub-field is absent too.
   if (!hasRepeat(Segment, m_f, m_r) ||
       m_s >= static_cast<uint32_t>(Segment.field(int32_t(m_f), int32_t(m_r)).countOfSubField()))
      return None;
   return SGCsegmentStartColumn(Segment, m_f, m_r, m_s, 0);
}
uint32_t SGCerrorMissingSubSubField::endColumn(const SGMsegment& Segment) const
{
   // Reuses the tests of startColumn, so when the start has no place the end has none either.
   if (startColumn(Segment) == None)
      return None;
   return SGCsubFieldEndColumn(Segment, m_f, m_r, m_s);
}
void SGCerrorMissingSubSubField::setParameters(const SGMsegment&, LEGerror& Error) const
{
   Error.setParameter("FieldName", fieldName(m_f));
   Error.setParameter("FieldIndex", m_f + 1);
   Error.setParameter("FieldRepeatIndex", m_r);
   Error.setParameter("SubFieldIndex", m_s + 1);
   Error.setParameter("SubSubFieldIndex", m_t + 1);
   Error.setParameter("SegmentGrammarErrorDescription", "Missing required data");
   Error.setParameter("SegmentGrammarErrorCode", 16u);
   Error.setParameter("SubFieldName", subFieldName(m_f, m_s));
   Error.setParameter("SubSubFieldName", subSubFieldName(m_f, m_s, m_t));
}

// --- Lengths ------------------------------------------------------------------------------------

uint32_t SGCerrorSubFieldTooLong::maximumLength() const
{
   // Worked out from the grammar at each call rather than stored, so the text and the MaxLength
   // parameter agree. The field needs a composite type in the grammar.
   return leafMaximumLength(segmentGrammar().fieldType(m_f), m_s);
}
void SGCerrorSubFieldTooLong::describe(const SGMsegment&, COLostream& Stream) const
{
   Stream << "Maximum length of " << maximumLength() << " exceeded in ";
   writeField(Stream, m_f, fieldName(m_f));
   SGCformatRepeat(m_r, Stream);
}
uint32_t SGCerrorSubFieldTooLong::startColumn(const SGMsegment& Segment) const
{
   return SGCsegmentStartColumn(Segment, m_f, m_r, m_s, 0);
}
uint32_t SGCerrorSubFieldTooLong::endColumn(const SGMsegment& Segment) const
{
   return SGCsegmentEndColumn(Segment, m_f, m_r, m_s, 0);
}
void SGCerrorSubFieldTooLong::setParameters(const SGMsegment&, LEGerror& Error) const
{
   Error.setParameter("FieldIndex", m_f + 1);
   Error.setParameter("FieldName", fieldName(m_f));
   Error.setParameter("FieldRepeatIndex", m_r);
   Error.setParameter("MaxLength", maximumLength());
}

uint32_t SGCerrorSubSubFieldTooLong::maximumLength() const
{
   // The limit is looked up inside the composite of sub-field m_s, so this error fits only
   // sub-fields that are composites in the grammar.
   return leafMaximumLength(segmentGrammar().fieldType(m_f)->fieldCompositeType(m_s), m_t);
}
void SGCerrorSubSubFieldTooLong::describe(const SGMsegment&, COLostream& Stream) const
{
   Stream << "Maximum length of " << maximumLength() << " exceeded in ";
   writeField(Stream, m_f, fieldName(m_f));
   SGCformatRepeat(m_r, Stream);
   Stream << " in subfield " << (m_s + 1) << " '" << subFieldName(m_f, m_s) << "'";
}
uint32_t SGCerrorSubSubFieldTooLong::startColumn(const SGMsegment& Segment) const
{
   return SGCsegmentStartColumn(Segment, m_f, m_r, m_s, m_t);
}
uint32_t SGCerrorSubSubFieldTooLong::endColumn(const SGMsegment& Segment) const
{
   return SGCsegmentEndColumn(Segment, m_f, m_r, m_s, m_t);
}
void SGCerrorSubSubFieldTooLong::setParameters(const SGMsegment&, LEGerror& Error) const
{
   Error.setParameter("FieldIndex", m_f + 1);
   Error.setParameter("FieldName", fieldName(m_f));
   Error.setParameter("FieldRepeatIndex", m_r);
   Error.setParameter("SubFieldIndex", m_s + 1);
   Error.setParameter("MaxLength", maximumLength());
}

// --- Escape sequences ---------------------------------------------------------------------------

void SGCerrorInvalidEscape::describe(const SGMsegment&, COLostream& Stream) const
{
   // The indexes are unsigned, so -1 converts to 0xFFFFFFFF, the value of None. These checks
   // demand a real field and repeat; the sub-field and sub-sub-field may be None.
   COL_PRE_AT("SGCerrorInvalidEscape", fieldIndex() != -1);
   COL_PRE_AT("SGCerrorInvalidEscape", repeatIndex() != -1);
   // A string that is still null further down means that its level has not been named yet. The
   // grammar is tried first, then bare numbers fill some of the gaps.
   COLstring FieldText, SubFieldName, SubSubFieldText;
   const VXMsegmentGrammar& Grammar = segmentGrammar();
   // An escape error can lie in a field beyond those the grammar describes, so the index is tested
   // before any name is asked for.
   if (m_f < Grammar.countOfField())
   {
      COLostream Field(FieldText);
      writeField(Field, m_f, fieldName(m_f));
      const VXMcompositeGrammar* pC = Grammar.fieldType(m_f);
      // Only a sub-field with a real inner structure is named from the grammar. A plain one or a
      // simple wrapper is left to the numbered form below.
      if (isRealComposite(pC, m_s))
      {
         COLostream Sub(SubFieldName);
         Sub << "subfield " << (m_s + 1) << " '" << pC->fieldName(m_s) << "'";
         const VXMcompositeGrammar* pD = pC->fieldCompositeType(m_s);
         if (m_t < pD->countOfField())
         {
            COLostream SubSub(SubSubFieldText);
            SubSub << "sub-subfield " << (m_t + 1) << " '" << pD->fieldName(m_t) << "'";
         }
      }
   }
   if (FieldText.is_null())
   {
      COLostream Field(FieldText);
      Field << "field " << (m_f + 1);
   }
   // Index 0 is left out because it adds nothing when there is no structure to name. With m_f = 2,
   // m_s = 3 and m_t = 0 on a plain sub-field, the text becomes "Subfield 4 of field 3 'X'". The
   // sub-sub-field number is added only together with a numbered sub-field, so m_s = 0 hides m_t
   // as well.
   if (SubFieldName.is_null() && m_s != 0 && m_s != None)
   {
      {
         COLostream Sub(SubFieldName);
         Sub << "subfield " << (m_s + 1);
      }
      if (SubSubFieldText.is_null() && m_t != 0 && m_t != None)
      {
         COLostream SubSub(SubSubFieldText);
         SubSub << "sub-subfield " << (m_t + 1);
      }
   }
   COLstring Text;
   if (!SubSubFieldText.is_null())
   {
      // Holds because both places that fill SubSubFieldText have filled SubFieldName before it. A
      // new branch must keep that order.
      COL_PRE_AT("SGCerrorInvalidEscape", !SubFieldName.is_null());
      Text = SubSubFieldText;
      Text += " of ";
      Text += SubFieldName;
      Text += " of ";
      Text += FieldText;
   }
   else if (!SubFieldName.is_null())
   {
      Text = SubFieldName;
      Text += " of ";
      Text += FieldText;
   }
   else
   {
      Text = FieldText;
   }
   // Text cannot be empty here, since each of the three forms begins with a fixed word: "field",
   // "subfield" or "sub-subfield". That makes indexing its first character valid.
   Text[0] = COLasciiUpper(Text[0]);
   Stream << Text;
   SGCformatRepeat(m_r, Stream);
   Stream << " has an escape sequence error : " << m_Message;
}

uint32_t SGCerrorInvalidEscape::startColumn(const SGMsegment& Segment) const
{
   COL_PRE_AT("SGCerrorInvalidEscape", fieldIndex() != -1);
   COL_PRE_AT("SGCerrorInvalidEscape", repeatIndex() != -1);
   // A level the error does not have is read as its first item, so an error known only down to the
   // repeat is placed at the start of that repeat.
   const uint32_t s = m_s == None ? 0 : m_s;
   const uint32_t t = m_t == None ? 0 : m_t;
   if (!hasRepeat(Segment, m_f, m_r))
      return None;
   const SGMfield& Repeat = Segment.field(int32_t(m_f), int32_t(m_r));
   // The sub-field must be known to exist before its sub-sub-fields are counted, so these two
   // tests cannot be swapped.
   if (s >= static_cast<uint32_t>(Repeat.countOfSubField()) ||
       t >= static_cast<uint32_t>(Repeat.countOfSubSubField(int32_t(s))))
      return None;
   return SGCsegmentStartColumn(Segment, m_f, m_r, s, t);
}

uint32_t SGCerrorInvalidEscape::endColumn(const SGMsegment& Segment) const
{
   COL_PRE_AT("SGCerrorInvalidEscape", fieldIndex() != -1);
   COL_PRE_AT("SGCerrorInvalidEscape", repeatIndex() != -1);
   // The range ends with the whole sub-field, even when it starts at a later sub-sub-field.
   return SGCsubFieldEndColumn(Segment, m_f, m_r, m_s == None ? 0 : m_s);
}

void SGCerrorInvalidEscape::setParameters(const SGMsegment&, LEGerror& Error) const
{
   const VXMsegmentGrammar& Grammar = segmentGrammar();
   const bool KnownField = m_f < Grammar.countOfField();
   // Null for a field the grammar does not know; the uses of pC below cope with that, so the index
   // parameters are still set and just the names are left out.
   const VXMcompositeGrammar* pC = KnownField ? Grammar.fieldType(m_f) : nullptr;
   if (KnownField)
      Error.setParameter("FieldName", fieldName(m_f));
   Error.setParameter("FieldIndex", m_f + 1);
   Error.setParameter("FieldRepeatIndex", m_r);
   if (m_s != None)
   {
      Error.setParameter("SubFieldIndex", m_s + 1);
      // The name is set for any sub-field the grammar has, including plain ones and simple
      // wrappers, which describe gives by number or leaves out.
      if (pC && m_s < pC->countOfField())
         Error.setParameter("SubFieldName", pC->fieldName(m_s));
   }
   if (m_t != None)
   {
      Error.setParameter("SubSubFieldIndex", m_t + 1);
      // isRealComposite also checks pC and the range of m_s, so fieldCompositeType(m_s) is not
      // reached with a null composite or with m_s equal to None.
      if (isRealComposite(pC, m_s) && m_t < pC->fieldCompositeType(m_s)->countOfField())
         Error.setParameter("SubSubFieldName", pC->fieldCompositeType(m_s)->fieldName(m_t));
   }
   Error.setParameter("SegmentGrammarErrorDescription", "Bad Escape Sequence");
   Error.setParameter("SegmentGrammarErrorCode", 8u);
}
