#include "LAGenvironment.h"

#include <Python.h>

#include <cstring>
#include <unistd.h>
#include <vector>

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLref.h"
#include "../COL/COLsinkNull.h"
#include "../DB/DBdatabase.h"
#include "../DB/DBdatabaseFactory.h"
#include "../LAN/LANengine.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANobjectPtr.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdelimiterUse.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMsepInfo.h"
#include "../VXP/VXPparseContext.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "LAGenvironmentObject.h"
#include "LAGtypes.h"
#include "LAGutils.h"

namespace
{
const char* const KeyNames[] = {"environment", "value",   "vxmexception",     "field",
                                "table",       "segment", "validation_field", "message_grammar_iterator"};
constexpr size_t KeyCount = sizeof KeyNames / sizeof KeyNames[0];
} // namespace

class LAGenvironmentPrivate
{
public:
   size_t CountOfSegment = 0;
   size_t CountOfGeneratedSegment = 0;
   VXMuntypedMessageTree* pField = nullptr;
   VXMengineInternal* pEngine = nullptr;
   VXPparseContext* pParseContext = nullptr;
   const VXMtableDefinitionInternal* pTableDefinition = nullptr;
   VXMtableInternal* pOutputTable = nullptr;
   LAGscriptContext Context = LAGglobalInboundScript;
   LANobjectPtr EnvironmentObject;
   // The interpreter EnvironmentObject belongs to.
   PyInterpreterState* pObjectInterpreter = nullptr;
   LANobjectPtr Keys[KeyCount];
   // Set once the keys and the environment object were made (LAGenvironment::makePythonObjects).
   bool PythonObjectsMade = false;
   std::vector<COLref<DBdatabase>> Connections;
   // The process that opened Connections: a child of fork() finds another one here.
   pid_t ProcessOfConnections = 0;
   // In a child of fork(), the connections opened by the parent: never used, and those whose
   // client could not let go of the parent's session never destroyed either.
   std::vector<COLref<DBdatabase>> ParentConnections;
   // Those of them that held a script's statements: the next request for each fails once.
   std::vector<COLref<DBdatabase>> ParentSessionsToReport;

   // In a child of fork(), lets go of the connections the parent opened.
   void leaveParentSessions();

   // The environments that hold an environment object, linked while they do (changed and read
   // with the interpreter lock held), so that the object goes before its interpreter ends.
   LAGenvironmentPrivate* pPreviousHolder = nullptr;
   LAGenvironmentPrivate* pNextHolder = nullptr;
   static LAGenvironmentPrivate* pFirstHolder;
   void holdObject(PyObject* pObject, LAGenvironment* pOwner);
   void releaseObject();
};

LAGenvironmentPrivate* LAGenvironmentPrivate::pFirstHolder = nullptr;

void LAGenvironmentPrivate::holdObject(PyObject* pObject, LAGenvironment* pOwner)
{
   releaseObject();
   reinterpret_cast<LAGenvironmentObject*>(pObject)->pEnvironment = pOwner;
   EnvironmentObject.reset(pObject);
   pObjectInterpreter = PyInterpreterState_Get();
   pNextHolder = pFirstHolder;
   if (pFirstHolder)
      pFirstHolder->pPreviousHolder = this;
   pFirstHolder = this;
}

void LAGenvironmentPrivate::releaseObject()
{
   PyObject* pObject = EnvironmentObject.get();
   if (!pObject)
      return;
   // A script may have kept the object in a global: it must not reach this environment again.
   reinterpret_cast<LAGenvironmentObject*>(pObject)->pEnvironment = nullptr;
   (pPreviousHolder ? pPreviousHolder->pNextHolder : pFirstHolder) = pNextHolder;
   if (pNextHolder)
      pNextHolder->pPreviousHolder = pPreviousHolder;
   pPreviousHolder = pNextHolder = nullptr;
   pObjectInterpreter = nullptr;
   EnvironmentObject.reset(nullptr);
}

