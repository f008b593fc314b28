#include "VXPgenerateComposite.h"

#include "../COL/COLcheck.h"
#include "../COL/COLdoubleText.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../SCC/SCCescaper.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMcompositeNesting.h"
#include "../VXM/VXMdataType.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMnoDateTimeGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "VXPdateTime.h"
#include "VXPplainDateTimeError.h"
#include "VXPtypedMessageTree.h"
#include "VXPuntypedMessageTree.h"

#include <charconv>
#include <cstdio>

// A precondition whose text names the checked expression as this unit's callers know it; the
// failures carry the composite generator's name as their source.
#define GEN_PRE(Cond, Text) COL_CHECK_IMPL_(0, (Cond), Text, nullptr, "VXPcompositeGenerator")

namespace
{
// "Required fields missing: " and the field line of every required sub-field from First on.
void recordMissingFields(const VXMcompositeGrammar& Grammar, unsigned First,
                         VXMuntypedMessageTree& Untyped, bool& AllWell)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << "Required fields missing: ";
      for (unsigned i = First; i < Grammar.countOfField(); ++i)
         if (Grammar.fieldIsRequired(i))
            VXMcompositeGrammar::dumpField(Grammar, Stream, i, COLstring(" "));
   }
   Untyped.addError(0, Text);
   AllWell = false;
}

// The first required sub-field at or after First, or the sub-field count when none.
unsigned firstRequiredField(const VXMcompositeGrammar& Grammar, unsigned First)
{
   unsigned i = First;
   while (i < Grammar.countOfField() && !Grammar.fieldIsRequired(i))
      ++i;
   return i;
}

// The decimal of a 64-bit integer; all digits, whatever its width.
void formatInteger(int64_t Value, COLstring& Text)
{
   char Buffer[24];
   std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
   Text.assign(Buffer, static_cast<int32_t>(Result.ptr - Buffer));
}


// The HL7 null that a number or date-time cell holds reaches the tree as the text of its two
// quotes, which is written as it stands whatever the sub-field's type.
bool isHl7Null(VXMtypedMessageTree& Typed)
{
   return Typed.valueState() == VXMtypedMessageTree::HL7Null && !Typed.isNull() &&
          Typed.type() == VXMstringType;
}

// The one value of a composite without sub-fields, written as a simple sub-field of its type
// writes it: a string escaped, a number as its decimal text. A date-time would need a date-time
// grammar, which such a composite has none of: it stops the generation (VXPplainDateTimeError)
// rather than vanish from the message.
void generatePlainValue(VXMtypedMessageTree& Typed, VXMuntypedMessageTree& Untyped,
                        const VXMcompositeGrammar& Grammar, const SCCescaper& Escaper)
{
   if (Typed.countOfSubNode() > 0 || Typed.isNull())
      return;
   if (isHl7Null(Typed))
   {
      Untyped.setStringValue("\"\"");
      return;
   }
   COLstring Text;
   switch (Typed.type())
   {
   case VXMstringType:
      Escaper.escape(Text, Typed.getString());
      break;
   case VXMintegerType:
      formatInteger(Typed.getInteger(), Text);
      break;
   case VXMdoubleType:
      COLdoubleText(Typed.getDouble(), Text);
      break;
   case VXMdateTimeType:
      // A null date-time writes nothing by any grammar.
      if (Typed.getDateTime().isNull())
         return;
      throw VXPplainDateTimeError(Grammar);
   default:
      // A typed leaf holds one of the four kinds above.
      return;
   }
   Untyped.setStringValue(Text);
}

} // namespace


void VXPgenerateComposite(VXMtypedMessageTree& Typed, VXMuntypedMessageTree& Untyped,
                          const VXMcompositeGrammar& Grammar, const SCCescaper& Escaper,
                          bool& AllWell)
{
   // A composite that nests itself in its first sub-field would recurse without end on a
   // single value.
   VXMcompositeNesting Level("generating", Grammar);
   const unsigned CountOfField = Grammar.countOfField();
   if (CountOfField == 0)
   {
      generatePlainValue(Typed, Untyped, Grammar, Escaper);
      return;
   }
   // One simple sub-field stands for the composite, as the parse reads it.
   if (CountOfField == 1 && VXMisSimpleComposite(&Grammar))
   {
      VXPgenerateSubField(Typed, Untyped, Grammar, 0, Escaper, AllWell);
      return;
   }
   if (Typed.countOfSubNode() == 0)
   {
      VXPgenerateCompositeFromValue(Typed, Untyped, Grammar, Escaper, AllWell);
      return;
   }
   VXPcompositeGenerator::checkFields(Typed, Untyped, Grammar, AllWell);
   const unsigned Count =
       Typed.countOfSubNode() < CountOfField ? Typed.countOfSubNode() : CountOfField;
   for (unsigned i = 0; i < Count; ++i)
      VXPgenerateSubField(Typed.node(i, 0), Untyped.node(i, 0), Grammar, i, Escaper, AllWell);
}

void VXPgenerateSubField(VXMtypedMessageTree& Typed, VXMuntypedMessageTree& Untyped,
                         const VXMcompositeGrammar& Grammar, unsigned FieldIndex,
                         const SCCescaper& Escaper, bool& AllWell)
{
   if (Grammar.fieldDataType(FieldIndex) != VXMcompositeType)
   {
      if (Grammar.countOfField() >= 2)
         Untyped.setLabel(Grammar.fieldName(FieldIndex));
      VXPgenerateSubFieldValue(Typed, Untyped, Grammar, FieldIndex, Escaper, AllWell);
      return;
   }
   GEN_PRE(Grammar.fieldCompositeType(FieldIndex) != NULL,
           "Grammar.fieldCompositeType(FieldIndex) != NULL");
   Untyped.setLabel(Grammar.fieldName(FieldIndex));
   VXPgenerateComposite(Typed, Untyped, *Grammar.fieldCompositeType(FieldIndex), Escaper,
                        AllWell);
}

