// The Oracle OCI connection: logon, statements and query results (bind variables in
// DBdatabaseOciOracleBinding.cpp).
#include "DBdatabaseOciOraclePrivate.h"

#include "COLdateTime.h"
#include "COLmutex.h"
#include "COLostream.h"
#include "COLsimpleBuffer.h"
#include "DBdatabaseOciOracleBuffer.h"
#include "DBoracleDialect.h"
#include "DBsignalKeeper.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
// One mutex for the logons of all connection objects in the process; it is held for the OCILogon
// call alone, not for statements.
COLmutex LogonMutex;
const COLstring Varchar("VARCHAR");
// Run by isConnected to force a round trip to the server, and passed on as the statement text when
// the checks after it fail.
const char* const LivenessSql = "SELECT 0 FROM DUAL";

// The OCI library must be loaded before this is called, as the pointer is dereferenced at once.
DBdatabaseOciOracleDll& oci() { return *DBloadedOciOracleDll(); }

// Only the pointer type changes. The bytes go to the client as they are, and callers pass the
// length beside them.
const DBociText* text(const char* Value) { return reinterpret_cast<const DBociText*>(Value); }

// Column kinds of a query.
enum Kind : int
{
   // The kind chosen for a column steers the rest of fetchQuery: the type it reports, how it is
   // defined and how each value is converted. Text and raw values arrive in pieces through
   // defineCallback, LOBs through a locator, and the others in fixed storage of the column's
   // buffer.
   KindText = 1,
   KindLob = 2,
   KindInteger = 3,
   KindDouble = 4,
   KindDateTime = 5,
   KindLargeInteger = 6,
   // Chosen only when the database uses the binary type; otherwise the same columns are read as
   // KindText.
   KindRaw = 9
};

// Types whose values are bytes, not characters. They are defined with a binary type code, so the
// client does no character set conversion on them, even when they end up in a string.
bool isBinaryOciType(DBociUb2 Type) { return Type == 23 || Type == 24 || Type == 113; }

// The client calls this whenever it needs room for the next piece of a text or raw value. Context
// is the column's buffer, which carries the running lengths from one call to the next.
DBociSb4 defineCallback(void* Context, void*, DBociUb4, void** Buffer, DBociUb4** Length,
                        DBociUb1*, void** Indicator, DBociUb2**)
{
   DBdatabaseOciOracleBuffer& Column = *static_cast<DBdatabaseOciOracleBuffer*>(Context);
   COLsimpleBuffer& Bytes = Column.byteBuffer();
   // PieceLength now holds what the client wrote for the previous piece, so the sum is the number
   // of bytes received so far.
   const DBociUb4 Used = Column.AccumulatedLength + Column.PieceLength;
   // The room doubles each time. With full pieces the calls offer 1024, 1024 and 2048 bytes, for a
   // total of 1024, 2048 and 4096; if the third piece brings only 300, the value is 2048 + 300 =
   // 2348 bytes long.
   const DBociUb4 Grow = Used ? Used : 1024;
   // Resizing can move the storage, so the address handed to the client is taken only afterwards.
   Bytes.resize(Used + Grow);
   std::memset(Bytes.data() + Used, 0, Grow);
   Column.AccumulatedLength += Column.PieceLength;
   *Buffer = Bytes.data() + Used;
   // Goes in as the room offered and comes back as the bytes written, which is why the client gets
   // the address of the member and not of a local.
   Column.PieceLength = Grow;
   *Length = &Column.PieceLength;
   Column.Indicator = 0;
   *Indicator = &Column.Indicator;
   return DB_OCI_CONTINUE;
}

// Appends one piece of a LOB to the string given as Context. Returning the continue code makes the
// client go on to the next piece.
DBociSb4 lobReadCallback(void* Context, const void* Buffer, DBociUb4 Length, DBociUb1)
{
   static_cast<COLstring*>(Context)->write(Buffer, static_cast<int32_t>(Length));
   return DB_OCI_CONTINUE;
}
} // namespace

