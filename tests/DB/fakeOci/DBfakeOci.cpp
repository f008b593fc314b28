// A stand-in for the Oracle client library, for the tests of the OCI driver only. It exports
// the OCI functions the driver binds, answers from a small fixture of logon credentials,
// columns, rows and errors that the test sets through the DBfakeOci functions, and logs every
// call so that the tests can check the order and the arguments.
#include "DBociApi.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

#ifndef FAKE_MAJOR
// The build can set another major version. OCIClientVersion pairs 19 with minor version 8 and
// every other major with 3.
#define FAKE_MAJOR 19
#endif

namespace
{
struct Column
{
   std::string Name;
   int Type;
   int Precision;
   int Scale;
};

// One value of a row. Numbers and dates are kept as text and parsed at fetch into the type the
// driver defined; LOB and piecewise values are handed over byte for byte.
struct Cell
{
   bool IsNull;
   std::string Bytes;
};

// Where the driver wants a column's value. The pointers belong to the driver and are written at
// each fetch, so they must stay valid until the last one.
struct Define
{
   void* Value = nullptr;
   DBociSb4 Size = 0;
   DBociUb2 Type = 0;
   DBociSb2* Indicator = nullptr;
   DBociUb4 Mode = 0;
   void* Context = nullptr;
   // Used only when Mode is DB_OCI_DYNAMIC_FETCH; Value is not written then.
   DBociCallbackDefine Callback = nullptr;
};

// The object behind a statement handle. Rows and columns live in the shared fixture, so a
// statement keeps only its SQL, its own place in the rows and its defines.
struct Statement
{
   std::string Sql;
   size_t NextRow = 0;
   // Indexed by column position minus 1, as OCI positions start at 1.
   std::vector<Define> Defines;
};

struct Lob
{
   std::string Bytes;
};

struct Fixture
{
   std::string Log;
   std::string User = "scott";
   std::string Password = "tiger";
   std::vector<Column> Columns;
   std::vector<std::vector<Cell>> Rows;
   // Set by fail() and read by OCIErrorGet. It stays until a logon succeeds, another error
   // replaces it or the fixture is reset.
   std::string PendingError;
   // Fails one execution, then is cleared.
   std::string FailExecute;
   DBociUb4 ServerStatus = 1;
} F;

// Only its address is used, as the server handle that OCIAttrGet gives out.
char ServerHandle;

void log(const std::string& Line) { F.Log += Line + "\n"; }

std::string number(long long Value) { return std::to_string(Value); }

// Skips leading spaces, but not tabs or line breaks, and ignores case: "  select 1" counts as a
// SELECT, while a statement that starts with a line break does not.
bool isSelect(const std::string& Sql)
{
   size_t i = 0;
   while (i < Sql.size() && Sql[i] == ' ')
      ++i;
   return strncasecmp(Sql.c_str() + i, "SELECT", 6) == 0;
}

// Keeps the message for a later OCIErrorGet and returns the error code, so a caller can fail in
// one return statement.
DBociSword fail(const std::string& Message)
{
   F.PendingError = Message;
   return DB_OCI_ERROR;
}
} // namespace

// Fixture.
EXPORT void DBfakeOciReset()
{
   // Replaces the whole fixture, which restores the default credentials and server status and
   // drops columns, rows, log and pending errors. Handles given out earlier are not freed.
   F = Fixture();
}
// The pointer is good only until the log next changes; a test that needs the text longer must copy
// it.
EXPORT const char* DBfakeOciLog() { return F.Log.c_str(); }
EXPORT void DBfakeOciClearLog() { F.Log.clear(); }
EXPORT void DBfakeOciAddColumn(const char* Name, int Type, int Precision, int Scale)
{
   F.Columns.push_back({Name, Type, Precision, Scale});
}
// Starts an empty row that the following DBfakeOciAddCell calls fill. It must come before the
// first cell, because a cell goes to the last row.
EXPORT void DBfakeOciAddRow() { F.Rows.emplace_back(); }
// A cell of the last row; a negative length is a null value.
EXPORT void DBfakeOciAddCell(const char* Bytes, int Length)
{
   // The explicit length keeps zero bytes in the value. A length of 0 gives an empty value that is
   // not null.
   F.Rows.back().push_back(Length < 0 ? Cell{true, ""} : Cell{false, std::string(Bytes, Length)});
}
// Applies to the next statement that is not a SELECT; a SELECT executed in between neither fails
// nor uses it up.
EXPORT void DBfakeOciFailExecute(const char* Message) { F.FailExecute = Message; }
EXPORT void DBfakeOciSetServerStatus(unsigned Status) { F.ServerStatus = Status; }

