// The native MySQL and MariaDB connection.
#include "DBdatabaseMySql.h"

#include "COLdateTime.h"
#include "COLerror.h"
#include "COLmath.h"
#include "COLostream.h"
#include "COLsimpleBuffer.h"
#include "DBdatabaseMySqlDll.h"
#include "DBsignalKeeper.h"
#include "DButf.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace
{
// The field description records of the client, by layout case.
struct FieldCase0 // 3.23
{
   char* name;
   char* table;
   char* def;
   int type;
   unsigned length, max_length, flags, decimals;
};

// The name is the first member in each of the four records, but def, flags and type move from
// layout to layout, so a record read with the wrong case gives stray pointers and numbers.
struct FieldCase1 // 4.0
{
   char *name, *table, *org_table, *db, *def;
   unsigned long length, max_length;
   unsigned flags, decimals;
   int type;
};

struct FieldCase2 // 4.1 to 5.1
{
   char *name, *org_name, *table, *org_table, *db, *catalog, *def;
   unsigned long length, max_length;
   unsigned name_length, org_name_length, table_length, org_table_length, db_length,
      catalog_length, def_length;
   unsigned flags, decimals, charsetnr;
   int type;
};

// Differs from FieldCase2 only by the trailing pointer, yet that changes the array's stride: 128
// bytes instead of 120 on a 64-bit build. With the wrong case column 0 would still read correctly
// and column 1 would not.
struct FieldCase3 // 5.5 and later, MariaDB, Connector/C 3
{
   char *name, *org_name, *table, *org_table, *db, *catalog, *def;
   unsigned long length, max_length;
   unsigned name_length, org_name_length, table_length, org_table_length, db_length,
      catalog_length, def_length;
   unsigned flags, decimals, charsetnr;
   int type;
   void* extension;
};

// The members the driver reads from one record.
struct FieldInfo
{
   const char* Name;
   const char* Default;
   unsigned long Length;
   unsigned Flags;
   int Type;
   unsigned CharsetNumber;
};

// Indexes the client's array with the stride of Record and copies the members out. Name and
// Default still point into the client's result, so a FieldInfo must not be used after that result
// is freed.
template <class Record> FieldInfo readField(const void* Array, unsigned Index, bool HasCharset)
{
   const Record& Field = static_cast<const Record*>(Array)[Index];
   FieldInfo Info;
   Info.Name = Field.name;
   Info.Default = Field.def;
   Info.Length = Field.length;
   Info.Flags = Field.flags;
   Info.Type = Field.type;
   Info.CharsetNumber = 0;
   // The two oldest records have no charsetnr, so the line must not even be compiled for them.
   // Size tells them apart: on a 64-bit build FieldCase1 takes 72 bytes and FieldCase2 120.
   if constexpr (sizeof(Record) >= sizeof(FieldCase2))
      Info.CharsetNumber = HasCharset ? Field.charsetnr : 0;
   return Info;
}

// The character set number the server gives for raw bytes. dataType() needs it because text and
// binary columns can share one type number.
const unsigned BinaryCharset = 63;
// The field flag of an UNSIGNED number column.
const unsigned UnsignedFlag = 32;

// A server's date, time or date-time: "YYYY-MM-DD hh:mm:ss" (a fraction of a second after it is
// not kept), its date or time part alone, or the digits without separators. A part that holds
// anything but digits is refused: it would read as 0.
COLdateTime dateTimeFromText(const char* Text)
{
   const COLstring Value(Text);
   // A part that starts past the end counts as 0, so "2024-03-15" alone becomes midnight of that
   // day.
   auto Part = [&](int Position, int Length) {
      if (Position >= Value.size())
         return 0;
      const COLstring Digits(Value, Position, Length);
      int64_t Number = 0;
      // A leading sign is refused as well: in "2024--1-05" the month part is "-1", which would
      // otherwise pass as a number.
      if (!COLtextToInt64(Digits.c_str(), static_cast<size_t>(Digits.size()), Number) ||
          Digits[0] == '-' || Digits[0] == '+')
         throw COLerror(COLstring("The database value '") + Value + "' is not a date-time.",
                        __LINE__, "DBdatabaseMySql", 0x80000100);
      return static_cast<int>(Number);
   };
   // The fifth character decides the form, and the size test keeps that access inside the text.
   // "20240315103005" has '0' there and splits by position into 2024, 03, 15, 10, 30 and 05.
   if (Value.size() < 5 || Value[4] != '-')
      return COLdateTime(Part(0, 4), Part(4, 2), Part(6, 2), Part(8, 2), Part(10, 2), Part(12, 2));
   // These positions step over the separators. In "2024-03-15 10:30:05.25" the seconds are the two
   // characters at 17, so the fraction is never looked at.
   return COLdateTime(Part(0, 4), Part(5, 2), Part(8, 2), Part(11, 2), Part(14, 2), Part(17, 2));
}

// Gives a cell as a value of its column's type and throws COLerror for a date that cannot be read.
// The date branch ignores Length and reads Text up to its terminating zero.
DBvariant cellValue(const char* Text, size_t Length, DBdataType Type)
{
   if (Type == DBdateTimeType)
      return DBvariant(dateTimeFromText(Text));
   // The whole cell, zero bytes included.
   return DBvariant(COLstring(Text, static_cast<int32_t>(Length)), Type);
}

// A column's default as the server states it: a value of the column's type when it is one, else
// the server's text as it stands (an expression such as CURRENT_TIMESTAMP), never a number or a
// date made up from a part of it.
DBvariant defaultValue(const char* Text, DBdataType Type)
{
   // For a date-time column CURRENT_TIMESTAMP has 'E' as its fifth character, so the first part
   // read is "CURR". That is no number, the COLerror is caught here, and the text itself becomes
   // the value.
   try
   {
      return cellValue(Text, std::strlen(Text), Type);
   }
   catch (const COLerror&)
   {
      return DBvariant(Text);
   }
}

// These live at file scope because textTypeName() and castTypeName() return references to them.
// They differ because MySQL's CAST accepts CHAR as a target but not LONGTEXT.
const COLstring LongText("LONGTEXT");
const COLstring CharType("CHAR");
} // namespace