// Before a sub-interpreter ends: the environment objects made in it are given back while it can
// still collect them; the next script of each environment gets a new one.
void LAGreleaseEnvironmentObjects(PyInterpreterState* pInterpreter)
{
   for (LAGenvironmentPrivate* pHolder = LAGenvironmentPrivate::pFirstHolder; pHolder;)
   {
      LAGenvironmentPrivate* pNext = pHolder->pNextHolder;
      if (pHolder->pObjectInterpreter == pInterpreter)
         pHolder->releaseObject();
      pHolder = pNext;
   }
}

void LAGenvironmentPrivate::leaveParentSessions()
{
   const pid_t Process = getpid();
   if (ProcessOfConnections == Process || Connections.empty())
      return;
   ProcessOfConnections = Process;
   for (COLref<DBdatabase>& Connection : Connections)
   {
      if (Connection->carriesCallerState())
         ParentSessionsToReport.push_back(Connection);
      if (!Connection->releaseInheritedSession())
         Connection->AddRef(); // kept for the life of the process: its end would end the parent's session
      ParentConnections.push_back(Connection);
   }
   Connections.clear();
}

LAGenvironment::LAGenvironment(VXPparseContext* pParseContext)
    : MessageIndex(-2), pMember(new LAGenvironmentPrivate)
{
   pMember->pParseContext = pParseContext;
   LAGregisterModules();
}

// The keys and the environment object are made with the first script that needs them: an
// environment whose parse runs no script starts no interpreter.
void LAGenvironment::makePythonObjects() const
{
   if (pMember->PythonObjectsMade)
      return;
   LANinterpreterLockScope Lock;
   try
   {
      for (size_t i = 0; i < KeyCount; ++i)
      {
         pMember->Keys[i].reset(PyUnicode_InternFromString(KeyNames[i]));
         if (!pMember->Keys[i].get())
         {
            PyErr_Clear();
            throw COLerror(COLstring("Cannot create the script key ") + KeyNames[i], 0x80000100);
         }
      }
      PyObject* pObject = LAGnewEnvironmentObject();
      if (!pObject)
      {
         PyErr_Clear();
         throw COLerror("Cannot create the script environment object", 0x80000100);
      }
      pMember->holdObject(pObject, const_cast<LAGenvironment*>(this));
   }
   catch (...)
   {
      for (LANobjectPtr& Key : pMember->Keys)
         Key.reset(nullptr);
      throw;
   }
   pMember->PythonObjectsMade = true;
}

LAGenvironment::~LAGenvironment()
{
   if (!pMember->PythonObjectsMade)
   {
      delete pMember;
      return;
   }
   LANinterpreterLockScope Lock;
   pMember->leaveParentSessions();
   pMember->releaseObject();
   delete pMember; // gives back the key strings
}

void LAGenvironment::setEngine(VXMengineInternal* pEngine)
{
   pMember->pEngine = pEngine;
}

VXMengineInternal* LAGenvironment::engine() const
{
   return pMember->pEngine;
}

void LAGenvironment::setParseContext(VXPparseContext* pParseContext)
{
   pMember->pParseContext = pParseContext;
}

VXPparseContext* LAGenvironment::parseContext() const
{
   return pMember->pParseContext;
}

void LAGenvironment::setField(VXMuntypedMessageTree* pField)
{
   pMember->pField = pField;
}

VXMuntypedMessageTree* LAGenvironment::field() const
{
   return pMember->pField;
}

void LAGenvironment::setTableDefinition(const VXMtableDefinitionInternal* pTableDefinition)
{
   pMember->pTableDefinition = pTableDefinition;
}

const VXMtableDefinitionInternal* LAGenvironment::tableDefinition() const
{
   return pMember->pTableDefinition;
}

void LAGenvironment::setOutputTable(VXMtableInternal* pTable)
{
   pMember->pOutputTable = pTable;
}

VXMtableInternal* LAGenvironment::outputTable() const
{
   return pMember->pOutputTable;
}