#ifndef FAKE_NO_VERSION
EXPORT void OCIClientVersion(DBociSword* Major, DBociSword* Minor, DBociSword* Update,
                             DBociSword* Patch, DBociSword* Port)
{
   *Major = FAKE_MAJOR;
   *Minor = FAKE_MAJOR == 19 ? 8 : 3;
   *Update = 0;
   *Patch = 0;
   *Port = 0;
}
#endif

EXPORT DBociSword OCIInitialize(DBociUb4 Mode, void*, void*, void*, void*)
{
   log("OCIInitialize(" + number(Mode) + ")");
   return DB_OCI_SUCCESS;
}

// The 8 bytes only serve as a distinct non-null handle; nothing here looks into them.
EXPORT DBociSword OCIEnvInit(void** Environment, DBociUb4, size_t, void**)
{
   *Environment = std::malloc(8);
   log("OCIEnvInit");
   return DB_OCI_SUCCESS;
}

EXPORT DBociSword OCIEnvNlsCreate(void** Environment, DBociUb4, void*, void*, void*, void*, size_t,
                                  void**, DBociUb2 Charset, DBociUb2 National)
{
   *Environment = std::malloc(8);
   log("OCIEnvNlsCreate(" + number(Charset) + "," + number(National) + ")");
   return DB_OCI_SUCCESS;
}

EXPORT DBociSword OCIHandleAlloc(const void*, void** Handle, DBociUb4 Type, size_t, void**)
{
   // Only statement handles carry state. The other types are plain memory, which is why
   // OCIHandleFree must be given the same type as this call.
   if (Type == DB_OCI_HTYPE_STMT)
      *Handle = new Statement;
   else
      *Handle = std::malloc(8);
   log("OCIHandleAlloc(" + number(Type) + ")");
   return DB_OCI_SUCCESS;
}

EXPORT DBociSword OCIHandleFree(void* Handle, DBociUb4 Type)
{
   if (Type == DB_OCI_HTYPE_STMT)
      delete static_cast<Statement*>(Handle);
   else
      std::free(Handle);
   log("OCIHandleFree(" + number(Type) + ")");
   return DB_OCI_SUCCESS;
}

EXPORT DBociSword OCIErrorGet(void*, DBociUb4 Record, DBociText*, DBociSb4* Code, DBociText* Buffer,
                              DBociUb4 Size, DBociUb4)
{
   // There is at most one error record, so a caller that reads records 1, 2 and so on ends at 2.
   // Reading does not clear the error.
   if (Record != 1 || F.PendingError.empty())
      return DB_OCI_NO_DATA;
   *Code = 1;
   std::strncpy(reinterpret_cast<char*>(Buffer), F.PendingError.c_str(), Size - 1);
   return DB_OCI_SUCCESS;
}

EXPORT DBociSword OCILogon(void*, void*, void** Service, const DBociText* User, DBociUb4 UserLength,
                           const DBociText* Password, DBociUb4 PasswordLength,
                           const DBociText* Database, DBociUb4 DatabaseLength)
{
   // OCI passes texts with their lengths, so they are not assumed to end in a zero byte.
   const std::string UserText(reinterpret_cast<const char*>(User), UserLength);
   const std::string PasswordText(reinterpret_cast<const char*>(Password), PasswordLength);
   // Logged before the check, so refused logons appear too. The password is left out of the line.
   log("OCILogon(" + UserText + "," +
       std::string(reinterpret_cast<const char*>(Database), DatabaseLength) + ")");
   if (UserText != F.User || PasswordText != F.Password)
      return fail("ORA-01017: invalid username/password; logon denied");
   // A successful logon forgets the error of an earlier refused one.
   F.PendingError.clear();
   *Service = std::malloc(8);
   return DB_OCI_SUCCESS;
}

