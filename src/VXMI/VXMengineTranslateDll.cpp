// The engine's translation, transformation and schema exports: messages into XML and back,
// messages of one configuration into another's format, and schema files of the loaded message
// definitions. Every text they return is the engine's working message text, valid until the
// next operation on the same engine.
#include "vxm.h"

#include "VXMIframe.h"

#include "../COL/COLostream.h"
#include "../COL/COLref.h"
#include "../COL/COLsinkCallback.h"
#include "../COL/COLstrerror.h"
#include "../VXF/VXFengineReal.h"
#include "../VXF/VXMengineHandle.h"
#include "../VXJ/VXJparseState.h"
#include "../VXJ/VXJtranslate.h"
#include "../VXJ/VXJxmlToHl7.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMfileError.h"
#include "../VXM/VXMtableInternal.h"
#include "../VXM/VXMwholeFile.h"
#include "../VXM/VXMxmlNames.h"
#include "../VXMX/VXMxmlLimits.h"
#include "../VXMX/VXMxmlTableParser.h"
#include "../VXP/VXPgen.h"
#include "../VXP/VXPparseContext.h"
#include "../VXX/VXXschemaFile.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace
{
VXMhandle transform(VXMhandle Engine, const char* Message, uint64_t IncomingConfig,
                    uint64_t OutgoingConfig, const char** pOutgoing, uint64_t* pMessageIndex,
                    bool ReloadModules, const char* Where = __builtin_FUNCTION())
{
   return VXMIprotect(VXMIwrites(pOutgoing, pMessageIndex), [&] {
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      if (ReloadModules)
         Real.engineInternal().resetPythonEngine();
      uint64_t Index = 0;
      const char* Result = VXJtransformMessage(Real.parseState(), Message, IncomingConfig,
                                               OutgoingConfig, Index);
      *pMessageIndex = Index;
      *pOutgoing = Result;
   }, Where);
}

// Makes the folders above the file FileName as mkdir -p makes them (every permission bit the
// umask leaves). What stands in the way fails with the system's text: a plain file where a folder
// belongs as an open of the file under it fails ("Not a directory"), a folder that cannot be
// made with the reason of its mkdir.
void makeFoldersOf(const COLstring& FileName)
{
   const std::string Name(FileName.c_str());
   for (size_t Slash = Name.find('/', 1); Slash != std::string::npos;
        Slash = Name.find('/', Slash + 1))
   {
      const std::string Folder = Name.substr(0, Slash);
      if (Folder.back() == '/')
         continue;
      int Error = ::mkdir(Folder.c_str(), 0777) == 0 ? 0 : errno;
      struct stat Status;
      if (Error == EEXIST && ::stat(Folder.c_str(), &Status) == 0)
      {
         if (S_ISDIR(Status.st_mode))
            continue;
         throw COLerror(COLstring("Open file '") + FileName + "' failed. " + COLstrerror(ENOTDIR) +
                           ".",
                        __LINE__, "VXMengineTranslateDll", VXMfileErrorCode);
      }
      if (Error != 0)
         throw COLerror(COLstring("Make folder '") + Folder.c_str() + "' failed. " +
                           COLstrerror(Error) + ".",
                        __LINE__, "VXMengineTranslateDll", VXMfileErrorCode);
   }
}

// A progress callback that ignores every line.
void ignoreProgress(const char*) {}

// A folder where a schema file belongs is refused as an open of it for writing is.
void refuseFolder(const COLstring& FileName)
{
   struct stat Status;
   if (::stat(FileName.c_str(), &Status) == 0 && S_ISDIR(Status.st_mode))
      throw COLerror(COLstring("Open file '") + FileName + "' failed. " + COLstrerror(EISDIR) + ".",
                     __LINE__, "VXMengineTranslateDll", VXMfileErrorCode);
}

} // namespace

