// Loading of the ODBC driver manager, the global lock and the diagnostic texts.
#include "DBdatabaseOdbcDll.h"

#include "COLimage.h"
#include "COLostream.h"
#include "DBdatabase.h"
#include "DBlibrarySearch.h"
#include "DBsignalKeeper.h"
#include "DBsqlCommand.h"
#include "PIPutils.h"

#include <cctype>
#include <dlfcn.h>
#include <cstdlib>
#include <cstring>

namespace
{
// Finds the ODBC driver manager at run time, binds its functions and turns its diagnostic records
// into errors. DBloadOdbcLibrary searches the directories, opens the library and publishes the
// binding through this one process-wide pointer, which stays null until a load succeeds. The error
// functions reach the driver manager through the same pointer, so loading has to succeed before
// any of them is used. At the end of the image a registered callback deletes the binding but keeps
// the library itself resident.
DBdatabaseOdbcDll* pLoadedOdbcDll = nullptr;
}

DBdatabaseOdbcDll* DBloadedOdbcDll() { return pLoadedOdbcDll; }

DBdatabaseOdbcDll::DBdatabaseOdbcDll(const COLdll& Loaded)
{
   // Opening the file again gives the binding its own hold on the library, so the function
   // pointers do not depend on the loader's local COLdll.
   Library.tryLoad(Loaded.fileName(), true);
// The member's name serves as the symbol to look up and its declared type as the cast, so a member
// must be spelled exactly like the exported function.
#define DB_BIND(Name) Name = reinterpret_cast<decltype(Name)>(Library.getProcAddress(#Name))
   DB_BIND(SQLAllocHandle);
   DB_BIND(SQLBindParameter);
   DB_BIND(SQLColumns);
   DB_BIND(SQLPrimaryKeys);
   DB_BIND(SQLConnect);
   DB_BIND(SQLColAttribute);
   DB_BIND(SQLDescribeParam);
   DB_BIND(SQLDisconnect);
   DB_BIND(SQLEndTran);
   DB_BIND(SQLExecute);
   DB_BIND(SQLExecDirect);
   DB_BIND(SQLExecDirectW);
   DB_BIND(SQLGetDiagRec);
   DB_BIND(SQLFetch);
   DB_BIND(SQLFreeHandle);
   DB_BIND(SQLGetData);
   DB_BIND(SQLGetTypeInfo);
   DB_BIND(SQLNumResultCols);
   DB_BIND(SQLPrepare);
   DB_BIND(SQLSetConnectAttr);
   DB_BIND(SQLSetEnvAttr);
   DB_BIND(SQLTables);
   DB_BIND(SQLMoreResults);
#undef DB_BIND
}