void LAGenvironment::setCountOfSegment(size_t Count)
{
   pMember->CountOfSegment = Count;
}

void LAGenvironment::addCountOfSegment(size_t Count)
{
   pMember->CountOfSegment += Count;
}

size_t LAGenvironment::countOfSegment() const
{
   return pMember->CountOfSegment;
}

void LAGenvironment::setCountOfGeneratedSegment(size_t Count)
{
   pMember->CountOfGeneratedSegment = Count;
}

size_t LAGenvironment::countOfGeneratedSegment() const
{
   return pMember->CountOfGeneratedSegment;
}

void LAGenvironment::setContext(LAGscriptContext Context)
{
   pMember->Context = Context;
}

LAGscriptContext LAGenvironment::context() const
{
   return pMember->Context;
}

VXMuntypedMessageTree* LAGenvironment::untypedTree() const
{
   return pMember->pParseContext ? &pMember->pParseContext->untypedTree() : nullptr;
}

VXMconfig& LAGenvironment::config() const
{
   COL_PRE(pMember->pEngine != NULL);
   return pMember->pEngine->config();
}

PyObject* LAGenvironment::environmentKey() const
{
   makePythonObjects();
   return pMember->Keys[0].get();
}
PyObject* LAGenvironment::valueKey() const
{
   makePythonObjects();
   return pMember->Keys[1].get();
}
PyObject* LAGenvironment::exceptionKey() const
{
   makePythonObjects();
   return pMember->Keys[2].get();
}
PyObject* LAGenvironment::fieldKey() const
{
   makePythonObjects();
   return pMember->Keys[3].get();
}
PyObject* LAGenvironment::tableKey() const
{
   makePythonObjects();
   return pMember->Keys[4].get();
}
PyObject* LAGenvironment::segmentKey() const
{
   makePythonObjects();
   return pMember->Keys[5].get();
}
PyObject* LAGenvironment::validationFieldKey() const
{
   makePythonObjects();
   return pMember->Keys[6].get();
}
PyObject* LAGenvironment::messageGrammarIteratorKey() const
{
   makePythonObjects();
   return pMember->Keys[7].get();
}

LANobjectPtr& LAGenvironment::environmentObject()
{
   makePythonObjects();
   return pMember->EnvironmentObject;
}

void LAGenvironment::bindEnvironmentObject(LANengine& Engine)
{
   makePythonObjects();
   // The object is of the running interpreter's own type: one made for another interpreter (the
   // engine's before a restart, or the one current when the environment was made) is replaced,
   // and no longer reaches this environment.
   PyObject* pHeld = pMember->EnvironmentObject.get();
   if (!pHeld || !LAGisOfType(pHeld, LAGenvironmentObjectType))
   {
      PyObject* pFresh = LAGnewEnvironmentObject();
      if (!pFresh)
      {
         PyErr_Clear();
         throw COLerror("Cannot create the script environment object", 0x80000100);
      }
      pMember->holdObject(pFresh, this);
   }
   PyObject* pObject = pMember->EnvironmentObject.get() ? pMember->EnvironmentObject.get() : Py_None;
   if (PyDict_SetItem(Engine.globals(), environmentKey(), pObject) != 0)
   {
      PyErr_Clear();
      throw COLerror("Cannot bind the script environment.", 0x80000100);
   }
}

namespace
{
// The field of the segment equation that runs, for the varanex function Function. Scripts call
// these functions anywhere: outside a segment equation, and in those of parser version 2, whose
// field is the equation's `field` object, they say so.
VXMuntypedMessageTree& equationField(const LAGenvironmentPrivate& Member, const char* Function)
{
   if (Member.Context != LAGsegmentEquation)
      throw COLerror(COLstring(Function) +
                         " can only be invoked in the context of a segment equation",
                     0x80000100);
   if (Member.pField == nullptr)
      throw COLerror(COLstring(Function) +
                         " works on the field of a segment equation of parser version 0 or 1; "
                         "under parser version 2 use the equation's field object",
                     0x80000100);
   return *Member.pField;
}
} // namespace

