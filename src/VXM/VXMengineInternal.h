// VXMengineInternal: a loaded definition, the root of the definition model. It owns the
// engine-wide message and table definitions, the named configurations (each with its grammars,
// match order and settings), the Python sub-interpreter that runs every script of the
// definition, the log stream, the line-end text and a recursive mutex. Exactly one
// configuration is current; the grammar, match-order and settings operations below work on it.
// Message and table definitions keep one part per configuration; the engine keeps those parts
// in step when configurations are added and deleted.
//
// The engine does no locking of its own: callers serialise access (the engine handle's mutex,
// or one engine per thread).
#pragma once

#include "../COL/COLlist.h"
#include "../COL/COLref.h"
#include "../COL/COLrefCounted.h"
#include "../COL/COLstring.h"

#include <cstdint>

class COLmutex;
class COLsink;
class LANengine;
class VXMconfig;
class VXMengineConfig;
class VXMmessageDefinitionInternal;
class VXMtableDefinitionInternal;
class VXMdateTimeGrammar;
class VXMcompositeGrammar;
class VXMenumerationGrammar;
class VXMsegmentGrammar;
class VXMdefinitionHold;
class VXMengineInternalPrivate;

class VXMengineInternal : public COLrefCounted
{
public:
   // Starts the Python engine (a start-up failure throws COLerror with the Python error text),
   // then clears: one configuration named "default". Once an engine has started with the same
   // module search path in this process, the sub-interpreter is made on its first use.
   VXMengineInternal();
   ~VXMengineInternal() override;
   VXMengineInternal(const VXMengineInternal&) = delete;
   VXMengineInternal& operator=(const VXMengineInternal&) = delete;

   // Empties the definition and leaves one configuration "default"; Python, the library path,
   // the description, the line end, the mutex and the log stream keep their state.
   void clear();

   void initPythonEngine();
   // A fresh sub-interpreter, started again at once with the stored library path, so that a
   // failed start is thrown here; nothing is done while the Python engine is unused since its
   // last start (no script ran, no global, path or callback was set): it is as fresh already.
   void resetPythonEngine();
   LANengine* pythonEngine();
   const COLstring& pythonLibraryPath() const;
   // Ends the sub-interpreter now, if one was made (its last output reaches the log), after
   // giving back every code object compiled in it; a later script would start a fresh one. For
   // an engine that keeps only its definition from now on.
   void endPythonEngine();

   // What the result tables bound to this definition hold (VXMdefinitionHold.h); it lives at
   // least as long as the engine.
   VXMdefinitionHold* definitionHold() const;
   // The engine's own reference to its hold, handed to the caller, who decides from the count
   // left whether a table still holds the definition.
   COLref<VXMdefinitionHold> releaseDefinitionHold();

   // Configurations.
   unsigned countOfConfig() const;
   unsigned currentConfig() const;
   void setCurrentConfig(unsigned ConfigIndex);
   void addConfig(const COLstring& Name);
   void deleteConfig(unsigned ConfigIndex);
   const COLstring& configName(unsigned ConfigIndex) const;
   void renameConfig(unsigned ConfigIndex, const COLstring& Name);
   // The configuration object by index (container bounds check).
   VXMengineConfig& engineConfig(unsigned ConfigIndex);
   const VXMengineConfig& engineConfig(unsigned ConfigIndex) const;
   // Settings of the current configuration.
   VXMconfig& config();
   const VXMconfig& config() const;
   unsigned incomingConfigIndex() const;
   void setIncomingConfigIndex(unsigned ConfigIndex);
   unsigned outgoingConfigIndex() const;
   void setOutgoingConfigIndex(unsigned ConfigIndex);
   uint32_t ackMessageIndex(unsigned ConfigIndex) const;
   void setAckMessageIndex(unsigned ConfigIndex, uint32_t MessageIndex);
   uint32_t currentAckMessageIndex() const;

   // Message definitions (engine-wide; a message's index is its position).
   unsigned countOfMessage() const;
   VXMmessageDefinitionInternal* message(unsigned MessageIndex);
   const VXMmessageDefinitionInternal* message(unsigned MessageIndex) const;
   // A new empty definition bound to the engine; match orders are not touched (loaders).
   unsigned appendMessage();
   // appendMessage, named by uniqueMessageName("Message"), then the index enters every match
   // order (before a catch-all).
   unsigned addMessage();
   // Removes the definition and renumbers every match order and acknowledgement index.
   void removeMessage(unsigned MessageIndex);
   int messageByName(const COLstring& Name) const;
   // Base, else Base followed by 1, 2, ...: the first that no message definition bears.
   COLstring uniqueMessageName(const COLstring& Base) const;

   // Table definitions (engine-wide).
   unsigned countOfTable() const;
   VXMtableDefinitionInternal* table(unsigned TableIndex);
   const VXMtableDefinitionInternal* table(unsigned TableIndex) const;
   unsigned addTable();
   // Refused while a table grammar node of any message is bound to the table.
   void removeTable(unsigned TableIndex);

