// The Oracle texts shared by the ODBC Oracle dialect and the native OCI connection.
#pragma once
#include "COLstring.h"

class COLdateTime;
class COLostream;
class COLsimpleBuffer;
class DBsqlCreateTable;

const COLstring& DBoracleDoubleTypeName();
const COLstring& DBoracleDateTimeTypeName();
const COLstring& DBoracleTextTypeName();
// " ON DELETE CASCADE " for a cascading delete, nothing otherwise.
void DBwriteOracleForeignKeyActions(COLostream& Stream, const DBsqlCreateTable& Table,
                                    unsigned ColumnIndex);
// TO_DATE('Y-M-D h:m:s','YYYY-MM-DD HH24:MI:SS'); a null date-time writes ''.
void DBwriteOracleDateTime(COLostream& Stream, const COLdateTime& Value);
void DBwriteOracleNull(COLostream& Stream);
// HEXTORAW('..'); an empty buffer writes ''.
void DBwriteOracleBinary(COLostream& Stream, const COLsimpleBuffer& Value);