size_t LAGenvironment::countOfSubfield() const
{
   return equationField(*pMember, "count_of_subfield").countOfSubNode();
}

size_t LAGenvironment::countOfRepeat() const
{
   return equationField(*pMember, "count_of_repeat").countOfRepeat();
}

void LAGenvironment::clearField()
{
   equationField(*pMember, "clearfield").clear();
}

const char* LAGenvironment::subfield(size_t FieldIndex, size_t RepeatIndex) const
{
   const VXMuntypedMessageTree& Field = equationField(*pMember, "subfield");
   if (RepeatIndex >= Field.countOfRepeat())
      return "";
   const VXMuntypedMessageTree& Repeat = Field.constRepeatedNode(static_cast<unsigned>(RepeatIndex));
   if (FieldIndex == 0)
      return Repeat.firstLeafValue();
   if (Repeat.countOfSubNode() <= FieldIndex)
      return "";
   const VXMuntypedMessageTree& Sub = Repeat.constNode(static_cast<unsigned>(FieldIndex), 0);
   if (Sub.isNull())
      return "";
   return Sub.firstLeafValue();
}

void LAGenvironment::setSubfield(size_t FieldIndex, size_t RepeatIndex, const char* Text)
{
   VXMuntypedMessageTree& Field = equationField(*pMember, "setsubfield");
   if (FieldIndex == 0 && RepeatIndex == 0)
      throw COLerror("The setsubfield function cannot be used to set the first field of a "
                     "segment.  Use the value variable instead.",
                     0x80000100);
   if (Field.countOfSubNode() == 0)
      Field.clear();
   VXMuntypedMessageTree& Target =
      RepeatIndex == 0
         ? Field.node(static_cast<unsigned>(FieldIndex), 0)
         : Field.repeatedNode(static_cast<unsigned>(RepeatIndex)).node(static_cast<unsigned>(FieldIndex), 0);
   Target.setStringValue(COLstring(Text));
}

char LAGenvironment::separatorChar(size_t CharIndex) const
{
   COL_PRE(pMember->pEngine != NULL);
   COL_PRE(pMember->pEngine->config().countOfLevel() > CharIndex);
   return pMember->pEngine->config().sepInfo(static_cast<unsigned>(CharIndex)).SepChar;
}

void LAGenvironment::setSeparatorChar(size_t CharIndex, char C)
{
   COL_PRE(pMember->pEngine != NULL);
   COL_PRE(pMember->pEngine->config().countOfLevel() > CharIndex);
   VXMconfig& Config = pMember->pEngine->config();
   VXMcheckSeparatorChar(Config, static_cast<unsigned>(CharIndex), C);
   Config.sepInfo(static_cast<unsigned>(CharIndex)).SepChar = C;
}

char LAGenvironment::repeatChar() const
{
   COL_PRE(pMember->pEngine != NULL);
   COL_PRE(pMember->pEngine->config().countOfLevel() > 1);
   return pMember->pEngine->config().sepInfo(1).RepeatChar;
}

void LAGenvironment::setRepeatChar(char C)
{
   COL_PRE(pMember->pEngine != NULL);
   COL_PRE(pMember->pEngine->config().countOfLevel() > 1);
   VXMconfig& Config = pMember->pEngine->config();
   VXMcheckRepeatChar(Config, 1, C);
   Config.sepInfo(1).RepeatChar = C;
}

char LAGenvironment::escapeChar() const
{
   COL_PRE(pMember->pEngine != NULL);
   return static_cast<char>(pMember->pEngine->config().escapeChar());
}

void LAGenvironment::setEscapeChar(char C)
{
   COL_PRE(pMember->pEngine != NULL);
   VXMconfig& Config = pMember->pEngine->config();
   VXMcheckEscapeChar(Config, C);
   Config.setEscapeChar(static_cast<unsigned char>(C));
}