// Holds the session handle and the steps that talk to the client library, while DBdatabaseMySql
// adds the public interface and the transaction bookkeeping. The library and the owner are only
// pointed to, never deleted here.
class DBdatabaseMySqlPrivate
{
public:
   DBdatabaseMySqlDll* pMySqlDll;
   // Null means there is no session. Methods test this before calling the client, so it must be
   // reset whenever the handle is closed.
   DBmySqlHandle* pMySqlDatabase = nullptr;
   // Read by connect() when it sets the session's character set and by writeTableOptions().
   // Changing it during a session affects new table statements but not the open session.
   bool UseUnicode = false;
   DBdatabaseMySql* pOwner;

   DBdatabaseMySqlPrivate(DBdatabaseMySqlDll* Dll, DBdatabaseMySql* Owner)
       : pMySqlDll(Dll), pOwner(Owner)
   {
   }

   // The text and code come from the handle's last error, so call this before any other client
   // call on the handle can replace them. Without a handle only ErrorMessage is reported, with
   // code 0.
   [[noreturn]] void throwMySqlError(const COLstring& ErrorMessage)
   {
      COLstring Text(ErrorMessage);
      COLostream Stream(Text);
      Stream << COLendl;
      unsigned Code = 0;
      if (pMySqlDatabase)
      {
         Stream << "MySQL Compliant Database Error Message:" << COLendl
                << pMySqlDll->mysql_error(pMySqlDatabase);
         Code = pMySqlDll->mysql_errno(pMySqlDatabase);
      }
      throw COLerror(Text, __LINE__, "DBdatabaseMySql", Code);
   }

   // The connection dropped after Sql was sent and before its answer (or all of it) came: the
   // client reports the server lost during the query. Unless the server may not have committed
   // the statement (a statement of data inside a transaction, which ends with the session), its
   // outcome is unknown.
   void noteLostAnswer(const COLstring& Sql)
   {
      const unsigned ServerLost = 2013;
      const unsigned ServerLostExtended = 2055;
      if (pMySqlDatabase == nullptr)
         return;
      const unsigned Code = pMySqlDll->mysql_errno(pMySqlDatabase);
      // Any other code, such as one for a syntax error, is an answer in itself: the statement
      // failed and nothing is in doubt.
      if (Code != ServerLost && Code != ServerLostExtended)
         return;
      // Both conditions must hold to stay silent. A data statement outside a transaction may
      // already have been committed when the connection dropped, so it is noted.
      if (!(DBisDataStatement(Sql) && wasInTransaction()))
         pOwner->noteUnansweredStatement(Sql);
   }

