/*
 * Turns a data type code into its fixed display word; the switch has no default branch, so an
 * unlisted value drops through to the throw.
 */
#include "VXARdataType.h"

#include "../COL/COLerror.h"

const char* VXARdataTypeName(VXARdataType Type)
{
   switch (Type)
   {
   case VXARstringType:
      return "String";
   case VXARintegerType:
      return "Integer";
   case VXARdoubleType:
      return "Double";
   case VXARcompositeType:
      return "Composite";
   case VXARdateTimeType:
      return "DateTime";
   case VXARenumerationType:
      return "Enumeration";
   }
   throw COLerror("Unknown data type.", __LINE__, "VXARdataType", 0x80000100);
}