extern "C" {

// The last argument is kept for callers of earlier versions and has no effect.
VXMhandle _VXMengineTransformMessage(VXMhandle Engine, const char* Message,
                                     uint64_t IncomingConfig, uint64_t OutgoingConfig,
                                     const char** pOutgoing, uint64_t* pMessageIndex, int64_t)
{
   return transform(Engine, Message, IncomingConfig, OutgoingConfig, pOutgoing, pMessageIndex,
                    false);
}

// The same after a restart of the engine's interpreter, so that every script module is
// imported afresh.
VXMhandle _VXMengineTransformMessageReloadAllPythonModules(VXMhandle Engine, const char* Message,
                                                           uint64_t IncomingConfig,
                                                           uint64_t OutgoingConfig,
                                                           const char** pOutgoing,
                                                           uint64_t* pMessageIndex, int64_t)
{
   return transform(Engine, Message, IncomingConfig, OutgoingConfig, pOutgoing, pMessageIndex,
                    true);
}

// The message parsed and post-processed into a result table, written as long-tag table XML.
VXMhandle _VXMengineTranslateMessageToXml(VXMhandle Engine, const char* Message,
                                          const char** pXml)
{
   return VXMIprotect(VXMIwrites(pXml), [&] {
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      uint64_t Index = 0;
      *pXml = VXJhl7ToTableXml(Real.parseState(), VXMItext(Message), Index);
   });
}

// Table XML read back into a result table, which names the message definition, and the
// message generated from that table.
VXMhandle _VXMengineTranslateXmlToMessage(VXMhandle Engine, const char* Xml,
                                          const char** pMessage)
{
   return VXMIprotect(VXMIwrites(pMessage), [&] {
      // An oversize document is refused before it is copied.
      VXMcheckXmlDocumentSize(Xml);
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t Index = 0;
      Real.parseState().xmlNames().require(Real.engineInternal(), true);
      VXMxmlTableParser Parser;
      Parser.parse(VXMItext(Xml), &Real.engineInternal(), Index, pTable.get());
      const unsigned MessageIndex = Index > 0xFFFFFFFFu ? 0xFFFFFFFFu : unsigned(Index);
      // Its input is a table read from XML: no earlier message is its scripts' input message.
      Real.parseContext().forgetTree("it read XML, which gives no untyped tree of an HL7 message");
      *pMessage = VXPgenerateMessage(Real.parseContext(), MessageIndex, *pTable);
   });
}

// The message in the XML encoding of the current configuration.
VXMhandle _VXMengineTranslateMessageToHl7StandardXml(VXMhandle Engine, const char* Message,
                                                     const char** pXml)
{
   return VXMIprotect(VXMIwrites(pXml), [&] {
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      uint64_t Index = 0;
      *pXml = VXJhl7ToXml(Real.parseState(), VXMItext(Message), Index);
   });
}

VXMhandle _VXMengineTranslateMessageToHl7StandardXmlWithIndex(VXMhandle Engine,
                                                              const char* Message,
                                                              const char** pXml,
                                                              uint64_t* pMessageIndex)
{
   return VXMIprotect(VXMIwrites(pXml, pMessageIndex), [&] {
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      uint64_t Index = 0;
      const char* Xml = VXJhl7ToXml(Real.parseState(), VXMItext(Message), Index);
      *pMessageIndex = Index;
      *pXml = Xml;
   });
}

// XML of the current configuration's encoding back to message text, validated as the
// configuration says (after the XSD overrides of the environment are applied).
VXMhandle _VXMengineTranslateHl7StandardXmlToMessage(VXMhandle Engine, const char* Xml,
                                                     const char** pMessage)
{
   return VXMIprotect(VXMIwrites(pMessage), [&] {
      VXMcheckXmlDocumentSize(Xml);
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      Real.engineInternal().config().updateXsdSettingsFromEnvironment();
      *pMessage = VXJxmlToHl7(Real.parseState(), VXMItext(Xml));
   });
}

// The same, validated when Validate is non-zero whatever the configuration says.
VXMhandle _VXMengineTranslateHl7StandardXmlToMessageValidate(VXMhandle Engine, const char* Xml,
                                                             const char** pMessage,
                                                             int32_t Validate)
{
   return VXMIprotect(VXMIwrites(pMessage), [&] {
      VXMcheckXmlDocumentSize(Xml);
      VXFengineReal& Real = VXMengineHandle::fromHandle(Engine).engine();
      const VXMengineCall Running(Real.engineInternal(), VXMengineCallKind::MessageWork);
      Real.engineInternal().config().updateXsdSettingsFromEnvironment();
      *pMessage = VXJxmlToHl7(Real.parseState(), VXMItext(Xml), Validate != 0);
   });
}

// Schema files of every message definition, in format 0 (XSD), 1 (DTD) or 2 (BizTalk XDR).
// Progress receives one call per line: the heading, each file name as it is written, "Done!";
// a null Progress generates the same files without progress lines. A failure stops the
// generation; files already written stay.
VXMhandle _VXMengineGenerateSchema(VXMhandle Engine, const char* Path, uint32_t Format,
                                   VXMprogressCallback Progress)
{
   return VXMIprotect([&] {
      COLsinkCallback Sink(Progress != nullptr ? Progress : ignoreProgress);
      COLostream Out(&Sink);
      VXMengineInternal& Model = VXMengineHandle::fromHandle(Engine).engineInternal();
      const VXMengineCall Running(Model, VXMengineCallKind::MessageWork);
      Model.config().updateXsdSettingsFromEnvironment();
      Out << "Generating schema files:" << COLendl;
      LEGvector<VXXschemaFile> Files;
      VXXgenerateSchemaFiles(Model, Format, VXMItext(Path), Files);
      for (int i = 0; i < Files.size(); ++i)
      {
         // A folder that cannot be made or a file that cannot be written: the file code.
         // Each file appears whole or not at all, as a saved definition does.
         VXMfileStep([&] {
            makeFoldersOf(Files[i].fileName);
            refuseFolder(Files[i].fileName);
            VXMwriteWholeFile(Files[i].fileName, Files[i].text, false, "the schema");
         });
         Out << Files[i].fileName << COLendl;
      }
      Out << "Done!" << COLendl;
   });
}

// The shortcuts go through the exported function, so a host that interposes it sees them too.
VXMhandle _VXMengineGetTibcoSchema(VXMhandle Engine, const char* Path)
{
   return _VXMengineGenerateSchema(Engine, Path, 0, ignoreProgress);
}

VXMhandle _VXMengineGetTibcoSchemaWithCallback(VXMhandle Engine, const char* Path,
                                               VXMprogressCallback Progress)
{
   return _VXMengineGenerateSchema(Engine, Path, 0, Progress);
}

VXMhandle _VXMengineGenerateDtd(VXMhandle Engine, const char* Path, VXMprogressCallback Progress)
{
   return _VXMengineGenerateSchema(Engine, Path, 1, Progress);
}

VXMhandle _VXMengineGetMicrosoftSchema(VXMhandle Engine, const char* Path,
                                       VXMprogressCallback Progress)
{
   return _VXMengineGenerateSchema(Engine, Path, 2, Progress);
}

} // extern "C"