void VXPgenerateSubFieldValue(VXMtypedMessageTree& Typed, VXMuntypedMessageTree& Untyped,
                              const VXMcompositeGrammar& Grammar, unsigned FieldIndex,
                              const SCCescaper& Escaper, bool& AllWell)
{
   GEN_PRE(Grammar.fieldDataType(FieldIndex) != VXMcompositeType,
           "Grammar.fieldDataType(FieldIndex) != VXMcompositeType");
   VXMtypedMessageTree* pOriginal = &Typed;
   while (pOriginal->countOfSubNode() > 0)
   {
      if (Grammar.countOfField() != 1)
         return;
      pOriginal = &pOriginal->node(0, 0);
   }
   VXMtypedMessageTree& OriginalField = *pOriginal;
   if (isHl7Null(OriginalField))
   {
      Untyped.setStringValue("\"\"");
      return;
   }
   if (!Grammar.isFieldOfType(FieldIndex, OriginalField.type()))
      return;
   if (OriginalField.isNull())
   {
      if (Grammar.fieldIsRequired(FieldIndex))
      {
         COLstring Text("Required field: ");
         Text += Grammar.name();
         Text += ".";
         Text += Grammar.fieldName(FieldIndex);
         Text += " not present.";
         Untyped.addError(0, Text);
         AllWell = false;
      }
      return;
   }
   COLstring Text;
   switch (Grammar.fieldDataType(FieldIndex))
   {
   case VXMstringType:
   {
      GEN_PRE(OriginalField.type() == VXMstringType,
              "OriginalField.dataType() == VXMstringType");
      const COLstring& Value = OriginalField.getString();
      VXPcheckSubFieldLength(Grammar, FieldIndex, Value.c_str(),
                             static_cast<unsigned>(Value.size()), Untyped, AllWell);
      Escaper.escape(Text, Value);
      break;
   }
   case VXMintegerType:
      GEN_PRE(OriginalField.type() == VXMintegerType,
              "OriginalField.dataType() == VXMintegerType");
      formatInteger(OriginalField.getInteger(), Text);
      VXPcheckSubFieldLength(Grammar, FieldIndex, Text.c_str(), static_cast<unsigned>(Text.size()),
                             Untyped, AllWell);
      break;
   case VXMdoubleType:
      GEN_PRE(OriginalField.type() == VXMdoubleType,
              "OriginalField.dataType() == VXMdoubleType");
      COLdoubleText(OriginalField.getDouble(), Text);
      VXPcheckSubFieldLength(Grammar, FieldIndex, Text.c_str(), static_cast<unsigned>(Text.size()),
                             Untyped, AllWell);
      break;
   case VXMdateTimeType:
      GEN_PRE(OriginalField.type() == VXMdateTimeType,
              "OriginalField.dataType() == VXMdateTimeType");
      // A null date-time writes nothing by any grammar, so it needs none.
      if (!OriginalField.getDateTime().isNull())
         VXPformatDateTime(VXMrequireDateTimeGrammar(Grammar, FieldIndex),
                           OriginalField.getDateTime(), Text);
      break;
   case VXMenumerationType:
   {
      GEN_PRE(OriginalField.type() == VXMenumerationType ||
                  OriginalField.type() == VXMstringType,
              "OriginalField.dataType() == VXMenumerationType || OriginalField.dataType() == "
              "VXMstringType");
      GEN_PRE(Grammar.fieldEnumerationGrammar(FieldIndex) != NULL,
              "Grammar.fieldEnumerationGrammar(FieldIndex) != NULL");
      const COLstring& Value = OriginalField.getString();
      VXPcheckSubFieldLength(Grammar, FieldIndex, Value.c_str(),
                             static_cast<unsigned>(Value.size()), Untyped, AllWell);
      Escaper.escape(Text, Value);
      break;
   }
   default:
      return;
   }
   Untyped.setStringValue(Text);
}

void VXPcheckSubFieldLength(const VXMcompositeGrammar& Grammar, unsigned FieldIndex,
                            const char* /*pText*/, unsigned Length,
                            VXMuntypedMessageTree& Untyped, bool& AllWell)
{
   if (!Grammar.fieldIsLengthRestricted(FieldIndex) || Length <= Grammar.fieldMaxLength(FieldIndex))
      return;
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << "Field " << Grammar.fieldName(FieldIndex) << " length longer than the maximum "
             << static_cast<unsigned>(Grammar.fieldMaxLength(FieldIndex)) << " allowed";
   }
   Untyped.addError(3, Text);
   AllWell = false;
}

void VXPgenerateCompositeFromValue(VXMtypedMessageTree& Typed, VXMuntypedMessageTree& Untyped,
                                   const VXMcompositeGrammar& Grammar, const SCCescaper& Escaper,
                                   bool& AllWell)
{
   const unsigned First = firstRequiredField(Grammar, 1);
   if (First < Grammar.countOfField())
      recordMissingFields(Grammar, First, Untyped, AllWell);
   VXPgenerateSubField(Typed, Untyped.node(0, 0), Grammar, 0, Escaper, AllWell);
}
