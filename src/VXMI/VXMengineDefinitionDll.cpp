// The definition-editing exports of the engine: messages and the match order, grammars, table
// definitions, configurations and the definition-wide settings of the calling thread's engine.
// Handles handed out point at objects the engine owns.
#include "vxm.h"

#include "VXMIframe.h"

#include "../VXF/VXMengineHandle.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMenumerationGrammar.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableDefinitionInternal.h"

namespace
{
VXMengineInternal& engine(VXMhandle Engine)
{
   return VXMengineHandle::fromHandle(Engine).engineInternal();
}
} // namespace

extern "C" {

VXMhandle _VXMengineCountOfMessage(VXMhandle Engine, uint64_t* pCount)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pCount = Model.countOfMessage();
   });
}

VXMhandle _VXMengineMessageName(VXMhandle Engine, uint32_t MessageIndex, const char** pName)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      thread_local COLstring Name;
      Name = Model.message(MessageIndex)->name();
      *pName = Name.c_str();
   });
}

VXMhandle _VXMengineMessageByName(VXMhandle Engine, const char* Name, uint64_t* pMessageIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pMessageIndex = uint32_t(Model.messageByName(VXMItext(Name)));
   });
}

VXMhandle _VXMengineGetMessage(VXMhandle Engine, uint32_t MessageIndex, VXMhandle* pMessage)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pMessage = Model.message(MessageIndex);
   });
}

VXMhandle _VXMengineAddMessage(VXMhandle Engine)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.addMessage();
   });
}

VXMhandle _VXMengineRemoveMessage(VXMhandle Engine, uint32_t MessageIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.removeMessage(MessageIndex);
   });
}

VXMhandle _VXMengineFirstMessage(VXMhandle Engine, VXMhandle* pPlace)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pPlace = Model.firstMessage();
   });
}

VXMhandle _VXMengineNextMessage(VXMhandle Engine, VXMhandle Place, VXMhandle* pNext)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      COL_PRE_AT("VXMengineDll", Place != NULL);
      *pNext = Model.nextMessage(static_cast<COLlistPlace>(Place));
   });
}

VXMhandle _VXMengineMessageIndexFromMatchIndex(VXMhandle Engine, VXMhandle Place, uint32_t* pMessageIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      COL_PRE_AT("VXMengineDll", Place != NULL);
      *pMessageIndex = Model.messageIndexFromMatchIndex(static_cast<COLlistPlace>(Place));
   });
}

VXMhandle _VXMengineSetMessageIndexFromMatchIndex(VXMhandle Engine, VXMhandle Place, uint32_t MessageIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      COL_PRE_AT("VXMengineDll", Place != NULL);
      Model.setMessageIndexFromMatchIndex(static_cast<COLlistPlace>(Place), MessageIndex);
   });
}

VXMhandle _VXMengineGetMessageMatchOrder(VXMhandle Engine, uint32_t MessageIndex, uint32_t* pMatchIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pMatchIndex = Model.matchIndexOfMessage(Model.message(MessageIndex));
   });
}

VXMhandle _VXMengineMoveMessageInMatchOrder(VXMhandle Engine, VXMhandle Place, VXMhandle Before)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      COL_PRE_AT("VXMengineDll", Place != NULL);
      COL_PRE_AT("VXMengineDll", Place != Before);
      const uint32_t MessageIndex = Model.removeFromMatchOrder(static_cast<COLlistPlace>(Place));
      Model.insertMessageInMatchOrder(static_cast<COLlistPlace>(Before), MessageIndex);
   });
}

VXMhandle _VXMengineSetLastMessageMatchesAll(VXMhandle Engine, unsigned char Flag)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.setLastMessageMatchesAll(Flag != 0);
   });
}

VXMhandle _VXMengineGetLastMessageMatchesAll(VXMhandle Engine, unsigned char* pFlag)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pFlag = Model.lastMessageMatchesAll() ? 1 : 0;
   });
}

VXMhandle _VXMengineGetIgnoreMessageIndex(VXMhandle Engine, uint64_t* pMessageIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pMessageIndex = Model.ignoreMessageIndex();
   });
}

