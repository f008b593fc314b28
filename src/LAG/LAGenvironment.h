// LAGenvironment: the state that a parse context lends to the scripts it runs. The operation
// drivers, the parsers, message generation and the table mapping fill it in before a script
// call (engine, current field, table definition and output table, segment counts, identified
// message, kind of script); the environment object and the module functions read it back and
// change a few parts (separators, escape character, sub-fields of the current field). It also
// keeps the database connections that scripts open, so the next call and the next parse reuse
// them; they close with the environment.
//
// One environment belongs to one parse context and to the thread running its operation.
#pragma once

#include "../COL/COLstring.h"
#include "../LAN/LANpythonTypes.h"

#include <cstddef>
#include <cstdint>

class LANengine;
class LANobjectPtr;
class VXMconfig;
class VXMdbInfo;
class VXMengineInternal;
class VXMtableDefinitionInternal;
class VXMtableInternal;
class VXMuntypedMessageTree;
class VXPparseContext;
class DBdatabase;
class LAGenvironmentPrivate;

// The kind of script being run; only LAGsegmentEquation changes behaviour.
enum LAGscriptContext : int32_t
{
   LAGglobalInboundScript = 0,
   LAGparseCompleteScript = 1,
   LAGpostProcessScript = 2,
   LAGglobalOutboundScript = 3,
   LAGoutboundPostProcessScript = 4,
   LAGtableEquation = 5,
   LAGsegmentEquation = 6,
   LAGmessageEquation = 7
};

class LAGenvironment
{
public:
   // Everything unset, MessageIndex -2. Creates the Python key strings (under the interpreter
   // lock, starting the interpreter when needed).
   explicit LAGenvironment(VXPparseContext* pParseContext = nullptr);
   ~LAGenvironment();
   LAGenvironment(const LAGenvironment&) = delete;
   LAGenvironment& operator=(const LAGenvironment&) = delete;

   // The message definition identified or generated last: -2 before the first identification
   // or generation and again at the start of every parse (the global inbound script runs
   // before anything is identified), -1 when the last identification matched nothing.
   int32_t MessageIndex;
   int32_t messageIndex() const { return MessageIndex; }
   void setMessageIndex(int32_t Index) { MessageIndex = Index; }

   void setEngine(VXMengineInternal* pEngine);
   VXMengineInternal* engine() const;
   void setParseContext(VXPparseContext* pParseContext);
   VXPparseContext* parseContext() const;
   // The field node of the segment equation being run; null outside one (LAGexecuteFieldEquation
   // binds it for its call).
   void setField(VXMuntypedMessageTree* pField);
   void setCurrentField(VXMuntypedMessageTree* pField) { setField(pField); }
   VXMuntypedMessageTree* field() const;
   void setTableDefinition(const VXMtableDefinitionInternal* pTableDefinition);
   const VXMtableDefinitionInternal* tableDefinition() const;
   // The result table scripts reach through get_table and output_table: bound only while the
   // script call of the operation that owns it runs (LAGoutputTableBinding), null otherwise, so
   // that no later call reaches a table its owner has released, reloaded or filled again.
   void setOutputTable(VXMtableInternal* pTable);
   VXMtableInternal* outputTable() const;
   void setCountOfSegment(size_t Count);
   void addCountOfSegment(size_t Count);
   size_t countOfSegment() const;
   void setCountOfGeneratedSegment(size_t Count);
   size_t countOfGeneratedSegment() const;
   void setContext(LAGscriptContext Context);
   LAGscriptContext context() const;

   // The parse context's untyped tree; null without a parse context.
   VXMuntypedMessageTree* untypedTree() const;
   // The settings of the engine's current configuration; the engine must be set.
   VXMconfig& config() const;

   // Dictionary keys of the script globals, as Python strings.
   // Each makes the environment's Python objects on first use; a failed start of the
   // interpreter throws COLerror.
   PyObject* environmentKey() const;
   PyObject* valueKey() const;
   PyObject* exceptionKey() const;
   PyObject* fieldKey() const;
   PyObject* tableKey() const;
   PyObject* segmentKey() const;
   PyObject* validationFieldKey() const;
   PyObject* messageGrammarIteratorKey() const;

   // The object scripts see as `environment`, of the interpreter it was made in.
   // bindEnvironmentObject stores it under "environment" in the engine's globals, made anew
   // when there is none or it is another interpreter's; the caller holds the engine lock.
   LANobjectPtr& environmentObject();
   void bindEnvironmentObject(LANengine& Engine);

   // Sub-fields of the current field, for segment equations.
   size_t countOfSubfield() const;
   size_t countOfRepeat() const;
   void clearField();
   const char* subfield(size_t FieldIndex, size_t RepeatIndex) const;
   void setSubfield(size_t FieldIndex, size_t RepeatIndex, const char* Text);

   // Separators and escape character of the engine's current configuration (the settings
   // themselves change); a setter refuses what the configuration's own setter refuses
   // (VXMdelimiterUse.h), with a COLerror.
   char separatorChar(size_t CharIndex) const;
   void setSeparatorChar(size_t CharIndex, char C);
   char repeatChar() const;
   void setRepeatChar(char C);
   char escapeChar() const;
   void setEscapeChar(char C);

   // Database records of the current configuration.
   size_t countOfDatabase() const;
   int databaseIndex(const COLstring& Label) const;
   int defaultDatabaseIndex() const;
   const VXMdbInfo* databaseInfo(int Index) const;
   // A connected database from the environment's cache, opened on first request. A cached
   // connection that dropped is connected again, unless a script's statements ran on it: then
   // this call fails, saying what was lost, and the next one connects again.
   DBdatabase* database(const char* ApiName, const char* DatabaseName, const char* UserName,
                        const char* Password);
   // Rolls back on every cached connection the transaction a failed script may have left
   // open, so that later scripts do not write into it; a connection that is lost or whose
   // rollback fails is closed (the server then rolls back). Gives the lines that say so for
   // the script's error: the rollback line only when a transaction was open, and, with
   // ReportLoss, a line for each lost connection that held a script's statements (without it,
   // the next request for that connection reports the loss). Called without the interpreter
   // lock.
   COLstring rollBackDatabases(bool ReportLoss = false);
   // In a child of fork(), a connection the parent opened is not used: throws when Database is
   // one, saying so.
   void requireOwnSession(const DBdatabase& Database);

private:
   void makePythonObjects() const;

   LAGenvironmentPrivate* pMember;
};

// Binds a result table as the environment's output table for the life of the binding; the
// table bound before comes back at its end.
class LAGoutputTableBinding
{
public:
   LAGoutputTableBinding(LAGenvironment& Environment, VXMtableInternal* pTable)
       : Environment(Environment), pSaved(Environment.outputTable())
   {
      Environment.setOutputTable(pTable);
   }
   ~LAGoutputTableBinding() { Environment.setOutputTable(pSaved); }
   LAGoutputTableBinding(const LAGoutputTableBinding&) = delete;
   LAGoutputTableBinding& operator=(const LAGoutputTableBinding&) = delete;

private:
   LAGenvironment& Environment;
   VXMtableInternal* pSaved;
};

// Gives back the environment objects made in the interpreter, which is about to end (the hook
// LAGregisterModules hands the Python engine; the interpreter lock is held).
void LAGreleaseEnvironmentObjects(PyInterpreterState* pInterpreter);
