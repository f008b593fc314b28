// ODBC handles, connection, transactions, options and the connection test.
#include "DBdatabaseOdbcPrivate.h"

#include "COLerror.h"
#include "COLmath.h"
#include "COLostream.h"
#include "DBsignalKeeper.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Runs the life of an ODBC session through the loaded driver manager: handles, login, liveness
// test, transactions and options. The environment handle is made first and released last, the
// connection handle hangs on it, and the connection lists its statements so that closing can free
// them before it disconnects. connect drops the earlier session, logs in and then stores the
// credentials, which the next connect compares in order to keep a live session. Commit and
// rollback share one routine that ends in autocommit. Dialects change the outcome through virtual
// hooks such as startSession and the connection test states.
const COLstring ConnectionTestSql("SELECT 0;");
const COLstring NationalVarchar("NVARCHAR");
const COLstring NationalVarchar2("NVARCHAR2");
const SQLINTEGER AttributeOdbcVersion = 200;
const SQLINTEGER AttributeAutoCommit = 102;
// Stands in the length argument of SQLSetConnectAttr, because the value is a number carried in the
// pointer and not a text with a length.
const SQLINTEGER IsPointer = -4;
const SQLSMALLINT Commit = 0;
const SQLSMALLINT Rollback = 1;

// Dereferences the binding without a check, so initialize must have succeeded before a handle
// class or a connection method gets here.
DBdatabaseOdbcDll& dll() { return *DBloadedOdbcDll(); }
} // namespace

DBodbcEnvironment::DBodbcEnvironment() : Handle(nullptr)
{
   const SQLRETURN Result = DBodbcLocked(
      [&] { return dll().SQLAllocHandle(DB_SQL_HANDLE_ENV, nullptr, &Handle); });
   // Without an environment handle there is nothing to ask for diagnostics, hence the fixed text.
   if (Result == DB_SQL_ERROR)
      throw COLerror("Unable to allocation ODBC handle", 0x80000500);
   // ODBC wants the version declared before a connection handle is allocated from the environment.
   // The 3 is passed as the pointer value itself.
   if (dll().SQLSetEnvAttr(Handle, AttributeOdbcVersion, reinterpret_cast<SQLPOINTER>(3), 0) ==
       DB_SQL_ERROR)
   {
      // A constructor that throws gets no destructor call, so the handle is freed here. The error
      // is raised first because its diagnostics are read from that handle.
      try
      {
         throwOdbcError(DB_SQL_HANDLE_ENV, Handle, COLstring(), nullptr, __LINE__);
      }
      catch (...)
      {
         DBodbcLocked([&] { return dll().SQLFreeHandle(DB_SQL_HANDLE_ENV, Handle); });
         throw;
      }
   }
}

DBodbcEnvironment::~DBodbcEnvironment()
{
   if (Handle)
      DBodbcLocked([&] { return dll().SQLFreeHandle(DB_SQL_HANDLE_ENV, Handle); });
}

// The environment is borrowed and must outlive this object; no driver call happens until handle()
// is first used.
DBodbcConnection::DBodbcConnection(DBodbcEnvironment* Environment)
    : pEnvironment(Environment), ConnectionHandle(nullptr)
{
   DB_PRE("DBdatabaseOdbc", pEnvironment != 0, "pEnvironment != 0");
   DB_PRE("DBdatabaseOdbc", pEnvironment->handle() != 0, "pEnvironment->handle() != 0");
}

DBodbcConnection::~DBodbcConnection() { close(); }

SQLHANDLE DBodbcConnection::handle()
{
   if (ConnectionHandle == nullptr)
   {
      SQLHANDLE EnvironmentHandle = pEnvironment->handle();
      if (DBodbcLocked([&] {
             return dll().SQLAllocHandle(DB_SQL_HANDLE_DBC, EnvironmentHandle, &ConnectionHandle);
          }) == DB_SQL_ERROR)
      {
         ConnectionHandle = nullptr;
         // The diagnostics come from the environment, the parent handle, since the connection
         // handle was not created.
         throwOdbcError(DB_SQL_HANDLE_ENV, EnvironmentHandle, COLstring(), nullptr, __LINE__);
      }
   }
   return ConnectionHandle;
}

// Also forgets the environment, so this object cannot allocate another handle afterwards; connect
// builds a new DBodbcConnection each time.
void DBodbcConnection::freeHandle()
{
   DB_PRE("DBdatabaseOdbc", ConnectionHandle != 0, "ConnectionHandle != 0");
   DBodbcLocked([&] { return dll().SQLFreeHandle(DB_SQL_HANDLE_DBC, ConnectionHandle); });
   ConnectionHandle = nullptr;
   pEnvironment = nullptr;
}