VXMhandle _VXMengineSetIgnoreMessageIndex(VXMhandle Engine, uint32_t MessageIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.setIgnoreMessageIndex(MessageIndex);
   });
}

VXMhandle _VXMengineGetAckMessageIndex(VXMhandle Engine, uint64_t* pMessageIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pMessageIndex = Model.currentAckMessageIndex();
   });
}

VXMhandle _VXMengineSetAckMessageIndex(VXMhandle Engine, uint32_t MessageIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.setAckMessageIndex(Model.currentConfig(), MessageIndex);
   });
}

VXMhandle _VXMengineCountOfSegment(VXMhandle Engine, uint64_t* pCount)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pCount = Model.countOfSegment();
   });
}

VXMhandle _VXMengineGetCountOfSegment(VXMhandle Engine, uint64_t* pCount)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pCount = Model.countOfSegment();
   });
}

VXMhandle _VXMengineGetSegment(VXMhandle Engine, uint32_t SegmentIndex, VXMhandle* pSegment)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pSegment = Model.segment(SegmentIndex);
   });
}

VXMhandle _VXMengineSegmentByName(VXMhandle Engine, const char* Name, uint64_t* pSegmentIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pSegmentIndex = uint32_t(Model.segmentByName(VXMItext(Name)));
   });
}

VXMhandle _VXMengineAddSegment(VXMhandle Engine)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.addSegment();
   });
}

VXMhandle _VXMengineRemoveSegment(VXMhandle Engine, uint32_t SegmentIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.removeSegment(SegmentIndex);
   });
}

VXMhandle _VXMengineGetCountOfComposite(VXMhandle Engine, uint64_t* pCount)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pCount = Model.countOfComposite();
   });
}

VXMhandle _VXMengineGetComposite(VXMhandle Engine, uint32_t CompositeIndex, VXMhandle* pComposite)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pComposite = Model.composite(CompositeIndex);
   });
}

VXMhandle _VXMengineAddComposite(VXMhandle Engine)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.addComposite();
   });
}

VXMhandle _VXMengineRemoveComposite(VXMhandle Engine, uint32_t CompositeIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.removeComposite(CompositeIndex);
   });
}

VXMhandle _VXMengineGetCountOfDateTimeGrammar(VXMhandle Engine, uint64_t* pCount)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pCount = Model.countOfDateTimeGrammar();
   });
}

VXMhandle _VXMengineGetDateTimeGrammar(VXMhandle Engine, uint32_t GrammarIndex, VXMhandle* pGrammar)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pGrammar = Model.dateTimeGrammar(GrammarIndex);
   });
}

VXMhandle _VXMengineAddDateTimeGrammar(VXMhandle Engine)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.addDateTimeGrammar();
   });
}

VXMhandle _VXMengineRemoveDateTimeGrammar(VXMhandle Engine, uint32_t GrammarIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.removeDateTimeGrammar(GrammarIndex);
   });
}

VXMhandle _VXMengineGetCountOfEnumerationGrammar(VXMhandle Engine, uint64_t* pCount)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pCount = Model.countOfEnumerationGrammar();
   });
}

VXMhandle _VXMengineGetEnumerationGrammar(VXMhandle Engine, uint32_t GrammarIndex, VXMhandle* pGrammar)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pGrammar = Model.enumerationGrammar(GrammarIndex);
   });
}

VXMhandle _VXMengineAddEnumerationGrammar(VXMhandle Engine)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.addEnumerationGrammar();
   });
}

VXMhandle _VXMengineRemoveEnumerationGrammar(VXMhandle Engine, uint32_t GrammarIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.removeEnumerationGrammar(GrammarIndex);
   });
}

VXMhandle _VXMengineGetCountOfTable(VXMhandle Engine, uint64_t* pCount)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pCount = Model.countOfTable();
   });
}

VXMhandle _VXMengineGetTable(VXMhandle Engine, uint32_t TableIndex, VXMhandle* pTable)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pTable = Model.table(TableIndex);
   });
}

VXMhandle _VXMengineAddTable(VXMhandle Engine)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.addTable();
   });
}

VXMhandle _VXMengineRemoveTable(VXMhandle Engine, uint32_t TableIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.removeTable(TableIndex);
   });
}