   // Grammars of the current configuration. A grammar still used (a composite typing a segment
   // field or sub-field, a segment in a message grammar, a date-time or enumeration grammar
   // typing a sub-field) is not removed: the removal throws and names the first user.
   unsigned countOfComposite() const;
   VXMcompositeGrammar* composite(unsigned CompositeIndex);
   const VXMcompositeGrammar* composite(unsigned CompositeIndex) const;
   unsigned addComposite();
   void removeComposite(unsigned CompositeIndex);
   int compositeByName(const COLstring& Name) const;

   unsigned countOfSegment() const;
   VXMsegmentGrammar* segment(unsigned SegmentIndex);
   const VXMsegmentGrammar* segment(unsigned SegmentIndex) const;
   unsigned addSegment();
   void removeSegment(unsigned SegmentIndex);
   int segmentByName(const COLstring& Name) const;

   unsigned countOfDateTimeGrammar() const;
   VXMdateTimeGrammar* dateTimeGrammar(unsigned DateTimeIndex);
   const VXMdateTimeGrammar* dateTimeGrammar(unsigned DateTimeIndex) const;
   unsigned addDateTimeGrammar();
   void removeDateTimeGrammar(unsigned DateTimeIndex);
   int dateTimeGrammarByName(const COLstring& Name) const;

   unsigned countOfEnumerationGrammar() const;
   VXMenumerationGrammar* enumerationGrammar(unsigned EnumIndex);
   const VXMenumerationGrammar* enumerationGrammar(unsigned EnumIndex) const;
   unsigned addEnumerationGrammar();
   void removeEnumerationGrammar(unsigned EnumIndex);

   // Match order of the current configuration. A place is an opaque list node; null is "none".
   COLlistPlace firstMessage() const;
   // After the last: null; a null Place gives the first place.
   COLlistPlace nextMessage(COLlistPlace Place) const;
   COLlistPlace lastMessage() const;
   uint32_t messageIndexFromMatchIndex(COLlistPlace Place) const;
   void setMessageIndexFromMatchIndex(COLlistPlace Place, uint32_t MessageIndex);
   // Inserts before Place; a null Place appends.
   COLlistPlace insertMessageInMatchOrder(COLlistPlace Place, uint32_t MessageIndex);
   uint32_t removeFromMatchOrder(COLlistPlace Place);
   void clearMatchOrder();
   void resetMatchOrder();
   bool lastMessageMatchesAll() const;
   void setLastMessageMatchesAll(bool Flag);
   uint32_t ignoreMessageIndex() const;
   void setIgnoreMessageIndex(uint32_t MessageIndex);
   void setIgnoreMessageIndex(unsigned ConfigIndex, uint32_t MessageIndex);
   // 0-based position of the definition in the current order.
   unsigned matchIndexOfMessage(const VXMmessageDefinitionInternal* pMessage) const;
   // Fills every empty match order with 0 .. countOfMessage() - 1 (run after each load).
   void initEmptyMatchOrders();

   // Flags and properties.
   bool useMachineDoubleTypeInJavaGeneration() const;
   void setUseMachineDoubleTypeInJavaGeneration(bool Flag);
   bool rejectBadSegmentGrammarFlag() const;
   void setRejectBadSegmentGrammarFlag(bool Flag);
   bool isUsingPassthruMapping() const;
   void setIsUsingPassthruMapping(bool Flag);
   bool useDotNetProperties() const;
   void setUseDotNetProperties(bool Flag);
   const COLstring& vmdDescription() const;
   void setVmdDescription(const COLstring& Text);
   // Line end of diagnostic texts: "\r\n".
   const COLstring& newLine() const;

   // The engine log (also where scripts print).
   COLostream& logStream();
   // Rebinds the log to Sink, deleting the previous sink when the stream owned it (once a write
   // it is delivering has returned).
   void setLogCallBack(COLsink* pSink, bool Owns);
   COLmutex& mutex();

   // Whether a call of the host's runs on the engine: one marked with VXMengineCall, or any use
   // of the engine's interpreter (a script, a compilation).
   bool runsCall() const;
   // Whether that call is another thread's (a shared engine's calls overlapping), not one whose
   // callback made the calling one.
   bool runsCallOfAnotherThread() const;

private:
   friend class VXMengineCall;
   VXMengineInternalPrivate* pMember;
};

// Makes ConfigIndex current again when the scope ends, also when an exception passes.
class VXMcurrentConfigRestorer
{
public:
   VXMcurrentConfigRestorer(VXMengineInternal& Engine, unsigned ConfigIndex)
       : Engine(Engine), ConfigIndex(ConfigIndex)
   {
   }
   ~VXMcurrentConfigRestorer() noexcept(false);
   VXMcurrentConfigRestorer(const VXMcurrentConfigRestorer&) = delete;
   VXMcurrentConfigRestorer& operator=(const VXMcurrentConfigRestorer&) = delete;

private:
   VXMengineInternal& Engine;
   unsigned ConfigIndex;
};
