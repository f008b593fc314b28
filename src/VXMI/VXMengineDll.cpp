// The engine-handle family and the engine's load, save and message-text exports.
#include "vxm.h"

#include "VXMIframe.h"
#include "VXMIhostObjects.h"

#include "../COL/COLthreadLocal.h"

#include "../ANT/VXMvmdFile.h"
#include "../FMT/FMTlineFeedConvert.h"
#include "../LAN/LANstringConversion.h"
#include "../XML/XMLtextMode.h"
#include "../VXF/VXFengineReal.h"
#include "../VXJ/VXJhl7.h"
#include "../VXJ/VXJparseState.h"
#include "../VXF/VXMengineHandle.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "../VXP/VXPparseContext.h"
#include "../VXP/VXPsimpleParse.h"
#include "../VXP/VXPuntypedMessageTree.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
// Texts handed to the host, kept per thread until the thread's next call of the export.
COLthreadLocal<COLstring> PrintableOfThread;
COLthreadLocal<std::string> ParseableOfThread;
COLthreadLocal<COLstring> DiffOfThread;

// Every occurrence of LineEnd replaced by a CR; an empty LineEnd leaves the text as it is.
std::string makeParseable(const char* Message, const char* LineEnd)
{
   std::string Text = Message == nullptr ? std::string() : std::string(Message);
   const size_t EndSize = LineEnd == nullptr ? 0 : std::strlen(LineEnd);
   if (EndSize == 0)
      return Text;
   std::string Result;
   Result.reserve(Text.size());
   size_t Start = 0;
   for (size_t Found; (Found = Text.find(LineEnd, Start, EndSize)) != std::string::npos;
        Start = Found + EndSize)
   {
      Result.append(Text, Start, Found - Start);
      Result.push_back('\r');
   }
   Result.append(Text, Start, std::string::npos);
   return Result;
}

// The table a parse fills or an empty message shapes: one the host made. A sub-table is
// refused: filled on its own it would no longer match its parent, which a generation from the
// parent then reads without it.
VXMtableInternal& resultTable(VXMhandle Table)
{
   VXMtableInternal& Result = VXMIhostTable(Table, "VXMengineDll");
   if (Result.parent() != nullptr)
      throw COLerror("The table given is a sub-table of another table: a parse or an empty "
                     "message takes a table of its own.",
                     0x80000100);
   return Result;
}
} // namespace

