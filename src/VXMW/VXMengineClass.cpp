// VXMengine: one counted engine handle, and the plug-ins of the message-transport framework.
#include "VXMWcall.h"

#define VXMW_FILE "VXMengineClass"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace
{
// The output log of one wrapper object, as the engine's log callback reaches it. In per-thread
// mode the engines of several threads may log into it at once. The lock guards only the pointer:
// a writer copies it and writes with no lock held, since the log's Write is the host's code and
// may wait for another thread that logs into the same object. A log that is replaced, or whose
// object is destroyed, is deleted when the last write in progress drops its copy.
struct LogHook
{
   std::mutex Lock;
   std::shared_ptr<VXMoutputLog> pLog;

   std::shared_ptr<VXMoutputLog> current()
   {
      std::lock_guard<std::mutex> Guard(Lock);
      return pLog;
   }
};

// The hooks of the live wrapper objects, by number. An engine calls back with the number, never
// with the object's address: the wrapper can change only the engine that serves the calling
// thread, and in per-thread mode the handle's engines of other threads keep the number after the
// object is gone. Numbers are never reused, so such a number finds nothing. Never destroyed: an
// engine may log while the process exits.
struct LogHooks
{
   std::mutex Lock;
   std::unordered_map<uintptr_t, std::shared_ptr<LogHook>> Live;
   uintptr_t Next = 1;
};

LogHooks& logHooks()
{
   static LogHooks* pHooks = new LogHooks;
   return *pHooks;
}

std::shared_ptr<LogHook> findLogHook(uintptr_t Number)
{
   LogHooks& Hooks = logHooks();
   std::lock_guard<std::mutex> Guard(Hooks.Lock);
   auto Found = Hooks.Live.find(Number);
   return Found == Hooks.Live.end() ? nullptr : Found->second;
}
} // namespace

struct VXMenginePrivate
{
   void* Handle = nullptr;
   VXMwrapper* pWrapper = nullptr;
   VXMtransport* pTransport = nullptr;
   // Set by SetOutputLog, which the threads of a per-thread handle may call at once.
   std::atomic<const char*> pLineEnd{"\r\n"};
   std::shared_ptr<LogHook> Hook = std::make_shared<LogHook>();
   uintptr_t HookNumber = 0;

   VXMenginePrivate()
   {
      LogHooks& Hooks = logHooks();
      std::lock_guard<std::mutex> Guard(Hooks.Lock);
      HookNumber = Hooks.Next++;
      Hooks.Live.emplace(HookNumber, Hook);
   }

   ~VXMenginePrivate() { retireLog(); }

   // No write to the log starts from here on. The log is deleted here, or, while a write is
   // under way, when the last one ends, on the writer's thread.
   void retireLog()
   {
      {
         LogHooks& Hooks = logHooks();
         std::lock_guard<std::mutex> Guard(Hooks.Lock);
         Hooks.Live.erase(HookNumber);
      }
      std::shared_ptr<VXMoutputLog> Retired;
      {
         std::lock_guard<std::mutex> Guard(Hook->Lock);
         Retired.swap(Hook->pLog);
      }
   }

   // The engine's per-line log callback; Context is the number of the wrapper object's hook.
   // Nothing may escape into the library.
   static void OutputLog(void* Context, const char* pLine)
   {
      try
      {
         std::shared_ptr<LogHook> Hook = findLogHook(reinterpret_cast<uintptr_t>(Context));
         if (Hook == nullptr)
            return;
         if (std::shared_ptr<VXMoutputLog> pLog = Hook->current())
            pLog->Write(pLine);
      }
      catch (...)
      {
      }
   }
};

VXMengine::VXMengine() : pMember(new VXMenginePrivate)
{
   try
   {
      VXMW_CALL(_VXMengineCreate(&pMember->Handle));
      VXMW_CALL(_VXMengineAddRef(pMember->Handle));
   }
   catch (...)
   {
      delete pMember;
      throw;
   }
}

VXMengine::VXMengine(void* Handle) : pMember(nullptr)
{
   // Every call of an object over no engine would fail: it is refused here, once.
   VXMW_CHECK(Handle != NULL);
   pMember = new VXMenginePrivate;
   pMember->Handle = Handle;
   try
   {
      VXMW_CALL(_VXMengineAddRef(Handle));
   }
   catch (...)
   {
      delete pMember;
      throw;
   }
}

// The engines this object hooked keep its hook's number, which finds nothing once the object is
// gone: whatever thread destroys it and whichever engine of the handle logs next, no call
// reaches this object.
VXMengine::~VXMengine()
{
   pMember->retireLog();
   delete pMember->pWrapper;
   delete pMember->pTransport;
   VXMWdropError(_VXMengineRelease(pMember->Handle));
   delete pMember;
}

void* VXMengine::EngineHandle() const
{
   return pMember->Handle;
}