// No client handle exists yet; connect creates them. String literals are written in the plain form
// until setOption turns UseUnicode on.
DBdatabaseOciOracle::DBdatabaseOciOracle()
    : pMember(nullptr), StringLiteralWriter(DBwriteSqlString), UseBinaryType(false)
{
   // The private part gets a pointer back to this object, through which fetchQuery asks for
   // useBinaryType.
   pMember = new DBdatabaseOciOraclePrivate(this);
}

DBdatabaseOciOracle::~DBdatabaseOciOracle()
{
   // A failed logoff is swallowed, since an exception must not leave a destructor.
   try
   {
      pMember->logoff();
   }
   catch (const COLerror&)
   {
   }
   // The handles are copied out because pMember is deleted before they are freed. Both can be null
   // when no connect was made, and then the client is not called for them. The error handle was
   // allocated from the environment, so it has to go first.
   void* ErrorHandle = pMember->pErrorHandle;
   void* Environment = pMember->pEnvironmentHandle;
   delete pMember;
   if (ErrorHandle)
      oci().OCIHandleFree(ErrorHandle, DB_OCI_HTYPE_ERROR);
   if (Environment)
      oci().OCIHandleFree(Environment, DB_OCI_HTYPE_ENV);
}

// Null arguments count as empty strings. Nothing happens when a live session with the same source,
// user and password exists; otherwise the old session is ended before the new logon.
void DBdatabaseOciOracle::connect(const char* NewDataSource, const char* NewUser,
                                  const char* NewPassword)
{
   const char* Source = NewDataSource ? NewDataSource : "";
   const char* UserName = NewUser ? NewUser : "";
   const char* Secret = NewPassword ? NewPassword : "";
   // The client's environment and its logon may set handlers (of a child it starts for a local
   // database, for one); the host keeps its.
   DBsignalKeeper KeepSignals;
   // Must come first, because the check of the connection and the logon both use the environment
   // and error handles.
   pMember->createHandles();
   // isConnected asks the server, so even a repeated connect with the same arguments costs a round
   // trip.
   if (isConnected() && dataSource() == Source && user() == UserName && password() == Secret)
      return;
   disconnect();
   void* ServiceContext = nullptr;
   DBociSword Result;
   {
      std::lock_guard<COLmutex> Lock(LogonMutex);
      Result = oci().OCILogon(pMember->pEnvironmentHandle, pMember->pErrorHandle, &ServiceContext,
                              text(UserName), static_cast<DBociUb4>(std::strlen(UserName)),
                              text(Secret), static_cast<DBociUb4>(std::strlen(Secret)),
                              text(Source), static_cast<DBociUb4>(std::strlen(Source)));
   }
   // Checked after the lock is released. When it throws, neither the service context nor the new
   // source, user and password have been stored.
   pMember->checkStatus(Result);
   pMember->pServiceContextHandle = ServiceContext;
   setDataSource(Source);
   setUser(UserName);
   setPassword(Secret);
}

void DBdatabaseOciOracle::disconnect()
{
   DBsignalKeeper KeepSignals;
   pMember->logoff();
}

