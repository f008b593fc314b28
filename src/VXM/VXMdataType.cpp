/*
 * Turns a data type code into its display text through one switch, where a code without a case
 * ends in a COLerror.
 */
#include "VXMdataType.h"

#include "../COL/COLerror.h"

const char* VXMdataTypeName(VXMdataType Type)
{
   switch (Type)
   {
   case VXMstringType:
      return "String";
   case VXMintegerType:
      return "Integer";
   case VXMdoubleType:
      return "Double";
   case VXMcompositeType:
      return "Composite";
   case VXMdateTimeType:
      return "DateTime";
   default:
      throw COLerror("Unknown data type.", __LINE__, "VXMdataType", 0x80000900);
   }
}