EXPORT DBociSword OCILogoff(void*, void*)
{
   log("OCILogoff");
   return DB_OCI_SUCCESS;
}

EXPORT DBociSword OCIStmtPrepare(void* Handle, void*, const DBociText* Sql, DBociUb4 Length,
                                 DBociUb4, DBociUb4)
{
   Statement& S = *static_cast<Statement*>(Handle);
   // Copied, so the driver's buffer need not outlive this call. OCIAttrGet and OCIStmtExecute look
   // at this text later to tell a SELECT from the rest.
   S.Sql.assign(reinterpret_cast<const char*>(Sql), Length);
   log("OCIStmtPrepare(" + S.Sql + ")");
   return DB_OCI_SUCCESS;
}

// The descriptor OCIParamGet returns. It holds a position instead of a copy of the column, and
// OCIAttrGet looks the column up when asked.
struct Parameter
{
   DBociUb4 Position;
};

// Answers by the pair of handle type and attribute. Value is untyped, so each branch fixes the
// width it writes, and the caller's variable must match it: 1 byte for a scale, 2 for a data type,
// 4 for the server status.
EXPORT DBociSword OCIAttrGet(const void* Handle, DBociUb4 Type, void* Value, DBociUb4* Size,
                             DBociUb4 Attribute, void*)
{
   // Whatever is not a SELECT is reported as 2, be it an insert, an update or anything else.
   if (Type == DB_OCI_HTYPE_STMT && Attribute == DB_OCI_ATTR_STMT_TYPE)
   {
      *static_cast<DBociUb2*>(Value) =
         isSelect(static_cast<const Statement*>(Handle)->Sql) ? DB_OCI_STMT_SELECT : 2;
      return DB_OCI_SUCCESS;
   }
   if (Type == DB_OCI_HTYPE_SVCCTX && Attribute == DB_OCI_ATTR_SERVER)
   {
      *static_cast<void**>(Value) = &ServerHandle;
      return DB_OCI_SUCCESS;
   }
   if (Type == DB_OCI_HTYPE_SERVER && Attribute == DB_OCI_ATTR_SERVER_STATUS)
   {
      *static_cast<DBociUb4*>(Value) = F.ServerStatus;
      return DB_OCI_SUCCESS;
   }
   if (Type == DB_OCI_DTYPE_PARAM)
   {
      // Positions start at 1, the vector at 0. OCIParamGet has already refused positions past the
      // last column.
      const Column& C = F.Columns[static_cast<const Parameter*>(Handle)->Position - 1];
      switch (Attribute)
      {
      // Points into the fixture's own string, so the name must be used or copied before the
      // columns change.
      case DB_OCI_ATTR_NAME:
         *static_cast<const char**>(Value) = C.Name.c_str();
         *Size = static_cast<DBociUb4>(C.Name.size());
         return DB_OCI_SUCCESS;
      case DB_OCI_ATTR_DATA_TYPE:
         *static_cast<DBociUb2*>(Value) = static_cast<DBociUb2>(C.Type);
         return DB_OCI_SUCCESS;
      // The same size for every column, whatever its type.
      case DB_OCI_ATTR_DATA_SIZE:
         *static_cast<DBociUb2*>(Value) = 22;
         return DB_OCI_SUCCESS;
      case DB_OCI_ATTR_PRECISION:
         *static_cast<DBociSb2*>(Value) = static_cast<DBociSb2>(C.Precision);
         *Size = 2;
         return DB_OCI_SUCCESS;
      // A signed byte, so a negative scale keeps its sign.
      case DB_OCI_ATTR_SCALE:
         *static_cast<int8_t*>(Value) = static_cast<int8_t>(C.Scale);
         return DB_OCI_SUCCESS;
      }
   }
   // Also reached by an unknown attribute of a column, which falls out of the switch above.
   return fail("ORA-24315: illegal attribute type");
}

EXPORT DBociSword OCIAttrSet(void*, DBociUb4, void*, DBociUb4, DBociUb4, void*) { return 0; }