extern "C" {

VXMhandle _VXMengineCreate(VXMhandle* pEngine)
{
   return VXMIprotect(VXMIwrites(pEngine), [&] { *pEngine = VXMengineHandle::create(); });
}

VXMhandle _VXMengineAddRef(VXMhandle Engine)
{
   if (Engine == nullptr)
      return nullptr;
   return VXMIprotect([&] { VXMengineHandle::fromHandle(Engine).addRef(); });
}

VXMhandle _VXMengineRelease(VXMhandle Engine)
{
   if (Engine == nullptr)
      return nullptr;
   return VXMIprotect(
       [&]
       {
          if (!VXMengineHandle::fromHandle(Engine).release())
             VXMIrefuseRelease(
                 "engine",
                 "take one with _VXMengineAddRef first (_VXMengineCreate hands it out "
                 "with none; in per-thread mode each thread's engine counts the "
                 "references taken on that thread, and those of a thread that ended "
                 "become the handle's, which any thread may release).",
                 "VXMengineDll");
       });
}

VXMhandle _VXMoptimizeForUtf8(int32_t Flag)
{
   LANoptimizeForUtf8(Flag != 0);
   XMLsetUtf8Text(Flag != 0);
   return nullptr;
}

VXMhandle _VXMenableUnicodeInPython(int32_t Flag)
{
   LANenableUnicode(Flag != 0);
   return nullptr;
}

VXMhandle _VXMengineFreeBuffer(char** pBuffer)
{
   if (pBuffer != nullptr && *pBuffer != nullptr)
      delete[] *pBuffer;
   return nullptr;
}

VXMhandle _VXMengineLoad(VXMhandle Engine, const char* Path)
{
   return VXMIprotect([&] {
      VXMengineHandle::fromHandle(Engine).load(VXMItext(Path));
   });
}

VXMhandle _VXMengineLoad2(VXMhandle Engine, const char* Path, uint32_t* pFileType)
{
   return VXMIprotect(VXMIwrites(pFileType), [&] {
      *pFileType = VXMengineHandle::fromHandle(Engine).load(VXMItext(Path));
   });
}

VXMhandle _VXMvmdFileType(const char* Path, uint32_t* pFileType)
{
   return VXMIprotect(VXMIwrites(pFileType),
                      [&] { *pFileType = VXMvmdFileDetectFormat(VXMItext(Path)); });
}

VXMhandle _VXMengineSave(VXMhandle Engine, const char* Path, uint32_t Format)
{
   return VXMIprotect([&] {
      VXMvmdFileSave(VXMengineHandle::fromHandle(Engine).engineInternal(), VXMItext(Path),
                     Format);
   });
}

// The parse exports: the caller's result table is filled by the parse operation; a failure
// arrives as the parse operation's diagnostic error and writes no index.
VXMhandle _VXMengineParseMessageA(VXMhandle Engine, const char* Message,
                                  uint64_t* pMessageIndex, VXMhandle Table)
{
   return VXMIprotect(VXMIwrites(pMessageIndex), [&] {
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      VXJparseState& State = Real.parseState();
      VXMtableInternal& Result = resultTable(Table);
      const COLstring Text = VXMItext(Message);
      uint64_t Index = 0;
      VXJparseMessage(State, Text, Index, Result);
      try
      {
         VXJpostProcessMessage(State, Text, &Result);
      }
      catch (...)
      {
         // A failed call leaves the table empty, as a failed parse does.
         Result.clear();
         throw;
      }
      *pMessageIndex = Index;
   });
}

VXMhandle _VXMengineParseMessageNoPostProcessA(VXMhandle Engine, const char* Message,
                                               uint64_t* pMessageIndex, VXMhandle Table)
{
   return VXMIprotect(VXMIwrites(pMessageIndex), [&] {
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      VXJparseState& State = Real.parseState();
      VXMtableInternal& Result = resultTable(Table);
      uint64_t Index = 0;
      VXJparseMessage(State, VXMItext(Message), Index, Result);
      *pMessageIndex = Index;
   });
}

VXMhandle _VXMenginePostProcessMessageA(VXMhandle Engine, const char* Message)
{
   return VXMIprotect([&] {
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      const COLstring Text = VXMItext(Message);
      // The post-process of the message just parsed (without it) keeps that message's tree; of
      // another message, whose tree the engine does not hold, it keeps none: its script never
      // reads an earlier message as its input, nor the host as its error tree.
      VXPparseContext& Context = Real.parseContext();
      if (Context.treeMissing() == nullptr && Context.message() != Text)
         Context.forgetTree("_VXMenginePostProcessMessageA ran its script on a message it did not "
                            "parse");
      VXJpostProcessMessage(Real.parseState(), Text, nullptr);
   });
}

// Tokenises and identifies only, in a fresh interpreter state; an unidentified message
// answers the count of message definitions.
VXMhandle _VXMengineSimpleParse(VXMhandle Engine, const char* Message, VXMhandle Tree,
                                uint64_t* pMessageIndex)
{
   return VXMIprotect(VXMIwrites(pMessageIndex), [&] {
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      VXPparseContext& Context = Real.parseContext();
      VXMuntypedMessageTree& Target = VXMIhostTree(Tree, "VXMengineDll");
      Real.engineInternal().resetPythonEngine();
      *pMessageIndex = VXPsimpleParse(Real.engineInternal(), Context, VXMItext(Message), Target);
   });
}

// A copy of the engine's tree of the last message parsed, with its per-node errors: a new tree
// the host owns as any other (count 0), which the engine's next parse leaves as it is. When the
// engine's last call on a message left no tree of it, the call says why: the tree it holds then
// is empty or another message's.
VXMhandle _VXMengineGetErrorTree(VXMhandle Engine, VXMhandle* pTree)
{
   return VXMIprotect(VXMIwrites(pTree), [&] {
      const VXPparseContext& Context = VXMengineHandle::fromHandle(Engine).parseContext();
      if (const char* pWhy = Context.treeMissing())
         throw COLerror(COLstring("The engine's last call on a message left no error tree of "
                                  "it: ") +
                            pWhy + ".",
                        0x80000100);
      const VXMuntypedMessageTree& Last = Context.untypedTree();
      std::unique_ptr<VXMuntypedMessageTree> Copy(new VXMuntypedMessageTree);
      Copy->copyFrom(Last);
      *pTree = Copy.release();
   });
}

VXMhandle _VXMengineInitAfterConfigChange(VXMhandle)
{
   return nullptr;
}

VXMhandle _VXMengineSetRejectBadSegmentGrammarFlag(VXMhandle Engine, unsigned char Flag)
{
   return VXMIprotect([&] {
      VXMengineHandle::fromHandle(Engine).engineInternal().setRejectBadSegmentGrammarFlag(Flag !=
                                                                                          0);
   });
}

VXMhandle _VXMengineGetRejectBadSegmentGrammarFlag(VXMhandle Engine, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag), [&] {
      *pFlag =
         VXMengineHandle::fromHandle(Engine).engineInternal().rejectBadSegmentGrammarFlag() ? 1
                                                                                            : 0;
   });
}

// The two message-text conversions keep their result per thread until the thread's next call.
VXMhandle _VXMengineMakePrintable(VXMhandle, const char* Message, const char* LineEnd,
                                  const char** pResult)
{
   return VXMIprotect(VXMIwrites(pResult), [&] {
      COLstring& Result = PrintableOfThread.get();
      Result = FMTlineFeedConvert(VXMItext(Message), VXMItext(LineEnd));
      *pResult = Result.c_str();
   });
}