   // Whether the server's last answer said a transaction was open; false when the client
   // cannot tell.
   bool wasInTransaction()
   {
      const int ServerStatus = 30;
      const unsigned InTransaction = 1;
      unsigned Status = 0;
      // A client without this function, or a call that fails, counts as no transaction.
      // noteLostAnswer() then notes the statement, which errs on the side of doubt.
      return pMySqlDll->mariadb_get_infov &&
             pMySqlDll->mariadb_get_infov(pMySqlDatabase, ServerStatus, &Status) == 0 &&
             (Status & InTransaction) != 0;
   }

   // Can be called repeatedly, since the handle is cleared after the close. disconnect() and the
   // destructor both rely on that.
   void closeConnection()
   {
      if (pMySqlDatabase)
      {
         pMySqlDll->mysql_close(pMySqlDatabase);
         pMySqlDatabase = nullptr;
      }
   }

   // Runs a query of one value and gives its text; Purpose names it in the error.
   COLstring queryValue(const char* Sql, const char* Purpose)
   {
      if (pMySqlDatabase == nullptr || pMySqlDll->mysql_query(pMySqlDatabase, Sql) != 0)
         throwMySqlError(COLstring("Reading ") + Purpose + " failed.");
      DBmySqlResult* Result = pMySqlDll->mysql_store_result(pMySqlDatabase);
      if (Result == nullptr)
         throwMySqlError(COLstring("Reading ") + Purpose + " failed.");
      COLstring Value;
      bool Found = false;
      if (DBmySqlRow Row = pMySqlDll->mysql_fetch_row(Result))
      {
         // The row and its lengths belong to Result, so the value is taken before the result is
         // freed. An SQL NULL arrives as a null Row[0] and leaves Found false, while an empty text
         // counts as a value.
         unsigned long* Lengths = pMySqlDll->mysql_fetch_lengths(Result);
         if (Row[0] && Lengths)
         {
            Value = COLstring(Row[0], static_cast<int32_t>(Lengths[0]));
            Found = true;
         }
      }
      pMySqlDll->mysql_free_result(Result);
      // Thrown only after the result has been freed, so this path leaks nothing.
      if (!Found)
         throw COLerror(COLstring("Reading ") + Purpose + " failed: the server gave no value.",
                        __LINE__, "DBdatabaseMySql", 0x80000100);
      return Value;
   }

   // Reads and frees the results a statement still has after the first, so that the session
   // can take the next statement; the last one with columns is kept in Kept.
   void readFurtherResults(const COLstring& Sql, COLref<DBresultSet>& Kept, unsigned StartRow,
                           unsigned MaxRows)
   {
      if (pMySqlDll->mysql_next_result == nullptr)
         return;
      for (;;)
      {
         // The client returns 0 when another result follows, -1 when there is none and a positive
         // number when the next statement failed.
         const int Next = pMySqlDll->mysql_next_result(pMySqlDatabase);
         if (Next < 0)
            return;
         if (Next > 0)
            throwMySqlError("Execution of the following SQL command failed:\n" + Sql);
         // A null result with no error is a statement without columns, and Kept stays as it was.
         // For a procedure that gives two row sets and then its status, the caller receives the
         // second row set.
         DBmySqlResult* Result = pMySqlDll->mysql_store_result(pMySqlDatabase);
         if (Result)
            Kept = resultSet(Result, StartRow, MaxRows);
         else if (pMySqlDll->mysql_errno(pMySqlDatabase) != 0)
            throwMySqlError("Retrieving the result of the following SQL command failed:\n" + Sql);
      }
   }

   // Frees whatever results are left after a failure, so that the session stays usable.
   void discardResults()
   {
      if (pMySqlDll->mysql_next_result == nullptr || pMySqlDatabase == nullptr)
         return;
      // Stops at the end of the results and at an error alike. The error is not reported because
      // the caller is already passing on the first failure.
      while (pMySqlDll->mysql_next_result(pMySqlDatabase) == 0)
         if (DBmySqlResult* Result = pMySqlDll->mysql_store_result(pMySqlDatabase))
            pMySqlDll->mysql_free_result(Result);
   }

   // LayoutCase must match the client library that is loaded, as nothing in a record reveals its
   // layout. Cases 0 and 1 report character set 0, so with them dataType() treats the text and
   // BLOB types as strings even when binary types are wanted.
   FieldInfo field(const void* Array, unsigned Index) const
   {
      switch (pMySqlDll->LayoutCase)
      {
      case 0:
         return readField<FieldCase0>(Array, Index, false);
      case 1:
         return readField<FieldCase1>(Array, Index, false);
      case 2:
         return readField<FieldCase2>(Array, Index, true);
      case 3:
         return readField<FieldCase3>(Array, Index, true);
      default:
      {
         COLstring Text("No case for MySQL v");
         Text += pMySqlDll->ClientVersion;
         throw COLerror(Text, __LINE__, "DBdatabaseMySql", 0x80000100);
      }
      }
   }

