#include "VXPcompositeChecker.h"

#include "../COL/COLerror.h"
#include "../COL/COLmath.h"
#include "../COL/COLstring.h"
#include "../SCC/SCCescaper.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMcompositeNesting.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMnoDateTimeGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "VXPdateTime.h"
#include "VXPtypedMessageTree.h"
#include "VXPuntypedMessageTree.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
bool isCBlank(char Character)
{
   return Character == ' ' || (Character >= '\t' && Character <= '\r');
}
} // namespace

bool VXPreadLenientInteger(const char* pText, long long& Result)
{
   while (isCBlank(*pText))
      ++pText;
   bool Negative = false;
   if (*pText == '+' || *pText == '-')
      Negative = *pText++ == '-';
   int64_t Value = 0;
   if (!COLreadDecimalInt64(pText, pText + std::strlen(pText), Negative, Value))
      return false;
   Result = Value;
   return true;
}

double VXPreadLenientDouble(const char* pText)
{
   return COLleadingDouble(pText);
}

void VXPcompositeChecker::checkComposite(VXMuntypedMessageTree& Untyped, VXMtypedMessageTree& Typed,
                                         const VXMcompositeGrammar& Grammar, SCCescaper& Escaper,
                                         const VXPmessageBuffer* pBuffer, bool ReportErrors)
{
   COL_PRE(pBuffer != NULL);
   // A composite that nests itself in its first sub-field would be entered without end for a
   // plain value.
   VXMcompositeNesting Level("parsing", Grammar);
   unsigned CountOfField = Grammar.countOfField();
   // A composite of one simple sub-field stands for that sub-field. One whose only sub-field is
   // a composite of several (WRAP{HD}) is a level of its own: the parts of that composite are
   // the sub-components of the field's first component.
   if (CountOfField == 1 && VXMisSimpleComposite(&Grammar))
   {
      checkCompositeField(Untyped, Typed, Grammar, 0, Escaper, pBuffer, ReportErrors);
      return;
   }
   if (CountOfField == 0)
   {
      // A composite without sub-fields is simple: the field holds one value, a plain string.
      storeLeaf(Untyped, Typed, VXMstringType, Grammar, 0, Escaper, ReportErrors);
      return;
   }
   if (Untyped.countOfSubNode() > 0)
   {
      // Components beyond the grammar are ignored; sub-fields beyond the message get no node.
      unsigned Count = Untyped.countOfSubNode() < CountOfField
                           ? static_cast<unsigned>(Untyped.countOfSubNode())
                           : CountOfField;
      for (unsigned i = 0; i < Count; ++i)
         checkCompositeField(Untyped.node(i, 0), Typed.makeNode(i, 0), Grammar, i, Escaper,
                             pBuffer, ReportErrors);
      return;
   }
   if (Untyped.isNull())
   {
      Typed.setNull();
      return;
   }
   // A plain value where components were expected is the first component.
   checkCompositeField(Untyped, Typed.makeNode(0, 0), Grammar, 0, Escaper, pBuffer, ReportErrors);
}

void VXPcompositeChecker::checkCompositeField(VXMuntypedMessageTree& Untyped,
                                              VXMtypedMessageTree& Typed,
                                              const VXMcompositeGrammar& Grammar,
                                              unsigned FieldIndex, SCCescaper& Escaper,
                                              const VXPmessageBuffer* pBuffer, bool ReportErrors)
{
   if (Grammar.fieldDataType(FieldIndex) != VXMcompositeType)
   {
      checkLeaf(Untyped, Grammar, Typed, FieldIndex, Escaper, ReportErrors);
      return;
   }
   COL_PRE(Grammar.fieldCompositeType(FieldIndex) != NULL);
   checkComposite(Untyped, Typed, *Grammar.fieldCompositeType(FieldIndex), Escaper, pBuffer,
                  ReportErrors);
}

void VXPcompositeChecker::checkLeaf(VXMuntypedMessageTree& Untyped,
                                    const VXMcompositeGrammar& Grammar, VXMtypedMessageTree& Typed,
                                    unsigned FieldIndex, SCCescaper& Escaper, bool ReportErrors)
{
   const VXMdataType Type = Grammar.fieldDataType(FieldIndex);
   COL_CHECK_IMPL_(0, Type != VXMcompositeType, "Grammar.fieldDataType(FieldIndex) != VXMcompositeType",
                   nullptr, __FILE__);
   storeLeaf(Untyped, Typed, Type, Grammar, FieldIndex, Escaper, ReportErrors);
}

void VXPcompositeChecker::storeLeaf(VXMuntypedMessageTree& Untyped, VXMtypedMessageTree& Typed,
                                    VXMdataType Type, const VXMcompositeGrammar& Grammar,
                                    unsigned FieldIndex, SCCescaper& Escaper, bool ReportErrors)
{
   // A leaf that arrives with components or sub-components takes its first value, as the
   // version-2 parse does: the parts beyond the leaf's type are ignored, like components beyond
   // a composite's.
   VXMuntypedMessageTree* pValueNode = &Untyped;
   while (pValueNode->countOfSubNode() > 0)
   {
      COL_PRE(pValueNode->isNull());
      pValueNode = &pValueNode->node(0, 0);
   }
   if (pValueNode->isNull())
   {
      Typed.setValueState(0);
      return;
   }
   const char* pValue = pValueNode->getValue();
   COL_POST(pValue != NULL);
   Typed.setValueState(1);
   const size_t Size = std::strlen(pValue);
   // The plain form when the value holds escape sequences; otherwise (and when it decodes to
   // nothing) the value as it stands.
   const auto setPlain = [&](auto Set)
   {
      COLstring Plain;
      Escaper.unescape(Plain, pValue, static_cast<unsigned>(Size), ReportErrors);
      if (Plain.is_null())
         Set(pValue, static_cast<int32_t>(Size));
      else
         Set(Plain.c_str(), Plain.size());
   };
   // A number or date-time keeps the text it was read from: the XML of the message writes it
   // as sent ("+1", "007", "12.50"), not as the value prints.
   const auto keepSentText = [&]
   { setPlain([&](const char* pText, int32_t Length) { Typed.setSentText(pText, Length); }); };

   switch (Type)
   {
   case VXMstringType:
   case VXMenumerationType:
      setPlain([&](const char* pText, int32_t Length) { Typed.setString(pText, Length); });
      break;
   case VXMintegerType:
   {
      long long Number = 0;
      if (VXPreadLenientInteger(pValue, Number))
      {
         Typed.setInteger(Number);
         keepSentText();
      }
      else
      {
         // No number stands for digits beyond 64 bits: the leaf keeps the text received, and
         // its state tells that it did not convert.
         Typed.setString(COLstring(pValue));
         Typed.setValueState(VXMtypedMessageTree::NotConvertible);
      }
      break;
   }
   case VXMdoubleType:
      Typed.setDouble(VXPreadLenientDouble(pValue));
      keepSentText();
      break;
   case VXMdateTimeType:
   {
      VXMdateTimeInternal Value;
      Value.setNull();
      // Empty text and the HL7 null read as a null date-time by any grammar: they need none.
      if (*pValue != '\0' && std::strcmp(pValue, "\"\"") != 0 &&
          !VXPparseDateTime(VXMrequireDateTimeGrammar(Grammar, FieldIndex), pValue, Value))
         Typed.setValueState(2);
      Typed.setDateTime(Value);
      keepSentText();
      break;
   }
   default:
      break;
   }
   if (std::strcmp(pValue, "\"\"") == 0)
      Typed.setValueState(3);
}
