// What the benchmarks that drive the library through its exported functions share: the check of
// a returned error handle, and the walk over every cell of a result table and of its
// sub-tables as a host reads them (header only: every benchmark file is its own program).
#pragma once

#include "vxm.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// The error's description up to its first line end (a long diagnostic report follows it),
// releasing the error.
inline std::string VXMIerrorText(VXMhandle Error)
{
   const char* Text = "";
   _VXMerrorGetDescription(Error, &Text);
   std::string Line = Text ? Text : "";
   _VXMerrorRelease(Error);
   const size_t End = Line.find_first_of("\r\n");
   return End == std::string::npos ? Line : Line.substr(0, End);
}

// Throws "What: <error text>" for an error handle.
inline void VXMIcheck(VXMhandle Error, const char* What)
{
   if (Error != nullptr)
      throw std::runtime_error(std::string(What) + ": " + VXMIerrorText(Error));
}

// Hands Visit the text of every cell, read with _VXMtableGetValueAsString, row by row; a group
// has sub-tables in each row and no columns, a table has columns and no sub-tables.
template <class Visitor> void VXMItableWalk(VXMhandle Table, Visitor&& Visit)
{
   uint64_t Rows = 0, Columns = 0, SubTables = 0;
   VXMIcheck(_VXMtableCountOfRow(Table, &Rows), "count of rows");
   VXMIcheck(_VXMtableCountOfColumn(Table, &Columns), "count of columns");
   VXMIcheck(_VXMtableCountOfSubTable(Table, &SubTables), "count of sub-tables");
   for (uint64_t Row = 0; Row < Rows; ++Row)
   {
      for (uint64_t Column = 0; Column < Columns; ++Column)
      {
         const char* Value = nullptr;
         VXMIcheck(_VXMtableGetValueAsString(Table, Column, Row, &Value), "cell");
         Visit(Value);
      }
      for (uint64_t Index = 0; Index < SubTables; ++Index)
      {
         VXMhandle SubTable = nullptr;
         VXMIcheck(_VXMtableGetSubTable(Table, Row, Index, &SubTable), "sub-table");
         VXMItableWalk(SubTable, Visit);
      }
   }
}
