/*
 * Rebuilds a runtime engine from a reflected definition. VTTcopy clears the target, creates its
 * configurations, then fills each by selecting the same index on both engines and calling the
 * helpers, which take no index of their own. Tables, map sets and messages follow, and the ignore
 * message indexes are set last. VTTcopyConfigSettings handles the settings, databases and
 * separator levels of the selected configuration.
 */
#include "VTTcopy.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "LANfunction.h"
#include "VXMconfig.h"
#include "VXMdbInfo.h"
#include "VXMengineInternal.h"
#include "VXMsepInfo.h"
#include "VXTengineInternal.h"

// Reads and writes whatever configuration is current on each engine, so the caller must have
// selected the same one on both.
void VTTcopyConfigSettings(VXTengineInternal& Original, VXMengineInternal& Copy)
{
   VXTconfig& From = *Original.config();
   VXMconfig& To = Copy.config();
   To.setDisablePythonNone(From.disablePythonNone());
   To.setMaximumRepeatMappingLimit(From.maximumRepeatMappingLimit());
   To.setIsDatabaseFunctionOn(From.isDatabaseFunctionOn());
   To.setOutputSegmentLineFeeds(From.outputSegmentLineFeeds());
   To.setXmlDelimiter(From.xmlDelimiter());
   To.setXmlSchemaSingleFile(From.xmlSchemaSingleFile());
   // The reflected side has just a flag, so the runtime version becomes 1 or 0 and no other value.
   To.setParserVersion(From.useSegmentChecker3() ? 1 : 0);
   To.setDisableUntypedTreeInException(From.disableUntypedTreeInException());
   To.setXmlEncoder(From.xmlEncoder());
   To.setLowestNonEscapedChar(From.lowestNonEscapedChar());
   To.setHighestNonEscapedChar(From.highestNonEscapedChar());
   To.setOctalEscapeChar(From.octalEscapeChar());
   To.setEomChar(From.eomChar());
   // Going through unsigned char keeps the value within 0 to 255; a character held as -1 becomes
   // 255.
   To.setEscapeChar(static_cast<unsigned char>(From.escapeChar()));
   To.setEscapeCharEscaped(static_cast<unsigned char>(From.escapeCharEscaped()));
   To.setEscapeCharPosition(From.escapeCharPosition());
   To.setHeaderSegment(From.headerSegment());
   To.setCountOfHeaderFieldToSkip(From.countOfHeaderFieldToSkip());
   To.setOutputTrailingSeparators(From.outputTrailingSeparators());
   To.setParseSeparatorChars(From.parseSeparatorChars());
   To.setStubFileDir(From.stubFileDir());
   To.setStubFileLanguage(From.stubFileLanguage());
   To.setStubFilePrefix(From.stubFilePrefix());
   To.setPresetConfig(From.presetConfig());
   To.mainFunction().setCode(From.mainFunctionCode());
   To.outgoingMainFunction().setCode(From.outgoingMainFunctionCode());
   To.outgoingPostProcessFunction().setCode(From.outgoingPostProcessFunctionCode());
   // These two settings are fixed at false here, not read from the reflected configuration.
   To.setEscapeDataForXmlToHL7(false);
   To.setValidateDataForXmlToHL7(false);

   for (uint32_t i = 0; i < From.countOfDatabase(); ++i)
   {
      const VXTdbInfo& Db = *From.database(i);
      VXMdbInfo* pTarget = To.database(To.addDatabase());
      // The interface is stored by name and translated to the runtime's own value here.
      pTarget->setValues(Db.label(), VXMdbInfo::apiFromStoredName(Db.apiName()), Db.databaseName(),
                         Db.userName(), Db.password());
   }

   // A configuration that stores no separator levels takes the four default levels of a
   // reflected Config (carriage return, |~, ^, &), as when its Config object is made.
   if (From.countOfLevel() == 0)
      From.instanceAttached();
   // Removes the levels the runtime configuration already has, last first, so that the reflected
   // levels land at the same depths they came from.
   while (To.countOfLevel() != 0)
      To.removeSepChar(To.countOfLevel() - 1);
   for (uint32_t i = 0; i < From.countOfLevel(); ++i)
   {
      VXTsepInfo& Level = *From.sepInfo(i);
      To.addSepChar();
      // The level just added is the last one, hence the count minus one.
      To.sepInfo(To.countOfLevel() - 1)
          .set(Level.SepCharDefault.get(), Level.RepeatCharDefault.get(), Level.SepCharEscape.get(),
               Level.RepeatCharEscape.get(), Level.SepCharPosition.get(), Level.RepeatCharPosition.get());
   }
}