void DBodbcConnection::close()
{
   // Statement handles go before the disconnect. Taking the first entry until the list is empty
   // avoids stepping from a place that was just removed.
   while (Statements.size())
   {
      COLlistPlace First = Statements.first();
      DBodbcStatement* Statement = Statements[First];
      // The statement object may outlive this connection; once detached, its destructor no longer
      // calls removeStatement here.
      Statement->detach();
      Statement->freeHandle();
      Statements.remove(First);
   }
   if (ConnectionHandle)
   {
      if (dll().SQLDisconnect(ConnectionHandle) == DB_SQL_ERROR)
      {
         COLstring States;
         diagnosticText(DB_SQL_HANDLE_DBC, ConnectionHandle, States);
      }
      freeHandle();
   }
}

void DBodbcConnection::addStatement(DBodbcStatement* Statement)
{
   // A statement is listed at most once, which lets removeStatement stop at the first match.
   for (COLlistPlace p = Statements.first(); p; p = p->next)
      if (Statements[p] == Statement)
         return;
   Statements.push_back(Statement);
}

void DBodbcConnection::removeStatement(DBodbcStatement* Statement)
{
   for (COLlistPlace p = Statements.first(); p; p = p->next)
      if (Statements[p] == Statement)
      {
         // Returns at once, because p must not be used to step on after its entry is gone.
         Statements.remove(p);
         return;
      }
}

DBodbcStatement::DBodbcStatement(DBodbcConnection* Connection)
    : pConnection(nullptr), Handle(nullptr)
{
   DB_PRE("DBdatabaseOdbc", Connection != 0, "pConnection != 0");
   SQLHANDLE ConnectionHandle = Connection->handle();
   DB_PRE("DBdatabaseOdbc", ConnectionHandle != 0, "pConnection->handle() != 0");
   if (DBodbcLocked([&] {
          return dll().SQLAllocHandle(DB_SQL_HANDLE_STMT, ConnectionHandle, &Handle);
       }) == DB_SQL_ERROR)
   {
      Handle = nullptr;
      // The failed allocation is recorded on the connection handle, so the error is built from
      // that one.
      throw connectionError(ConnectionHandle);
   }
   // Registered only after the allocation succeeded, so the list holds no statement whose
   // constructor threw.
   pConnection = Connection;
   Connection->addStatement(this);
}

void DBodbcStatement::freeHandle()
{
   // Runs twice for a statement that its connection closed: once from close and once from the
   // destructor. The null handle makes the second run do nothing.
   if (Handle)
   {
      DBodbcLocked([&] { return dll().SQLFreeHandle(DB_SQL_HANDLE_STMT, Handle); });
      Handle = nullptr;
   }
}

DBodbcStatement::~DBodbcStatement()
{
   try
   {
      freeHandle();
   }
   catch (const COLerror&)
   {
   }
   if (pConnection)
      pConnection->removeStatement(this);
   pConnection = nullptr;
}

DBdatabaseOdbc::DBdatabaseOdbc() : pMember(new DBdatabaseOdbcPrivate(this)) {}

DBdatabaseOdbc::~DBdatabaseOdbc()
{
   // The connection goes before the environment, because ODBC does not free an environment that
   // still has connections.
   try
   {
      pMember->pConnection.reset();
   }
   catch (const COLerror&)
   {
   }
   try
   {
      pMember->pEnvironment.reset();
   }
   catch (const COLerror&)
   {
   }
   delete pMember;
}

bool DBdatabaseOdbc::initialize(COLostream& Log) { return DBloadOdbcLibrary(Log); }
bool DBdatabaseOdbc::isInitialized() { return DBloadedOdbcDll() != nullptr; }

const COLstring& DBdatabaseOdbc::libraryFileName()
{
   DB_PRE("DBdatabaseOdbc", isInitialized(), "isInitialized()");
   return DBloadedOdbcDll()->Library.fileName();
}

bool DBdatabaseOdbc::useOdbcLock() { return DBuseOdbcLock(); }

void DBdatabaseOdbc::closeConnection()
{
   // The driver manager unloads the driver with the environment.
   DBsignalKeeper KeepSignals;
   pMember->pConnection.reset();
   pMember->pEnvironment.reset();
   // A new ODBC connection starts in autocommit mode, and the flag is put back to match.
   setAutoCommitFlag(1);
}

