// Oracle type names and literals.
#include "DBoracleDialect.h"

#include "COLdateTime.h"
#include "COLostream.h"
#include "COLsimpleBuffer.h"
#include "DBsqlTable.h"
#include "DButf.h"

namespace
{
const COLstring DoublePrecision("DOUBLE PRECISION");
const COLstring Date("DATE");
const COLstring Clob("CLOB");
} // namespace

const COLstring& DBoracleDoubleTypeName() { return DoublePrecision; }
// An Oracle DATE also holds the time of day, to the second, so it serves for full date-times.
const COLstring& DBoracleDateTimeTypeName() { return Date; }
const COLstring& DBoracleTextTypeName() { return Clob; }

void DBwriteOracleForeignKeyActions(COLostream& Stream, const DBsqlCreateTable& Table,
                                    unsigned ColumnIndex)
{
   // Other actions write nothing, which leaves Oracle's default of refusing to delete a referenced
   // row.
   if (Table.column(ColumnIndex).foreignKeyOnDelete() == eCascade)
      Stream << " ON DELETE CASCADE ";
}

void DBwriteOracleDateTime(COLostream& Stream, const COLdateTime& Value)
{
   if (Value.isNull())
   {
      DBwriteOracleNull(Stream);
      return;
   }
   // Parts are written without leading zeros, as in '2024-3-5 7:4:9'; TO_DATE accepts this for the
   // given format.
   Stream << "TO_DATE('" << Value.year() << '-' << Value.month() << '-' << Value.day() << ' '
          << Value.hour() << ':' << Value.minute() << ':' << Value.second()
          << "','YYYY-MM-DD HH24:MI:SS')";
}

// Oracle treats an empty character literal as NULL.
void DBwriteOracleNull(COLostream& Stream) { Stream << "''"; }

void DBwriteOracleBinary(COLostream& Stream, const COLsimpleBuffer& Value)
{
   if (Value.size() == 0)
   {
      DBwriteOracleNull(Stream);
      return;
   }
   Stream << "HEXTORAW('";
   DBwriteHex(*Stream.sink(), Value.data(), Value.size());
   Stream << "')";
}
