// Loading of the Oracle client library and its version check.
#include "DBdatabaseOciOracle.h"

#include "COLauto.h"
#include "COLmutex.h"
#include "COLostream.h"
#include "DBsignalKeeper.h"

#include <mutex>

namespace
{
// Shared by all connections of the process. Once initialize has set it, nothing here clears or
// replaces it.
DBdatabaseOciOracleDll* pLoadedOciOracleDll = nullptr;

COLmutex& initialisationMutex()
{
   static COLmutex Mutex;
   return Mutex;
}

// Separate from the first mutex because reinitialize holds this one while initialize locks the
// other; the order is this one first, then that one.
COLmutex& reinitialisationMutex()
{
   static COLmutex Mutex;
   return Mutex;
}

const char* const DefaultLibraryName = "libclntsh.so";
} // namespace

// Opens the library again under the file name already found, so the object has a COLdll of its own
// beside the caller's. The function pointers are then filled from the exports of the same names.
DBdatabaseOciOracleDll::DBdatabaseOciOracleDll(const COLdll& Loaded) : DBociFunctions()
{
   Library.tryLoad(Loaded.fileName(), true);
// One name serves as member, type and export: DB_BIND(OCILogon) looks up "OCILogon" and casts the
// result to the type of the OCILogon member.
#define DB_BIND(Name) Name = reinterpret_cast<decltype(Name)>(Library.getProcAddress(#Name))
   DB_BIND(OCIAttrGet);
   DB_BIND(OCIAttrSet);
   DB_BIND(OCIBindByName);
   DB_BIND(OCIDefineByPos);
   DB_BIND(OCIDefineDynamic);
   DB_BIND(OCIDescribeAny);
   DB_BIND(OCIDescriptorAlloc);
   DB_BIND(OCIDescriptorFree);
   DB_BIND(OCIEnvInit);
   DB_BIND(OCIErrorGet);
   DB_BIND(OCIHandleAlloc);
   DB_BIND(OCIHandleFree);
   DB_BIND(OCIInitialize);
   DB_BIND(OCILobGetLength);
   DB_BIND(OCILobCharSetForm);
   DB_BIND(OCILobRead);
   DB_BIND(OCILogoff);
   DB_BIND(OCILogon);
   DB_BIND(OCIParamGet);
   DB_BIND(OCIServerAttach);
   DB_BIND(OCISessionBegin);
   DB_BIND(OCISessionEnd);
   DB_BIND(OCIStmtExecute);
   DB_BIND(OCIStmtFetch2);
   DB_BIND(OCIStmtPrepare);
   DB_BIND(OCITransCommit);
   DB_BIND(OCITransRollback);
   DB_BIND(OCIEnvNlsCreate);
#undef DB_BIND
}

void DBdatabaseOciOracleDll::probeVersion()
{
   // A nonzero Major marks the version as known, so the accessors below can each call this and the
   // library is asked only once.
   if (Major != 0 || !Library.isLoaded())
      return;
   // Tested for first, since a client without this export is still accepted and counts as version
   // 10.1.
   if (Library.hasProcAddress("OCIClientVersion"))
   {
      auto ClientVersion = reinterpret_cast<void (*)(DBociSword*, DBociSword*, DBociSword*,
                                                     DBociSword*, DBociSword*)>(
         Library.getProcAddress("OCIClientVersion"));
      DBociSword Parts[5] = {};
      ClientVersion(&Parts[0], &Parts[1], &Parts[2], &Parts[3], &Parts[4]);
      Major = Parts[0];
      Minor = Parts[1];
      // Three of the five parts go into the text: 19, 3, 0, 0, 0 gives "19.3.0".
      VersionText = COLstring::fromNumber(Parts[0]) + "." + COLstring::fromNumber(Parts[1]) + "." +
                    COLstring::fromNumber(Parts[2]);
   }
   else
   {
      VersionText = "10.1 or older";
      Major = 10;
      Minor = 1;
   }
}

const COLstring& DBdatabaseOciOracleDll::versionText()
{
   probeVersion();
   return VersionText;
}

