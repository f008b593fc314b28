// The Oracle OCI connection: logon, statements, query results, bind variables.
#include "DBdatabaseOciOracle.h"

#include "COLdateTime.h"
#include "COLmutex.h"
#include "COLostream.h"
#include "COLsimpleBuffer.h"
#include "DBoracleDialect.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

DBdatabaseOciOracleDll* DBloadedOciOracleDll();

namespace
{
COLmutex LogonMutex;
const COLstring Varchar("VARCHAR");
const char* const LivenessSql = "SELECT 0 FROM DUAL";

DBdatabaseOciOracleDll& oci() { return *DBloadedOciOracleDll(); }

const DBociText* text(const char* Value) { return reinterpret_cast<const DBociText*>(Value); }

// Column kinds of a query.
enum Kind : int
{
   KindText = 1,
   KindLob = 2,
   KindInteger = 3,
   KindDouble = 4,
   KindDateTime = 5,
   KindLargeInteger = 6,
   KindRaw = 9
};

bool isBinaryOciType(DBociUb2 Type) { return Type == 23 || Type == 24 || Type == 113; }
} // namespace

// The output storage of one column (or the date descriptor of one bound value); it holds one
// kind of storage at a time.
class DBdatabaseOciOracleBuffer : public COLrefCounted
{
public:
   explicit DBdatabaseOciOracleBuffer(void* Environment) : pEnvironment(Environment) {}
   ~DBdatabaseOciOracleBuffer() override { release(); }

   DBociUb4 AccumulatedLength = 0;
   DBociUb4 PieceLength = 0;
   DBociSb2 Indicator = 0;

   void release()
   {
      if (pDouble)
         pDouble.reset();
      else if (pInteger)
         pInteger.reset();
      else if (pDate)
      {
         oci().OCIDescriptorFree(pDate, DB_OCI_DTYPE_DATE);
         pDate = nullptr;
      }
      else if (pOciLobLocator)
      {
         oci().OCIDescriptorFree(pOciLobLocator, DB_OCI_DTYPE_LOB);
         pOciLobLocator = nullptr;
      }
      else if (pBuffer)
      {
         pBuffer.reset();
         AccumulatedLength = 0;
         PieceLength = 0;
      }
   }

   void releaseAll()
   {
      while (pDouble || pInteger || pDate || pOciLobLocator || pBuffer)
         release();
   }

   COLsimpleBuffer& byteBuffer()
   {
      if (!pBuffer)
      {
         releaseAll();
         pBuffer.reset(new COLsimpleBuffer);
         AccumulatedLength = 0;
         PieceLength = 0;
      }
      return *pBuffer;
   }

   // Eight bytes: an int32 or an int64 is written at its start.
   long long* integer()
   {
      if (!pInteger)
      {
         releaseAll();
         pInteger.reset(new long long(0));
      }
      return pInteger.get();
   }

   double* floating()
   {
      if (!pDouble)
      {
         releaseAll();
         pDouble.reset(new double(0));
      }
      return pDouble.get();
   }

   void* date()
   {
      if (!pDate)
      {
         releaseAll();
         oci().OCIDescriptorAlloc(pEnvironment, &pDate, DB_OCI_DTYPE_DATE, 0, nullptr);
      }
      return pDate;
   }

   void** lobLocatorForDefine()
   {
      if (!pOciLobLocator)
      {
         releaseAll();
         oci().OCIDescriptorAlloc(pEnvironment, &pOciLobLocator, DB_OCI_DTYPE_LOB, 0, nullptr);
      }
      return &pOciLobLocator;
   }

   void* lobLocator()
   {
      DB_PRE("DBdatabaseOciOracle", pOciLobLocator != NULL, "pOciLobLocator != NULL");
      return pOciLobLocator;
   }

   bool hasBytes() const { return pBuffer != nullptr; }

private:
   void* pEnvironment;
   std::unique_ptr<COLsimpleBuffer> pBuffer;
   std::unique_ptr<long long> pInteger;
   std::unique_ptr<double> pDouble;
   void* pDate = nullptr;
   void* pOciLobLocator = nullptr;
};