   DBdataType dataType(const FieldInfo& Info) const
   {
      switch (Info.Type)
      {
      case 0:
      case 11:
      case 246:
      case 245: // JSON
      case 255: // GEOMETRY
         return DBstringType;
      case 3:
         // An unsigned INT reaches 4294967295: it is read as 64 bits, so every value fits.
         if ((Info.Flags & UnsignedFlag) != 0)
            return DBint64Type;
         return DBint32Type;
      case 1:
      case 2:
      case 6:
      case 9:
      case 13:
         return DBint32Type;
      case 4:
         return DBfloat32Type;
      case 5:
         return DBfloat64Type;
      case 7:
      case 10:
      case 12:
         return DBdateTimeType;
      case 8:
         return DBint64Type;
      case 16:
         // The owner's setting alone decides here; unlike for the types below, the character set
         // is not consulted.
         return pOwner->useBinaryType() ? DBbinaryType : DBstringType;
      case 249: // TINYBLOB, MEDIUMBLOB and LONGBLOB, as some servers describe them
      case 250:
      case 251:
      case 252:
      case 253:
      case 254:
         if (pOwner->useBinaryType() && Info.CharsetNumber == BinaryCharset)
            return DBbinaryType;
         return DBstringType;
      // An unknown type is refused rather than passed on as text. resultSet() maps the columns
      // before it reads rows, so one such column fails the whole result.
      default:
      {
         COLstring Text("MySQL data type: ");
         Text += COLstring::fromNumber(Info.Type);
         Text += "\nnot supported.";
         throw COLerror(Text, __LINE__, "DBdatabaseMySql", 0x80000100);
      }
      }
   }

   // Takes over Result and frees it, so the caller must not touch it afterwards. StartRow counts
   // from 0 and a MaxRows of 0 means no limit. A null Result is reported as the client's last
   // error.
   COLref<DBresultSet> resultSet(DBmySqlResult* Result, unsigned StartRow, unsigned MaxRows)
   {
      if (Result == nullptr)
         throwMySqlError("MySQL result set retrieval failed.");
      // The client result is freed on every path.
      struct Releaser
      {
         DBdatabaseMySqlDll* Dll;
         DBmySqlResult* Result;
         ~Releaser() { Dll->mysql_free_result(Result); }
      } Release{pMySqlDll, Result};

      COLref<DBresultSet> Set(new DBresultSet);
      const unsigned Columns = pMySqlDll->mysql_num_fields(Result);
      // The count is complete because callers pass results stored whole in the client. It goes
      // into the set as the total before paging, so a caller can tell how many rows exist beyond
      // those kept.
      const unsigned long long Rows = pMySqlDll->mysql_num_rows(Result);
      Set->setCountOfColumn(Columns);
      Set->setTotalCountOfRow(Rows);
      const void* Fields = pMySqlDll->mysql_fetch_fields(Result);
      for (unsigned i = 0; i < Columns; ++i)
      {
         const FieldInfo Info = field(Fields, i);
         COLstring Name(Info.Name ? Info.Name : "");
         // Nameless columns are numbered from 1, so the first column becomes "Column_1".
         if (Name.is_null())
            Name = "Column_" + COLstring::fromNumber(i + 1);
         Set->setColumn(i, Name, dataType(Info));
      }
      unsigned long long Kept = 0;
      // The test keeps the unsigned subtraction from wrapping round. With 100 rows and StartRow
      // 90, Kept is 10, and a MaxRows of 5 cuts it to 5; with StartRow 100 it stays 0 and the loop
      // below does not run.
      if (Rows > StartRow)
      {
         Kept = Rows - StartRow;
         if (MaxRows && Kept > MaxRows)
            Kept = MaxRows;
      }
      Set->setCountOfRow(static_cast<unsigned>(Kept));
      pMySqlDll->mysql_data_seek(Result, StartRow);
      for (unsigned r = 0; r < Kept; ++r)
      {
         DBmySqlRow Row = pMySqlDll->mysql_fetch_row(Result);
         unsigned long* Lengths = pMySqlDll->mysql_fetch_lengths(Result);
         if (Row == nullptr)
            break;
         for (unsigned c = 0; c < Columns; ++c)
         {
            // An SQL NULL is left unset in the set, which keeps it apart from an empty text.
            if (Row[c] == nullptr)
               continue;
            const DBdataType Type = Set->columnType(c);
            if (Type == DBbinaryType)
            {
               // The size must come from Lengths, since binary data may hold zero bytes and a
               // search for the terminator would cut it short.
               COLsimpleBuffer Bytes(static_cast<unsigned>(Lengths[c]));
               if (Lengths[c])
                  std::memcpy(Bytes.data(), Row[c], Lengths[c]);
               Set->setValue(r, c, DBvariant(Bytes));
            }
            else
               Set->setValue(r, c, cellValue(Row[c], Lengths[c], Type));
         }
      }
      return Set;
   }
};

