// The MySQL or MariaDB client library, loaded at run time: version detection, the field
// record layout, the bound client functions and the per-thread set-up.
#pragma once
#include "COLdll.h"
#include "COLerror.h"
#include "COLmutex.h"

// The client's own types, as its C interface passes them; the handles stay opaque.
struct DBmySqlHandle;
struct DBmySqlResult;
typedef char** DBmySqlRow;
typedef char DBmySqlBool;

class DBdatabaseMySqlDll : public COLdll
{
public:
   // Loads the file of Loaded again into itself, checks the client version and binds the
   // functions; then initialises the client library.
   explicit DBdatabaseMySqlDll(const COLdll& Loaded);

   // Which field record layout the client uses: 0 (3.23), 1 (4.0), 2 (4.1 to 5.1), 3 (5.5 and
   // later, MariaDB and Connector/C 3).
   unsigned LayoutCase;
   COLstring ClientVersion;
   // Whether the library initialised the client first: it was not loaded in the process before
   // the library loaded it. Only such a client is ended when the library is unloaded.
   bool InitialisedFirst = false;

   DBmySqlBool (*mysql_commit)(DBmySqlHandle*);
   DBmySqlBool (*mysql_rollback)(DBmySqlHandle*);
   DBmySqlBool (*mysql_autocommit)(DBmySqlHandle*, DBmySqlBool);
   void (*mysql_close)(DBmySqlHandle*);
   void (*mysql_data_seek)(DBmySqlResult*, unsigned long long);
   const char* (*mysql_error)(DBmySqlHandle*);
   unsigned (*mysql_errno)(DBmySqlHandle*);
   void* (*mysql_fetch_fields)(DBmySqlResult*);
   unsigned long* (*mysql_fetch_lengths)(DBmySqlResult*);
   DBmySqlRow (*mysql_fetch_row)(DBmySqlResult*);
   void (*mysql_free_result)(DBmySqlResult*);
   DBmySqlHandle* (*mysql_init)(DBmySqlHandle*);
   DBmySqlResult* (*mysql_list_dbs)(DBmySqlHandle*, const char*);
   DBmySqlResult* (*mysql_list_tables)(DBmySqlHandle*, const char*);
   unsigned (*mysql_num_fields)(DBmySqlResult*);
   unsigned long long (*mysql_num_rows)(DBmySqlResult*);
   int (*mysql_ping)(DBmySqlHandle*);
   int (*mysql_query)(DBmySqlHandle*, const char*);
   DBmySqlResult* (*mysql_store_result)(DBmySqlHandle*);
   int (*mysql_server_init)(int, char**, char**);
   void (*mysql_server_end)();
   DBmySqlBool (*mysql_thread_init)();
   void (*mysql_thread_end)();
   DBmySqlHandle* (*mysql_real_connect)(DBmySqlHandle*, const char*, const char*, const char*,
                                        const char*, unsigned, const char*, unsigned long);
   DBmySqlResult* (*mysql_list_fields)(DBmySqlHandle*, const char*, const char*);
   // 0 when a further result is ready, -1 when there is none, above 0 on an error; null when
   // the client has no such function.
   int (*mysql_next_result)(DBmySqlHandle*);
   // The session's socket; null when the client has no such function.
   int (*mysql_get_socket)(DBmySqlHandle*);
   // MariaDB's clients only: a value of the connection, such as the status flags of the
   // server's last answer (MARIADB_CONNECTION_SERVER_STATUS, 30).
   char (*mariadb_get_infov)(DBmySqlHandle*, int, void*, ...);

private:
   void* bind(const char* Name);
};

// A client library of a version whose record layout is unknown.
class DBunsupportedMySqlError : public COLerror
{
public:
   explicit DBunsupportedMySqlError(const COLstring& Version);
   const COLstring& version() const { return Version; }

private:
   COLstring Version;
};

// The layout case of a client version text, or -1 when the version is not supported.
int DBmySqlLayoutCase(const COLstring& ClientVersion);

// Loads the client library once per process (Path null: search) and reports every step;
// true when it is loaded. When it is not, *pWhy (when given) receives why, in a few words.
bool DBloadMySqlLibrary(COLostream& Report, const char* Path, COLstring* pWhy = nullptr);
bool DBprobeMySqlLibrary(const COLstring& FileName, int* Result);
DBdatabaseMySqlDll* DBloadedMySqlDll();
const COLstring& DBmySqlLibraryFileName();
const COLstring& DBmySqlClientVersion();
bool DBisMySqlLoaded();
bool DBisMySqlNotLoaded();
void DBmySqlThreadInit();
void DBmySqlThreadEnd();
COLmutex& DBmySqlMutex();