namespace
{
DBociSb4 defineCallback(void* Context, void*, DBociUb4, void** Buffer, DBociUb4** Length,
                        DBociUb1*, void** Indicator, DBociUb2**)
{
   DBdatabaseOciOracleBuffer& Column = *static_cast<DBdatabaseOciOracleBuffer*>(Context);
   COLsimpleBuffer& Bytes = Column.byteBuffer();
   const DBociUb4 Used = Column.AccumulatedLength + Column.PieceLength;
   const DBociUb4 Grow = Used ? Used : 1024;
   Bytes.resize(Used + Grow);
   std::memset(Bytes.data() + Used, 0, Grow);
   Column.AccumulatedLength += Column.PieceLength;
   *Buffer = Bytes.data() + Used;
   Column.PieceLength = Grow;
   *Length = &Column.PieceLength;
   Column.Indicator = 0;
   *Indicator = &Column.Indicator;
   return DB_OCI_CONTINUE;
}

DBociSb4 lobReadCallback(void* Context, const void* Buffer, DBociUb4 Length, DBociUb1)
{
   static_cast<COLstring*>(Context)->write(Buffer, static_cast<int32_t>(Length));
   return DB_OCI_CONTINUE;
}

// The placeholder number of each column of a command; 0 for the columns written into the
// text (null, 64-bit integers, names).
std::vector<unsigned> placeholderNumbers(const DBsqlInsert& Command)
{
   std::vector<unsigned> Numbers(Command.countOfColumn(), 0);
   unsigned Next = 0;
   for (unsigned c = 0; c < Command.countOfColumn(); ++c)
   {
      const DBdataType Type = Command.columnValue(c, 0).dataType();
      if (Command.columnValueIsColumnName(c) || Type == DBnullType || Type == DBint64Type)
         continue;
      Numbers[c] = ++Next;
   }
   return Numbers;
}
} // namespace

class DBdatabaseOciOraclePrivate
{
public:
   explicit DBdatabaseOciOraclePrivate(DBdatabaseOciOracle* Database) : pDatabase(Database)
   {
      DB_PRE("DBdatabaseOciOracle", DBdatabaseOciOracle::isInitialized(),
             "DBdatabaseOciOracle::isInitialized()");
   }

   bool CommitOnSuccess = true;
   DBdatabaseOciOracle* pDatabase;
   void* pEnvironmentHandle = nullptr;
   void* pServiceContextHandle = nullptr;
   void* pErrorHandle = nullptr;
   bool UseUnicode = false;

   void createHandles()
   {
      if (pEnvironmentHandle == nullptr)
      {
         if (UseUnicode)
         {
            const DBociSword Result = oci().OCIEnvNlsCreate(&pEnvironmentHandle, DB_OCI_DEFAULT,
                                                            nullptr, nullptr, nullptr, nullptr, 0,
                                                            nullptr, 871, 871);
            if (Result != 0)
               fail("Failed to create environment handle in Unicode mode - OCIEnvNlsCreate() "
                    "returned ",
                    Result);
         }
         else
         {
            const DBociSword Result =
               oci().OCIEnvInit(&pEnvironmentHandle, DB_OCI_DEFAULT, 0, nullptr);
            if (Result != 0)
               fail("Failed to create environment handle - OCIEnvInit() returned ", Result);
         }
         DB_PRE("DBdatabaseOciOracle", !pErrorHandle, "!pErrorHandle");
         const DBociSword Result = oci().OCIHandleAlloc(pEnvironmentHandle, &pErrorHandle,
                                                        DB_OCI_HTYPE_ERROR, 0, nullptr);
         if (Result != 0)
            fail("Failed to create error handle - OCIHandleAlloc() returned ", Result);
      }
      DB_PRE("DBdatabaseOciOracle", pErrorHandle != nullptr, "pErrorHandle");
   }

   [[noreturn]] static void fail(const char* Text, DBociSword Result)
   {
      throw COLerror(COLstring(Text) + COLstring::fromNumber(Result), __LINE__,
                     "DBdatabaseOciOracle", 0x80000100);
   }

   void checkHandles()
   {
      if (pEnvironmentHandle == nullptr)
         throw COLerror("Environment handle is NULL. This is probably due to invoking operations "
                        "on a connection before connecting.",
                        __LINE__, "DBdatabaseOciOracle", 0x80000100);
      DB_PRE("DBdatabaseOciOracle", pErrorHandle != nullptr, "pErrorHandle");
   }

