// A connection without a server: the generic dialect with a chosen kind, recording the SQL
// text it is asked to run.
#pragma once
#include "DBdatabase.h"

#include "COLostream.h"

#include <string>
#include <vector>

// Stands in for a server connection: connecting flips a flag, and SQL handed to executeSql is
// stored in Executed without being run. Calls keeps commits, rollbacks and autocommit changes in
// the order they came, so a test can check the sequence. The kind given to the constructor is what
// databaseType reports, and statement text comes from the inherited writers, which DBtestSql uses
// to render a command into a string.
class DBtestDatabase : public DBdatabase
{
public:
   explicit DBtestDatabase(DBdatabaseType Type = eOdbcDb2) : Type(Type) {}
   void connect(const char*, const char*, const char*) override { Connected = true; }
   DBdatabaseType databaseType() const override { return Type; }
   void disconnect() override { Connected = false; }
   bool isConnected() override { return Connected; }
   COLref<DBresultSet> executeSql(const COLstring& Sql, unsigned, unsigned,
                                  DBresultSetVector*) override
   {
      Executed.push_back(Sql.c_str());
      // Text with SELECT anywhere in it, such as an INSERT fed by a subquery, gets a new result
      // set; other text gets an empty reference.
      if (Sql.find("SELECT") >= 0)
         return COLref<DBresultSet>(new DBresultSet);
      return COLref<DBresultSet>();
   }
   COLref<DBresultSet> tables() override { return COLref<DBresultSet>(); }
   COLref<DBresultSet> userTables() override { return COLref<DBresultSet>(); }
   COLref<DBresultSet> columns(const char*) override { return COLref<DBresultSet>(); }
   bool isSystemTable(const char*) override { return false; }
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override
   {
      DBwriteSqlString(Stream, Text);
   }
   void commit() override { Calls.push_back("commit"); endTransaction(); }
   void rollback() override { Calls.push_back("rollback"); endTransaction(); }
   bool useUnicode() const override { return false; }
   void setAutoCommit(bool On) override { Calls.push_back(On ? "autocommit on" : "autocommit off"); }

   DBdatabaseType Type;
   bool Connected = false;
   std::vector<std::string> Executed;
   std::vector<std::string> Calls;
};

// The text a connection writes for a statement.
inline std::string DBtestSql(DBdatabase& Database, const DBsqlCommand& Command)
{
   COLstring Text;
   COLostream Stream(Text);
   Database.writeCommand(Command, Stream);
   return Text.c_str();
}
