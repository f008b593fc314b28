// DBdatabaseMySql: connections to MySQL and MariaDB servers through the native client
// library, and the MySQL dialect of the SQL text.
#pragma once
#include "DBdatabase.h"

// Connects to a MySQL or MariaDB server and writes SQL text in that dialect, behind the DBdatabase
// interface. The kind is given at construction, but the server is named only at connect, so the
// object and its session have separate lives. Client functions come as pointers held by a
// DBdatabaseMySqlDll, and both helper classes are used here only through pointers, so forward
// declarations are enough.
class DBdatabaseMySqlDll;
class DBdatabaseMySqlPrivate;

class DBdatabaseMySql : public DBdatabase
{
public:
   // Kind is eMySql or eMariaDb. The client library must be loaded.
   explicit DBdatabaseMySql(DBdatabaseType Kind);
   ~DBdatabaseMySql() override;

   // DataSource is database[@host[:port]].
   void connect(const char* DataSource, const char* User, const char* Password) override;
   DBdatabaseType databaseType() const override { return Kind; }
   void disconnect() override;
   bool isConnected() override;
   const COLstring& textTypeName() const override;
   COLref<DBresultSet> executeSql(const COLstring& Sql, unsigned StartRow, unsigned MaxRows,
                                  DBresultSetVector* Results) override;
   COLref<DBresultSet> tables() override;
   COLref<DBresultSet> userTables() override;
   COLref<DBresultSet> columns(const char* TableName) override;
   bool isSystemTable(const char* TableName) override;
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   void commit() override;
   void rollback() override;
   bool rollbackOpenTransaction() override;
   bool releaseInheritedSession() override;
   void setOption(const COLstring& Name, const COLstring& Value) override;
   bool useUnicode() const override;
   bool useBinaryType() const override { return UseBinaryType; }
   // Only the flag of this object changes and nothing is sent to the server, so it can be set with
   // or without a session.
   void setUseBinaryType(bool Flag) override { UseBinaryType = Flag; }
   void setAutoCommit(bool On) override;
   const COLstring& castTypeName() const override;
   void writeIdentifier(COLostream& Stream, const COLstring& Name, bool Quote) override;
   void writeNotNull(COLostream& Stream, const DBsqlCreateTable& Table,
                     unsigned ColumnIndex) override;
   void writeForeignKeyPrefix(COLostream& Stream, const DBsqlCreateTable& Table,
                              unsigned ColumnIndex) override;
   void writeTableOptions(COLostream& Stream, const DBsqlCreateTable& Table) override;
   void writeBinaryLiteral(COLostream& Stream, const COLsimpleBuffer& Value) override;

   COLref<DBresultSet> databaseNames();
   const COLstring& libraryFileName() const;
   const COLstring& clientVersion() const;
   static bool fileExists(const COLstring& Path);

private:
   DBdatabaseType Kind;
   DBdatabaseMySqlPrivate* pMember;
   // The loader keeps one bound client for the process and deletes it when the library is
   // unloaded, so a pointer to that client must not be used afterwards.
   DBdatabaseMySqlDll* pMySqlDll;
   bool UseBinaryType;
};