   COLstring errorRecords()
   {
      COLstring Text;
      for (DBociUb4 Record = 1; Record < 1000; ++Record)
      {
         DBociText Buffer[512];
         std::memset(Buffer, 0, sizeof Buffer);
         DBociSb4 Code = 0;
         if (oci().OCIErrorGet(pErrorHandle, Record, nullptr, &Code, Buffer, 512,
                               DB_OCI_HTYPE_ERROR) != DB_OCI_SUCCESS)
            break;
         Buffer[511] = 0;
         Text += reinterpret_cast<char*>(Buffer);
         Text += "\n";
      }
      return Text;
   }

   bool statusText(DBociSword Result, COLstring& Text)
   {
      switch (Result)
      {
      case DB_OCI_SUCCESS:
      case DB_OCI_SUCCESS_WITH_INFO:
         return true;
      case DB_OCI_ERROR:
         Text = errorRecords();
         break;
      case DB_OCI_INVALID_HANDLE:
         Text = "Error - OCI_INVALID_HANDLE";
         break;
      case DB_OCI_STILL_EXECUTING:
         Text = "Error - OCI_STILL_EXECUTE";
         break;
      case DB_OCI_NEED_DATA:
         Text = "Error - OCI_NEED_DATA";
         break;
      default:
         Text = "Unrecognized return code.";
         break;
      }
      return false;
   }

   void checkStatus(DBociSword Result)
   {
      COLstring Text;
      if (!statusText(Result, Text))
         throw COLerror(Text, 0x80000500);
   }

   void checkStatus(DBociSword Result, const COLstring& Statement)
   {
      COLstring Text;
      if (!statusText(Result, Text))
      {
         COLostream Stream(Text);
         Stream << COLendl << "Problem in statement: " << Statement;
         throw COLerror(Text, 0x80000500);
      }
   }

   void logoff()
   {
      if (pServiceContextHandle)
      {
         checkHandles();
         oci().OCILogoff(pServiceContextHandle, pErrorHandle);
         oci().OCIHandleFree(pServiceContextHandle, DB_OCI_HTYPE_SVCCTX);
         pServiceContextHandle = nullptr;
      }
      pDatabase->endTransaction();
   }

   // Query results.
   void fetchQuery(void* Statement, const COLstring& Sql, DBresultSet& Result, unsigned StartRow,
                   unsigned MaxRows);

   // Bind variables.
   COLstring literalStatement(const DBsqlInsert& Command, const COLstring& Text);
   void executeBound(const DBsqlInsert& Command, const COLstring& Sql);
   [[noreturn]] void reportExecuteFailure(const DBsqlInsert& Command, const COLstring& Literal);
};

DBdatabaseOciOracle::DBdatabaseOciOracle()
    : pMember(nullptr), StringLiteralWriter(DBwriteSqlString), UseBinaryType(false)
{
   pMember = new DBdatabaseOciOraclePrivate(this);
}

DBdatabaseOciOracle::~DBdatabaseOciOracle()
{
   try
   {
      pMember->logoff();
   }
   catch (const COLerror&)
   {
   }
   void* ErrorHandle = pMember->pErrorHandle;
   void* Environment = pMember->pEnvironmentHandle;
   delete pMember;
   if (ErrorHandle)
      oci().OCIHandleFree(ErrorHandle, DB_OCI_HTYPE_ERROR);
   if (Environment)
      oci().OCIHandleFree(Environment, DB_OCI_HTYPE_ENV);
}

void DBdatabaseOciOracle::connect(const char* NewDataSource, const char* NewUser,
                                  const char* NewPassword)
{
   const char* Source = NewDataSource ? NewDataSource : "";
   const char* UserName = NewUser ? NewUser : "";
   const char* Secret = NewPassword ? NewPassword : "";
   pMember->createHandles();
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
   pMember->checkStatus(Result);
   pMember->pServiceContextHandle = ServiceContext;
   setDataSource(Source);
   setUser(UserName);
   setPassword(Secret);
}

void DBdatabaseOciOracle::disconnect() { pMember->logoff(); }