EXPORT DBociSword OCIParamGet(const void*, DBociUb4, void*, void** Handle, DBociUb4 Position)
{
   // Lets a driver find the number of columns by asking until it fails: with 3 columns, position 4
   // is refused.
   if (Position > F.Columns.size())
      return fail("ORA-24334: no descriptor for this position");
   *Handle = new Parameter{Position};
   return DB_OCI_SUCCESS;
}

EXPORT DBociSword OCIDescriptorAlloc(const void*, void** Descriptor, DBociUb4 Type, size_t, void**)
{
   // A LOB locator is an object that a fetch fills with bytes; other descriptors are 16 zeroed
   // bytes.
   if (Type == DB_OCI_DTYPE_LOB)
      *Descriptor = new Lob;
   else
      *Descriptor = std::calloc(1, 16);
   log("OCIDescriptorAlloc(" + number(Type) + ")");
   return DB_OCI_SUCCESS;
}

EXPORT DBociSword OCIDescriptorFree(void* Descriptor, DBociUb4 Type)
{
   // The type decides how the memory is released, so it must be the one the descriptor was made
   // with. Parameters come from OCIParamGet, not OCIDescriptorAlloc.
   if (Type == DB_OCI_DTYPE_LOB)
      delete static_cast<Lob*>(Descriptor);
   else if (Type == DB_OCI_DTYPE_PARAM)
      delete static_cast<Parameter*>(Descriptor);
   else
      std::free(Descriptor);
   // OCIParamGet writes no log line, so freeing a parameter writes none either, and the logged
   // allocations and frees can be paired.
   if (Type != DB_OCI_DTYPE_PARAM)
      log("OCIDescriptorFree(" + number(Type) + ")");
   return DB_OCI_SUCCESS;
}

EXPORT DBociSword OCIDefineByPos(void* Handle, void** DefineHandle, void*, DBociUb4 Position,
                                 void* Value, DBociSb4 Size, DBociUb2 Type, void* Indicator,
                                 DBociUb2*, DBociUb2*, DBociUb4 Mode)
{
   Statement& S = *static_cast<Statement*>(Handle);
   // Grows to the full column count at once, because the driver keeps pointers to the elements as
   // define handles and a later resize could move them. With 3 columns, defining position 1 makes
   // 3 elements, and positions 2 and 3 then resize nothing.
   if (S.Defines.size() < Position)
      S.Defines.resize(F.Columns.size() > Position ? F.Columns.size() : Position);
   Define& D = S.Defines[Position - 1];
   D.Value = Value;
   D.Size = Size;
   D.Type = Type;
   D.Indicator = static_cast<DBociSb2*>(Indicator);
   D.Mode = Mode;
   *DefineHandle = &D;
   log("OCIDefineByPos(" + number(Position) + ",type=" + number(Type) + ",size=" + number(Size) +
       ",mode=" + number(Mode) + ")");
   return DB_OCI_SUCCESS;
}

// Completes a define made by OCIDefineByPos, whose handle it takes. The fetch calls the callback
// only if that define was made in dynamic mode.
EXPORT DBociSword OCIDefineDynamic(void* DefineHandle, void*, void* Context,
                                   DBociCallbackDefine Callback)
{
   Define& D = *static_cast<Define*>(DefineHandle);
   D.Context = Context;
   D.Callback = Callback;
   log("OCIDefineDynamic");
   return DB_OCI_SUCCESS;
}