DBdatabaseMySql::DBdatabaseMySql(DBdatabaseType NewKind)
    : Kind(NewKind), pMember(nullptr), pMySqlDll(DBloadedMySqlDll()), UseBinaryType(false)
{
   // The private part only stores the pointer to this object, which is still being constructed; it
   // must not call the owner from its constructor.
   pMember = new DBdatabaseMySqlPrivate(pMySqlDll, this);
}

DBdatabaseMySql::~DBdatabaseMySql()
{
   // Two separate blocks, so that a failed close does not skip ending the transaction and a
   // COLerror from either does not leave the destructor.
   try
   {
      pMember->closeConnection();
   }
   catch (const COLerror&)
   {
   }
   try
   {
      endTransaction();
   }
   catch (const COLerror&)
   {
   }
   delete pMember;
}

void DBdatabaseMySql::connect(const char* NewDataSource, const char* NewUser,
                              const char* NewPassword)
{
   const COLstring Source(NewDataSource ? NewDataSource : "");
   const COLstring UserName(NewUser ? NewUser : "");
   COLstring Secret(NewPassword ? NewPassword : "");
   // A live session with the same source, user and password is kept, along with any transaction
   // open on it. isConnected() asks the server, so a dropped session does not pass this test and
   // is replaced.
   if (isConnected() && dataSource() == Source && user() == UserName && password() == Secret)
   {
      DBwipeString(Secret);
      return;
   }
   disconnect();

   COLstring Database;
   COLstring HostPart;
   // "orders@db1:3307" gives database "orders", host "db1" and port 3307. Without an '@' the host
   // stays empty and is passed as null, which leaves the choice of host to the client.
   if (!Source.split(Database, HostPart, "@"))
      HostPart.clear();
   COLstring Host;
   COLstring PortText;
   // 0 tells the client to use its default port.
   unsigned Port = 0;
   if (HostPart.split(Host, PortText, ":"))
   {
      // A port is decimal digits up to 65535; another text would reach some other port.
      int64_t Number = 0;
      if (!COLtextToInt64(PortText.c_str(), static_cast<size_t>(PortText.size()), Number) ||
          Number < 0 || Number > 65535)
         throw COLerror("The port '" + PortText + "' of the data source '" + Source +
                            "' is not a port number.",
                        __LINE__, "DBdatabaseMySql", 0x80000100);
      Port = static_cast<unsigned>(Number);
   }
   else
      Host = HostPart;

   // The client initialises itself again when it was ended; the host keeps its handlers.
   DBsignalKeeper KeepSignals;
   {
      // mysql_init may start the client library, which must not happen in two threads at once. The
      // lock ends before the connection is made, so a slow host does not hold up other threads.
      std::lock_guard<COLmutex> Lock(DBmySqlMutex());
      pMember->pMySqlDatabase = pMySqlDll->mysql_init(nullptr);
   }
   if (pMember->pMySqlDatabase == nullptr)
   {
      DBwipeString(Secret);
      throw COLerror("Initialization of MySQL database object failed.", __LINE__,
                     "DBdatabaseMySql", 0x80000500);
   }
   try
   {
      // A host name of "localhost" makes the client use its default socket; a numeric
      // loopback address keeps the connection on TCP with the given port.
      if (pMySqlDll->mysql_real_connect(pMember->pMySqlDatabase,
                                        Host.is_null() ? nullptr : Host.c_str(),
                                        UserName.c_str(), Secret.c_str(),
                                        Database.is_null() ? nullptr : Database.c_str(), Port,
                                        nullptr, 0) == nullptr)
         pMember->throwMySqlError("Attempted connection to MySQL database failed.");
      // Runs as soon as the session exists, before any other statement can send text in another
      // character set. A failure here lands in the handler below, which closes the new session.
      if (pMember->UseUnicode)
         executeSql("set names 'utf8mb4'", 0, 0, nullptr);
      // Stored only once the connection is complete, because the test at the top of connect()
      // compares against these values.
      setDataSource(Source);
      setUser(UserName);
      setPassword(Secret);
      DBwipeString(Secret);
   }
   catch (...)
   {
      DBwipeString(Secret);
      // A COLerror while closing is swallowed so that the caller sees why the connection failed
      // and not why the clean-up did.
      try
      {
         disconnect();
      }
      catch (const COLerror&)
      {
      }
      throw;
   }
}

