// VXARdataType: the data types shared by composite sub-fields and table columns.
#pragma once

#include <cstdint>

enum VXARdataType : int32_t
{
   VXARstringType = 0,
   VXARintegerType = 1,
   VXARdoubleType = 2,
   VXARcompositeType = 3,
   VXARdateTimeType = 4,
   VXARenumerationType = 5
};

// "String", "Integer", "Double", "Composite", "DateTime", "Enumeration"; any other value
// throws "Unknown data type." (0x80000100).
const char* VXARdataTypeName(VXARdataType Type);
