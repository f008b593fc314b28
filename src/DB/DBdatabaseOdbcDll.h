// The ODBC driver manager, loaded at run time: the C types and codes of the ODBC 3 interface
// that the driver uses, the binding of its functions, the process-wide ODBC lock and the error
// texts built from diagnostic records.
#pragma once
#include "COLdll.h"
#include "COLerror.h"
#include "COLmutex.h"

#include <cstdint>

class DBdatabase;

typedef void* SQLHANDLE;
typedef int16_t SQLSMALLINT;
typedef uint16_t SQLUSMALLINT;
typedef int32_t SQLINTEGER;
typedef int64_t SQLLEN;
typedef uint64_t SQLULEN;
typedef int16_t SQLRETURN;
typedef unsigned char SQLCHAR;
typedef uint16_t SQLWCHAR; // unixODBC
typedef void* SQLPOINTER;

enum : SQLSMALLINT
{
   DB_SQL_SUCCESS = 0,
   DB_SQL_SUCCESS_WITH_INFO = 1,
   DB_SQL_NO_DATA = 100,
   DB_SQL_ERROR = -1,
   DB_SQL_INVALID_HANDLE = -2,
   DB_SQL_HANDLE_ENV = 1,
   DB_SQL_HANDLE_DBC = 2,
   DB_SQL_HANDLE_STMT = 3
};

// The SQL and C data type codes the driver uses.
enum : SQLSMALLINT
{
   DB_SQL_CHAR = 1,
   DB_SQL_NUMERIC = 2,
   DB_SQL_DECIMAL = 3,
   DB_SQL_INTEGER = 4,
   DB_SQL_SMALLINT = 5,
   DB_SQL_FLOAT = 6,
   DB_SQL_REAL = 7,
   DB_SQL_DOUBLE = 8,
   DB_SQL_VARCHAR = 12,
   DB_SQL_TIMESTAMP = 11,
   DB_SQL_LONGVARCHAR = -1,
   DB_SQL_BINARY = -2,
   DB_SQL_VARBINARY = -3,
   DB_SQL_LONGVARBINARY = -4,
   DB_SQL_BIGINT = -5,
   DB_SQL_C_CHAR = 1,
   DB_SQL_C_LONG = 4,
   DB_SQL_C_FLOAT = 7,
   DB_SQL_C_DOUBLE = 8,
   DB_SQL_C_TIMESTAMP = 11,
   DB_SQL_C_TYPE_TIMESTAMP = 93,
   DB_SQL_C_BINARY = -2,
   DB_SQL_C_WCHAR = -8,
   DB_SQL_C_SSHORT = -15,
   DB_SQL_C_SLONG = -16,
   DB_SQL_C_SBIGINT = -25
};

const SQLLEN DB_SQL_NULL_DATA = -1;
const SQLLEN DB_SQL_NO_TOTAL = -4;

// The ODBC timestamp structure.
struct DBodbcTimestamp
{
   SQLSMALLINT year;
   SQLUSMALLINT month, day, hour, minute, second;
   uint32_t fraction;
};

class DBdatabaseOdbcDll
{
public:
   // Opens the file of Loaded again into its own library and binds the 23 functions.
   explicit DBdatabaseOdbcDll(const COLdll& Loaded);

   COLmutex Lock;
   SQLRETURN (*SQLAllocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
   SQLRETURN (*SQLBindParameter)(SQLHANDLE, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT,
                                 SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
   SQLRETURN (*SQLColumns)(SQLHANDLE, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                           SQLSMALLINT, SQLCHAR*, SQLSMALLINT);
   SQLRETURN (*SQLPrimaryKeys)(SQLHANDLE, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                               SQLSMALLINT);
   SQLRETURN (*SQLConnect)(SQLHANDLE, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                           SQLSMALLINT);
   SQLRETURN (*SQLColAttribute)(SQLHANDLE, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT,
                                SQLSMALLINT*, SQLLEN*);
   SQLRETURN (*SQLDescribeParam)(SQLHANDLE, SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*,
                                 SQLSMALLINT*);
   SQLRETURN (*SQLDisconnect)(SQLHANDLE);
   SQLRETURN (*SQLEndTran)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT);
   SQLRETURN (*SQLExecute)(SQLHANDLE);
   SQLRETURN (*SQLExecDirect)(SQLHANDLE, SQLCHAR*, SQLINTEGER);
   SQLRETURN (*SQLExecDirectW)(SQLHANDLE, SQLWCHAR*, SQLINTEGER);
   SQLRETURN (*SQLGetDiagRec)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*,
                              SQLSMALLINT, SQLSMALLINT*);
   SQLRETURN (*SQLFetch)(SQLHANDLE);
   SQLRETURN (*SQLFreeHandle)(SQLSMALLINT, SQLHANDLE);
   SQLRETURN (*SQLGetData)(SQLHANDLE, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
   SQLRETURN (*SQLGetTypeInfo)(SQLHANDLE, SQLSMALLINT);
   SQLRETURN (*SQLNumResultCols)(SQLHANDLE, SQLSMALLINT*);
   SQLRETURN (*SQLPrepare)(SQLHANDLE, SQLCHAR*, SQLINTEGER);
   SQLRETURN (*SQLSetConnectAttr)(SQLHANDLE, SQLINTEGER, SQLPOINTER, SQLINTEGER);
   SQLRETURN (*SQLSetEnvAttr)(SQLHANDLE, SQLINTEGER, SQLPOINTER, SQLINTEGER);
   SQLRETURN (*SQLTables)(SQLHANDLE, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
                          SQLSMALLINT, SQLCHAR*, SQLSMALLINT);
   SQLRETURN (*SQLMoreResults)(SQLHANDLE);
   COLdll Library;
};

// The binding in use; null until the driver manager is loaded.
DBdatabaseOdbcDll* DBloadedOdbcDll();
// Loads the driver manager once per process and reports every step.
bool DBloadOdbcLibrary(COLostream& Log);
// False only when TARSIO_USE_ODBC_LOCK, lower-cased, is "no"; read at every call.
bool DBuseOdbcLock();

// Runs Call under the global ODBC lock when the lock is on.
template <class Call> SQLRETURN DBodbcLocked(Call&& Action)
{
   if (!DBuseOdbcLock())
      return Action();
   DBdatabaseOdbcDll* Dll = DBloadedOdbcDll();
   Dll->Lock.lock();
   try
   {
      const SQLRETURN Result = Action();
      Dll->Lock.unlock();
      return Result;
   }
   catch (...)
   {
      Dll->Lock.unlock();
      throw;
   }
}

[[noreturn]] void throwOdbcError(SQLSMALLINT HandleType, SQLHANDLE Handle, const COLstring& Context,
                                 DBdatabase* Database, int Line);
[[noreturn]] void throwStatementError(const COLstring& Message, int Line, const COLstring& Sql,
                                      const COLstring& ColumnName, SQLHANDLE StatementHandle,
                                      DBdatabase* Database);
COLstring diagnosticText(SQLSMALLINT HandleType, SQLHANDLE Handle, COLstring& SqlStates);
COLerror connectionError(SQLHANDLE ConnectionHandle);