size_t LAGenvironment::countOfDatabase() const
{
   COL_PRE(pMember->pEngine != NULL);
   return pMember->pEngine->config().countOfDatabase();
}

int LAGenvironment::databaseIndex(const COLstring& Label) const
{
   COL_PRE(pMember->pEngine != NULL);
   return pMember->pEngine->config().databaseIndex(Label);
}

int LAGenvironment::defaultDatabaseIndex() const
{
   COL_PRE(pMember->pEngine != NULL);
   return pMember->pEngine->config().countOfDatabase() > 0 ? 0 : -1;
}

const VXMdbInfo* LAGenvironment::databaseInfo(int Index) const
{
   COL_PRE(pMember->pEngine != NULL);
   const VXMconfig& Config = pMember->pEngine->config();
   if (Index < 0 || static_cast<unsigned>(Index) >= Config.countOfDatabase())
      return nullptr;
   return Config.database(static_cast<unsigned>(Index));
}

namespace
{
// Closes a connection whose session is gone; the next request for it connects again.
void forgetSession(DBdatabase& Connection)
{
   Connection.setCarriesCallerState(false);
   Connection.forgetUnansweredStatement();
   try
   {
      Connection.disconnect();
   }
   catch (const COLerror&)
   {
   }
}

COLstring connectionName(const DBdatabase& Connection)
{
   return COLstring("The connection to the database '") + Connection.dataSource() + "' (" +
          Connection.typeName() + ")";
}

// Whether the connection is the one a request with these type, source, user and password asks for.
bool servesRequest(const DBdatabase& Connection, const char* ApiName, const char* DatabaseName,
                   const char* UserName, const char* Password)
{
   return COLstring(Connection.typeName()) == ApiName && Connection.dataSource() == DatabaseName &&
          Connection.user() == UserName && Connection.password() == Password;
}

// Connects; a failure's text ends with the data source and type, which the client's own text
// (a host and an error number) does not name.
void connectNamingSource(DBdatabase& Connection, const char* DatabaseName, const char* UserName,
                         const char* Password)
{
   try
   {
      Connection.connect(DatabaseName, UserName, Password);
   }
   catch (const COLerror& Error)
   {
      COLerror Named(Error);
      Named.setDescription(Error.description() + "\nThe connection to the database '" +
                           (DatabaseName ? DatabaseName : "") + "' (" + Connection.typeName() +
                           ") could not be made.");
      throw Named;
   }
}

COLstring parentSessionText(const DBdatabase& Connection)
{
   return connectionName(Connection) +
          " was opened by the parent process before fork(): this process does not use it, and "
          "whatever a script left on it (a transaction still open, the settings its statements "
          "made) stays with the parent. The next request for the database connects anew.";
}

// A statement as an error shows it: up to its first zero byte, and its start only when long
// (a whole character kept).
COLstring shownStatement(const COLstring& Sql)
{
   const size_t Longest = 200;
   const size_t Length = strnlen(Sql.c_str(), static_cast<size_t>(Sql.size()));
   if (Length <= Longest)
      return COLstring(Sql.c_str(), static_cast<int32_t>(Length));
   size_t Cut = Longest;
   while (Cut > 0 && (static_cast<unsigned char>(Sql.c_str()[Cut]) & 0xC0) == 0x80)
      --Cut;
   return COLstring(Sql.c_str(), static_cast<int32_t>(Cut)) + "...";
}

COLstring lostSessionText(const DBdatabase& Connection)
{
   // The server may have carried out the statement whose answer was lost, and committed it:
   // nothing of it is called lost.
   if (Connection.hasUnansweredStatement())
      return connectionName(Connection) +
             " was lost before the answer to a statement arrived, so whether the server carried "
             "that statement out is unknown, and with it, for a COMMIT or a statement run in "
             "autocommit, whether its writes were committed: look in the database before doing "
             "the work again. Whatever else a script left on the connection is gone: a "
             "transaction that statement did not end, with its writes, and the settings its "
             "statements made. The next request for the database connects again. The statement: " +
             shownStatement(Connection.unansweredStatement());
   return connectionName(Connection) +
          " was lost, and with it whatever a script left on it: a transaction still open, with "
          "its writes, and the settings its statements made. The next request for the database "
          "connects again.";
}
} // namespace