void VXMengine::SetOutputLog(VXMoutputLog* pLog)
{
   {
      // Asked before the log is handed over: once it is, another thread may replace it at once.
      const char* pLineEnd = pLog != nullptr ? pLog->LineEnd() : "\r\n";
      std::shared_ptr<VXMoutputLog> Replaced;
      {
         std::lock_guard<std::mutex> Guard(pMember->Hook->Lock);
         if (pLog != pMember->Hook->pLog.get())
         {
            Replaced = std::move(pMember->Hook->pLog);
            pMember->Hook->pLog.reset(pLog);
         }
         pMember->pLineEnd = pLineEnd;
      }
      // The replaced log goes here, with no lock held, or after the last write under way.
   }
   VXMW_CALL(_VXMengineSetLogCallBackPerEngine(pMember->Handle,
                                               reinterpret_cast<void*>(pMember->HookNumber),
                                               &VXMenginePrivate::OutputLog));
}

VXMoutputLog* VXMengine::OutputLog() const
{
   std::lock_guard<std::mutex> Guard(pMember->Hook->Lock);
   return pMember->Hook->pLog.get();
}

const char* VXMengine::LineEnd() const
{
   return pMember->pLineEnd;
}

void VXMengine::WriteLog(const char* pText)
{
   if (std::shared_ptr<VXMoutputLog> pLog = pMember->Hook->current())
      pLog->Write(pText);
}

void VXMengine::SetWrapper(VXMwrapper* pWrapper)
{
   if (pWrapper != pMember->pWrapper)
   {
      delete pMember->pWrapper;
      pMember->pWrapper = pWrapper;
   }
   if (pWrapper != nullptr)
      pWrapper->SetEngine(this);
}

VXMwrapper* VXMengine::Wrapper() const
{
   return pMember->pWrapper;
}

void VXMengine::SetTransport(VXMtransport* pTransport)
{
   if (pTransport != pMember->pTransport)
   {
      delete pMember->pTransport;
      pMember->pTransport = pTransport;
   }
   if (pTransport != nullptr)
      pTransport->m_pEngine = this;
}

VXMtransport* VXMengine::Transport() const
{
   return pMember->pTransport;
}

void VXMengine::Load(const char* pFileName)
{
   VXMW_CALL(_VXMengineLoad(pMember->Handle, pFileName));
}

void VXMengine::SendMessage(const char* pMessage)
{
   SendMessage(pMessage, 0);
}

void VXMengine::SendMessage(const char* pMessage, size_t ConnectionIndex)
{
   VXMW_CHECK(Wrapper() != NULL);
   VXMstring Message(pMessage);
   Wrapper()->Send(Message, ConnectionIndex);
}

void VXMengine::ParseMessage(const char*, size_t)
{
   VXMWthrowCheck("The ParseMessage method should be overridden.", __LINE__, VXMW_FILE);
}

void VXMengine::ParseMessageIntoTable(const char* pMessage, VXMtable& Table, size_t& MessageIndex)
{
   uint64_t Index = MessageIndex;
   VXMW_CALL(_VXMengineParseMessageA(pMember->Handle, pMessage, &Index, Table.TableHandle()));
   MessageIndex = size_t(Index);
}

uint64_t VXMengine::CountOfMessage()
{
   uint64_t Count = 0;
   VXMW_CALL(_VXMengineCountOfMessage(pMember->Handle, &Count));
   return Count;
}

const char* VXMengine::MessageName(uint32_t MessageIndex)
{
   const char* pName = nullptr;
   VXMW_CALL(_VXMengineMessageName(pMember->Handle, MessageIndex, &pName));
   return pName;
}

uint64_t VXMengine::GetCountOfTable()
{
   uint64_t Count = 0;
   VXMW_CALL(_VXMengineGetCountOfTable(pMember->Handle, &Count));
   return Count;
}

void* VXMengine::GetTable(uint32_t TableIndex)
{
   void* Table = nullptr;
   VXMW_CALL(_VXMengineGetTable(pMember->Handle, TableIndex, &Table));
   return Table;
}

void* VXMengine::GetMessage(uint32_t MessageIndex)
{
   void* Message = nullptr;
   VXMW_CALL(_VXMengineGetMessage(pMember->Handle, MessageIndex, &Message));
   return Message;
}

uint64_t VXMengine::GetAckMessageIndex()
{
   uint64_t Index = 0;
   VXMW_CALL(_VXMengineGetAckMessageIndex(pMember->Handle, &Index));
   return Index;
}

const char* VXMengine::TransformMessage(const char* pMessage, uint64_t IncomingConfigIndex,
                                        uint64_t OutgoingConfigIndex, size_t& MessageIndex)
{
   const char* pOutgoing = nullptr;
   uint64_t Index = MessageIndex;
   VXMW_CALL(_VXMengineTransformMessage(pMember->Handle, pMessage, IncomingConfigIndex,
                                        OutgoingConfigIndex, &pOutgoing, &Index, 0));
   MessageIndex = size_t(Index);
   return pOutgoing;
}