// Formats the value into the log at once, not at execution, so the log shows what the buffer held
// at the time of the bind. Nothing is kept for the statement.
EXPORT DBociSword OCIBindByName(void*, void** Bind, void*, const DBociText* Name, DBociSb4 Length,
                                void* Value, DBociSb4 Size, DBociUb2 Type, void*, DBociUb2*,
                                DBociUb2*, DBociUb4, DBociUb4*, DBociUb4)
{
   static char BindHandle;
   *Bind = &BindHandle;
   std::string Text;
   switch (Type)
   {
   case DB_SQLT_STR:
      // Size is not used here, so the text must end in a zero byte.
      Text = "'" + std::string(static_cast<const char*>(Value)) + "'";
      break;
   case DB_SQLT_INT:
      // Size tells a 32-bit integer from a 64-bit one; any size but 4 is read as 8 bytes.
      Text = Size == 4 ? number(*static_cast<int32_t*>(Value)) : number(*static_cast<int64_t*>(Value));
      break;
   case DB_SQLT_FLT:
      // std::to_string writes six decimals, so 1.5 is logged as 1.500000.
      Text = Size == 4 ? std::to_string(*static_cast<float*>(Value))
                       : std::to_string(*static_cast<double*>(Value));
      break;
   case DB_SQLT_ODT:
   {
      DBociDate Date;
      std::memcpy(&Date, Value, sizeof Date);
      // The parts are not padded with zeros: 5 January 2023, 03:04:05 is logged as "2023-1-5
      // 3:4:5".
      Text = number(Date.Year) + "-" + number(Date.Month) + "-" + number(Date.Day) + " " +
             number(Date.Hour) + ":" + number(Date.Minute) + ":" + number(Date.Second);
      break;
   }
   default:
      Text = number(Size) + " bytes";
      break;
   }
   log("OCIBindByName(" + std::string(reinterpret_cast<const char*>(Name), Length) + ",type=" +
       number(Type) + "," + Text + ")");
   return DB_OCI_SUCCESS;
}

EXPORT DBociSword OCIStmtExecute(void*, void* Handle, void*, DBociUb4 Iterations, DBociUb4,
                                 const void*, void*, DBociUb4 Mode)
{
   Statement& S = *static_cast<Statement*>(Handle);
   log("OCIStmtExecute(" + number(Iterations) + "," + number(Mode) + ")");
   // Executing again starts from the first row.
   S.NextRow = 0;
   if (!F.FailExecute.empty() && !isSelect(S.Sql))
   {
      // Copied before the clear, which would otherwise empty the message that fail() is to keep.
      const std::string Message = F.FailExecute;
      F.FailExecute.clear();
      return fail(Message);
   }
   return DB_OCI_SUCCESS;
}

#ifndef FAKE_NO_FETCH
// Delivers one row a call into the buffers defined earlier, and DB_OCI_NO_DATA after the last row.
// The row count asked for is ignored.
EXPORT DBociSword OCIStmtFetch2(void* Handle, void*, DBociUb4, DBociUb2, DBociSb4, DBociUb4)
{
   Statement& S = *static_cast<Statement*>(Handle);
   log("OCIStmtFetch2");
   if (S.NextRow >= F.Rows.size())
      return DB_OCI_NO_DATA;
   const std::vector<Cell>& Row = F.Rows[S.NextRow++];
   // Stops at the shorter of the two, so cells without a define and defines without a cell are
   // passed over.
   for (size_t c = 0; c < S.Defines.size() && c < Row.size(); ++c)
   {
      // The indicator is written for null and non-null cells alike, so each define reached here
      // needs one. For a null the value buffer keeps its old content.
      Define& D = S.Defines[c];
      const Cell& Value = Row[c];
      *D.Indicator = Value.IsNull ? -1 : 0;
      if (Value.IsNull)
         continue;
      if (D.Mode == DB_OCI_DYNAMIC_FETCH)
      {
         // Hand the value over in the pieces the callback offers.
         size_t Offset = 0;
         // Runs at least once, so an empty value still reaches the callback, with a count of 0.
         // Ten bytes with 4 offered each time go over as 4, 4 and 2.
         do
         {
            void* Buffer = nullptr;
            DBociUb4* Length = nullptr;
            DBociUb1 Piece = 0;
            void* Indicator = nullptr;
            DBociUb2* Code = nullptr;
            // The callback chooses the buffer and points Length at its capacity. The same variable
            // then carries back the number of bytes written, so the capacity is logged before it
            // is overwritten.
            D.Callback(D.Context, &D, 0, &Buffer, &Length, &Piece, &Indicator, &Code);
            log("piece " + number(*Length));
            const size_t Count = std::min<size_t>(*Length, Value.Bytes.size() - Offset);
            std::memcpy(Buffer, Value.Bytes.data() + Offset, Count);
            *Length = static_cast<DBociUb4>(Count);
            Offset += Count;
         } while (Offset < Value.Bytes.size());
         continue;
      }
      switch (D.Type)
      {
      case DB_SQLT_INT:
         if (D.Size == 4)
            *static_cast<int32_t*>(D.Value) = static_cast<int32_t>(std::atoll(Value.Bytes.c_str()));
         else
            *static_cast<int64_t*>(D.Value) = std::atoll(Value.Bytes.c_str());
         break;
      case DB_SQLT_FLT:
         *static_cast<double*>(D.Value) = std::atof(Value.Bytes.c_str());
         break;
      case DB_SQLT_ODT:
      {
         DBociDate Date;
         int Year, Month, Day, Hour, Minute, Second;
         // Expects the form "2023-12-31 23:59:59"; the cell must hold all six numbers, as each is
         // used below.
         std::sscanf(Value.Bytes.c_str(), "%d-%d-%d %d:%d:%d", &Year, &Month, &Day, &Hour, &Minute,
                     &Second);
         Date.Year = static_cast<DBociSb2>(Year);
         Date.Month = static_cast<DBociUb1>(Month);
         Date.Day = static_cast<DBociUb1>(Day);
         Date.Hour = static_cast<DBociUb1>(Hour);
         Date.Minute = static_cast<DBociUb1>(Minute);
         Date.Second = static_cast<DBociUb1>(Second);
         std::memcpy(D.Value, &Date, sizeof Date);
         break;
      }
      // The define's buffer holds a locator pointer, not the data. The bytes go into the Lob
      // behind it, and the driver fetches them with OCILobRead.
      case DB_SQLT_CLOB:
      case DB_SQLT_BLOB:
         (*static_cast<Lob**>(D.Value))->Bytes = Value.Bytes;
         break;
      }
   }
   return DB_OCI_SUCCESS;
}
#endif