bool DBdatabaseOciOracle::isConnected()
{
   if (pMember->pServiceContextHandle == nullptr)
      return false;
   try
   {
      executeSql(LivenessSql, 0, 0, nullptr);
   }
   catch (const COLerror&)
   {
   }
   try
   {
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
   disconnect();
   return false;
}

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
      DBociUb2 Type = 0;
      pMember->checkStatus(oci().OCIAttrGet(Statement, DB_OCI_HTYPE_STMT, &Type, nullptr,
                                            DB_OCI_ATTR_STMT_TYPE, pMember->pErrorHandle),
                           Sql);
      if (Type != DB_OCI_STMT_SELECT)
         pMember->checkStatus(
            oci().OCIStmtExecute(pMember->pServiceContextHandle, Statement, pMember->pErrorHandle,
                                 1, 0, nullptr, nullptr,
                                 pMember->CommitOnSuccess ? DB_OCI_COMMIT_ON_SUCCESS
                                                          : DB_OCI_DEFAULT),
            Sql);
      else
      {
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
      free();
      const DBociSword Result =
         oci().OCIParamGet(Statement, DB_OCI_HTYPE_STMT, ErrorHandle, &pHandle, Position);
      DB_PRE("DBdatabaseOciOracle", Result == DB_OCI_SUCCESS || pHandle == nullptr,
             "pHandle == NULL");
      return Result;
   }
   void free()
   {
      if (pHandle)
         oci().OCIDescriptorFree(pHandle, DB_OCI_DTYPE_PARAM);
      pHandle = nullptr;
   }
   void* pHandle = nullptr;
};
} // namespace