void DBdatabaseOdbc::connect(const char* NewDataSource, const char* NewUser,
                             const char* NewPassword)
{
   const char* Source = NewDataSource ? NewDataSource : "";
   const char* UserName = NewUser ? NewUser : "";
   const char* Secret = NewPassword ? NewPassword : "";
   // Equal credentials are not enough: isConnected also runs the test statement, so a dead session
   // is opened again even for the same source, user and password.
   if (isConnected() && std::strcmp(dataSource().c_str(), Source) == 0 &&
       std::strcmp(user().c_str(), UserName) == 0 && std::strcmp(password().c_str(), Secret) == 0)
      return;
   // The driver manager loads the driver here, and the driver its own client library, whose
   // initialisation may set handlers (a MariaDB client ignores SIGPIPE); the host keeps its.
   DBsignalKeeper KeepSignals;
   closeConnection();
   pMember->pEnvironment.reset(new DBodbcEnvironment);
   pMember->pConnection.reset(new DBodbcConnection(pMember->pEnvironment.get()));
   SQLHANDLE Handle = pMember->pConnection->handle();
   const SQLRETURN Result = DBodbcLocked([&] {
      return dll().SQLConnect(
         Handle, reinterpret_cast<SQLCHAR*>(const_cast<char*>(Source)),
         static_cast<SQLSMALLINT>(std::strlen(Source)),
         reinterpret_cast<SQLCHAR*>(const_cast<char*>(UserName)),
         static_cast<SQLSMALLINT>(std::strlen(UserName)),
         reinterpret_cast<SQLCHAR*>(const_cast<char*>(Secret)),
         static_cast<SQLSMALLINT>(std::strlen(Secret)));
   });
   if (Result == DB_SQL_ERROR)
   {
      // The error is built before the handle is freed, as the diagnostics vanish with it. Freeing
      // it directly leaves close with a null handle, so no SQLDisconnect is sent for a login that
      // failed.
      COLerror Error = connectionError(Handle);
      pMember->pConnection->freeHandle();
      closeConnection();
      throw Error;
   }
   if (pMember->UseUnicode && databaseType() == eOdbcPostgreSql)
      executeSql("set names 'utf8'", 0, 0, nullptr);
   startSession();
   // These are the values that the early return above compares on the next call.
   setDataSource(Source);
   setUser(UserName);
   setPassword(Secret);
}

void DBdatabaseOdbc::disconnect() { closeConnection(); }

bool DBdatabaseOdbc::isConnected()
{
   if (!hasConnection())
      return false;
   DBodbcStatement* Statement = createStatement();
   if (Statement == nullptr)
      return false;
   bool Result = executeConnectionTest(*Statement);
   // The reason for the failure is read from the statement handle, so this must come before the
   // delete.
   if (!Result)
      Result = isAcceptedConnectionTestFailure(*Statement);
   try
   {
      delete Statement;
   }
   catch (const COLerror&)
   {
   }
   return Result;
}

const COLstring& DBdatabaseOdbc::varcharTypeName() const
{
   if (useUnicode() && databaseType() == eOdbcSqlServer)
      return NationalVarchar;
   if (useUnicode() && databaseType() == eOdbcOracle)
      return NationalVarchar2;
   return DBdatabase::varcharTypeName();
}

void DBdatabaseOdbc::setAutoCommit(bool On)
{
   DB_ODBC_REQUIRE_CONNECTION(pMember);
   SQLHANDLE Handle = pMember->pConnection->handle();
   // Changes the driver's mode only; the flag kept through setAutoCommitFlag is left alone.
   if (dll().SQLSetConnectAttr(Handle, AttributeAutoCommit,
                               reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(On ? 1 : 0)),
                               IsPointer) == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_DBC, Handle, COLstring(), this, __LINE__);
}

void DBdatabaseOdbc::endTransactionWith(SQLSMALLINT Completion)
{
   // Reset first, so that the flag is back at 1 even when the steps below throw.
   setAutoCommitFlag(1);
   DB_ODBC_REQUIRE_CONNECTION(pMember);
   SQLHANDLE Handle = pMember->pConnection->handle();
   if (dll().SQLEndTran(DB_SQL_HANDLE_DBC, Handle, Completion) == DB_SQL_ERROR)
   {
      COLerror Error = connectionError(Handle);
      closeConnection();
      throw Error;
   }
   // Must follow SQLEndTran: switching autocommit on commits an open ODBC transaction, which would
   // turn a rollback into a commit.
   setAutoCommit(true);
}

void DBdatabaseOdbc::commit() { endTransactionWith(Commit); }
void DBdatabaseOdbc::rollback() { endTransactionWith(Rollback); }

bool DBdatabaseOdbc::rollbackOpenTransaction()
{
   // Read before rollback, which resets the autocommit flag. The result is true if a transaction
   // was open here or the ROLLBACK statement ran without even a warning.
   const bool WasOpen = isInTransaction();
   rollback();
   // A driver in autocommit may not know of a transaction that a statement began (the SQLite
   // driver does not end it): the statement ends it. Where none is open the server refuses it
   // or warns.
   return executeForStatus("ROLLBACK") == DB_SQL_SUCCESS || WasOpen;
}

