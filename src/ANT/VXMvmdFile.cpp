#include "VXMvmdFile.h"

#include "../ATT/ATTcopyEngine.h"
#include "../ATT/ATTloadDefinition.h"
#include "../VTT/VTTcopy.h"
#include "../VXT/VXTengineInternal.h"
#include "../VXT/VXTvmdFileTreBinary.h"

#include <string>
#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLpageArena.h"
#include "../COL/COLpageBytes.h"
#include "../COL/COLpageSink.h"
#include "../COL/COLsimpleBuffer.h"
#include "../FIL/FILbinaryFile.h"
#include "../LEG/LEGerror.h"
#include "../TTA/TTAsaveDefinition.h"
#include "../VXAR/VXARengineInternal.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdbInfo.h"
#include "../VXM/VXMengineConfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMfileError.h"
#include "../VXM/VXMwholeFile.h"
#include "../XML/XMLtextMode.h"
#include "ANTload.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const unsigned DetectionWindow = 100;

[[noreturn]] void fail(const COLstring& Description, int Line)
{
   throw COLerror(Description, Line, "VXMvmdFile", 0x80000100);
}

// Whether the bytes start with the TREBIN signature.
bool startsAsTreBinary(const void* pBytes, size_t Size)
{
   const unsigned char* p = static_cast<const unsigned char*>(pBytes);
   return Size >= 4 && (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                        uint32_t(p[3]) << 24) == 0xFF455254;
}

COLstring sizeZeroText(const COLstring& Path)
{
   return COLstring("VMD file, ") + Path + " is of size 0: The VMD file is not properly formatted.";
}

// Reads up to Limit bytes of an open file from its position into pInto; answers how many.
unsigned readBytes(FILbinaryFile& File, uint64_t Limit, void* pInto)
{
   const unsigned Count = static_cast<unsigned>(Limit);
   unsigned Done = 0;
   while (Done < Count)
   {
      const unsigned Read = File.read(static_cast<unsigned char*>(pInto) + Done, Count - Done);
      if (Read == 0)
         break;
      Done += Read;
   }
   return Done;
}

// Reads up to Limit bytes of an open file from its position into Buffer.
void readBytes(FILbinaryFile& File, uint64_t Limit, COLsimpleBuffer& Buffer)
{
   Buffer.resize(static_cast<unsigned>(Limit));
   Buffer.resize(readBytes(File, Limit, Buffer.data()));
}

// The detection window: the first bytes of an open file.
void readWindow(FILbinaryFile& File, uint64_t Size, COLsimpleBuffer& Window)
{
   readBytes(File, Size < DetectionWindow ? Size : DetectionWindow, Window);
}

// Opens Path for reading and reads its size and detection window; a file that cannot be opened
// or read fails with the file code.
uint64_t openAndReadWindow(FILbinaryFile& File, const COLstring& Path, COLsimpleBuffer& Window)
{
   return VXMfileStep([&] {
      File.open(Path, 0);
      const uint64_t Size = File.size();
      readWindow(File, Size, Window);
      return Size;
   });
}

// The format the first bytes of a file show; *pMore, when given, tells of NONE whether more
// bytes could still show an XML definition (its first bytes are an XML prolog cut short).
VXMvmdFileFormat formatOf(const char* pBytes, size_t Size, bool* pMore = nullptr)
{
   const ANTxmlStart Xml = ANTxmlDefinitionStart(pBytes, Size);
   if (Xml == ANTxmlStart::Definition)
      return XML;
   if (ATTisArcFile(pBytes, Size))
      return ARC;
   if (startsAsTreBinary(pBytes, Size))
      return TREBIN;
   if (pMore != nullptr)
      *pMore = Xml == ANTxmlStart::Undecided;
   return NONE;
}

VXMvmdFileFormat formatOf(const COLsimpleBuffer& Window, bool* pMore = nullptr)
{
   return formatOf(reinterpret_cast<const char*>(Window.data()), Window.size(), pMore);
}

