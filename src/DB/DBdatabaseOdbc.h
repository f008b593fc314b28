// DBdatabaseOdbc: the connection behind every ODBC kind of database. The dialect subclasses
// supply the kind and the literal writer and override the hooks that differ per product.
#pragma once
#include "DBdatabase.h"
#include "DBdatabaseOdbcDll.h"

#include "COLauto.h"
#include "COLlist.h"

class DBodbcStatement;

class DBodbcEnvironment
{
public:
   DBodbcEnvironment();
   ~DBodbcEnvironment();
   DBodbcEnvironment(const DBodbcEnvironment&) = delete;
   DBodbcEnvironment& operator=(const DBodbcEnvironment&) = delete;
   SQLHANDLE handle() const { return Handle; }

private:
   SQLHANDLE Handle;
};

class DBodbcConnection
{
public:
   explicit DBodbcConnection(DBodbcEnvironment* pEnvironment);
   ~DBodbcConnection();
   DBodbcConnection(const DBodbcConnection&) = delete;
   DBodbcConnection& operator=(const DBodbcConnection&) = delete;
   // Allocates the handle on first use.
   SQLHANDLE handle();
   void freeHandle();
   // Frees the handles of the listed statements, disconnects and frees the handle.
   void close();
   void addStatement(DBodbcStatement* Statement);
   void removeStatement(DBodbcStatement* Statement);

private:
   COLlist<DBodbcStatement*> Statements;
   DBodbcEnvironment* pEnvironment;
   SQLHANDLE ConnectionHandle;
};

class DBodbcStatement
{
public:
   explicit DBodbcStatement(DBodbcConnection* pConnection);
   ~DBodbcStatement();
   DBodbcStatement(const DBodbcStatement&) = delete;
   DBodbcStatement& operator=(const DBodbcStatement&) = delete;
   SQLHANDLE handle() const { return Handle; }
   void freeHandle();
   void detach() { pConnection = nullptr; }

private:
   DBodbcConnection* pConnection;
   SQLHANDLE Handle;
};

class DBdatabaseOdbcPrivate;
struct DBodbcParameterDescription;

class DBdatabaseOdbc : public DBdatabase
{
public:
   DBdatabaseOdbc();
   ~DBdatabaseOdbc() override;

   // The driver manager binding; true when it is loaded.
   static bool initialize(COLostream& Log);
   static bool isInitialized();
   static const COLstring& libraryFileName();
   static bool useOdbcLock();

   // DataSource is an ODBC data source name.
   void connect(const char* DataSource, const char* User, const char* Password) override;
   void disconnect() override;
   bool isConnected() override;
   void writeCommand(const DBsqlCommand& Command, COLostream& Stream) override;
   const COLstring& varcharTypeName() const override;
   COLref<DBresultSet> executeInsert(const DBsqlInsert& Command) override;
   COLref<DBresultSet> executeUpdate(const DBsqlUpdate& Command) override;
   COLref<DBresultSet> executeSql(const COLstring& Sql, unsigned StartRow, unsigned MaxRows,
                                  DBresultSetVector* Results) override;
   COLref<DBresultSet> tables() override;
   COLref<DBresultSet> userTables() override;
   COLref<DBresultSet> columns(const char* TableName) override;
   bool isSystemTable(const char* TableName) override;
   void commit() override;
   void rollback() override;
   bool rollbackOpenTransaction() override;
   void setTimeout(unsigned Seconds) override;
   void setOption(const COLstring& Name, const COLstring& Value) override;
   bool useUnicode() const override;
   bool useBinaryType() const override;
   void setUseBinaryType(bool Flag) override;
   void setAutoCommit(bool On) override;
   void writeInsertValue(COLostream& Stream, const DBsqlInsert& Command,
                         unsigned ColumnIndex) override;
   void writeDateTimeLiteral(COLostream& Stream, const COLdateTime& Value) override;

   virtual bool bindStringsAsLongVarchar() const;
   virtual const COLstring& connectionTestSql() const;
   virtual unsigned timeout() const;
   virtual bool fetchStringsAsWide() const;
   virtual bool describeParameters() const;
   virtual void adjustFetchedString(COLstring& Text);
   virtual void primaryKeys(COLvector<COLstring>& Keys, const char* TableName);
   virtual unsigned countOfConnectionTestState() const;
   virtual COLstring connectionTestState(unsigned Index) const;
   virtual bool hasConnection() const;
   virtual DBodbcStatement* createStatement();
   virtual bool executeConnectionTest(DBodbcStatement& Statement);
   virtual bool isAcceptedConnectionTestFailure(DBodbcStatement& Statement);
   // Runs once a new connection is up, before connect returns.
   virtual void startSession();

   // Values are bound as parameters: "UseBinding" on and "UseUnicode" off.
   bool useBinding() const;
   // The statement text with its parameter markers replaced by the row-0 values.
   COLstring substituteParameters(const DBsqlInsert& Command, const COLstring& Text);

protected:
   // Runs a query whose single "?" marker is bound to Parameter as text.
   COLref<DBresultSet> executeSqlWithText(const COLstring& Sql, const COLstring& Parameter);
   // The text of the first value of a query's first row, read as bytes when the session hands
   // it out as such; Purpose names the value in the error when there is none.
   COLstring queryValue(const char* Sql, const char* Purpose);
   // Runs a statement, its results discarded, and gives the driver's return code.
   SQLRETURN executeForStatus(const char* Sql);

private:
   friend class DBdatabaseOdbcPrivate;
   COLref<DBresultSet> executeSqlOnce(const COLstring& Sql, unsigned StartRow, unsigned MaxRows,
                                      DBresultSetVector* Results);
   void closeConnection();
   void endTransactionWith(SQLSMALLINT Completion);
   COLref<DBresultSet> executeDataChange(const DBsqlInsert& Command, bool IsUpdate);
   void writeDataChange(const DBsqlInsert& Command, bool IsUpdate, COLostream& Stream);

   DBdatabaseOdbcPrivate* pMember;
};