// Harmless without a session. The server rolls back an open transaction when its session closes,
// so the local transaction state is ended to match.
void DBdatabaseMySql::disconnect()
{
   pMember->closeConnection();
   endTransaction();
}

// For a forked child that holds a copy of its parent's session. True means no session is held any
// more; false means it could not be detached and the handle is unchanged.
bool DBdatabaseMySql::releaseInheritedSession()
{
   if (!pMember->pMySqlDatabase)
      return true;
   if (!pMySqlDll->mysql_get_socket)
      return false;
   // The child's copy of the socket becomes /dev/null: the close then says goodbye into it and
   // closes the copy, while the parent's socket and session stay as they are.
   const int Socket = pMySqlDll->mysql_get_socket(pMember->pMySqlDatabase);
   const int Null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
   // dup3 puts /dev/null under the socket's own descriptor number, so the client goes on using
   // that number without noticing. The extra descriptor is closed afterwards on both paths.
   if (Socket < 0 || Null < 0 || dup3(Null, Socket, O_CLOEXEC) != Socket)
   {
      if (Null >= 0)
         close(Null);
      return false;
   }
   close(Null);
   disconnect();
   return true;
}

bool DBdatabaseMySql::isConnected()
{
   // The ping is a round trip to the server, so this is not a cheap test to repeat in a loop.
   return pMember->pMySqlDatabase && pMySqlDll->mysql_ping(pMember->pMySqlDatabase) == 0;
}

const COLstring& DBdatabaseMySql::textTypeName() const { return LongText; }
const COLstring& DBdatabaseMySql::castTypeName() const { return CharType; }

// Returns the last result that has columns, cut to StartRow and MaxRows, or an empty reference
// when no statement in Sql gives columns.
COLref<DBresultSet> DBdatabaseMySql::executeSql(const COLstring& Sql, unsigned StartRow,
                                                unsigned MaxRows, DBresultSetVector*)
{
   COL_PRE(pMember->pMySqlDatabase != NULL);
   if (pMySqlDll->mysql_query(pMember->pMySqlDatabase, Sql.c_str()) != 0)
   {
      // Must come before the throw, while the handle still holds the error code of the failed
      // query.
      pMember->noteLostAnswer(Sql);
      pMember->throwMySqlError("Execution of the following SQL command failed:\n" + Sql);
   }
   // A statement may give several results (a procedure's rows and its status, statements in
   // one text): each is read, or the session refuses the next statement.
   try
   {
      COLref<DBresultSet> Kept;
      DBmySqlResult* Result = pMySqlDll->mysql_store_result(pMember->pMySqlDatabase);
      // No result and no error means a statement without columns, such as an UPDATE; Kept then
      // stays empty unless a later result fills it.
      if (Result)
         Kept = pMember->resultSet(Result, StartRow, MaxRows);
      else if (pMySqlDll->mysql_errno(pMember->pMySqlDatabase) != 0)
         pMember->throwMySqlError(
            "Retrieving the result of the following SQL command failed:\n" + Sql);
      pMember->readFurtherResults(Sql, Kept, StartRow, MaxRows);
      return Kept;
   }
   catch (...)
   {
      // The order matters: discardResults() makes further client calls that could replace the
      // error code noteLostAnswer() reads.
      pMember->noteLostAnswer(Sql);
      pMember->discardResults();
      throw;
   }
}

COLref<DBresultSet> DBdatabaseMySql::tables()
{
   COL_PRE(pMember->pMySqlDatabase != NULL);
   // The null pattern lists every table of the current database. A failed call returns null, which
   // resultSet() turns into an exception.
   return pMember->resultSet(pMySqlDll->mysql_list_tables(pMember->pMySqlDatabase, nullptr), 0,
                             0);
}

