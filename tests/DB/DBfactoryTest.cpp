// The database factory: registration by loaded client library, creation by type name.
#include "DBdatabaseFactory.h"
#include "DBtestUtil.h"

#include "COLostream.h"
#include "COLsinkNull.h"

#include <gtest/gtest.h>

namespace
{
DBdatabase* createNothing() { return nullptr; }
} // namespace

TEST(DBfactory, RegistersTheLoadableKindsAndRefusesOthers)
{
   DBdatabaseFactory Factory;
   EXPECT_FALSE(Factory.isInitialized());
   EXPECT_EQ(DBtestErrorText([&] { Factory.create("MySQL"); }), "'MySQL' is not supported.");
   COLsinkNull Null;
   COLostream Report(&Null);
   Factory.initialize(Report);
   EXPECT_TRUE(Factory.isInitialized());
   EXPECT_EQ(DBtestErrorText([&] { Factory.create("SQLite"); }), "'SQLite' is not supported.");
   EXPECT_EQ(DBtestErrorText([&] { Factory.create("OCI - Oracle 9i+"); }),
             "'OCI - Oracle 9i+' is not supported.");
   // Debian ships the MariaDB client and unixODBC, so both groups are registered.
   ASSERT_GE(Factory.countOfDatabase(), 13u);
   EXPECT_EQ(Factory.databaseName(0), "MySQL");
   EXPECT_EQ(Factory.databaseName(1), "MariaDB");
   const unsigned Odbc = Factory.countOfDatabase() - 11;
   EXPECT_EQ(Factory.databaseName(Odbc), "ODBC - PostgreSQL");
   EXPECT_EQ(Factory.databaseName(Odbc + 10), "ODBC - MS SQL Server");
   EXPECT_EQ(DBtestErrorText([&] { Factory.databaseName(Factory.countOfDatabase()); }),
             "Failed precondition: DatabaseIndex < pMember->DatabaseVector.size()");
   for (unsigned i = 0; i < Factory.countOfDatabase(); ++i)
   {
      const COLstring Name = Factory.databaseName(i);
      COLref<DBdatabase> Database = Factory.create(Name);
      ASSERT_TRUE(Database) << Name.c_str();
      EXPECT_EQ(COLstring(Database->typeName()), Name);
      EXPECT_FALSE(Database->isConnected());
   }
   const unsigned Count = Factory.countOfDatabase();
   Factory.registerDatabase(createNothing, "MySQL");
   EXPECT_EQ(Factory.countOfDatabase(), Count + 1);
   EXPECT_TRUE(Factory.create("MySQL")); // the first registration stays
   DBdatabaseFactoryThreadGuard Guard(&Factory);
}
