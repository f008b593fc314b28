// VXMengine: one counted engine handle, and the plug-ins of the message-transport framework.
#include "VXMWcall.h"

#define VXMW_FILE "VXMengineClass"

struct VXMenginePrivate
{
   void* Handle = nullptr;
   VXMoutputLog* pOutputLog = nullptr;
   VXMwrapper* pWrapper = nullptr;
   VXMtransport* pTransport = nullptr;
   const char* pLineEnd = "\r\n";
   bool LogHooked = false;

   // The engine's per-line log callback; Context is the private part, or null once the
   // wrapper object is gone. Nothing may escape into the library.
   static void OutputLog(void* Context, const char* pLine)
   {
      VXMenginePrivate* pMember = static_cast<VXMenginePrivate*>(Context);
      if (pMember == nullptr || pMember->pOutputLog == nullptr)
         return;
      try
      {
         pMember->pOutputLog->Write(pLine);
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

VXMengine::VXMengine(void* Handle) : pMember(new VXMenginePrivate)
{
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

VXMengine::~VXMengine()
{
   delete pMember->pOutputLog;
   delete pMember->pWrapper;
   delete pMember->pTransport;
   // Another object may share the handle: the engine must not call back into this one.
   if (pMember->LogHooked)
      VXMWdropError(
         _VXMengineSetLogCallBackPerEngine(pMember->Handle, nullptr, &VXMenginePrivate::OutputLog));
   VXMWdropError(_VXMengineRelease(pMember->Handle));
   delete pMember;
}

void* VXMengine::EngineHandle() const
{
   return pMember->Handle;
}

void VXMengine::SetOutputLog(VXMoutputLog* pLog)
{
   if (pLog != pMember->pOutputLog)
   {
      delete pMember->pOutputLog;
      pMember->pOutputLog = pLog;
   }
   VXMW_CALL(_VXMengineSetLogCallBackPerEngine(pMember->Handle, pMember,
                                               &VXMenginePrivate::OutputLog));
   pMember->LogHooked = true;
   pMember->pLineEnd = pLog != nullptr ? pLog->LineEnd() : "\r\n";
}

VXMoutputLog* VXMengine::OutputLog() const
{
   return pMember->pOutputLog;
}

const char* VXMengine::LineEnd() const
{
   return pMember->pLineEnd;
}

void VXMengine::WriteLog(const char* pText)
{
   if (pMember->pOutputLog != nullptr)
      pMember->pOutputLog->Write(pText);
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