// Finds out whether the session is alive by using it, then reading the client's view of the
// server. This is more than a query of state: a session found dead is logged off.
bool DBdatabaseOciOracle::isConnected()
{
   if (pMember->pServiceContextHandle == nullptr)
      return false;
   // The rows and any error of this statement are ignored. It only makes the client talk to the
   // server, so that the status read below is current; an SQL error alone does not mean that the
   // connection is lost.
   try
   {
      executeSql(LivenessSql, 0, 0, nullptr);
   }
   catch (const COLerror&)
   {
   }
   try
   {
      // The status belongs to the server handle, which is reached through the service context.
      void* Server = nullptr;
      pMember->checkStatus(oci().OCIAttrGet(pMember->pServiceContextHandle, DB_OCI_HTYPE_SVCCTX,
                                            &Server, nullptr, DB_OCI_ATTR_SERVER,
                                            pMember->pErrorHandle),
                           LivenessSql);
      if (Server)
      {
         DBociUb4 Status = 0;
         pMember->checkStatus(oci().OCIAttrGet(Server, DB_OCI_HTYPE_SERVER, &Status, nullptr,
                                               DB_OCI_ATTR_SERVER_STATUS, pMember->pErrorHandle),
                              LivenessSql);
         if (Status == DB_OCI_SERVER_NORMAL)
            return true;
      }
   }
   catch (const COLerror&)
   {
   }
   // Reached when the status is not normal, when there is no server handle or when an attribute
   // could not be read. Logging off here lets a later connect start afresh.
   disconnect();
   return false;
}

// Prepares and runs one statement on a handle of its own. A query returns a result set, even with
// no rows; other statements return an empty reference. The last parameter is not used, so results
// come only through the return value.
COLref<DBresultSet> DBdatabaseOciOracle::executeSql(const COLstring& Sql, unsigned StartRow,
                                                    unsigned MaxRows, DBresultSetVector*)
{
   pMember->checkHandles();
   void* Statement = nullptr;
   pMember->checkStatus(oci().OCIHandleAlloc(pMember->pEnvironmentHandle, &Statement,
                                             DB_OCI_HTYPE_STMT, 0, nullptr),
                        Sql);
   COLref<DBresultSet> Result;
   try
   {
      pMember->checkStatus(oci().OCIStmtPrepare(Statement, pMember->pErrorHandle,
                                                text(Sql.c_str()),
                                                static_cast<DBociUb4>(Sql.size()),
                                                DB_OCI_NTV_SYNTAX, DB_OCI_DEFAULT),
                           Sql);
      // The client knows the type once the statement is prepared, and the type decides how it is
      // executed.
      DBociUb2 Type = 0;
      pMember->checkStatus(oci().OCIAttrGet(Statement, DB_OCI_HTYPE_STMT, &Type, nullptr,
                                            DB_OCI_ATTR_STMT_TYPE, pMember->pErrorHandle),
                           Sql);
      // A statement that is not a query runs once, hence the count of 1. With CommitOnSuccess it
      // is committed in the same call; otherwise its changes stay in the open transaction until
      // commit or rollback.
      if (Type != DB_OCI_STMT_SELECT)
         pMember->checkStatus(
            oci().OCIStmtExecute(pMember->pServiceContextHandle, Statement, pMember->pErrorHandle,
                                 1, 0, nullptr, nullptr,
                                 pMember->CommitOnSuccess ? DB_OCI_COMMIT_ON_SUCCESS
                                                          : DB_OCI_DEFAULT),
            Sql);
      else
      {
         // A count of 0 runs the query without fetching a row, since no output is defined yet.
         // fetchQuery describes the columns, defines them and fetches.
         pMember->checkStatus(oci().OCIStmtExecute(pMember->pServiceContextHandle, Statement,
                                                   pMember->pErrorHandle, 0, 0, nullptr, nullptr,
                                                   DB_OCI_DEFAULT),
                              Sql);
         Result = new DBresultSet;
         pMember->fetchQuery(Statement, Sql, *Result, StartRow, MaxRows);
      }
   }
   catch (const COLerror&)
   {
      // The result of this call is left unchecked so that the error already on its way reaches the
      // caller.
      oci().OCIHandleFree(Statement, DB_OCI_HTYPE_STMT);
      throw;
   }
   pMember->checkStatus(oci().OCIHandleFree(Statement, DB_OCI_HTYPE_STMT), Sql);
   return Result;
}

