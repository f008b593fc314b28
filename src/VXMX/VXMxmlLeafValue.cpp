/*
 * Finds and writes the values at the ends of a typed message tree. Composites are followed through
 * their first part, both in the grammar and in the tree, until something without parts is reached,
 * and numbers are turned into text without loss.
 */
#include "VXMxmlLeafValue.h"

#include "../COL/COLcheck.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXP/VXPtypedMessageTree.h"
#include "../XML/XMLiosStream.h"
#include "VXMxmlText.h"

#include <charconv>

const VXMdateTimeGrammar* VXMleafDateTimeGrammar(const VXMcompositeGrammar* pOwner, unsigned Index)
{
   // The index is checked before the field is read, so an empty composite ends the descent and
   // gives null below.
   while (pOwner != nullptr && Index < pOwner->countOfField() &&
          pOwner->fieldDataType(Index) == VXMcompositeType)
   {
      pOwner = pOwner->fieldCompositeType(Index);
      Index = 0;
   }
   if (pOwner == nullptr || Index >= pOwner->countOfField())
      return nullptr;
   return pOwner->fieldDateTimeGrammar(Index);
}

COLstring VXMxmlDoubleText(double Value)
{
   // Fixed notation, never an exponent: message number fields have no exponent form. The
   // longest fixed text of a double is a little over 300 characters.
   char Buffer[400];
   // Without a precision argument, to_chars picks the shortest digits that read back exactly. It
   // writes no terminator, so the length comes from Result.ptr.
   const std::to_chars_result Result =
       std::to_chars(Buffer, Buffer + sizeof(Buffer), Value, std::chars_format::fixed);
   if (Result.ec != std::errc())
      return COLstring();
   return COLstring(Buffer, static_cast<int32_t>(Result.ptr - Buffer));
}

void VXMwriteXmlPlainLeaf(XMLiosStream& Stream, const VXMtypedMessageTree& Value, bool AsSent)
{
   // A double sent as "1.50" is written "1.50", or "1.5" when AsSent is false. Empty sent text
   // falls through to the value.
   if (AsSent && Value.type() != VXMdateTimeType && Value.sentText().size() > 0)
   {
      VXMwriteXmlText(Stream, Value.sentText());
      return;
   }
   switch (Value.type())
   {
   case VXMstringType:
      VXMwriteXmlText(Stream, Value.getString());
      return;
   case VXMintegerType:
      Stream << static_cast<long long>(Value.getInteger());
      return;
   case VXMdoubleType:
      Stream << VXMxmlDoubleText(Value.getDouble());
      return;
   default:
      COL_PRE(1 == 0);
   }
}

const VXMtypedMessageTree& VXMfirstTypedLeaf(const VXMtypedMessageTree& Node)
{
   const VXMtypedMessageTree* pLeaf = &Node;
   while (pLeaf->countOfSubNode() > 0)
      pLeaf = &pLeaf->constNode(0, 0);
   return *pLeaf;
}