VXMhandle _VXMengineClear(VXMhandle Engine)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.clear();
   });
}

VXMhandle _VXMengineCountOfConfig(VXMhandle Engine, uint64_t* pCount)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pCount = Model.countOfConfig();
   });
}

VXMhandle _VXMengineConfigName(VXMhandle Engine, uint32_t ConfigIndex, const char** pName)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pName = Model.configName(ConfigIndex).c_str();
   });
}

VXMhandle _VXMengineRenameConfig(VXMhandle Engine, uint32_t ConfigIndex, const char* Name)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.renameConfig(ConfigIndex, VXMItext(Name));
   });
}

VXMhandle _VXMengineDeleteConfig(VXMhandle Engine, uint32_t ConfigIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.deleteConfig(ConfigIndex);
   });
}

VXMhandle _VXMengineAddConfiguration(VXMhandle, const char*, uint32_t)
{
   return VXMIprotect([] {
      throw COLerror(COLstring("Copying engine configurations is only implemented on windows"),
                     0x80000100u);
   });
}

VXMhandle _VXMengineGetCurrentConfig(VXMhandle Engine, uint64_t* pConfigIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pConfigIndex = Model.currentConfig();
   });
}

VXMhandle _VXMengineSetCurrentConfig(VXMhandle Engine, uint32_t ConfigIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.setCurrentConfig(ConfigIndex);
   });
}

VXMhandle _VXMengineGetIncomingConfigIndex(VXMhandle Engine, uint64_t* pConfigIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pConfigIndex = Model.incomingConfigIndex();
   });
}

VXMhandle _VXMengineSetIncomingConfigIndex(VXMhandle Engine, uint32_t ConfigIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.setIncomingConfigIndex(ConfigIndex);
   });
}

VXMhandle _VXMengineGetOutgoingConfigIndex(VXMhandle Engine, uint64_t* pConfigIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pConfigIndex = Model.outgoingConfigIndex();
   });
}

VXMhandle _VXMengineSetOutgoingConfigIndex(VXMhandle Engine, uint32_t ConfigIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.setOutgoingConfigIndex(ConfigIndex);
   });
}

VXMhandle _VXMengineConfig(VXMhandle Engine, VXMhandle* pConfig)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pConfig = &Model.config();
   });
}

VXMhandle _VXMengineSetDefaultDatabase(VXMhandle Engine, const char* Api, const char* DatabaseName, const char* UserName, const char* Password)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.config().setDefaultDatabase(Api ? Api : "", DatabaseName ? DatabaseName : "",
                                        UserName ? UserName : "", Password ? Password : "");
   });
}

VXMhandle _VXMengineGetVmdDescription(VXMhandle Engine, const char** pDescription)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pDescription = Model.vmdDescription().c_str();
   });
}

VXMhandle _VXMengineSetVmdDescription(VXMhandle Engine, const char* Description)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.setVmdDescription(VXMItext(Description));
   });
}

VXMhandle _VXMengineGetUseMachineDoubleTypeInJavaGeneration(VXMhandle Engine, uint64_t* pFlag)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pFlag = Model.useMachineDoubleTypeInJavaGeneration() ? 1 : 0;
   });
}

VXMhandle _VXMengineSetUseMachineDoubleTypeInJavaGeneration(VXMhandle Engine, uint64_t Flag)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.setUseMachineDoubleTypeInJavaGeneration(Flag == 1);
   });
}

VXMhandle _VXMengineGetUseDotNetProperties(VXMhandle Engine, uint64_t* pFlag)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pFlag = Model.useDotNetProperties() ? 1 : 0;
   });
}

VXMhandle _VXMengineSetUseDotNetProperties(VXMhandle Engine, uint64_t Flag)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.setUseDotNetProperties(Flag == 1);
   });
}

VXMhandle _VXMengineIsUsingPassthruMapping(VXMhandle Engine, unsigned char* pFlag)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      *pFlag = Model.isUsingPassthruMapping() ? 1 : 0;
   });
}

VXMhandle _VXMengineSetIsUsingPassthruMapping(VXMhandle Engine, unsigned char Flag)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.setIsUsingPassthruMapping(Flag != 0);
   });
}

} // extern "C"