void DBdatabaseOciOraclePrivate::fetchQuery(void* Statement, const COLstring& Sql,
                                            DBresultSet& Result, unsigned StartRow,
                                            unsigned MaxRows)
{
   std::vector<DBociUb2> OciTypes;
   std::vector<int> Kinds;
   {
      ParameterHolder Parameter;
      for (DBociUb4 Position = 1;; ++Position)
      {
         if (Parameter.get(Statement, pErrorHandle, Position) != DB_OCI_SUCCESS)
            break;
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
            if (Size != 2)
               throw COLerror("OCIAttrGet(OCI_ATTR_PRECISION) size mismatch: expected 2, returned " +
                                 COLstring::fromNumber(Size),
                              __LINE__, "DBdatabaseOciOracle", 0x80000100);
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
            ColumnKind = pDatabase->useBinaryType() ? KindRaw : KindText;
            break;
         default:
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

   std::vector<COLref<DBdatabaseOciOracleBuffer>> Buffers;
   for (size_t i = 0; i < Kinds.size(); ++i)
      Buffers.emplace_back(new DBdatabaseOciOracleBuffer(pEnvironmentHandle));
   for (size_t i = 0; i < Kinds.size(); ++i)
   {
      DBdatabaseOciOracleBuffer& Buffer = *Buffers[i];
      void* Define = nullptr;
      const DBociUb4 Position = static_cast<DBociUb4>(i + 1);
      switch (Kinds[i])
      {
      case KindText:
      case KindRaw:
         checkStatus(oci().OCIDefineByPos(Statement, &Define, pErrorHandle, Position, nullptr,
                                          0x100000,
                                          isBinaryOciType(OciTypes[i]) ? DB_SQLT_BIN : DB_SQLT_CHR,
                                          &Buffer.Indicator, nullptr, nullptr,
                                          DB_OCI_DYNAMIC_FETCH),
                     Sql);
         checkStatus(oci().OCIDefineDynamic(Define, pErrorHandle, &Buffer, defineCallback), Sql);
         break;
      case KindLob:
         checkStatus(oci().OCIDefineByPos(Statement, &Define, pErrorHandle, Position,
                                          Buffer.lobLocatorForDefine(), 8,
                                          isBinaryOciType(OciTypes[i]) ? DB_SQLT_BLOB
                                                                       : DB_SQLT_CLOB,
                                          &Buffer.Indicator, nullptr, nullptr, DB_OCI_DEFAULT),
                     Sql);
         break;
      case KindInteger:
      case KindLargeInteger:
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

   unsigned Counter = 0;
   while (Counter < StartRow)
   {
      if (oci().OCIStmtFetch2(Statement, pErrorHandle, 1, DB_OCI_FETCH_NEXT, 0, DB_OCI_DEFAULT) ==
          DB_OCI_NO_DATA)
         break;
      ++Counter;
      for (size_t i = 0; i < Kinds.size(); ++i)
         if (Kinds[i] == KindText || Kinds[i] == KindRaw)
            Buffers[i]->release();
   }
   const bool Limited = MaxRows != 0;
   const unsigned Limit = StartRow + MaxRows;
   while (!Limited || Counter < Limit)
   {
      const DBociSword Fetch =
         oci().OCIStmtFetch2(Statement, pErrorHandle, 1, DB_OCI_FETCH_NEXT, 0, DB_OCI_DEFAULT);
      if (Fetch == DB_OCI_NO_DATA)
         break;
      checkStatus(Fetch, Sql);
      DBresultSetRow& Row = Result.addRow();
      for (size_t i = 0; i < Kinds.size(); ++i)
      {
         DBdatabaseOciOracleBuffer& Buffer = *Buffers[i];
         const unsigned Column = static_cast<unsigned>(i);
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
            Bytes.resize(Buffer.AccumulatedLength + Buffer.PieceLength);
            Row.setValue(Column, DBvariant(Bytes));
            Buffer.release();
            break;
         }
         case KindInteger:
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
            std::memcpy(&Date, Buffer.date(), sizeof Date);
            Row.setValue(Column, DBvariant(COLdateTime(Date.Year, Date.Month, Date.Day, Date.Hour,
                                                       Date.Minute, Date.Second)));
            break;
         }
         case KindLob:
         {
            COLstring Text;
            DBociUb1 Form = 0;
            checkStatus(oci().OCILobCharSetForm(pEnvironmentHandle, pErrorHandle,
                                                Buffer.lobLocator(), &Form),
                        Sql);
            DBociUb4 Amount = 0;
            char Piece[5028];
            checkStatus(oci().OCILobRead(pServiceContextHandle, pErrorHandle, Buffer.lobLocator(),
                                         &Amount, 1, Piece, sizeof Piece, &Text, lobReadCallback,
                                         0, Form),
                        Sql);
            if (pDatabase->useBinaryType() && isBinaryOciType(OciTypes[i]))
            {
               COLsimpleBuffer Bytes(static_cast<unsigned>(Text.size()));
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

void DBdatabaseOciOracle::writeInsertValue(COLostream& Stream, const DBsqlInsert& Command,
                                           unsigned ColumnIndex)
{
   const DBvariant& Value = Command.columnValue(ColumnIndex, 0);
   if (Command.columnValueIsColumnName(ColumnIndex))
      writeIdentifier(Stream, Value.toString(), Command.quoteColumnName(ColumnIndex));
   else if (Value.dataType() == DBint64Type)
      Stream << Value.toString();
   else if (Value.dataType() == DBnullType)
      writeNullLiteral(Stream);
   else
      // Placeholders are numbered; names never come from the column names.
      Stream << ':' << placeholderNumbers(Command)[ColumnIndex];
}

// The text with each numbered placeholder outside quoted text replaced by its column's
// literal; ":1" never matches the start of ":10".
COLstring DBdatabaseOciOraclePrivate::literalStatement(const DBsqlInsert& Command,
                                                       const COLstring& Text)
{
   const std::vector<unsigned> Numbers = placeholderNumbers(Command);
   std::vector<COLstring> Literals;
   for (unsigned c = 0; c < Command.countOfColumn(); ++c)
   {
      if (Numbers[c] == 0)
         continue;
      const DBvariant& Value = Command.columnValue(c, 0);
      COLstring Literal;
      COLostream Stream(Literal);
      if (Value.dataType() == DBstringType)
         pDatabase->writeStringLiteral(Stream, Value.stringValue());
      else if (Value.dataType() == DBdateTimeType)
         pDatabase->writeDateTimeLiteral(Stream, Value.dateTimeValue());
      else if (Value.dataType() == DBbinaryType)
         pDatabase->writeBinaryLiteral(Stream, Value.binaryValue());
      else if (Value.dataType() == DBbooleanType)
         Stream << (Value.booleanValue() ? "1" : "0"); // as bound
      else
         Stream << Value.toString();
      Literals.push_back(Literal);
   }
   COLstring Result;
   char Quote = 0;
   for (int32_t i = 0; i < Text.size(); ++i)
   {
      const char Byte = Text[i];
      if (Quote)
      {
         if (Byte == Quote)
            Quote = 0;
      }
      else if (Byte == '\'' || Byte == '"')
         Quote = Byte;
      else if (Byte == ':' && i + 1 < Text.size() && Text[i + 1] >= '0' && Text[i + 1] <= '9')
      {
         int32_t End = i + 1;
         unsigned Number = 0;
         while (End < Text.size() && Text[End] >= '0' && Text[End] <= '9')
            Number = Number * 10 + static_cast<unsigned>(Text[End++] - '0');
         if (Number >= 1 && Number <= Literals.size())
         {
            Result += Literals[Number - 1];
            i = End - 1;
            continue;
         }
      }
      Result += Byte;
   }
   return Result;
}

void DBdatabaseOciOraclePrivate::reportExecuteFailure(const DBsqlInsert& Command,
                                                      const COLstring& Literal)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << "Oracle error occurred while trying to execute SQL statement:" << COLendl << COLendl
          << "Oracle Error Message:" << COLendl << errorRecords() << "SQL Statement:" << COLendl
          << Literal << COLendl << COLendl << "SQL Statement Column Information:" << COLendl
          << "NAME|TYPE|SIZE|VALUE" << COLendl << "==========" << COLendl;
   for (unsigned c = 0; c < Command.countOfColumn(); ++c)
   {
      const DBvariant& Value = Command.columnValue(c, 0);
      Stream << Command.columnName(c) << "|" << DBvariant::typeDescription(Value.dataType()) << "|"
             << Value.valueSize() << "|" << Value.toString() << COLendl << "----------"
             << COLendl;
   }
   Stream << COLendl << "Please compare the SQL statement column information with your database "
                        "schema.";
   throw COLerror(Text, __LINE__, "DBdatabaseOciOracle", 0x80000100);
}

void DBdatabaseOciOraclePrivate::executeBound(const DBsqlInsert& Command, const COLstring& Sql)
{
   checkHandles();
   const COLstring Literal = literalStatement(Command, Sql);
   void* Statement = nullptr;
   checkStatus(oci().OCIHandleAlloc(pEnvironmentHandle, &Statement, DB_OCI_HTYPE_STMT, 0, nullptr),
               Literal);
   std::vector<COLref<DBdatabaseOciOracleBuffer>> Buffers;
   std::vector<int32_t> Booleans(Command.countOfColumn());
   try
   {
      checkStatus(oci().OCIStmtPrepare(Statement, pErrorHandle, text(Sql.c_str()),
                                       static_cast<DBociUb4>(Sql.size()), DB_OCI_NTV_SYNTAX,
                                       DB_OCI_DEFAULT),
                  Literal);
      std::vector<void*> Binds(Command.countOfColumn(), nullptr);
      const std::vector<unsigned> Numbers = placeholderNumbers(Command);
      for (unsigned c = 0; c < Command.countOfColumn(); ++c)
      {
         Buffers.emplace_back(new DBdatabaseOciOracleBuffer(pEnvironmentHandle));
         if (Numbers[c] == 0)
            continue;
         const DBvariant& Value = Command.columnValue(c, 0);
         const COLstring Name = ":" + COLstring::fromNumber(Numbers[c]);
         void* Data = nullptr;
         DBociSb4 Size = 0;
         DBociUb2 Type = 0;
         switch (Value.dataType())
         {
         case DBstringType:
            Data = const_cast<char*>(Value.stringValue().c_str());
            Size = Value.stringValue().size() + 1;
            Type = DB_SQLT_STR;
            break;
         case DBint32Type:
            Data = const_cast<int*>(&Value.int32Value());
            Size = 4;
            Type = DB_SQLT_INT;
            break;
         case DBbooleanType:
            // Bound as the integer 0 or 1.
            Booleans[c] = Value.booleanValue() ? 1 : 0;
            Data = &Booleans[c];
            Size = 4;
            Type = DB_SQLT_INT;
            break;
         case DBfloat32Type:
            Data = const_cast<float*>(&Value.float32Value());
            Size = 4;
            Type = DB_SQLT_FLT;
            break;
         case DBfloat64Type:
            Data = const_cast<double*>(&Value.float64Value());
            Size = 8;
            Type = DB_SQLT_FLT;
            break;
         case DBbinaryType:
            Data = const_cast<unsigned char*>(Value.binaryValue().data());
            Size = static_cast<DBociSb4>(Value.binaryValue().size());
            Type = DB_SQLT_LBI;
            break;
         case DBdateTimeType:
         {
            const COLdateTime& When = Value.dateTimeValue();
            DBociDate Date;
            Date.Year = static_cast<DBociSb2>(When.year());
            Date.Month = static_cast<DBociUb1>(When.month());
            Date.Day = static_cast<DBociUb1>(When.day());
            Date.Hour = static_cast<DBociUb1>(When.hour());
            Date.Minute = static_cast<DBociUb1>(When.minute());
            Date.Second = static_cast<DBociUb1>(When.second());
            Data = Buffers[c]->date();
            std::memcpy(Data, &Date, sizeof Date);
            Size = 8;
            Type = DB_SQLT_ODT;
            break;
         }
         default:
            throw COLerror("Attempted to bind '" + Name.substr(1, Name.size() - 1) +
                              "' to an unsupported datatype: " +
                              COLstring::fromNumber(static_cast<unsigned>(Value.dataType())),
                           __LINE__, "DBdatabaseOciOracle", 0x80000100);
         }
         checkStatus(oci().OCIBindByName(Statement, &Binds[c], pErrorHandle, text(Name.c_str()),
                                         Name.size(), Data, Size, Type, nullptr, nullptr, nullptr,
                                         0, nullptr, DB_OCI_DEFAULT),
                     Literal);
      }
      const DBociSword Result = oci().OCIStmtExecute(
         pServiceContextHandle, Statement, pErrorHandle, 1, 0, nullptr, nullptr,
         CommitOnSuccess ? DB_OCI_COMMIT_ON_SUCCESS : DB_OCI_DEFAULT);
      if (Result == DB_OCI_ERROR)
         reportExecuteFailure(Command, Literal);
      checkStatus(Result, Literal);
   }
   catch (const COLerror&)
   {
      checkStatus(oci().OCIHandleFree(Statement, DB_OCI_HTYPE_STMT), Literal);
      throw;
   }
   checkStatus(oci().OCIHandleFree(Statement, DB_OCI_HTYPE_STMT), Literal);
}

COLref<DBresultSet> DBdatabaseOciOracle::executeInsert(const DBsqlInsert& Command)
{
   pMember->checkHandles();
   COLstring Sql;
   COLostream Stream(Sql);
   writeInsert(Command, Stream);
   pMember->executeBound(Command, Sql);
   return COLref<DBresultSet>();
}

COLref<DBresultSet> DBdatabaseOciOracle::executeUpdate(const DBsqlUpdate& Command)
{
   pMember->checkHandles();
   COLstring Sql;
   COLostream Stream(Sql);
   if (Command.commandType() == eUpdate)
      writeUpdate(Command, Stream);
   else
      writeInsert(Command, Stream);
   pMember->executeBound(Command, Sql);
   return COLref<DBresultSet>();
}

void DBdatabaseOciOracle::writeCommand(const DBsqlCommand& Command, COLostream& Stream)
{
   const DBsqlCommandType Type = Command.commandType();
   if (Type == eUpdate || Type == eInsert)
   {
      const DBsqlInsert& Insert = static_cast<const DBsqlInsert&>(Command);
      COLstring Text;
      COLostream TextStream(Text);
      if (Type == eUpdate)
         writeUpdate(static_cast<const DBsqlUpdate&>(Command), TextStream);
      else
         writeInsert(Insert, TextStream);
      Stream << pMember->literalStatement(Insert, Text);
      return;
   }
   DBdatabase::writeCommand(Command, Stream);
}

const COLstring& DBdatabaseOciOracle::varcharTypeName() const { return Varchar; }
const COLstring& DBdatabaseOciOracle::doubleTypeName() const { return DBoracleDoubleTypeName(); }
const COLstring& DBdatabaseOciOracle::dateTimeTypeName() const { return DBoracleDateTimeTypeName(); }
const COLstring& DBdatabaseOciOracle::textTypeName() const { return DBoracleTextTypeName(); }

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
      endTransaction();
      throw;
   }
   endTransaction();
}

void DBdatabaseOciOracle::setOption(const COLstring& Name, const COLstring& Value)
{
   if (Name == "UseUnicode" && (Value == "yes" || Value == "no" || Value.is_null()))
   {
      pMember->UseUnicode = Value == "yes";
      StringLiteralWriter = pMember->UseUnicode ? DBwriteNationalSqlString : DBwriteSqlString;
      return;
   }
   DBdatabase::setOption(Name, Value);
}

bool DBdatabaseOciOracle::useUnicode() const { return pMember->UseUnicode; }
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
   DBwriteOracleBinary(Stream, Value);
}

void DBdatabaseOciOracle::writeNullLiteral(COLostream& Stream) { DBwriteOracleNull(Stream); }