VXMhandle _VXMengineMakeParseable(VXMhandle, const char* Message, const char* LineEnd,
                                  const char** pResult)
{
   return VXMIprotect(VXMIwrites(pResult), [&] {
      std::string& Result = ParseableOfThread.get();
      Result = makeParseable(Message, LineEnd);
      *pResult = Result.c_str();
   });
}

} // extern "C"

// Generation, acknowledgement, versions and build identification.
#include "../VXM/VXMtableInternal.h"
#include "../VXJ/VXJautoAck.h"
#include "../VXJ/VXJparseState.h"
#include "../VXP/VXPgen.h"
#include "../VXP/VXPparseContext.h"
#include "../VXP/VXPmessageDiff.h"

extern "C" {

VXMhandle _VXMengineMessageDiff(VXMhandle Engine, const char* First, const char* Second,
                                const char** pHtml, uint32_t* pCountOfDifference)
{
   return VXMIprotect(VXMIwrites(pHtml, pCountOfDifference), [&] {
      VXMengineInternal& Model = VXMengineHandle::fromHandle(Engine).engineInternal();
      // Its parses bind their own script environment in the engine's interpreter.
      const VXMengineCall Running(Model, VXMengineCallKind::MessageWork);
      unsigned Count = 0;
      COLstring Html = VXPmessageDiff(Model, First == nullptr ? "" : First,
                                      Second == nullptr ? "" : Second, Count);
      // Kept per thread until the thread's next call.
      COLstring& Kept = DiffOfThread.get();
      Kept.swap(Html);
      *pHtml = Kept.c_str();
      *pCountOfDifference = Count;
   });
}

VXMhandle _VXMengineGenerateMessage(VXMhandle Engine, const char** pMessage,
                                    uint64_t MessageIndex, VXMhandle Table)
{
   return VXMIprotect(VXMIwrites(pMessage), [&] {
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      VXPparseContext& Context = Real.parseContext();
      VXMtableInternal& Source = VXMIhostTable(Table, "VXMengineDll");
      const unsigned Index = MessageIndex > 0xFFFFFFFFu ? 0xFFFFFFFFu : unsigned(MessageIndex);
      // Its input is the host's table: no earlier message is its scripts' input message.
      Context.forgetTree("_VXMengineGenerateMessage made a message from a table and read none");
      *pMessage = VXPgenerateMessage(Context, Index, Source);
   });
}

VXMhandle _VXMengineGenerateAckFromMessage(VXMhandle Engine, const char* Message,
                                           const char** pAck)
{
   return VXMIprotect(VXMIwrites(pAck), [&] {
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      const COLstring Text = VXMItext(Message);
      *pAck = VXJautoAck(Real.parseState(), Text.c_str());
   });
}

VXMhandle _VXMengineCreateEmptyMessageTable(VXMhandle Engine, uint64_t MessageIndex,
                                            VXMhandle Table)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = VXMengineHandle::fromHandle(Engine).engineInternal();
      VXMtableInternal& Result = resultTable(Table);
      const unsigned Index = MessageIndex > 0xFFFFFFFFu ? 0xFFFFFFFFu : unsigned(MessageIndex);
      VXPcreateEmptyMessageTable(Model, Index, Result);
   });
}

VXMhandle _VXMengineDump(VXMhandle, char** pBuffer)
{
   return VXMIprotect(VXMIwrites(pBuffer), [&] { VXMIdumpBuffer(COLstring("Engine"), pBuffer); });
}

VXMhandle _VXMengineGetMajorVersion(VXMhandle, uint64_t* pVersion)
{
   return VXMIprotect(VXMIwrites(pVersion), [&] { *pVersion = 6; });
}

VXMhandle _VXMengineGetMinorVersion(VXMhandle, uint64_t* pVersion)
{
   return VXMIprotect(VXMIwrites(pVersion), [&] { *pVersion = 2; });
}

VXMhandle _VXMengineGetBuildNumber(VXMhandle, uint64_t* pBuild)
{
   return VXMIprotect(VXMIwrites(pBuild), [&] { *pBuild = 0; });
}

VXMhandle _VXMengineGetVersionString(VXMhandle, const char** pVersion)
{
   return VXMIprotect(VXMIwrites(pVersion), [&] { *pVersion = "6.2 Build: 0"; });
}

VXMhandle _VXMengineGetSourceDateTime(uint64_t* pDateTime)
{
   return VXMIprotect(VXMIwrites(pDateTime), [&] { *pDateTime = 0; });
}

VXMhandle _VXMengineGetSourceTag(const char** pTag)
{
   return VXMIprotect(VXMIwrites(pTag), [&] { *pTag = nullptr; });
}

VXMhandle _VXMengineGetBuildId(const char** pBuildId)
{
   return VXMIprotect(VXMIwrites(pBuildId), [&] { *pBuildId = "libvxm 6.2.0"; });
}

} // extern "C"