namespace
{
// Frees a held column parameter descriptor when the describing ends.
class ParameterHolder
{
public:
   ~ParameterHolder() { free(); }
   DBociSword get(void* Statement, void* ErrorHandle, DBociUb4 Position)
   {
      // The descriptor of the previous column is freed before the client overwrites the pointer,
      // so at most one is held at a time.
      free();
      const DBociSword Result =
         oci().OCIParamGet(Statement, DB_OCI_HTYPE_STMT, ErrorHandle, &pHandle, Position);
      // Holds that a failed call leaves no descriptor behind, as free would otherwise release
      // something that was never handed out.
      DB_PRE("DBdatabaseOciOracle", Result == DB_OCI_SUCCESS || pHandle == nullptr,
             "pHandle == NULL");
      return Result;
   }
   void free()
   {
      if (pHandle)
         oci().OCIDescriptorFree(pHandle, DB_OCI_DTYPE_PARAM);
      // Cleared so that a second call, such as the one from the destructor, does nothing.
      pHandle = nullptr;
   }
   void* pHandle = nullptr;
};
} // namespace

// Reads the result of an executed query in four steps: describe the columns, give each a buffer
// and define it, pass over StartRow rows, then copy up to MaxRows rows into Result. OciTypes,
// Kinds and Buffers share one index, the column number from 0.
void DBdatabaseOciOraclePrivate::fetchQuery(void* Statement, const COLstring& Sql,
                                            DBresultSet& Result, unsigned StartRow,
                                            unsigned MaxRows)
{
   std::vector<DBociUb2> OciTypes;
   std::vector<int> Kinds;
   {
      ParameterHolder Parameter;
      // The columns are not counted beforehand: positions start at 1 and the loop ends at the
      // first one for which the client gives no descriptor.
      for (DBociUb4 Position = 1;; ++Position)
      {
         if (Parameter.get(Statement, pErrorHandle, Position) != DB_OCI_SUCCESS)
            break;
         // The name comes with a separate length, which is used when the column is added, and
         // points into memory of the client's descriptor. It must therefore be copied before the
         // next get frees that.
         char* Name = nullptr;
         DBociUb4 NameLength = 0;
         checkStatus(oci().OCIAttrGet(Parameter.pHandle, DB_OCI_DTYPE_PARAM, &Name, &NameLength,
                                      DB_OCI_ATTR_NAME, pErrorHandle),
                     Sql);
         DBociUb2 DataType = 0;
         checkStatus(oci().OCIAttrGet(Parameter.pHandle, DB_OCI_DTYPE_PARAM, &DataType, nullptr,
                                      DB_OCI_ATTR_DATA_TYPE, pErrorHandle),
                     Sql);
         DBociUb2 DataSize = 0;
         checkStatus(oci().OCIAttrGet(Parameter.pHandle, DB_OCI_DTYPE_PARAM, &DataSize, nullptr,
                                      DB_OCI_ATTR_DATA_SIZE, pErrorHandle),
                     Sql);
         int ColumnKind;
         switch (DataType)
         {
         case DB_SQLT_NUM:
         {
            DBociSb2 Precision = 0;
            DBociUb4 Size = 2;
            checkStatus(oci().OCIAttrGet(Parameter.pHandle, DB_OCI_DTYPE_PARAM, &Precision, &Size,
                                         DB_OCI_ATTR_PRECISION, pErrorHandle),
                        Sql);
            // Precision is a two-byte variable; another size would mean that the client wrote
            // something else than what is read from it here.
            if (Size != 2)
               throw COLerror("OCIAttrGet(OCI_ATTR_PRECISION) size mismatch: expected 2, returned " +
                                 COLstring::fromNumber(Size),
                              __LINE__, "DBdatabaseOciOracle", 0x80000100);
            // Signed, as a scale can be negative. NUMBER(9) becomes a 32-bit integer, since
            // 999999999 is below 2147483647; NUMBER(10) to NUMBER(18) become 64-bit ones.
            // NUMBER(19), NUMBER(10,2) and a NUMBER without a precision, reported as 0, are read
            // as doubles.
            int8_t Scale = 0;
            checkStatus(oci().OCIAttrGet(Parameter.pHandle, DB_OCI_DTYPE_PARAM, &Scale, nullptr,
                                         DB_OCI_ATTR_SCALE, pErrorHandle),
                        Sql);
            // Whole numbers go into integers that hold them; the rest into doubles.
            if (Precision != 0 && Scale == 0 && Precision < 10)
               ColumnKind = KindInteger;
            else if (Precision != 0 && Scale == 0 && Precision < 19)
               ColumnKind = KindLargeInteger;
            else
               ColumnKind = KindDouble;
            break;
         }
         case 1:
         case 5:
         case 8:
         case 96:
         case 104:
         case 189:
         case 190:
            ColumnKind = KindText;
            break;
         case 3:
         case 68:
            ColumnKind = KindInteger;
            break;
         case 4:
         case 100:
         case 101:
            ColumnKind = KindDouble;
            break;
         case 12:
         case 184:
         case 187:
         case 188:
         case 232:
            ColumnKind = KindDateTime;
            break;
         case 112:
         case 113:
            ColumnKind = KindLob;
            break;
         case 23:
         case 24:
            // As text, the column is still defined as binary below, so its bytes reach the string
            // unconverted.
            ColumnKind = pDatabase->useBinaryType() ? KindRaw : KindText;
            break;
         default:
            // One column of an unknown type fails the whole query, before any row is fetched.
            throw COLerror("OCI data type: " + COLstring::fromNumber(static_cast<unsigned>(DataType)) +
                              "\nnot supported.",
                           __LINE__, "DBdatabaseOciOracle", 0x80000500);
         }
         DBdataType ColumnType;
         switch (ColumnKind)
         {
         case KindText:
            ColumnType = DBstringType;
            break;
         case KindLob:
            // The same two conditions decide at fetch time whether the value is stored as bytes or
            // as text, so the two places must change together.
            ColumnType = (pDatabase->useBinaryType() && DataType == 113) ? DBbinaryType
                                                                         : DBtextType;
            break;
         case KindInteger:
            ColumnType = DBint32Type;
            break;
         case KindLargeInteger:
            ColumnType = DBint64Type;
            break;
         case KindDouble:
            ColumnType = DBfloat32Type;
            break;
         case KindDateTime:
            ColumnType = DBdateTimeType;
            break;
         // Of the kinds assigned above, only KindRaw comes here.
         default:
            ColumnType = DBbinaryType;
            break;
         }
         Result.addColumn(COLstring(Name ? Name : "", static_cast<int32_t>(NameLength)),
                          ColumnType);
         OciTypes.push_back(DataType);
         Kinds.push_back(ColumnKind);
      }
   }

   // The client keeps the addresses given in the defines and writes to them at every fetch, so the
   // buffers must stay where they are until the last row. The vector holds references, so its
   // growth does not move the buffers themselves.
   std::vector<COLref<DBdatabaseOciOracleBuffer>> Buffers;
   for (size_t i = 0; i < Kinds.size(); ++i)
      Buffers.emplace_back(new DBdatabaseOciOracleBuffer(pEnvironmentHandle));
   for (size_t i = 0; i < Kinds.size(); ++i)
   {
      DBdatabaseOciOracleBuffer& Buffer = *Buffers[i];
      void* Define = nullptr;
      // The client counts columns from 1, the vectors from 0.
      const DBociUb4 Position = static_cast<DBociUb4>(i + 1);
      switch (Kinds[i])
      {
      case KindText:
      case KindRaw:
         // No storage is given here: with dynamic fetch the client asks defineCallback for it
         // piece by piece. The size, 1048576, is the upper limit for a value.
         checkStatus(oci().OCIDefineByPos(Statement, &Define, pErrorHandle, Position, nullptr,
                                          0x100000,
                                          isBinaryOciType(OciTypes[i]) ? DB_SQLT_BIN : DB_SQLT_CHR,
                                          &Buffer.Indicator, nullptr, nullptr,
                                          DB_OCI_DYNAMIC_FETCH),
                     Sql);
         checkStatus(oci().OCIDefineDynamic(Define, pErrorHandle, &Buffer, defineCallback), Sql);
         break;
      case KindLob:
         // Only the locator is fetched with the row; the content is read separately when the row
         // is converted.
         checkStatus(oci().OCIDefineByPos(Statement, &Define, pErrorHandle, Position,
                                          Buffer.lobLocatorForDefine(), 8,
                                          isBinaryOciType(OciTypes[i]) ? DB_SQLT_BLOB
                                                                       : DB_SQLT_CLOB,
                                          &Buffer.Indicator, nullptr, nullptr, DB_OCI_DEFAULT),
                     Sql);
         break;
      case KindInteger:
      case KindLargeInteger:
         // Both widths share the same storage, and the length tells the client how many bytes to
         // write. The conversion of the row must read the same width back.
         checkStatus(oci().OCIDefineByPos(Statement, &Define, pErrorHandle, Position,
                                          Buffer.integer(), Kinds[i] == KindInteger ? 4 : 8,
                                          DB_SQLT_INT, &Buffer.Indicator, nullptr, nullptr,
                                          DB_OCI_DEFAULT),
                     Sql);
         break;
      case KindDouble:
         checkStatus(oci().OCIDefineByPos(Statement, &Define, pErrorHandle, Position,
                                          Buffer.floating(), 8, DB_SQLT_FLT, &Buffer.Indicator,
                                          nullptr, nullptr, DB_OCI_DEFAULT),
                     Sql);
         break;
      case KindDateTime:
         checkStatus(oci().OCIDefineByPos(Statement, &Define, pErrorHandle, Position,
                                          Buffer.date(), 8, DB_SQLT_ODT, &Buffer.Indicator,
                                          nullptr, nullptr, DB_OCI_DEFAULT),
                     Sql);
         break;
      default:
         throw COLerror("DB data type: " + COLstring::fromNumber(Kinds[i]) + "\nnot supported.",
                        __LINE__, "DBdatabaseOciOracle", 0x80000500);
      }
   }

   // Counts all rows fetched, skipped ones included. Skipped rows are still fetched one by one, as
   // the cursor only moves forward.
   unsigned Counter = 0;
   while (Counter < StartRow)
   {
      if (oci().OCIStmtFetch2(Statement, pErrorHandle, 1, DB_OCI_FETCH_NEXT, 0, DB_OCI_DEFAULT) ==
          DB_OCI_NO_DATA)
         break;
      ++Counter;
      // The callback adds to the lengths it finds in the buffer, so a skipped value has to be
      // released too, or the next row's value would be put behind it.
      for (size_t i = 0; i < Kinds.size(); ++i)
         if (Kinds[i] == KindText || Kinds[i] == KindRaw)
            Buffers[i]->release();
   }
   // MaxRows of 0 means no limit.
   const bool Limited = MaxRows != 0;
   // Compared with Counter, which already includes the skipped rows. With StartRow 10 and MaxRows
   // 5 the limit is 15, and the rows numbered 10 to 14 from 0 are returned.
   const unsigned Limit = StartRow + MaxRows;
   while (!Limited || Counter < Limit)
   {
      const DBociSword Fetch =
         oci().OCIStmtFetch2(Statement, pErrorHandle, 1, DB_OCI_FETCH_NEXT, 0, DB_OCI_DEFAULT);
      // The end of the data is the normal way out, so it is tested before checkStatus can treat it
      // as an error.
      if (Fetch == DB_OCI_NO_DATA)
         break;
      checkStatus(Fetch, Sql);
      DBresultSetRow& Row = Result.addRow();
      for (size_t i = 0; i < Kinds.size(); ++i)
      {
         DBdatabaseOciOracleBuffer& Buffer = *Buffers[i];
         const unsigned Column = static_cast<unsigned>(i);
         // The client sets the indicator to -1 for NULL. The cell then keeps the state addRow gave
         // it, and text and raw buffers are released all the same for the next row.
         if (Buffer.Indicator == -1)
         {
            if (Kinds[i] == KindText || Kinds[i] == KindRaw)
               Buffer.release();
            continue;
         }
         switch (Kinds[i])
         {
         case KindText:
         {
            // Set first, so that a value without bytes becomes an empty string and not a null
            // cell. The bytes are then appended straight to the string in the row.
            Row.setValue(Column, DBvariant(""));
            if (Buffer.hasBytes())
               Row.value(Column).stringValue().append(
                  reinterpret_cast<const char*>(Buffer.byteBuffer().data()),
                  static_cast<int32_t>(Buffer.AccumulatedLength + Buffer.PieceLength));
            Buffer.release();
            break;
         }
         case KindRaw:
         {
            COLsimpleBuffer& Bytes = Buffer.byteBuffer();
            // The buffer is as large as the room offered, not the value, so it is cut to the bytes
            // received: from 4096 to 2348 in the example at defineCallback.
            Bytes.resize(Buffer.AccumulatedLength + Buffer.PieceLength);
            Row.setValue(Column, DBvariant(Bytes));
            Buffer.release();
            break;
         }
         case KindInteger:
            // Only four bytes were defined for this kind, so only four are read from the storage.
            Row.setValue(Column, DBvariant(static_cast<int>(
                                    *reinterpret_cast<int32_t*>(Buffer.integer()))));
            break;
         case KindLargeInteger:
            Row.setValue(Column, DBvariant(*Buffer.integer()));
            break;
         case KindDouble:
            Row.setValue(Column, DBvariant(*Buffer.floating()));
            break;
         case KindDateTime:
         {
            DBociDate Date;
            // Copied into a DBociDate of its own, so the fields are read from a properly typed and
            // aligned object.
            std::memcpy(&Date, Buffer.date(), sizeof Date);
            Row.setValue(Column, DBvariant(COLdateTime(Date.Year, Date.Month, Date.Day, Date.Hour,
                                                       Date.Minute, Date.Second)));
            break;
         }
         case KindLob:
         {
            COLstring Text;
            DBociUb1 Form = 0;
            // The character set form tells national LOBs from ordinary ones and has to be passed
            // on to the read, or the text would be converted wrongly.
            checkStatus(oci().OCILobCharSetForm(pEnvironmentHandle, pErrorHandle,
                                                Buffer.lobLocator(), &Form),
                        Sql);
            DBociUb4 Amount = 0;
            char Piece[5028];
            // An amount of 0 with a callback reads from offset 1, the first position, to the end.
            // Piece is reused for every part, and lobReadCallback collects the parts in Text.
            checkStatus(oci().OCILobRead(pServiceContextHandle, pErrorHandle, Buffer.lobLocator(),
                                         &Amount, 1, Piece, sizeof Piece, &Text, lobReadCallback,
                                         0, Form),
                        Sql);
            if (pDatabase->useBinaryType() && isBinaryOciType(OciTypes[i]))
            {
               COLsimpleBuffer Bytes(static_cast<unsigned>(Text.size()));
               // An empty LOB gives a value of zero bytes; there is nothing to copy then.
               if (Text.size())
                  std::memcpy(Bytes.data(), Text.c_str(), static_cast<size_t>(Text.size()));
               Row.setValue(Column, DBvariant(Bytes));
            }
            else
               Row.setValue(Column, DBvariant(Text));
            break;
         }
         default:
            break;
         }
      }
      ++Counter;
   }
}

