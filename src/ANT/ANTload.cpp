#include "ANTload.h"

#include "../ARFX/ARFXreader.h"
#include "../ARFX/ARFXwriter.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLsimpleBuffer.h"
#include "../COL/COLsource.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmaximumCountOfConfig.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "ANTcomposites.h"
#include "ANTconfigSettings.h"
#include "ANTmessages.h"
#include "ANTsegments.h"
#include "ANTtables.h"
#include "ANTvalues.h"

#include <cstring>

const COLstring& ANTxmlHeader()
{
   static const COLstring Header("<engine version=\"1.0\">");
   return Header;
}

bool ANTisXmlDefinition(const char* pBytes, unsigned Size)
{
   const COLstring& Header = ANTxmlHeader();
   return Size >= static_cast<unsigned>(Header.size()) &&
          std::memcmp(pBytes, Header.c_str(), Header.size()) == 0;
}

bool ANTisXmlDefinition(const COLsimpleBuffer& Buffer)
{
   return ANTisXmlDefinition(reinterpret_cast<const char*>(Buffer.data()), Buffer.size());
}

unsigned ANTfindConfig(const VXMengineInternal& Engine, const COLstring& Name,
                       const COLstring& Where)
{
   for (unsigned ConfigIndex = 1; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
      if (Engine.configName(ConfigIndex) == Name)
         return ConfigIndex;
   ANTthrow(COLstring("illegal reference to nonexistent configuration `") + Name + "'" +
                ANTplaced(Where),
            __LINE__, "ANTload");
}

namespace
{
// Removes, depth first, every sub-grammar whose name is empty; the root stays.
void pruneTableGrammar(VXMtableGrammarInternal& Grammar)
{
   unsigned Index = 0;
   while (Index < Grammar.countOfSubGrammar())
   {
      VXMtableGrammarInternal* pSub = Grammar.subGrammar(Index);
      if (!pSub->isNode())
         pruneTableGrammar(*pSub);
      if (pSub->name().size() == 0)
         Grammar.removeSubGrammar(Index);
      else
         ++Index;
   }
}

void pruneTableGrammars(VXMengineInternal& Engine)
{
   VXMcurrentConfigRestorer Restore(Engine, Engine.currentConfig());
   for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
   {
      Engine.setCurrentConfig(ConfigIndex);
      for (unsigned MessageIndex = 0; MessageIndex < Engine.countOfMessage(); ++MessageIndex)
         pruneTableGrammar(Engine.message(MessageIndex)->tableGrammar());
   }
}

// A configuration index of the engine-wide settings and its line; checked once the
// configurations are read.
struct ConfigIndexSetting
{
   const char* Name;
   uint32_t Index;
   unsigned Line;
};

ConfigIndexSetting readConfigIndex(ARFreader& Reader, const ARFelement& Top, const char* Name)
{
   const uint32_t Index = ANTreadInt(Reader, Top, Name);
   return ConfigIndexSetting{Name, Index, Reader.success() ? Reader.line() : 0};
}

// An index names one of the document's configurations; the incoming and outgoing ones may be
// -1, none.
void checkConfigIndex(const VXMengineInternal& Engine, const ConfigIndexSetting& Setting,
                      bool NoneAllowed)
{
   if (Setting.Index < Engine.countOfConfig() || (NoneAllowed && Setting.Index == 0xFFFFFFFF))
      return;
   const unsigned Count = Engine.countOfConfig();
   ANTthrow(COLstring("illegal ") + Setting.Name + " " +
                VXMquotedName(ANTindexText(Setting.Index)) + ANTonLine(Setting.Line) +
                ": it names no configuration; the file holds " + COLstring::fromNumber(Count) +
                (Count == 1 ? " config element" : " config elements") +
                ", numbered from 0 in document order.",
            __LINE__, "ANTload");
}

void readEngineSettings(ARFreader& Reader, const ARFelement& Top, VXMengineInternal& Engine,
                        ConfigIndexSetting& Incoming, ConfigIndexSetting& Outgoing)
{
   Engine.setRejectBadSegmentGrammarFlag(ANTreadFlag(Reader, Top, "strict_grammar_checking"));
   Engine.setUseMachineDoubleTypeInJavaGeneration(
       ANTreadFlag(Reader, Top, "java_use_native_double"));
   Engine.setIsUsingPassthruMapping(ANTreadFlag(Reader, Top, "use_passthrough_mapping"));
   Incoming = readConfigIndex(Reader, Top, "incoming_config");
   Outgoing = readConfigIndex(Reader, Top, "outgoing_config");
   Engine.setIncomingConfigIndex(Incoming.Index);
   Engine.setOutgoingConfigIndex(Outgoing.Index);
   Engine.setVmdDescription(ANTreadValue(Reader, Top, "vmd_description"));
   Engine.setUseDotNetProperties(ANTreadFlag(Reader, Top, "use_dotnet_properties"));
}

void readConfig(ARFreader& Reader, const ARFelement& Config, VXMengineInternal& Engine)
{
   ANTreadDateTimes(Engine, Reader, Config);
   ANTreadComposites(Engine, Reader, Config);
   ANTreadSegments(Engine, Reader, Config);
   ANTreadMatchOrder(Engine, Reader, Config);
   ANTreadTableConfigs(Engine, Reader, Config);
   ANTreadMessageConfigs(Engine, Reader, Config);
   ANTreadAppSettings(Engine, Reader, Config);
}

void readEngine(ARFreader& Reader, const ARFelement& Top, VXMengineInternal& Engine)
{
   // The placeholder configuration 0 keeps the engine valid while tables and messages are
   // added; it is deleted once the document's configurations stand.
   const unsigned EngineLine = Reader.line();
   Engine.clear();
   ConfigIndexSetting Incoming{}, Outgoing{};
   readEngineSettings(Reader, Top, Engine, Incoming, Outgoing);

   ARFelement Global(&Top, "global", ARFattribute("name"));
   while (Reader.beginElement(Global))
   {
      ANTreadTables(Engine, Reader, Global);
      ANTreadMessages(Engine, Reader, Global);
      Reader.endElement(Global);
   }

   const ConfigIndexSetting Current = readConfigIndex(Reader, Top, "current_config");

   ARFelement Config(&Top, "config", ARFattribute("name"));
   while (Reader.beginElement(Config))
   {
      // The placeholder configuration 0 is not the document's.
      if (Engine.countOfConfig() > VXMmaximumCountOfConfig)
         ANTthrow("The definition holds more than " +
                      COLstring::fromNumber(VXMmaximumCountOfConfig) +
                      " configurations; at most " + COLstring::fromNumber(VXMmaximumCountOfConfig) +
                      " are loaded.",
                  __LINE__, "ANTload");
      Engine.addConfig(Config.attribute.value);
      Engine.setCurrentConfig(Engine.countOfConfig() - 1);
      readConfig(Reader, Config, Engine);
      Reader.endElement(Config);
   }

   pruneTableGrammars(Engine);
   Engine.deleteConfig(0);
   if (Engine.countOfConfig() == 0)
      ANTthrow("The definition holds no configuration (" + ANTwhere("engine", EngineLine) +
                   "): an engine element holds at least one config element, with its segments, "
                   "messages and settings.",
               __LINE__, "ANTload");
   checkConfigIndex(Engine, Current, false);
   checkConfigIndex(Engine, Incoming, true);
   checkConfigIndex(Engine, Outgoing, true);
   Engine.setCurrentConfig(Current.Index);
}

// An element the reading left unread is one the loader does not know there: a misspelt name,
// an element in the wrong place, or another attribute than the one the element is looked up
// by. Reading on without it would load a definition other than the one the file states.
void refuseUnread(const ARFXreader& Reader)
{
   ARFXunread Unread;
   if (Reader.firstUnread(Unread))
      ANTthrow(Unread.description(), __LINE__, "ANTload");
}
} // namespace

void ANTloadEngine(const char* pBytes, unsigned Size, VXMengineInternal& Engine)
{
   ARFXreader Reader(pBytes, static_cast<int32_t>(Size));
   ARFelement Top(nullptr, "engine", ARFattribute("version"));
   if (!Reader.beginElement(Top))
      ANTthrow("missing toplevel `engine' object in source file.", __LINE__, "ANTload");
   readEngine(Reader, Top, Engine);
   Reader.endElement(Top);
   refuseUnread(Reader);
}

void ANTloadEngine(COLsource& Source, VXMengineInternal& Engine)
{
   COLsimpleBuffer Buffer;
   Source.setNext(&Buffer);
   Source.pumpAll(1024);
   ANTloadEngine(reinterpret_cast<const char*>(Buffer.data()), Buffer.size(), Engine);
}

namespace
{
void writeEngineSettings(ARFwriter& Writer, const ARFelement& Top, VXMengineInternal& Engine)
{
   ANTwriteFlag(Writer, Top, "strict_grammar_checking", Engine.rejectBadSegmentGrammarFlag());
   ANTwriteFlag(Writer, Top, "java_use_native_double",
                Engine.useMachineDoubleTypeInJavaGeneration());
   ANTwriteFlag(Writer, Top, "use_passthrough_mapping", Engine.isUsingPassthruMapping());
   ANTwriteIndex(Writer, Top, "current_config", Engine.currentConfig());
   ANTwriteIndex(Writer, Top, "incoming_config", Engine.incomingConfigIndex());
   ANTwriteIndex(Writer, Top, "outgoing_config", Engine.outgoingConfigIndex());
   ANTwriteText(Writer, Top, "vmd_description", Engine.vmdDescription());
   ANTwriteFlag(Writer, Top, "use_dotnet_properties", Engine.useDotNetProperties());
}

void writeConfig(ARFwriter& Writer, const ARFelement& Config, VXMengineInternal& Engine)
{
   ANTwriteDateTimes(Engine, Writer, Config);
   ANTwriteComposites(Engine, Writer, Config);
   ANTwriteSegments(Engine, Writer, Config);
   ANTwriteMatchOrder(Engine, Writer, Config);
   ANTwriteTableConfigs(Engine, Writer, Config);
   ANTwriteMessageConfigs(Engine, Writer, Config);
   ANTwriteAppSettings(Engine, Writer, Config);
}
} // namespace

void ANTsaveEngine(COLsink& Sink, VXMengineInternal& Engine)
{
   COLostream Stream(&Sink);
   ARFXwriter Writer(Stream);
   ARFwriteScope Top(Writer, ARFelement(nullptr, "engine", ARFattribute("version", "1.0")));
   writeEngineSettings(Writer, Top.element(), Engine);
   {
      ARFwriteScope Global(Writer,
                           ARFelement(&Top.element(), "global", ARFattribute("name", "global")));
      ANTwriteTables(Engine, Writer, Global.element());
      ANTwriteMessages(Engine, Writer, Global.element());
   }
   const unsigned Current = Engine.currentConfig();
   try
   {
      for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
      {
         Engine.setCurrentConfig(ConfigIndex);
         ARFwriteScope Config(Writer,
                              ARFelement(&Top.element(), "config",
                                         ARFattribute("name", Engine.configName(ConfigIndex))));
         writeConfig(Writer, Config.element(), Engine);
      }
   }
   catch (...)
   {
      Engine.setCurrentConfig(Current);
      throw;
   }
   Engine.setCurrentConfig(Current);
}
