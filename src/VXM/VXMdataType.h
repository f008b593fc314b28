// VXMdataType: the kind of value of composite sub-fields, table columns, result-table cells and
// typed-tree leaves, with the display names the dumps and the C interface use.
#pragma once

#include <cstdint>

enum VXMdataType : uint32_t
{
   VXMstringType = 0,
   VXMintegerType = 1,
   VXMdoubleType = 2,
   VXMcompositeType = 3,
   VXMdateTimeType = 4,
   VXMenumerationType = 5
};

// "String", "Integer", "Double", "Composite" or "DateTime"; any other value (the enumeration
// type included, which has no display name) throws COLerror "Unknown data type." 0x80000900.
const char* VXMdataTypeName(VXMdataType Type);