const COLstring& DBdatabaseOciOracle::varcharTypeName() const { return Varchar; }
const COLstring& DBdatabaseOciOracle::doubleTypeName() const { return DBoracleDoubleTypeName(); }
const COLstring& DBdatabaseOciOracle::dateTimeTypeName() const { return DBoracleDateTimeTypeName(); }
const COLstring& DBdatabaseOciOracle::textTypeName() const { return DBoracleTextTypeName(); }

// USER_TABLES lists the tables owned by the current user, and the two zeros ask for all rows from
// the first.
COLref<DBresultSet> DBdatabaseOciOracle::tables()
{
   DBsqlSelect Select;
   Select.addTable("USER_TABLES", "", false, false);
   Select.addColumn("TABLE_NAME", "", DBnullType, false, false);
   return execute(Select, 0, 0);
}

COLref<DBresultSet> DBdatabaseOciOracle::userTables() { return tables(); }
COLref<DBresultSet> DBdatabaseOciOracle::columns(const char*) { return COLref<DBresultSet>(); }
bool DBdatabaseOciOracle::isSystemTable(const char*) { return false; }

void DBdatabaseOciOracle::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   // setOption chooses the function, so no test of the option is needed for each literal.
   StringLiteralWriter(Stream, Text);
}

void DBdatabaseOciOracle::commit()
{
   try
   {
      pMember->checkStatus(oci().OCITransCommit(pMember->pServiceContextHandle,
                                                pMember->pErrorHandle, DB_OCI_DEFAULT));
   }
   catch (...)
   {
      // The transaction is ended on this side whether or not the client reported an error; the
      // error then goes on to the caller.
      endTransaction();
      throw;
   }
   endTransaction();
}