void DBdatabaseOdbc::setTimeout(unsigned Seconds) { pMember->Timeout = Seconds; }

void DBdatabaseOdbc::setOption(const COLstring& Name, const COLstring& Value)
{
   // An empty value counts as off. Any other text, such as "maybe" for UseUnicode, matches no
   // branch here and goes to the base class.
   const bool On = Value == "yes";
   const bool Off = Value == "no" || Value.is_null();
   if (Name == "UseUnicode" && (On || Off))
      pMember->UseUnicode = On;
   else if (Name == "UseBinding" && (On || Off))
      pMember->UseBinding = On;
   else if (Name == DBoptionTimeout)
   {
      // Seconds as decimal digits; another text would set a timeout nobody asked for.
      int64_t Seconds = 0;
      // The value must fit an unsigned 32-bit number: 4294967295 is accepted, while 4294967296 and
      // -1 are refused.
      if (!COLtextToInt64(Value.c_str(), static_cast<size_t>(Value.size()), Seconds) ||
          Seconds < 0 || Seconds > UINT32_MAX)
         throw COLerror("Parameter is not a number of seconds: \"" + Name + "\"=\"" + Value + "\"",
                        __LINE__, "DBdatabaseOdbc", 0x80000100);
      pMember->Timeout = static_cast<unsigned>(Seconds);
   }
   else
      DBdatabase::setOption(Name, Value);
}

bool DBdatabaseOdbc::useUnicode() const { return pMember->UseUnicode; }
bool DBdatabaseOdbc::useBinaryType() const { return pMember->UseBinaryType; }
void DBdatabaseOdbc::setUseBinaryType(bool Flag) { pMember->UseBinaryType = Flag; }
// Unicode wins over binding: with both options on, executeDataChange writes the values as
// literals.
bool DBdatabaseOdbc::useBinding() const { return pMember->UseBinding && !pMember->UseUnicode; }

bool DBdatabaseOdbc::bindStringsAsLongVarchar() const { return true; }
const COLstring& DBdatabaseOdbc::connectionTestSql() const { return ConnectionTestSql; }
unsigned DBdatabaseOdbc::timeout() const { return pMember->Timeout; }
bool DBdatabaseOdbc::fetchStringsAsWide() const { return false; }
bool DBdatabaseOdbc::describeParameters() const { return true; }
void DBdatabaseOdbc::adjustFetchedString(COLstring&) {}
// Goes together with connectionTestState, which is asked for each index below this count; a
// dialect that accepts more states overrides both.
unsigned DBdatabaseOdbc::countOfConnectionTestState() const { return 1; }
COLstring DBdatabaseOdbc::connectionTestState(unsigned) const { return COLstring("00000"); }
void DBdatabaseOdbc::startSession() {}
bool DBdatabaseOdbc::hasConnection() const { return pMember->pConnection.get() != nullptr; }

DBodbcStatement* DBdatabaseOdbc::createStatement()
{
   // Turns a failed allocation into null, which isConnected reads as not connected. The caller
   // owns the statement and deletes it.
   try
   {
      return new DBodbcStatement(pMember->pConnection.get());
   }
   catch (const COLerror&)
   {
      return nullptr;
   }
}

bool DBdatabaseOdbc::executeConnectionTest(DBodbcStatement& Statement)
{
   const COLstring& Sql = connectionTestSql();
   // Only DB_SQL_ERROR fails the test; a success with warnings still counts as connected.
   return dll().SQLExecDirect(Statement.handle(),
                              reinterpret_cast<SQLCHAR*>(const_cast<char*>(Sql.c_str())),
                              Sql.size()) != DB_SQL_ERROR;
}

bool DBdatabaseOdbc::isAcceptedConnectionTestFailure(DBodbcStatement& Statement)
{
   // Zero filled, so State is terminated text even if the driver writes no record. Only the first
   // diagnostic record is looked at.
   SQLCHAR State[16] = {};
   SQLCHAR Message[512] = {};
   SQLINTEGER Native = 0;
   SQLSMALLINT Length = 0;
   dll().SQLGetDiagRec(DB_SQL_HANDLE_STMT, Statement.handle(), 1, State, &Native, Message, 512,
                       &Length);
   for (unsigned i = 0; i < countOfConnectionTestState(); ++i)
      if (connectionTestState(i) == reinterpret_cast<char*>(State))
         return true;
   return false;
}

void DBdatabaseOdbc::writeDateTimeLiteral(COLostream& Stream, const COLdateTime& Value)
{
   DBdatabase::writeDateTimeLiteral(Stream, Value);
}
