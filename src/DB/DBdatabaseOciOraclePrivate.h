// The private part of the "OCI - Oracle" connection, shared by its source files: the handles,
// the status checks, and the query and binding steps.
#pragma once
#include "DBdatabaseOciOracle.h"

#include "COLerror.h"
#include "COLostream.h"

#include <cstring>

// Keeps the OCI handles of one connection and turns OCI status codes into COLerror exceptions.
// createHandles makes the environment and then the error handle that belongs to it, and
// checkHandles stops operations on a connection that has none. Results pass through checkStatus to
// statusText, which reads the records on the shared error handle, so a status must be checked
// before the next OCI call that uses that handle. logoff closes the session but leaves the
// environment and error handles in place.
class DBdatabaseOciOraclePrivate
{
public:
   explicit DBdatabaseOciOraclePrivate(DBdatabaseOciOracle* Database) : pDatabase(Database)
   {
      // The methods below call through DBloadedOciOracleDll() without a null test, so a library
      // must be in use before an object is made.
      DB_PRE("DBdatabaseOciOracle", DBdatabaseOciOracle::isInitialized(),
             "DBdatabaseOciOracle::isInitialized()");
   }

   // While true, executeBound commits each successful statement as part of its execution.
   bool CommitOnSuccess = true;
   DBdatabaseOciOracle* pDatabase;
   void* pEnvironmentHandle = nullptr;
   void* pServiceContextHandle = nullptr;
   void* pErrorHandle = nullptr;
   // createHandles reads this only while making the environment, so a later change does not alter
   // an existing one.
   bool UseUnicode = false;

   void createHandles()
   {
      // With an environment already there, the call only confirms the error handle, so it can be
      // repeated.
      if (pEnvironmentHandle == nullptr)
      {
         if (UseUnicode)
         {
            const DBociSword Result = DBloadedOciOracleDll()->OCIEnvNlsCreate(&pEnvironmentHandle, DB_OCI_DEFAULT,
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
               DBloadedOciOracleDll()->OCIEnvInit(&pEnvironmentHandle, DB_OCI_DEFAULT, 0, nullptr);
            if (Result != 0)
               fail("Failed to create environment handle - OCIEnvInit() returned ", Result);
         }
         DB_PRE("DBdatabaseOciOracle", !pErrorHandle, "!pErrorHandle");
         const DBociSword Result = DBloadedOciOracleDll()->OCIHandleAlloc(pEnvironmentHandle, &pErrorHandle,
                                                        DB_OCI_HTYPE_ERROR, 0, nullptr);
         if (Result != 0)
            fail("Failed to create error handle - OCIHandleAlloc() returned ", Result);
      }
      DB_PRE("DBdatabaseOciOracle", pErrorHandle != nullptr, "pErrorHandle");
   }

   // Puts the raw code into the text, because error records are read through the error handle and
   // there is none yet when createHandles fails.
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
      // Records are numbered from 1 and read until a call does not succeed; the limit stops the
      // loop after 999. Without any record the text is empty.
      for (DBociUb4 Record = 1; Record < 1000; ++Record)
      {
         DBociText Buffer[512];
         std::memset(Buffer, 0, sizeof Buffer);
         DBociSb4 Code = 0;
         if (DBloadedOciOracleDll()->OCIErrorGet(pErrorHandle, Record, nullptr, &Code, Buffer, 512,
                               DB_OCI_HTYPE_ERROR) != DB_OCI_SUCCESS)
            break;
         // Keeps the text terminated even if a message fills the whole buffer.
         Buffer[511] = 0;
         Text += reinterpret_cast<char*>(Buffer);
         Text += "\n";
      }
      return Text;
   }

   // Text is set only when the result is false. Success with info counts as success, and its
   // message is not read.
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

   // For calls tied to a statement: the text of the statement goes into the exception along with
   // the OCI message.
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
         DBloadedOciOracleDll()->OCILogoff(pServiceContextHandle, pErrorHandle);
         DBloadedOciOracleDll()->OCIHandleFree(pServiceContextHandle, DB_OCI_HTYPE_SVCCTX);
         pServiceContextHandle = nullptr;
      }
      // Runs also when there was no session to close.
      pDatabase->endTransaction();
   }

   // Query results.
   void fetchQuery(void* Statement, const COLstring& Sql, DBresultSet& Result, unsigned StartRow,
                   unsigned MaxRows);

   // Bind variables.
   COLstring literalStatement(const DBsqlInsert& Command, const COLstring& Text);
   void executeBound(const DBsqlInsert& Command, const COLstring& Sql);
   // Throws in every case; executeBound relies on this, so the check after it sees only the other
   // codes.
   [[noreturn]] void reportExecuteFailure(const DBsqlInsert& Command, const COLstring& Literal);
};