// The format of an open file of Size bytes from its detection window, read further, in
// windows twice as long each time, while its first bytes are an XML prolog (an XML declaration,
// comments) that has not ended.
VXMvmdFileFormat detectOpenFile(FILbinaryFile& File, uint64_t Size, COLsimpleBuffer& Window)
{
   for (;;)
   {
      bool More = false;
      const VXMvmdFileFormat Format = formatOf(Window, &More);
      if (Format != NONE || !More || Size <= Window.size() || Size > 0x7FFFFFFF)
         return Format;
      const uint64_t Longer = uint64_t(Window.size()) * 2;
      File.setPosition(static_cast<uint64_t>(0));
      readBytes(File, Size < Longer ? Size : Longer, Window);
   }
}

// The sentence that tells a person what the first bytes of a file that is no definition show.
COLstring hintOf(const COLsimpleBuffer& Window)
{
   return ANTnotXmlDefinitionHint(reinterpret_cast<const char*>(Window.data()), Window.size());
}

// Runs one step of reading a binary definition file (the archive reader, the copy into the
// engine) so that whatever the step refuses reaches the caller as a fault of the file: with
// the definition-file code, its own text unless that is a contract's (then Unreadable), and
// for TREBIN an "Offset" (where the step's own error names none, *pOffset: the copy starts
// once the whole file was read). A file that cannot be read, or an ARC file of a newer version,
// keeps the file code.
template <class Step>
void readDefinitionFile(Step&& step, const char* Unreadable, const uint64_t* pOffset)
{
   try
   {
      step();
   }
   catch (const COLerror& Error)
   {
      if (Error.code() == VXMfileErrorCode)
         throw;
      const LEGerror* pKeyed = dynamic_cast<const LEGerror*>(&Error);
      LEGerror Refusal = pKeyed != nullptr ? LEGerror(*pKeyed, VXT_DEFINITION_FILE_ERROR)
                                           : LEGerror(Error, VXT_DEFINITION_FILE_ERROR);
      if (COLisContractError(Error))
         Refusal.setDescription(Unreadable);
      else if (Error.description() == "Read failed.")
         Refusal.setDescription(
             "Invalid definition file format: the file ends before the data it announces.");
      if (pOffset != nullptr && !Refusal.hasParameter("Offset"))
         Refusal.setParameter("Offset", COLstring::fromNumber(static_cast<unsigned long>(*pOffset)));
      throw Refusal;
   }
}

// ARC and TREBIN files hold bytes and name no encoding: in UTF-8 text each of their texts is
// read as UTF-8 when it is, else as ISO-8859-1 (what an 8-bit tool wrote), so that every text
// the engine holds is UTF-8; in 8-bit text each byte is a character already.
void readArchive(VXARengineInternal& Archive, const void* pBytes, uint32_t Size)
{
   readDefinitionFile([&] { Archive.load(pBytes, Size, XMLutf8Text()); },
                      "Invalid definition file format: a record of the ARC file holds a value "
                      "its reader cannot take.",
                      nullptr);
}

// The reflected model exists only during one load and goes on every path out.
void loadTreBinBytes(VXMengineInternal& Engine, const std::string& Bytes)
{
   VXTengineInternal Reflected;
   const uint64_t End = Bytes.size();
   readDefinitionFile(
       [&]
       {
          VXTvmdFileTreBinaryLoadBytes(Reflected, Bytes, XMLutf8Text());
          VTTcopy(Reflected, Engine);
       },
       "Invalid definition file format: the TREBIN file holds a definition whose parts do not "
       "fit together.",
       &End);
}