void DBdatabaseOciOracle::rollback()
{
   try
   {
      pMember->checkStatus(oci().OCITransRollback(pMember->pServiceContextHandle,
                                                  pMember->pErrorHandle, DB_OCI_DEFAULT));
   }
   catch (...)
   {
      // As in commit, a failed rollback also ends the transaction here before the error is passed
      // on.
      endTransaction();
      throw;
   }
   endTransaction();
}

void DBdatabaseOciOracle::setOption(const COLstring& Name, const COLstring& Value)
{
   // A null value counts as "no". Another value, such as "true", does not match and goes to the
   // base class together with the options unknown here.
   if (Name == "UseUnicode" && (Value == "yes" || Value == "no" || Value.is_null()))
   {
      pMember->UseUnicode = Value == "yes";
      // The flag and the writer change together, so useUnicode agrees with the form of the
      // literals.
      StringLiteralWriter = pMember->UseUnicode ? DBwriteNationalSqlString : DBwriteSqlString;
      return;
   }
   DBdatabase::setOption(Name, Value);
}

bool DBdatabaseOciOracle::useUnicode() const { return pMember->UseUnicode; }
// Read when a statement that is not a query is executed, so a change applies from the next one on
// and commits nothing by itself.
void DBdatabaseOciOracle::setAutoCommit(bool On) { pMember->CommitOnSuccess = On; }

void DBdatabaseOciOracle::writeForeignKeyActions(COLostream& Stream, const DBsqlCreateTable& Table,
                                                 unsigned ColumnIndex)
{
   DBwriteOracleForeignKeyActions(Stream, Table, ColumnIndex);
}

void DBdatabaseOciOracle::writeDateTimeLiteral(COLostream& Stream, const COLdateTime& Value)
{
   DBwriteOracleDateTime(Stream, Value);
}

void DBdatabaseOciOracle::writeBinaryLiteral(COLostream& Stream, const COLsimpleBuffer& Value)
{
   // Only the stream and the value are passed, so no option of the connection, UseUnicode
   // included, affects the literal.
   DBwriteOracleBinary(Stream, Value);
}

void DBdatabaseOciOracle::writeNullLiteral(COLostream& Stream) { DBwriteOracleNull(Stream); }