COLref<DBresultSet> DBdatabaseMySql::userTables() { return tables(); }

COLref<DBresultSet> DBdatabaseMySql::databaseNames()
{
   COL_PRE(isConnected());
   DBmySqlResult* Result = pMySqlDll->mysql_list_dbs(pMember->pMySqlDatabase, nullptr);
   if (Result == nullptr)
      pMember->throwMySqlError("Fetching MySQL compliant database names failed.");
   return pMember->resultSet(Result, 0, 0);
}

COLref<DBresultSet> DBdatabaseMySql::columns(const char* TableName)
{
   COL_PRE(TableName != NULL);
   COL_PRE(pMember->pMySqlDatabase != NULL);
   DBmySqlResult* Result =
      pMySqlDll->mysql_list_fields(pMember->pMySqlDatabase, TableName, nullptr);
   if (Result == nullptr)
      pMember->throwMySqlError("Initialization of database column information retrieval failed.");
   // Needed because dataType() throws for an unsupported column type while the client result is
   // still held.
   struct Releaser
   {
      DBdatabaseMySqlDll* Dll;
      DBmySqlResult* Result;
      ~Releaser() { Dll->mysql_free_result(Result); }
   } Release{pMySqlDll, Result};

   COLref<DBresultSet> Set(new DBresultSet);
   // The set has one row for each column of the table. The order of these calls fixes the numbers
   // 0 to 5 used by setValue() below.
   Set->addColumn("Column_Name", DBstringType);
   Set->addColumn("Data_Type", DBint32Type);
   // The column has no type of its own because each row holds a default of a different type; a
   // column without a default leaves its cell unset.
   Set->addColumn("Default_Value", DBnullType);
   Set->addColumn("Length", DBint64Type);
   Set->addColumn("Required", DBbooleanType);
   Set->addColumn("Primary_Key", DBbooleanType);
   const unsigned Count = pMySqlDll->mysql_num_fields(Result);
   const void* Fields = pMySqlDll->mysql_fetch_fields(Result);
   Set->setCountOfRow(Count);
   for (unsigned i = 0; i < Count; ++i)
   {
      const FieldInfo Info = pMember->field(Fields, i);
      const DBdataType Type = pMember->dataType(Info);
      Set->setValue(i, 0u, DBvariant(Info.Name ? Info.Name : ""));
      Set->setValue(i, 1u, DBvariant(static_cast<int>(Type)));
      if (Info.Default)
         Set->setValue(i, 2u, defaultValue(Info.Default, Type));
      Set->setValue(i, 3u, DBvariant(static_cast<long long>(Info.Length)));
      // Flags is a bit mask: 1 is not null, 2 is primary key. A value of 35 (32 + 2 + 1) is an
      // unsigned column with both set.
      Set->setValue(i, 4u, DBvariant((Info.Flags & 1) != 0));
      Set->setValue(i, 5u, DBvariant((Info.Flags & 2) != 0));
   }
   return Set;
}

bool DBdatabaseMySql::isSystemTable(const char*) { return false; }

void DBdatabaseMySql::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   // The character set is handed over as a function, so the query is sent only if the writer asks
   // for it. That query can fail, and writing a literal then throws.
   DBwriteMySqlString(Stream, Text, [this] {
      // Without a session there is no set to ask for.
      return pMember->pMySqlDatabase == nullptr
                ? COLstring()
                : pMember->queryValue(DBmySqlCharsetQuery, "the session's character set");
   });
}

bool DBdatabaseMySql::rollbackOpenTransaction()
{
   // The server knows whether a statement began a transaction; a server without
   // @@in_transaction leaves it open to doubt.
   bool WasOpen = isInTransaction();
   try
   {
      // The server is asked only when the local state says no transaction is open. The answer must
      // be read before the rollback, which ends what it describes.
      WasOpen = WasOpen || pMember->queryValue("SELECT @@in_transaction",
                                               "the session's transaction state") != "0";
   }
   catch (const COLerror&)
   {
      // If the question cannot be answered, the caller is told that a transaction was open, the
      // more careful reading.
      WasOpen = true;
   }
   rollback();
   return WasOpen;
}

void DBdatabaseMySql::setAutoCommit(bool On)
{
   // Without mysql_commit in the client this does nothing and reports no error; commit() likewise
   // skips the server then.
   if (pMySqlDll->mysql_commit == nullptr)
      return;
   COL_PRE(pMember->pMySqlDatabase != NULL);
   if (pMySqlDll->mysql_autocommit(pMember->pMySqlDatabase, On ? 1 : 0) != 0)
      pMember->throwMySqlError("Failed to set autocommit.");
}