EXPORT DBociSword OCILobCharSetForm(void*, void*, const void*, DBociUb1* Form)
{
   *Form = 1;
   log("OCILobCharSetForm");
   return DB_OCI_SUCCESS;
}

// Passes the whole LOB to the callback in one call: 10 bytes with a buffer of 4 arrive as 4, 4 and
// 2. Each piece overwrites the last, so the callback must take it before returning. An empty LOB
// causes no callback, and BufferLength must be above 0 for the loop to advance.
EXPORT DBociSword OCILobRead(void*, void*, void* Locator, DBociUb4*, DBociUb4, void* Buffer,
                             DBociUb4 BufferLength, void* Context, DBociCallbackLobRead Callback,
                             DBociUb2, DBociUb1)
{
   const std::string& Bytes = static_cast<Lob*>(Locator)->Bytes;
   log("OCILobRead(" + number(BufferLength) + ")");
   for (size_t Offset = 0; Offset < Bytes.size(); Offset += BufferLength)
   {
      const size_t Count = std::min<size_t>(BufferLength, Bytes.size() - Offset);
      std::memcpy(Buffer, Bytes.data() + Offset, Count);
      Callback(Context, Buffer, static_cast<DBociUb4>(Count), 0);
   }
   return DB_OCI_SUCCESS;
}

// Commit and rollback are only logged; the fixture's rows stay as they are.
EXPORT DBociSword OCITransCommit(void*, void*, DBociUb4)
{
   log("OCITransCommit");
   return DB_OCI_SUCCESS;
}

EXPORT DBociSword OCITransRollback(void*, void*, DBociUb4)
{
   log("OCITransRollback");
   return DB_OCI_SUCCESS;
}

// This function and those below only report success. They log nothing and leave their output
// arguments as they were.
EXPORT DBociSword OCIDescribeAny(void*, void*, void*, DBociUb4, DBociUb1, DBociUb1, DBociUb1, void*)
{
   return 0;
}
EXPORT DBociSword OCILobGetLength(void*, void*, void*, DBociUb4*) { return 0; }
EXPORT DBociSword OCIServerAttach(void*, void*, const DBociText*, DBociSb4, DBociUb4) { return 0; }
EXPORT DBociSword OCISessionBegin(void*, void*, void*, DBociUb4, DBociUb4) { return 0; }
EXPORT DBociSword OCISessionEnd(void*, void*, void*, DBociUb4) { return 0; }
