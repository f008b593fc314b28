// The private part of the ODBC connection, shared by its source files.
#pragma once
#include "DBdatabaseOdbc.h"

// Holds the connection state and the working methods behind DBdatabaseOdbc. On the reading side
// fetchResultSet asks columnType how to read each column, then fetchValue fills one cell at a
// time, with fetchString and getLongData for values of unbounded length. Errors are raised on
// behalf of pOwner.
class DBdatabaseOdbcPrivate
{
public:
   explicit DBdatabaseOdbcPrivate(DBdatabaseOdbc* Owner) : pOwner(Owner) {}

   bool UseBinaryType = false;
   // Declared before pConnection and so destroyed after it: ODBC wants a connection handle freed
   // before its environment.
   COLauto<DBodbcEnvironment> pEnvironment;
   COLauto<DBodbcConnection> pConnection;
   DBdatabaseOdbc* pOwner;
   bool UseUnicode = false;
   bool UseBinding = true;
   unsigned Timeout = 300;

   // Reading (query execution and catalogue).
   COLref<DBresultSet> fetchResultSet(SQLHANDLE Statement, const COLstring& Sql,
                                      SQLSMALLINT CountOfResultSetColumn, unsigned StartRow,
                                      unsigned MaxRows);
   DBdataType columnType(SQLSMALLINT SqlType, const COLstring& Context,
                         const COLstring& ColumnName);
   // Source and Target both count from zero; the body adds one to Source for ODBC. A NULL leaves
   // the target cell untouched.
   void fetchValue(SQLHANDLE Statement, DBresultSetRow& Row, unsigned Source, unsigned Target,
                   DBdataType Type);
   bool fetchString(SQLHANDLE Statement, unsigned Source, bool Wide, COLstring& Text);
   SQLRETURN getLongData(SQLHANDLE Statement, SQLUSMALLINT Column, SQLSMALLINT CType,
                         unsigned UnitSize, long long& Total, COLsimpleBuffer& Buffer);
   COLref<DBresultSet> listTables(const COLstring& TableType);

   // Writing (parameter binding).
   void prepare(DBodbcStatement& Statement, const COLstring& Text, const DBsqlInsert& Command);
   void bindAndExecute(const DBsqlInsert& Command, const COLstring& Text, SQLHANDLE Statement);
   void rewriteWithLiterals(COLstring& Text, DBsqlInsert& Command, bool IsUpdate,
                            SQLHANDLE Statement);
};

// Requires a live connection for the operations that run statements.
#define DB_ODBC_REQUIRE_CONNECTION(Member)                                                         \
   DB_PRE("DBdatabaseOdbc", (Member)->pConnection.get() != NULL,                                   \
          "pMember->pConnection.get() != NULL")