uint64_t VXMengine::GetCurrentConfig()
{
   uint64_t Index = 0;
   VXMW_CALL(_VXMengineGetCurrentConfig(pMember->Handle, &Index));
   return Index;
}

void VXMengine::SetCurrentConfig(uint32_t ConfigIndex)
{
   VXMW_CALL(_VXMengineSetCurrentConfig(pMember->Handle, ConfigIndex));
}

uint64_t VXMengine::CountOfConfig()
{
   uint64_t Count = 0;
   VXMW_CALL(_VXMengineCountOfConfig(pMember->Handle, &Count));
   return Count;
}

const char* VXMengine::ConfigName(uint32_t ConfigIndex)
{
   const char* pName = nullptr;
   VXMW_CALL(_VXMengineConfigName(pMember->Handle, ConfigIndex, &pName));
   return pName;
}

uint64_t VXMengine::GetIncomingConfigIndex()
{
   uint64_t Index = 0;
   VXMW_CALL(_VXMengineGetIncomingConfigIndex(pMember->Handle, &Index));
   return Index;
}

uint64_t VXMengine::GetOutgoingConfigIndex()
{
   uint64_t Index = 0;
   VXMW_CALL(_VXMengineGetOutgoingConfigIndex(pMember->Handle, &Index));
   return Index;
}

uint64_t VXMengine::GetIgnoreMessageIndex()
{
   uint64_t Index = 0;
   VXMW_CALL(_VXMengineGetIgnoreMessageIndex(pMember->Handle, &Index));
   return Index;
}

const char* VXMengine::GenerateAckFromMessage(const char* pMessage)
{
   const char* pAck = nullptr;
   VXMW_CALL(_VXMengineGenerateAckFromMessage(pMember->Handle, pMessage, &pAck));
   return pAck;
}

const char* VXMengine::TranslateMessageToHl7StandardXml(const char* pMessage)
{
   const char* pXml = nullptr;
   VXMW_CALL(_VXMengineTranslateMessageToHl7StandardXml(pMember->Handle, pMessage, &pXml));
   return pXml;
}

const char* VXMengine::TranslateHl7StandardXmlToMessage(const char* pXml)
{
   const char* pMessage = nullptr;
   VXMW_CALL(_VXMengineTranslateHl7StandardXmlToMessage(pMember->Handle, pXml, &pMessage));
   return pMessage;
}

void VXMengine::GetTibcoSchema(const char* pFileName)
{
   VXMW_CALL(_VXMengineGetTibcoSchema(pMember->Handle, pFileName));
}

void VXMengine::SetPythonKeyValuePair(const char* pKey, const char* pValue)
{
   VXMW_CALL(_VXMengineSetPythonKeyValuePair(pMember->Handle, pKey, pValue));
}

void VXMengine::ExtendPythonLibraryPath(const char* pPath)
{
   VXMW_CALL(_VXMengineExtendPythonLibraryPath(pMember->Handle, pPath));
}

uint64_t VXMengine::GetMajorVersion()
{
   uint64_t Version = 0;
   VXMW_CALL(_VXMengineGetMajorVersion(pMember->Handle, &Version));
   return Version;
}

uint64_t VXMengine::GetMinorVersion()
{
   uint64_t Version = 0;
   VXMW_CALL(_VXMengineGetMinorVersion(pMember->Handle, &Version));
   return Version;
}

uint64_t VXMengine::GetBuildNumber()
{
   uint64_t Build = 0;
   VXMW_CALL(_VXMengineGetBuildNumber(pMember->Handle, &Build));
   return Build;
}

const char* VXMengine::GetVersionString()
{
   const char* pVersion = nullptr;
   VXMW_CALL(_VXMengineGetVersionString(pMember->Handle, &pVersion));
   return pVersion;
}

void VXMengine::SetDefaultDatabase(const char* pApiName, const char* pDatabaseName,
                                   const char* pUserName, const char* pPassword)
{
   VXMW_CALL(_VXMengineSetDefaultDatabase(pMember->Handle, pApiName, pDatabaseName, pUserName,
                                          pPassword));
}

bool VXMengine::IsUsingPassthruMapping()
{
   unsigned char Flag = 0;
   VXMW_CALL(_VXMengineIsUsingPassthruMapping(pMember->Handle, &Flag));
   return Flag != 0;
}

void VXMengine::SetRejectBadSegmentGrammarFlag(uint32_t Flag)
{
   // Any non-zero flag sets the switch; narrowing would turn 256 into 0.
   VXMW_CALL(_VXMengineSetRejectBadSegmentGrammarFlag(pMember->Handle, Flag != 0 ? 1 : 0));
}