// Loads into a scratch engine first; only a complete load reaches the caller's engine.
// FromArchive: an ARC or TREBIN file, whose map-set names and enumeration grammars only
// an XML save refuses, and whose texts may hold a zero byte, which its load refuses.
template <class Load>
void loadAllOrNothing(VXMengineInternal& Engine, Load&& load, bool FromArchive = false)
{
   {
      VXMengineInternal* pScratch = new VXMengineInternal;
      pScratch->AddRef();
      try
      {
         load(*pScratch);
         VXMvmdFileCheckSavable(*pScratch);
         if (FromArchive)
            VXMvmdFileCheckTexts(*pScratch);
         VXMvmdFileAfterLoad(*pScratch);
         // After the post-load step: the indexes are checked against the composites that stay
         // once those of one name are merged.
         VXMvmdFileCheckIndexes(*pScratch);
         VXMvmdFileCheckWritable(*pScratch, !FromArchive);
      }
      catch (...)
      {
         pScratch->Release();
         throw;
      }
      pScratch->Release();
   }
   // The same bytes loaded once already: this load succeeds as well.
   load(Engine);
   VXMvmdFileAfterLoad(Engine);
}

// The archive is read whole, once, before any engine is touched; the copies into the scratch
// engine and into the caller's engine then both start from the same archive.
void loadArchive(VXMengineInternal& Engine, const VXARengineInternal& Archive)
{
   loadAllOrNothing(Engine,
                    [&](VXMengineInternal& Target)
                    {
                       readDefinitionFile([&] { ATTcopyEngine(Archive, Target); },
                                          "Invalid definition file format: the ARC file holds a "
                                          "definition whose parts do not fit together.",
                                          nullptr);
                    },
                    true);
}

bool holdsPassword(VXMengineInternal& Engine)
{
   for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
   {
      const VXMconfig& Config = Engine.engineConfig(ConfigIndex).config();
      for (unsigned Index = 0; Index < Config.countOfDatabase(); ++Index)
         if (Config.database(Index)->password().size() != 0)
            return true;
   }
   return false;
}

} // namespace

bool VXMvmdFileIsArc(const COLsimpleBuffer& Window)
{
   return ATTisArcFile(Window.data(), Window.size());
}

bool VXMvmdFileIsTreBinary(const COLsimpleBuffer& Window)
{
   return startsAsTreBinary(Window.data(), Window.size());
}

const char* VXMvmdFileFormatName(uint32_t Format)
{
   static const char* const Names[] = {"NONE", "ARC", "TREBIN", "XML"};
   return Format <= XML ? Names[Format] : "bad_value";
}

VXMvmdFileFormat VXMvmdFileDetectFormat(const COLstring& Path)
{
   FILbinaryFile File;
   COLsimpleBuffer Window;
   const uint64_t Size = openAndReadWindow(File, Path, Window);
   if (Size == 0)
      fail(sizeZeroText(Path), __LINE__);
   const VXMvmdFileFormat Format = VXMfileStep([&] { return detectOpenFile(File, Size, Window); });
   if (Format == NONE)
      fail(COLstring("The file ") + Path + " does not appear to be a valid VMD file." +
               hintOf(Window),
           __LINE__);
   return Format;
}

VXMvmdFileFormat VXMvmdFileTryDetectFormat(const COLstring& Path) noexcept
{
   try
   {
      FILbinaryFile File(Path, 0);
      const uint64_t Size = File.size();
      COLsimpleBuffer Window;
      readWindow(File, Size, Window);
      return Size == 0 ? NONE : detectOpenFile(File, Size, Window);
   }
   catch (...)
   {
      return NONE;
   }
}