DBdatabase* LAGenvironment::database(const char* ApiName, const char* DatabaseName,
                                     const char* UserName, const char* Password)
{
   COL_PRE(pMember->pEngine != NULL);
   pMember->leaveParentSessions();
   std::vector<COLref<DBdatabase>>& Reports = pMember->ParentSessionsToReport;
   for (auto Inherited = Reports.begin(); Inherited != Reports.end(); ++Inherited)
   {
      DBdatabase& Connection = **Inherited;
      if (servesRequest(Connection, ApiName, DatabaseName, UserName, Password))
      {
         const COLstring Text = parentSessionText(Connection);
         Reports.erase(Inherited);
         throw COLerror(Text, __LINE__, "LAGenvironment", 0x80000500);
      }
   }
   for (const COLref<DBdatabase>& Cached : pMember->Connections)
   {
      COLref<DBdatabase> Connection(Cached);
      if (servesRequest(*Connection, ApiName, DatabaseName, UserName, Password))
      {
         LANallowThreadsScope Unlocked;
         // A connection that dropped is made again only when nothing of a script's was on it:
         // a script's open transaction and its writes, or the settings its statements made, are
         // gone with it, and the call that finds that fails.
         if (Connection->carriesCallerState() && !Connection->isConnected())
         {
            forgetSession(*Connection);
            throw COLerror(lostSessionText(*Connection), __LINE__, "LAGenvironment", 0x80000500);
         }
         connectNamingSource(*Connection, DatabaseName, UserName, Password);
         return Connection.get();
      }
   }
   COLref<DBdatabase> Connection;
   {
      COLsinkNull Discard;
      COLostream Log(&Discard);
      DBdatabaseFactory Factory;
      Factory.initializeFor(ApiName, Log);
      Connection = Factory.create(ApiName);
   }
   // Binary columns come to scripts as bytes, never as text that a text mode could change.
   Connection->setUseBinaryType(true);
   {
      LANallowThreadsScope Unlocked;
      connectNamingSource(*Connection, DatabaseName, UserName, Password);
   }
   pMember->Connections.push_back(Connection);
   pMember->ProcessOfConnections = getpid();
   return Connection.get();
}

void LAGenvironment::requireOwnSession(const DBdatabase& Database)
{
   pMember->leaveParentSessions();
   for (const COLref<DBdatabase>& Inherited : pMember->ParentConnections)
      if (Inherited.get() == &Database)
         throw COLerror(parentSessionText(Database), __LINE__, "LAGenvironment", 0x80000500);
}

COLstring LAGenvironment::rollBackDatabases(bool ReportLoss)
{
   bool RolledBack = false;
   COLstring Lost;
   pMember->leaveParentSessions();
   for (const COLref<DBdatabase>& Connection : pMember->Connections)
   {
      try
      {
         if (Connection->isConnected())
         {
            RolledBack = Connection->rollbackOpenTransaction() || RolledBack;
            continue;
         }
      }
      catch (const COLerror&)
      {
      }
      // Lost, or the rollback failed: the server ends the transaction with the session. A loss
      // that is not reported here stays marked, for the next request to report.
      if (Connection->carriesCallerState() && !ReportLoss)
      {
         try
         {
            Connection->disconnect();
         }
         catch (const COLerror&)
         {
         }
         continue;
      }
      if (Connection->carriesCallerState())
         Lost += lostSessionText(*Connection) + "\r\n";
      forgetSession(*Connection);
   }
   COLstring Note;
   if (RolledBack)
      Note = "Any database transaction the script left open was rolled back.\r\n";
   return Note + Lost;
}
