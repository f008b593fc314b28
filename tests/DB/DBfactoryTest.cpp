// The database factory: registration by loaded client library, creation by type name.
#include "DBdatabaseFactory.h"
#include "DBdatabaseMySqlDll.h"
#include "DBdatabaseOdbcDll.h"
#include "DBtestUtil.h"

#include "COLostream.h"
#include "COLsinkNull.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

// A client library that cannot be loaded (no descriptor free, no memory, a broken file: here a
// file that is no library, found first on the search path) makes a MariaDB connection say why,
// in the loader's words, instead of calling the kind unsupported. In a fresh process (the
// death-test style re-runs only this test), so that no earlier test loaded the library.
TEST(DBfactory, SaysWhyAKnownKindIsUnavailable)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   char Folder[] = "/tmp/dbfactory-XXXXXX";
   ASSERT_TRUE(mkdtemp(Folder) != nullptr);
   const std::string Fake = std::string(Folder) + "/libmysqlclient.so.99";
   fclose(fopen(Fake.c_str(), "w"));
   const char* Search = getenv("LD_LIBRARY_PATH");
   const std::string Kept = Search ? Search : "";
   setenv("LD_LIBRARY_PATH", Folder, 1);
   EXPECT_EXIT(
       {
          DBdatabaseFactory Factory;
          COLsinkNull Null;
          COLostream Report(&Null);
          Factory.initialize(Report);
          fprintf(stderr, "%s\n", DBtestErrorText([&] { Factory.create("MariaDB"); }).c_str());
          exit(0);
       },
       ::testing::ExitedWithCode(0),
       "'MariaDB' is not available: the MySQL client library could not be loaded \\(.*"
       "libmysqlclient.so.99: .*\\)\\.");
   if (Search)
      setenv("LD_LIBRARY_PATH", Kept.c_str(), 1);
   else
      unsetenv("LD_LIBRARY_PATH");
   unlink(Fake.c_str());
   rmdir(Folder);
}

// A factory made for one kind loads only the client library of that kind: an ODBC connection
// loads no MySQL client (whose initialisation reaches the whole process) and a MariaDB one no
// driver manager; a name of no kind loads nothing. Each in a fresh process, where no earlier
// test loaded a library.
TEST(DBfactory, LoadsOnlyTheClientOfTheKindAskedFor)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   const struct
   {
      const char* Kind;
      bool MySql, Odbc;
   } Cases[] = {{"ODBC - PostgreSQL", false, true}, {"ODBC - IBM DB2", false, true},
                {"MariaDB", true, false},           {"MySQL", true, false},
                {"SQLite", false, false},           {"OCI - Oracle 9i+", false, false}};
   for (const auto& Case : Cases)
      EXPECT_EXIT(
          {
             DBdatabaseFactory Factory;
             COLsinkNull Null;
             COLostream Report(&Null);
             Factory.initializeFor(Case.Kind, Report);
             const bool Good = Factory.isInitialized() && DBisMySqlLoaded() == Case.MySql &&
                               (DBloadedOdbcDll() != nullptr) == Case.Odbc &&
                               Factory.isSupported(Case.Kind) == (Case.MySql || Case.Odbc);
             if (Good && (Case.MySql || Case.Odbc))
                Factory.create(Case.Kind);
             if (!Good)
                fprintf(stderr, "MySQL loaded %d, ODBC loaded %d, %u kinds\n", DBisMySqlLoaded(),
                        DBloadedOdbcDll() != nullptr, Factory.countOfDatabase());
             exit(Good ? 0 : 1);
          },
          ::testing::ExitedWithCode(0), "")
          << Case.Kind;
}
