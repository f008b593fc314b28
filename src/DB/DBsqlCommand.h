// DBsqlCommand: the base of the executable statement objects of the SQL statement model. A
// connection tells them apart by commandType and renders each in its own dialect.
#pragma once
#include "COLcheck.h"

#include <cstdint>

enum DBsqlCommandType : uint32_t
{
   eSelect = 0,
   eUnion = 1,
   eUpdate = 2,
   eInsert = 3,
   eDelete = 4,
   eDropTable = 5,
   eCreateTable = 6
};

class DBsqlCommand
{
public:
   virtual ~DBsqlCommand() {}
   virtual DBsqlCommandType commandType() const = 0;
};

// A failed precondition of a statement class: Text is the checked expression as callers see
// it, File the class name.
#define DB_PRE(File, Cond, Text) COL_CHECK_IMPL_(0, Cond, Text, nullptr, File)