VXMvmdFileFormat VXMvmdFileLoad(VXMengineInternal& Engine, const COLstring& Path,
                                std::shared_ptr<const COLpageBytes>* pLoaded)
{
   FILbinaryFile File;
   COLsimpleBuffer Window;
   const uint64_t Size = openAndReadWindow(File, Path, Window);
   if (Size == 0)
      fail(sizeZeroText(Path), __LINE__);
   bool More = false;
   VXMvmdFileFormat Format = formatOf(Window, &More);
   // An XML prolog longer than the window: the whole file shows whether a definition follows.
   if (Format == NONE && !More)
      fail(COLstring("VMD file format of ") + Path + " is not supported." + hintOf(Window),
           __LINE__);
   if (Size > 0x7FFFFFFF)
      fail(COLstring("VMD file, ") + Path + " is too large to load.", __LINE__);
   // The file is read once, whole: the bytes loaded are the bytes the caller may keep. They
   // take pages of their own, given back to the system when the load ends, rather than a
   // block of the heap that the engine's objects would be made around.
   COLpageArena Pages;
   char* pWhole = static_cast<char*>(Pages.allocate(static_cast<size_t>(Size), 1));
   unsigned Count = 0;
   VXMfileStep([&] {
      File.setPosition(static_cast<uint64_t>(0));
      Count = readBytes(File, Size, pWhole);
      File.close();
   });
   const char* pBytes = pWhole;
   if (Format == NONE)
   {
      Format = formatOf(pBytes, Count);
      if (Format != XML)
         fail(COLstring("VMD file format of ") + Path + " is not supported." +
                  ANTnotXmlDefinitionHint(pBytes, Count),
              __LINE__);
   }
   switch (Format)
   {
   case XML:
      loadAllOrNothing(Engine,
                       [&](VXMengineInternal& Target) { ANTloadEngine(pBytes, Count, Target); });
      break;
   case ARC:
   {
      COLref<VXARengineInternal> Archive(new VXARengineInternal);
      readArchive(*Archive, pBytes, Count);
      loadArchive(Engine, *Archive);
      break;
   }
   default:
   {
      const std::string Bytes(pBytes, Count);
      loadAllOrNothing(
          Engine, [&](VXMengineInternal& Target) { loadTreBinBytes(Target, Bytes); }, true);
      break;
   }
   }
   if (pLoaded != nullptr)
      *pLoaded = std::make_shared<const COLpageBytes>(pBytes, Count);
   return Format;
}

VXMvmdFileFormat VXMvmdFileLoadFromMemory(VXMengineInternal& Engine, const void* pBytes,
                                          uint32_t Size)
{
   if (Size == 0)
      fail("VMD file is of size 0: The VMD file is not properly formatted.", __LINE__);
   // A copy the load owns, in pages of its own (see VXMvmdFileLoad).
   COLpageArena Pages;
   char* pText = static_cast<char*>(Pages.allocate(Size, 1));
   std::memcpy(pText, pBytes, Size);
   const VXMvmdFileFormat Format = formatOf(pText, Size);
   switch (Format)
   {
   case XML:
      loadAllOrNothing(Engine,
                       [&](VXMengineInternal& Target) { ANTloadEngine(pText, Size, Target); });
      break;
   case ARC:
   {
      COLref<VXARengineInternal> Archive(new VXARengineInternal);
      readArchive(*Archive, pText, Size);
      loadArchive(Engine, *Archive);
      break;
   }
   case TREBIN:
   {
      const std::string Bytes(pText, Size);
      loadAllOrNothing(
          Engine, [&](VXMengineInternal& Target) { loadTreBinBytes(Target, Bytes); }, true);
      break;
   }
   default:
      fail(COLstring("In memory VMD is not of a recognized format.") +
               ANTnotXmlDefinitionHint(pText, Size),
           __LINE__);
   }
   return Format;
}

void VXMvmdFileSave(VXMengineInternal& Engine, const COLstring& Path, uint32_t Format)
{
   switch (Format)
   {
   case XML:
   {
      // A definition edited after its load (two tables given one name, say) would save as a
      // file that cannot load again: refused before anything is written.
      VXMvmdFileCheckWritable(Engine);
      VXMvmdFileCheckSavable(Engine);
      // What a load would refuse as a number past what it indexes (a separator level an edit
      // added and left without its character, say) is refused before it is written.
      VXMvmdFileCheckIndexes(Engine);
      // The whole document is built first: a writer error leaves the target untouched. It
      // takes pages of its own, given back once it is written.
      COLpageSink Text;
      ANTsaveEngine(Text, Engine);
      VXMwriteWholeFile(Path, Text.data(), Text.size(), holdsPassword(Engine),
                        "the new definition");
      break;
   }
   case ARC:
   case TREBIN:
      // The definition is copied into the archive model, whose writer refuses: nothing is
      // written, and errors of the copy come first.
      TTAsaveDefinition(Engine, Path);
      break;
   default:
      fail("Cannot save to this VMD file format.", __LINE__);
   }
}