int DBdatabaseOciOracleDll::majorVersion()
{
   probeVersion();
   return Major;
}

int DBdatabaseOciOracleDll::minorVersion()
{
   probeVersion();
   return Minor;
}

bool DBdatabaseOciOracle::initialize(COLostream& Log, const char* LibraryPath)
{
   std::lock_guard<COLmutex> Lock(initialisationMutex());
   // The client sets handlers as it loads and initialises; the host keeps its.
   DBsignalKeeper KeepSignals;
   // Once a library is in use, LibraryPath is ignored and no other library is loaded.
   if (pLoadedOciOracleDll)
      Log << "Already loaded Oracle: " << pLoadedOciOracleDll->Library.fileName() << " v"
          << pLoadedOciOracleDll->versionText() << " OK (Oracle OCI support enabled)" << COLendl;
   else
   {
      COLdll Library;
      Log << "Trying to load Oracle... ";
      const int Code = Library.tryLoad(COLstring(LibraryPath ? LibraryPath : DefaultLibraryName), true);
      if (Library.isLoaded())
      {
         try
         {
            // Candidate holds the object until its version is accepted, and release then hands it
            // to the global. After a refusal the global stays null, so a later call can try
            // another path.
            COLauto<DBdatabaseOciOracleDll> Candidate(new DBdatabaseOciOracleDll(Library));
            Log << Candidate->Library.fileName() << ' ';
            // Clients of version 20 and later are refused.
            if (Candidate->majorVersion() < 20)
            {
               pLoadedOciOracleDll = Candidate.release();
               Log << "v" << pLoadedOciOracleDll->versionText()
                   << " OK (Oracle OCI support enabled)" << COLendl;
            }
            else
               Log << "v" << Candidate->versionText()
                   << " is not supported. Contact Quorvane for an updated version of this "
                      "software."
                   << COLendl;
         }
         catch (...)
         {
            // Ends the log line begun above. The exception goes no further; the caller sees only
            // the false result.
            Log << " NO (not supported)" << COLendl;
         }
      }
      else
      {
         Log << "NO (Oracle OCI support not present)" << COLendl;
         if (Code == -3)
            Log << "Not enough permissions to load OCI." << COLendl;
      }
   }
   // Threaded mode has to be set before an OCI environment is created, so it belongs here, ahead
   // of any createHandles call.
   if (pLoadedOciOracleDll)
      pLoadedOciOracleDll->OCIInitialize(DB_OCI_THREADED, nullptr, nullptr, nullptr, nullptr);
   return pLoadedOciOracleDll != nullptr;
}

bool DBdatabaseOciOracle::reinitialize(COLostream& Log, const char* LibraryPath)
{
   std::lock_guard<COLmutex> Lock(reinitialisationMutex());
   // Allows a retry after a failed load only; with a library in use the precondition does not
   // hold.
   DB_PRE("DBdatabaseOciOracle", readyToReinitialize(), "readyToReinitialize()");
   return initialize(Log, LibraryPath);
}

bool DBdatabaseOciOracle::isInitialized() { return pLoadedOciOracleDll != nullptr; }
bool DBdatabaseOciOracle::readyToReinitialize() { return pLoadedOciOracleDll == nullptr; }

const COLstring& DBdatabaseOciOracle::clientVersion()
{
   // The version text lives in the loaded object, so there is nothing to refer to before
   // initialize succeeds.
   DB_PRE("DBdatabaseOciOracle", pLoadedOciOracleDll != NULL, "pLoadedOciOracleDll != NULL");
   return pLoadedOciOracleDll->versionText();
}

const COLstring& DBdatabaseOciOracle::libraryFileName()
{
   DB_PRE("DBdatabaseOciOracle", pLoadedOciOracleDll != NULL, "pLoadedOciOracleDll != NULL");
   return pLoadedOciOracleDll->Library.fileName();
}

DBdatabaseOciOracleDll* DBloadedOciOracleDll() { return pLoadedOciOracleDll; }