bool DBloadOdbcLibrary(COLostream& Log)
{
   // A failed attempt leaves the pointer null, so a later call searches again instead of
   // remembering the failure.
   if (pLoadedOdbcDll)
      return true;
   Log << "Trying to load ODBC... ";
   DBsignalKeeper KeepSignals;
   COLvector<COLstring> Directories;
   // Directories from the environment are put first and the system ones last, which gives a
   // configured path precedence in the list.
   DBsearchDirectoriesFromEnvironment(COLstring(DBlibraryPathVariable), Directories, Log);
   COLstring UnixOdbc;
   if (DBfindUnixOdbcDirectory(UnixOdbc, Log))
      Directories.push_back(UnixOdbc);
   DBappendSystemLibraryDirectories(Directories);

   COLdll Library;
   COLstring Path;
   int Code = 0;
   bool Found = DBfindLibraryInDirectories(Directories, COLstring("libodbc.so.*"), Path, Log);
   // iODBC is tried only when no directory at all holds unixODBC.
   if (!Found)
      Found = DBfindLibraryInDirectories(Directories, COLstring("libiodbc.so.*"), Path, Log);
   if (Found)
      Code = Library.tryLoad(Path, true);
   if (Library.isLoaded())
   {
      Log << Library.fileName() << ' ';
      try
      {
         // The pointer is assigned only after construction, so an exception from the constructor
         // leaves it null and the function returns false.
         pLoadedOdbcDll = new DBdatabaseOdbcDll(Library);
         // The binding goes with the library. The driver manager itself stays loaded for the
         // process: its caches (the parsed odbc.ini and odbcinst.ini) have no end of their own,
         // and each load after an unload would leave another copy of them.
         COLimageKeepObject(
             [](void* Loaded) {
                DBdatabaseOdbcDll* pDll = static_cast<DBdatabaseOdbcDll*>(Loaded);
                // RTLD_NOLOAD only finds a library that is already resident, and RTLD_NODELETE
                // marks it to stay. The dlclose gives back just the reference taken here. This
                // must precede the delete, while the binding still holds the library open.
                if (void* pKept = dlopen(pDll->Library.fileName().c_str(),
                                         RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                   dlclose(pKept);
                delete pDll;
             },
             pLoadedOdbcDll);
         Log << " OK (ODBC support enabled)" << COLendl;
      }
      catch (...)
      {
         Log << " NO (not supported)" << COLendl;
      }
   }
   else
   {
      Log << "NO (ODBC support not present)" << COLendl;
      // Code is still 0 when no file was found, so this hint appears only after an attempt to open
      // one.
      if (Code == -3)
         Log << "Not enough permissions to load ODBC." << COLendl;
   }
   return pLoadedOdbcDll != nullptr;
}

bool DBuseOdbcLock()
{
   COLstring Text = PIPgetenv("TARSIO_USE_ODBC_LOCK");
   Text.toLower();
   // Only the word no switches the lock off, in any case of letters; values such as 0 or false
   // leave it on.
   return !(Text == "no");
}

namespace
{
// The context (a statement) for an error text, a zero byte shown as \0: hosts and scripts read
// an error's text up to its first zero byte, and the driver's reason comes after it.
COLstring withoutZeroBytes(const COLstring& Context)
{
   // The search covers the full stored size, not just the part before the first zero. Text without
   // one, the usual case, is returned unchanged.
   if (std::memchr(Context.c_str(), 0, static_cast<size_t>(Context.size())) == nullptr)
      return Context;
   COLstring Shown;
   // Each zero byte becomes two visible characters, so the three bytes a, zero, b come out as the
   // four characters a\0b.
   for (int32_t i = 0; i < Context.size(); ++i)
      if (Context[i] == 0)
         Shown += "\\0";
      else
         Shown.append(&Context.c_str()[i], 1);
   return Shown;
}
} // namespace

void throwOdbcError(SQLSMALLINT HandleType, SQLHANDLE Handle, const COLstring& Context,
                    DBdatabase* Database, int Line)
{
   DBdatabaseOdbcDll* Dll = DBloadedOdbcDll();
   COLstring Text;
   COLostream Stream(Text);
   Stream << withoutZeroBytes(Context) << COLendl << "ODBC Error:" << COLendl;
   bool ConnectionFailed = false;
   SQLINTEGER LastNative = 0;
   // ODBC numbers its records from 1, and the loop ends at the first call that yields none. The
   // bound of 99 stops it if a driver never reports an end.
   for (SQLSMALLINT Record = 1; Record < 100; ++Record)
   {
      SQLCHAR State[16] = {};
      SQLCHAR Message[513] = {};
      SQLINTEGER Native = 0;
      SQLSMALLINT Length = 0;
      const SQLRETURN Result =
         Dll->SQLGetDiagRec(HandleType, Handle, Record, State, &Native, Message, 513, &Length);
      if (Result == DB_SQL_SUCCESS || Result == DB_SQL_SUCCESS_WITH_INFO)
      {
         // SQLSTATE class 08 means a connection exception, such as 08S01 for a broken link.
         if (State[0] == '0' && State[1] == '8')
            ConnectionFailed = true;
         // Each record overwrites the last, so with native codes 102 and then 208 the error
         // carries 208.
         LastNative = Native;
         // Length is the full length of the message, which can exceed the buffer: 700 is cut to
         // 512, leaving out the closing zero. strnlen then stops at an earlier zero if there is
         // one.
         int Count = Length < 0 ? 0 : (Length > 512 ? 512 : Length);
         Count = static_cast<int>(strnlen(reinterpret_cast<char*>(Message), static_cast<size_t>(Count)));
         Stream.write(reinterpret_cast<char*>(Message), static_cast<unsigned>(Count));
      }
      else if (Result == DB_SQL_INVALID_HANDLE)
      {
         Stream << "Unable to retrieve error information for ODBC handle "
                << static_cast<const void*>(Handle) << " of type " << static_cast<int>(HandleType)
                << ". The handle is invalid (line: " << Line << ").";
         break;
      }
      else
         break;
   }
   // Disconnecting waits until all records are read, because they belong to a handle that may not
   // outlive the connection.
   if (Database && ConnectionFailed)
   {
      try
      {
         // A failure to disconnect is swallowed so that the caller gets the original ODBC error.
         Database->disconnect();
      }
      catch (const COLerror&)
      {
      }
   }
   // A negative native code wraps when made unsigned: -1 becomes 4294967295.
   throw COLerror(Text, Line, "DBdatabaseOdbc", static_cast<uint32_t>(LastNative));
}

void throwStatementError(const COLstring& Message, int Line, const COLstring& Sql,
                         const COLstring& ColumnName, SQLHANDLE StatementHandle,
                         DBdatabase* Database)
{
   COLstring Context;
   COLostream Stream(Context);
   Stream << Message << COLendl << "Sql Statement: " << Sql << COLendl << "Column: " << ColumnName
          << COLendl;
   // The handle is passed on as a statement, so a connection handle must not be given here.
   throwOdbcError(DB_SQL_HANDLE_STMT, StatementHandle, Context, Database, Line);
}

COLstring diagnosticText(SQLSMALLINT HandleType, SQLHANDLE Handle, COLstring& SqlStates)
{
   DBdatabaseOdbcDll* Dll = DBloadedOdbcDll();
   COLstring Text;
   COLostream Stream(Text);
   Stream << "ODBC Error:" << COLendl;
   for (SQLSMALLINT Record = 1; Record < 100; ++Record)
   {
      // Fresh zeroed buffers on each pass make sure that a call which fills nothing in cannot
      // repeat the previous record's text.
      SQLCHAR State[16] = {};
      SQLCHAR Message[513] = {};
      SQLINTEGER Native = 0;
      SQLSMALLINT Length = 0;
      const SQLRETURN Result =
         Dll->SQLGetDiagRec(HandleType, Handle, Record, State, &Native, Message, 513, &Length);
      // States are appended without a separator and the caller's string is not cleared first:
      // 08001 followed by IM006 reads 08001IM006.
      SqlStates += reinterpret_cast<char*>(State);
      int Count = Length < 0 ? 0 : (Length > 512 ? 512 : Length);
      Count = static_cast<int>(strnlen(reinterpret_cast<char*>(Message), static_cast<size_t>(Count)));
      Stream.write(reinterpret_cast<char*>(Message), static_cast<unsigned>(Count));
      Stream << COLendl;
      // An invalid handle breaks a precondition here, whereas throwOdbcError describes it in the
      // error text.
      DB_PRE("DBdatabaseOdbc", Result != DB_SQL_INVALID_HANDLE, "Result != SQL_INVALID_HANDLE");
      if (Result != DB_SQL_SUCCESS && Result != DB_SQL_SUCCESS_WITH_INFO)
         break;
   }
   return Text;
}

COLerror connectionError(SQLHANDLE ConnectionHandle)
{
   COLstring SqlStates;
   const COLstring Text = diagnosticText(DB_SQL_HANDLE_DBC, ConnectionHandle, SqlStates);
   // atoi takes only the leading digits of the joined states: 08001IM006 gives 8001, 08S01 gives
   // 8, and IM002 gives 0.
   return COLerror(Text, static_cast<uint32_t>(atoi(SqlStates.c_str())));
}