// The order of the stages matters: configurations must exist before they are filled, and segments
// and tables before the messages that use them. Copy is emptied before the checks, so its earlier
// contents are gone even if the definition is refused.
void VTTcopy(VXTengineInternal& Original, VXMengineInternal& Copy)
{
   TREinstance& Root = Original.rootInstance();
   Copy.clear();
   COL_PRE_AT("VTTcopy", Original.countOfConfig() >= 1);
   // The stream declares a configuration in a few bytes, and each costs a whole runtime
   // configuration (with its script functions) and a walk of the tree: the count is bounded.
   if (Original.countOfConfig() > VTTmaximumCountOfConfig)
      throw COLerror("The definition holds " + COLstring::fromNumber(Original.countOfConfig()) +
                         " configurations; at most " +
                         COLstring::fromNumber(VTTmaximumCountOfConfig) + " are loaded.",
                     __LINE__, "VTTcopy", 0x80000100);
   // A stored current index past the configurations reads as the first configuration.
   const uint32_t Current = Original.currentConfig() < Original.countOfConfig() ? Original.currentConfig() : 0;
   VTTdetachValues(Root);
   Original.setCurrentConfig(Current);
   // One engine flag is taken from a per-configuration setting, so the stored current
   // configuration is selected just before it is read.
   Copy.setIsUsingPassthruMapping(Original.config()->usePassThroughMapping());
   // The renaming below counts on clear leaving exactly one configuration.
   COL_PRE_AT("VTTcopy", Copy.countOfConfig() == 1);

   // The runtime configurations, in the reflected order with the reflected names: the
   // "default" configuration made by clear is renamed, never added to.
   Original.setCurrentConfig(0);
   Copy.renameConfig(0, Original.current()->configName());
   // Starts at 1 because configuration 0 was renamed above. Three reflected configurations mean
   // one rename and two additions, which keeps the indexes equal on both sides.
   for (uint32_t i = 1; i < Original.countOfConfig(); ++i)
   {
      VTTdetachValues(Root);
      Original.setCurrentConfig(i);
      Copy.addConfig(Original.current()->configName());
   }
   // Set after the additions, so the configurations these indexes refer to already exist.
   Copy.setIncomingConfigIndex(Original.inConfigIndex());
   Copy.setOutgoingConfigIndex(Original.outConfigIndex());
   Copy.setUseMachineDoubleTypeInJavaGeneration(Original.useMachineDoubleTypeInJavaGeneration());
   Copy.setRejectBadSegmentGrammarFlag(Original.rejectBadSegmentGrammar());
   Copy.setUseDotNetProperties(false);

   for (uint32_t i = 0; i < Original.countOfConfig(); ++i)
   {
      VTTdetachValues(Root);
      Original.setCurrentConfig(i);
      // Both engines must stand on index i before the helpers below run.
      Copy.setCurrentConfig(i);
      Copy.renameConfig(i, Original.current()->configName());
      Copy.setAckMessageIndex(i, Original.current()->ackMessageIndex());
      VTTcopyDateTimeGrammars(Original, Copy);
      VTTcopyComposites(Original, Copy);
      VTTcopySegments(Original, Copy);
      VTTcopySegmentValidationRules(Original, Copy);
      VTTcopyConfigSettings(Original, Copy);
   }
   VTTcopyTables(Original, Copy, Current);
   VTTcopyTableMapSets(Original, Copy);
   // The loops above moved the selection, so the message copy is started from the stored current
   // configuration again.
   Original.setCurrentConfig(Current);
   VTTcopyMessages(Original, Copy);

   // After the messages exist: setting the ignore message fills an empty match order with
   // every message.
   for (uint32_t i = 0; i < Original.countOfConfig(); ++i)
   {
      Original.setCurrentConfig(i);
      Copy.setIgnoreMessageIndex(i, Original.current()->ignoreMessageIndex());
   }
   // Leaves the runtime engine on the stored current configuration, not on the last one filled.
   Copy.setCurrentConfig(Current);
   VTTdetachValues(Root);
}
