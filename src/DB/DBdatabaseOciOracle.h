// DBdatabaseOciOracle: the "OCI - Oracle" connection through the Oracle Call Interface of the
// Oracle client library, which is loaded at run time.
#pragma once
#include "DBdatabase.h"
#include "DBociApi.h"

#include "COLdll.h"

// The client library binding: the OCI functions the driver calls, and the client version.
class DBdatabaseOciOracleDll : public DBociFunctions
{
public:
   explicit DBdatabaseOciOracleDll(const COLdll& Loaded);
   const COLstring& versionText();
   int majorVersion();
   int minorVersion();
   COLdll Library;

private:
   void probeVersion();
   COLstring VersionText;
   int Major = 0;
   int Minor = 0;
};

// The client library in use (DBdatabaseOciOracleDll.cpp); null until initialize succeeds.
DBdatabaseOciOracleDll* DBloadedOciOracleDll();

class DBdatabaseOciOraclePrivate;

class DBdatabaseOciOracle : public DBdatabase
{
public:
   DBdatabaseOciOracle();
   ~DBdatabaseOciOracle() override;

   // Loads the client library once per process (LibraryPath null: the loader's search) and
   // reports every step; true when it is in use.
   static bool initialize(COLostream& Log, const char* LibraryPath);
   static bool reinitialize(COLostream& Log, const char* LibraryPath);
   static bool isInitialized();
   static bool readyToReinitialize();
   static const COLstring& clientVersion();
   static const COLstring& libraryFileName();

   void connect(const char* DataSource, const char* User, const char* Password) override;
   DBdatabaseType databaseType() const override { return eOciOracle; }
   void disconnect() override;
   bool isConnected() override;
   void writeCommand(const DBsqlCommand& Command, COLostream& Stream) override;
   const COLstring& varcharTypeName() const override;
   const COLstring& doubleTypeName() const override;
   const COLstring& dateTimeTypeName() const override;
   const COLstring& textTypeName() const override;
   COLref<DBresultSet> executeInsert(const DBsqlInsert& Command) override;
   COLref<DBresultSet> executeUpdate(const DBsqlUpdate& Command) override;
   COLref<DBresultSet> executeSql(const COLstring& Sql, unsigned StartRow, unsigned MaxRows,
                                  DBresultSetVector* Results) override;
   COLref<DBresultSet> tables() override;
   COLref<DBresultSet> userTables() override;
   COLref<DBresultSet> columns(const char* TableName) override;
   bool isSystemTable(const char* TableName) override;
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   void commit() override;
   void rollback() override;
   void setOption(const COLstring& Name, const COLstring& Value) override;
   bool useUnicode() const override;
   bool useBinaryType() const override { return UseBinaryType; }
   void setUseBinaryType(bool Flag) override { UseBinaryType = Flag; }
   void setAutoCommit(bool On) override;
   void writeForeignKeyActions(COLostream& Stream, const DBsqlCreateTable& Table,
                               unsigned ColumnIndex) override;
   void writeInsertValue(COLostream& Stream, const DBsqlInsert& Command,
                         unsigned ColumnIndex) override;
   void writeDateTimeLiteral(COLostream& Stream, const COLdateTime& Value) override;
   void writeBinaryLiteral(COLostream& Stream, const COLsimpleBuffer& Value) override;
   void writeNullLiteral(COLostream& Stream) override;

private:
   friend class DBdatabaseOciOraclePrivate;
   DBdatabaseOciOraclePrivate* pMember;
   void (*StringLiteralWriter)(COLostream&, const COLstring&);
   bool UseBinaryType;
};
