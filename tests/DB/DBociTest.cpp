// The Oracle OCI driver on the stand-in client library built beside the test: loading and
// version refusal, logon, query results with their defines, pieces and LOBs, bind variables
// and the failure report.
#include "DBdatabaseOciOracle.h"
#include "DBtestUtil.h"
#include "DBtransaction.h"

#include "COLdateTime.h"
#include "COLostream.h"
#include "COLsimpleBuffer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace
{
// The fixture functions of the stand-in.
struct FakeOci
{
   // fake() fills these pointers from the library's symbols by name. The cast there checks no
   // signature, so the parameter lists here have to be kept equal to the library's by hand.
   void (*Reset)();
   const char* (*Log)();
   void (*ClearLog)();
   void (*AddColumn)(const char*, int, int, int);
   void (*AddRow)();
   void (*AddCell)(const char*, int);
   void (*FailExecute)(const char*);
   void (*SetServerStatus)(unsigned);

   // The length travels with the data, so a cell may hold zero bytes: std::string("\0\1", 2)
   // arrives as two bytes. An empty string gives length 0, which is a value and not a NULL.
   void cell(const std::string& Bytes) { AddCell(Bytes.data(), static_cast<int>(Bytes.size())); }
   // Length -1 stands for SQL NULL, as opposed to the 0 of cell("").
   void null() { AddCell(nullptr, -1); }
   std::string log() { return Log(); }
};

FakeOci& fake()
{
   static FakeOci Fake = [] {
      COLstring Text;
      COLostream Log(Text);
      EXPECT_TRUE(DBdatabaseOciOracle::initialize(Log, DB_FAKE_OCI)) << Text.c_str();
      // With RTLD_NOLOAD this opens nothing new: it yields a handle if the driver has already
      // loaded the library, and null otherwise. The functions found thus act on the same copy that
      // the driver calls. The handle is not closed, which keeps the pointers valid.
      void* Library = dlopen(DB_FAKE_OCI, RTLD_NOW | RTLD_NOLOAD);
      EXPECT_NE(Library, nullptr);
      FakeOci F;
// decltype takes the pointer type from the member, so a signature is written in one place, the
// struct.
#define DB_FAKE(Member, Name) F.Member = reinterpret_cast<decltype(F.Member)>(dlsym(Library, Name))
      DB_FAKE(Reset, "DBfakeOciReset");
      DB_FAKE(Log, "DBfakeOciLog");
      DB_FAKE(ClearLog, "DBfakeOciClearLog");
      DB_FAKE(AddColumn, "DBfakeOciAddColumn");
      DB_FAKE(AddRow, "DBfakeOciAddRow");
      DB_FAKE(AddCell, "DBfakeOciAddCell");
      DB_FAKE(FailExecute, "DBfakeOciFailExecute");
      DB_FAKE(SetServerStatus, "DBfakeOciSetServerStatus");
#undef DB_FAKE
      return F;
   }();
   Fake.Reset();
   return Fake;
}

// Joins the loader's log text and its verdict into one string, so that one comparison covers both.
// A refused library ends in "not loaded", an accepted one in "loaded".
std::string loadReport(const char* Path)
{
   COLstring Text;
   COLostream Log(Text);
   const bool Loaded = DBdatabaseOciOracle::initialize(Log, Path);
   return std::string(Text.c_str()) + (Loaded ? "loaded" : "not loaded");
}

// Tries one library in a child process. Once a library is loaded in a process, a further
// initialize answers "Already loaded Oracle", as LoadsOnceAndLogsOn shows, so several paths cannot
// be tried side by side in one process.
void expectLoad(const char* Path, const std::string& Expected)
{
   // The parent sees just the child's exit code and stderr, so the comparison has to happen inside
   // the child: 0 means equal, 1 means different. The empty pattern accepts whatever is on stderr.
   EXPECT_EXIT(
      {
         const std::string Report = loadReport(Path);
         if (Report != Expected)
         {
            // googletest shows the child's stderr when the exit code is wrong, which is how both
            // texts reach the test output.
            std::fprintf(stderr, "report:\n%s\nexpected:\n%s\n", Report.c_str(), Expected.c_str());
            // _Exit runs no static destructors or exit handlers, so nothing after the comparison
            // can change the exit code. It need not flush either, since stderr is unbuffered.
            std::_Exit(1);
         }
         std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// The unused parameter makes the caller obtain fake() first, and with it the loaded library that
// connect needs.
COLref<DBdatabase> logon(FakeOci&)
{
   COLref<DBdatabase> Database(new DBdatabaseOciOracle);
   Database->connect("ORCL", "scott", "tiger");
   return Database;
}
} // namespace

TEST(DBociDeathTest, LoaderReportsAndRefusals)
{
   // In this style the child starts the test binary afresh instead of going on from a fork, so it
   // begins with no Oracle library loaded. googletest also runs suites named *DeathTest before the
   // others.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   const std::string V21 = DB_FAKE_OCI_21;
   expectLoad(V21.c_str(), "Trying to load Oracle... " + V21 +
                              " v21.3.0 is not supported. Contact Quorvane for an updated version "
                              "of this software.\nnot loaded");
   const std::string Old = DB_FAKE_OCI_OLD;
   expectLoad(Old.c_str(), "Trying to load Oracle... " + Old +
                              " v10.1 or older OK (Oracle OCI support enabled)\nloaded");
   expectLoad(DB_FAKE_OCI_NO_FETCH, "Trying to load Oracle...  NO (not supported)\nnot loaded");
   // A path that cannot be opened adds the line about permissions; the empty path below gives the
   // same refusal without it.
   expectLoad("/nonexistent/libclntsh.so",
              "Trying to load Oracle... NO (Oracle OCI support not present)\nNot enough "
              "permissions to load OCI.\nnot loaded");
   expectLoad("", "Trying to load Oracle... NO (Oracle OCI support not present)\nnot loaded");
}

TEST(DBoci, LoadsOnceAndLogsOn)
{
   // This has to come before loadReport, which expects to find the library already loaded.
   FakeOci& Fake = fake();
   const std::string Path = DB_FAKE_OCI;
   EXPECT_EQ(loadReport(DB_FAKE_OCI), "Already loaded Oracle: " + Path +
                                         " v19.8.0 OK (Oracle OCI support enabled)\nloaded");
   EXPECT_EQ(Fake.log(), "OCIInitialize(1)\n");
   EXPECT_EQ(DBdatabaseOciOracle::clientVersion(), "19.8.0");

   // This object is never connected. Executing on it must end in a readable error instead of a
   // call with a null handle.
   DBdatabaseOciOracle Early;
   EXPECT_EQ(DBtestErrorText([&] { Early.executeSql("SELECT 1 FROM DUAL", 0, 0, nullptr); }),
             "Environment handle is NULL. This is probably due to invoking operations on a "
             "connection before connecting.");

   DBdatabaseOciOracle Database;
   const std::string Denied = DBtestErrorText([&] { Database.connect("ORCL", "scott", "wrong-pw-77"); });
   EXPECT_EQ(Denied, "ORA-01017: invalid username/password; logon denied\n");
   // A refused logon leaves the object unconnected but usable: the same object logs on a few lines
   // below.
   EXPECT_FALSE(Database.isConnected());
   Fake.ClearLog();
   Database.connect("ORCL", "scott", "tiger");
   EXPECT_EQ(Fake.log(), "OCILogon(scott,ORCL)\n");
   Database.connect("ORCL", "scott", "tiger");
   // The log starts with the first "OCILogon" at offset 0. Searching from offset 5 passes over it
   // and would find just a further one.
   EXPECT_EQ(Fake.log().find("OCILogon", 5), std::string::npos); // no second logon
   // Connecting while connected tries the existing session with a small query instead of logging
   // on again.
   EXPECT_NE(Fake.log().find("OCIStmtPrepare(SELECT 0 FROM DUAL)"), std::string::npos);
   EXPECT_EQ(Fake.log().find("wrong-pw-77"), std::string::npos);

   // isConnected does more than read a flag: it notices the changed server status, and by the time
   // it has answered false the session is logged off.
   Fake.SetServerStatus(0);
   EXPECT_FALSE(Database.isConnected());
   EXPECT_NE(Fake.log().find("OCILogoff"), std::string::npos);
}

TEST(DBoci, QueryResultsDefinesPiecesAndLobs)
{
   FakeOci& Fake = fake();
   COLref<DBdatabase> Database = logon(Fake);
   Database->setUseBinaryType(true);
   // Type 2 appears four times, told apart by precision and scale. (10,0) can exceed 2147483647
   // and becomes a 64-bit integer, (5,0) fits 32 bits, and (10,2) and (0,-127) become floating
   // point. The order here matches Types and the cells below.
   const struct
   {
      const char* Name;
      int Type, Precision, Scale;
   } Columns[] = {{"ID", 2, 10, 0},   {"SMALL", 2, 5, 0},   {"AMOUNT", 2, 10, 2},
                  {"PLAIN", 2, 0, -127}, {"NAME", 1, 0, 0},  {"CREATED", 12, 0, 0},
                  {"NOTES", 112, 0, 0},  {"DATA", 113, 0, 0}, {"RAWISH", 23, 0, 0}};
   for (const auto& Column : Columns)
      Fake.AddColumn(Column.Name, Column.Type, Column.Precision, Column.Scale);
   const std::string Long(8000, 'x');
   // The explicit length 5 keeps the zero bytes; built from the literal alone, the string would
   // end after "a".
   const std::string Blob("a\0b\0c", 5);
   const std::string Clob(12000, 'c');
   // AddRow opens a row and the following cells fill it from left to right, so nine cells must
   // follow, in the order of Columns.
   Fake.AddRow();
   for (const char* Value : {"4294967296", "7", "2.25", "0.5"})
      Fake.cell(Value);
   Fake.cell(Long);
   Fake.cell("2021-03-04 05:06:07");
   Fake.cell(Clob);
   Fake.cell(Blob);
   Fake.cell(std::string("\0\1", 2));
   Fake.AddRow();
   for (int i = 0; i < 9; ++i)
      Fake.null();
   Fake.AddRow();
   Fake.cell("1");
   Fake.cell("0");
   Fake.cell("0");
   Fake.cell("0");
   // Shorter than the 8000 bytes of the first row, so a length or bytes left over from that row
   // would show.
   Fake.cell(std::string(3000, 'y'));
   Fake.cell("2000-01-01 00:00:00");
   // An empty LOB, unlike the NULL in the row above it, must come back as an empty value.
   Fake.cell("");
   Fake.cell("");
   Fake.cell("");
   Fake.ClearLog();

   COLref<DBresultSet> Result = Database->executeSql("SELECT * FROM T", 0, 0, nullptr);
   ASSERT_TRUE(Result);
   const DBdataType Types[] = {DBint64Type, DBint32Type,    DBfloat32Type, DBfloat32Type,
                               DBstringType, DBdateTimeType, DBtextType,    DBbinaryType,
                               DBbinaryType};
   for (unsigned c = 0; c < 9; ++c)
      EXPECT_EQ(Result->columnType(c), Types[c]) << c;
   ASSERT_EQ(Result->countOfRow(), 3u);
   // 4294967296 is 2 to the power 32; cut to 32 bits it would read as 0.
   EXPECT_EQ(Result->value(0, 0u).int64Value(), 4294967296LL);
   EXPECT_EQ(Result->value(0, 1u).int32Value(), 7);
   // The column type is DBfloat32Type, yet the value is read as a double. 2.25 and 0.5 are exact
   // in binary, so comparing with == is sound.
   EXPECT_EQ(Result->value(0, 2u).float64Value(), 2.25);
   EXPECT_EQ(Result->value(0, 3u).float64Value(), 0.5);
   EXPECT_TRUE(Result->value(0, 4u).stringValue() == Long.c_str());
   EXPECT_TRUE(Result->value(0, 5u) == DBvariant(COLdateTime(2021, 3, 4, 5, 6, 7)));
   EXPECT_EQ(Result->value(0, 6u).stringValue().size(), 12000);
   const COLsimpleBuffer& Bytes = Result->value(0, 7u).binaryValue();
   EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()), Blob);
   EXPECT_EQ(Result->value(0, 8u).binaryValue().size(), 2u);
   for (unsigned c = 0; c < 9; ++c)
      EXPECT_EQ(Result->value(1, c).dataType(), DBnullType) << c;
   EXPECT_EQ(Result->value(2, 4u).stringValue().size(), 3000);
   // The type of a value can differ from that of its column: the column is DBtextType, its value
   // DBstringType.
   EXPECT_EQ(Result->value(2, 6u).dataType(), DBstringType);
   EXPECT_EQ(Result->value(2, 6u).stringValue(), "");

   const std::string Log = Fake.log();
   // Position 0 fixes the order: the statement is executed with zero iterations first, which
   // describes the columns, and the defines that depend on that description follow.
   EXPECT_EQ(Log.find("OCIHandleAlloc(4)\nOCIStmtPrepare(SELECT * FROM T)\nOCIStmtExecute(0,0)\n"),
             0u)
      << Log;
   // One unbroken text, so the order of the calls counts too. Dates and LOBs need their descriptor
   // allocated before the define that points to it. NAME and RAWISH are the two fetched in pieces,
   // hence mode=2 and OCIDefineDynamic.
   EXPECT_NE(Log.find("OCIDefineByPos(1,type=3,size=8,mode=0)\n"
                      "OCIDefineByPos(2,type=3,size=4,mode=0)\n"
                      "OCIDefineByPos(3,type=4,size=8,mode=0)\n"
                      "OCIDefineByPos(4,type=4,size=8,mode=0)\n"
                      "OCIDefineByPos(5,type=1,size=1048576,mode=2)\nOCIDefineDynamic\n"
                      "OCIDescriptorAlloc(65)\nOCIDefineByPos(6,type=156,size=8,mode=0)\n"
                      "OCIDescriptorAlloc(50)\nOCIDefineByPos(7,type=112,size=8,mode=0)\n"
                      "OCIDescriptorAlloc(50)\nOCIDefineByPos(8,type=113,size=8,mode=0)\n"
                      "OCIDefineByPos(9,type=23,size=1048576,mode=2)\nOCIDefineDynamic\n"),
             std::string::npos)
      << Log;
   // The 8000 bytes arrive in pieces that double; 3000 bytes end in the third piece.
   // (then the two raw bytes in one piece).
   EXPECT_NE(Log.find("OCIStmtFetch2\npiece 1024\npiece 1024\npiece 2048\npiece 4096\n"
                      "piece 1024\nOCILobCharSetForm\n"),
             std::string::npos);
   // Each piece after the first is as large as all before it: 1024 + 1024 + 2048 = 4096 covers the
   // 3000 bytes. The last 1024 belongs to RAWISH, which gets a piece although it is empty.
   EXPECT_NE(Log.find("OCIStmtFetch2\npiece 1024\npiece 1024\npiece 2048\npiece 1024\n"),
             std::string::npos);
   EXPECT_NE(Log.find("OCILobCharSetForm\nOCILobRead(5028)\n"), std::string::npos);
   // 17 is the length of "OCIHandleFree(4)" with its line end. The statement handle allocated
   // first must be released last.
   EXPECT_EQ(Log.substr(Log.size() - 17), "OCIHandleFree(4)\n") << Log;

   // The two numbers are the first row, counted from 0, and the greatest number of rows, where 0
   // sets no limit. (1,1) gives the row of NULLs; (20,0) starts behind the last row and gives an
   // empty result, not an error.
   COLref<DBresultSet> Window = Database->executeSql("SELECT * FROM T", 1, 1, nullptr);
   ASSERT_EQ(Window->countOfRow(), 1u);
   EXPECT_EQ(Window->value(0, 0u).dataType(), DBnullType);
   EXPECT_EQ(Database->executeSql("SELECT * FROM T", 20, 0, nullptr)->countOfRow(), 0u);

   // One column of an unsupported type fails the whole query, although the other nine are
   // readable.
   Fake.AddColumn("F", 114, 0, 0);
   EXPECT_EQ(DBtestErrorText([&] { Database->executeSql("SELECT * FROM T", 0, 0, nullptr); }),
             "OCI data type: 114\nnot supported.");
}

TEST(DBoci, BindVariablesAreNumbered)
{
   FakeOci& Fake = fake();
   COLref<DBdatabase> Database = logon(Fake);
   DBsqlInsert Insert;
   Insert.setTableName("PEOPLE", false);
   Insert.addColumn("NAME", DBvariant("Ann"), false, false, 1);
   // A null is written as '', which Oracle treats as NULL. It takes no marker, so the numbering
   // passes over it.
   Insert.addColumn("N", DBvariant(), false, false, 1);
   Insert.addColumn("ID", DBvariant(12LL), false, false, 1);
   Insert.addColumn("FLAG", DBvariant(false), false, false, 1);
   Insert.addColumn("BORN", DBvariant(COLdateTime(2021, 3, 4, 5, 6, 7)), false, false, 1);
   Insert.addColumn("AMOUNT", DBvariant(2.5), false, false, 1);
   // Six more columns carry the numbering past :9, so that two-digit markers are covered.
   for (int i = 0; i < 6; ++i)
      Insert.addColumn("C" + COLstring::fromNumber(i), DBvariant(i), false, false, 1);
   // The text holds both a quote and something that looks like a marker. As a literal its quote is
   // doubled and the :1 stays; bound, it is passed unchanged.
   Insert.addColumn("NOTE", DBvariant("it's :1 here"), false, false, 1);

   COLstring Text;
   COLostream Stream(Text);
   Database->writeCommand(Insert, Stream);
   EXPECT_EQ(std::string(Text.c_str()),
             "INSERT INTO PEOPLE(NAME,N,ID,FLAG,BORN,AMOUNT,C0,C1,C2,C3,C4,C5,NOTE) "
             "VALUES('Ann','',12,0,TO_DATE('2021-3-4 5:6:7','YYYY-MM-DD HH24:MI:SS'),2.500000,0,1,"
             "2,3,4,5,'it''s :1 here')");

   Fake.ClearLog();
   Database->execute(Insert, 0, 0);
   const std::string Log = Fake.log();
   // Of 13 columns the null N and the 64-bit ID stay in the text, which leaves 11 markers: :1
   // NAME, :2 FLAG, :3 BORN, :4 AMOUNT, :5 to :10 for C0 to C5, :11 NOTE.
   EXPECT_NE(Log.find("OCIStmtPrepare(INSERT INTO PEOPLE(NAME,N,ID,FLAG,BORN,AMOUNT,C0,C1,C2,C3,"
                      "C4,C5,NOTE) VALUES(:1,'',12,:2,:3,:4,:5,:6,:7,:8,:9,:10,:11))\n"
                      "OCIBindByName(:1,type=5,'Ann')\nOCIBindByName(:2,type=3,0)\n"
                      "OCIDescriptorAlloc(65)\nOCIBindByName(:3,type=156,2021-3-4 5:6:7)\n"
                      "OCIBindByName(:4,type=4,2.500000)\n"),
             std::string::npos)
      << Log;
   // Mode 32 commits together with the execute; within the transaction below the mode is 0.
   EXPECT_NE(Log.find("OCIBindByName(:11,type=5,'it's :1 here')\nOCIStmtExecute(1,32)\n"),
             std::string::npos)
      << Log;

   // Inside a transaction the execute does not commit; the rollback ends it.
   {
      DBtransaction Transaction(Database.get());
      Fake.ClearLog();
      Database->execute(Insert, 0, 0);
      EXPECT_NE(Fake.log().find("OCIStmtExecute(1,0)"), std::string::npos);
   }
   // Transaction is destroyed at the closing brace without a commit, and that is what rolls back,
   // so the log is read after the block.
   EXPECT_NE(Fake.log().find("OCITransRollback"), std::string::npos);
   EXPECT_FALSE(Database->isInTransaction());

   DBsqlInsert Bad;
   Bad.setTableName("T", false);
   Bad.addColumn("NAME", DBvariant("toolong"), false, false, 1);
   Bad.addColumn("COUNT", DBvariant(3), false, false, 1);
   Fake.FailExecute("ORA-12899: value too large for column");
   // The statement ran with markers, but the report shows it with its values written in, followed
   // by one entry for each column. SIZE is 7 for the seven characters of "toolong" and 4 for a
   // 32-bit integer.
   EXPECT_EQ(DBtestErrorText([&] { Database->execute(Bad, 0, 0); }),
             "Oracle error occurred while trying to execute SQL statement:\n\nOracle Error "
             "Message:\nORA-12899: value too large for column\nSQL Statement:\nINSERT INTO "
             "T(NAME,COUNT) VALUES('toolong',3)\n\nSQL Statement Column Information:\n"
             "NAME|TYPE|SIZE|VALUE\n==========\nNAME|String|7|toolong\n----------\n"
             "COUNT|32 Bit Integer|4|3\n----------\n\nPlease compare the SQL statement column "
             "information with your database schema.");
   Fake.FailExecute("ORA-00942: table or view does not exist");
   // A statement given as plain text has no column values to list, so the report ends with the
   // statement.
   EXPECT_EQ(DBtestErrorText([&] { Database->executeSql("DELETE FROM GONE", 0, 0, nullptr); }),
             "ORA-00942: table or view does not exist\n\nProblem in statement: DELETE FROM GONE");
   // An option this driver does not know is refused, not ignored.
   EXPECT_EQ(DBtestErrorText([&] { Database->setOption("UseUnicode", "YES"); }),
             "Parameter is unsupported: \"UseUnicode\"=\"YES\"");
}
