// The private part of VXMengineInternal, shared by the engine's source files. Its destructor
// lives with the message and table operations, which know those classes.
#pragma once

#include "../COL/COLauto.h"
#include "../COL/COLmutex.h"
#include "../COL/COLostream.h"
#include "../COL/COLref.h"
#include "../COL/COLsinkNull.h"
#include "../COL/COLstring.h"
#include "../LAN/LANengine.h"
#include "../LEG/LEGvector.h"
#include "VXMdefinitionHold.h"
#include "VXMengineConfig.h"

#include <atomic>
#include <thread>
#include "VXMengineLogSink.h"

#include <cstdint>

class VXMmessageDefinitionInternal;
class VXMtableDefinitionInternal;

class VXMengineInternalPrivate
{
public:
   VXMengineInternalPrivate();
   ~VXMengineInternalPrivate();

   // The log stream comes first: the Python engine writes to it. Its sink stays; the host's
   // callbacks come and go behind it.
   VXMengineLogSink* pLogSink = new VXMengineLogSink(new COLsinkNull);
   COLostream LogStream{pLogSink, true};
   COLstring PythonLibraryPath;
   LANengine PythonEngine{&LogStream};
   LEGvector<COLauto<VXMtableDefinitionInternal>> Tables;
   LEGvector<COLauto<VXMmessageDefinitionInternal>> Messages;
   uint32_t CurrentConfig = 0;
   uint32_t OutgoingConfig = 0;
   uint32_t IncomingConfig = 0;
   bool UseMachineDoubleTypeInJavaGeneration = false;
   bool RejectBadSegmentGrammar = false;
   bool IsUsingPassthruMapping = false;
   COLstring VmdDescription;
   bool UseDotNetProperties = true;
   LEGvector<COLauto<VXMengineConfig>> Configs;
   COLstring NewLine = "\r\n";
   COLmutex Mutex;
   // The host's calls marked as running on the engine (VXMengineCall), and the thread of the
   // outermost: a call that finds one running tells a callback's call from another thread's.
   std::atomic<unsigned> CountOfRunningCall{0};
   std::atomic<std::thread::id> RunningThread{};
   // What the result tables bound to the definition hold (VXMdefinitionHold.h), and the engine's
   // own reference to it until the engine's owner takes that over.
   COLref<VXMdefinitionHold> OwnHold{new VXMdefinitionHold};
   VXMdefinitionHold* pHold = OwnHold.get();

   // Keeps every message and table definition's per-configuration parts in step with the
   // configuration list (defined with the message and table operations).
   void addConfigToDefinitions();
   void removeConfigFromDefinitions(unsigned ConfigIndex);
   // Deletes one message definition (the match orders are already renumbered).
   void removeMessageDefinition(unsigned MessageIndex);
   // Destroys every table definition, then every message definition.
   void clearDefinitions();
};