void DBdatabaseMySql::commit()
{
   try
   {
      if (pMySqlDll->mysql_commit)
      {
         COL_PRE(pMember->pMySqlDatabase != NULL);
         if (pMySqlDll->mysql_commit(pMember->pMySqlDatabase) != 0)
         {
            // A COMMIT whose answer was lost may have taken effect, so it is noted before the
            // error is thrown.
            pMember->noteLostAnswer("COMMIT");
            pMember->throwMySqlError("Failed to commit transaction.");
         }
      }
   }
   catch (...)
   {
      // The local transaction state ends on failure too, so a failed commit does not leave this
      // object believing a transaction is open.
      endTransaction();
      throw;
   }
   endTransaction();
}

void DBdatabaseMySql::rollback()
{
   try
   {
      if (pMySqlDll->mysql_rollback)
      {
         COL_PRE(pMember->pMySqlDatabase != NULL);
         // Unlike in commit(), a lost answer is not noted: the server undoes the transaction
         // anyway when the session ends.
         if (pMySqlDll->mysql_rollback(pMember->pMySqlDatabase) != 0)
            pMember->throwMySqlError("Failed to rollback transaction.");
      }
   }
   catch (...)
   {
      endTransaction();
      throw;
   }
   endTransaction();
}

void DBdatabaseMySql::setOption(const COLstring& Name, const COLstring& Value)
{
   // Only the exact values "yes" and "no" are taken here; any other text goes to the base class.
   // The session's character set follows at the next connect().
   if (Name == DBoptionUseUnicode && (Value == "yes" || Value == "no"))
   {
      pMember->UseUnicode = Value == "yes";
      return;
   }
   DBdatabase::setOption(Name, Value);
}

bool DBdatabaseMySql::useUnicode() const { return pMember->UseUnicode; }

void DBdatabaseMySql::writeIdentifier(COLostream& Stream, const COLstring& Name, bool Quote)
{
   if (Quote)
      writeDelimitedIdentifier(Stream, Name, '`', '`');
   else
      Stream << Name;
}

void DBdatabaseMySql::writeNotNull(COLostream& Stream, const DBsqlCreateTable& Table,
                                   unsigned ColumnIndex)
{
   const DBsqlCreateTableColumn& Column = Table.column(ColumnIndex);
   // A primary key column is written as NOT NULL even when the table description does not ask for
   // it, since MySQL allows no nulls in a key.
   if (Column.notNull() || Column.primaryKey())
      Stream << " NOT NULL ";
}

void DBdatabaseMySql::writeForeignKeyPrefix(COLostream& Stream, const DBsqlCreateTable& Table,
                                            unsigned ColumnIndex)
{
   const DBsqlCreateTableColumn& Column = Table.column(ColumnIndex);
   // InnoDB needs an index on the referencing column. The text starts with a comma, so it must
   // follow an earlier entry in the column list.
   Stream << ",INDEX (";
   writeIdentifier(Stream, Column.name(), Column.quoteName());
   Stream << ')';
}

void DBdatabaseMySql::writeTableOptions(COLostream& Stream, const DBsqlCreateTable&)
{
   // InnoDB is the engine that provides transactions and enforces foreign keys. The character set
   // matches the one connect() gives the session.
   Stream << " ENGINE = InnoDB";
   if (pMember->UseUnicode)
      Stream << " DEFAULT CHARSET='utf8mb4'";
}

void DBdatabaseMySql::writeBinaryLiteral(COLostream& Stream, const COLsimpleBuffer& Value)
{
   // An empty buffer is stored as NULL, so it reads back as an unset cell and not as a value of
   // length 0.
   if (Value.size() == 0)
   {
      writeNullLiteral(Stream);
      return;
   }
   // The two bytes 1 and 16 are written as X'0110'.
   Stream << "X'";
   DBwriteHex(*Stream.sink(), Value.data(), Value.size());
   Stream << '\'';
}

const COLstring& DBdatabaseMySql::libraryFileName() const { return pMySqlDll->fileName(); }
const COLstring& DBdatabaseMySql::clientVersion() const { return pMySqlDll->ClientVersion; }
bool DBdatabaseMySql::fileExists(const COLstring& Path) { return access(Path.c_str(), F_OK) == 0; }
