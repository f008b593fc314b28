// VXMconfig: the settings of one configuration: the header segment and its separator levels,
// the escape characters and the range written without escaping, the parser version, the five
// global script functions, the XML and XSD options, the database connection records and the
// output switches. Owned by its VXMengineConfig, which binds it to the engine.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

class COLostream;
class LANfunction;
class VXMengineInternal;
class VXMsepInfo;
class VXMdbInfo;
class VXMconfigPrivate;

// The XML translation types.
enum VXMxmlEncoding : uint32_t
{
   VXMxmlExpanded = 0,           // "EXPANDED"
   VXMxmlFullTreeValidation = 1, // "Full Tree Validation", also read from "X12"
   VXMxmlTableShortTags = 2,     // "TABLE - Short Tags"
   VXMxmlTableLongTags = 3,      // "TABLE - Long Tags"
   VXMxmlStandardVer2 = 4,       // "STANDARD VER 2"
   VXMxmlStandard = 5            // "STANDARD"
};

// Unknown names throw COLerror "Unknown XML encoding: " and the name.
VXMxmlEncoding VXMxmlEncodingFromName(const COLstring& Name);
// Values outside 0 to 5 throw COLerror "Unknown XML encoding" and the value.
const char* VXMxmlEncodingName(VXMxmlEncoding Encoding);

// The schema namespaces and element form default of generated schemas.
class VXMxsdSettings
{
public:
   const COLstring& xmlNamespace() const { return XmlNamespace; }
   void setXmlNamespace(const char* Value) { XmlNamespace = Value; }
   const COLstring& targetNamespace() const { return TargetNamespace; }
   void setTargetNamespace(const char* Value) { TargetNamespace = Value; }
   const COLstring& elementFormDefault() const { return ElementFormDefault; }
   void setElementFormDefault(const char* Value) { ElementFormDefault = Value; }

private:
   COLstring XmlNamespace;
   COLstring TargetNamespace;
   COLstring ElementFormDefault;
};

class VXMconfig
{
public:
   // The defaults: no separator levels and no root engine until setRootEngine.
   VXMconfig();
   VXMconfig(const VXMconfig& Other);
   // Takes every setting, then binds to this configuration's own root engine again.
   VXMconfig& operator=(const VXMconfig& Other);
   ~VXMconfig();

   // Binds the five scripts to the engine's Python engine and creates the four default HL7
   // separator levels when there are none.
   void setRootEngine(VXMengineInternal* pEngine);
   VXMengineInternal* rootEngine() const;

   const COLstring& headerSegment() const;
   void setHeaderSegment(const COLstring& Name);
   char eomChar() const;
   void setEomChar(char C);
   char octalEscapeChar() const;
   void setOctalEscapeChar(char C);
   unsigned char escapeChar() const;
   void setEscapeChar(unsigned char C);
   unsigned char escapeCharEscaped() const;
   void setEscapeCharEscaped(unsigned char C);
   uint32_t escapeCharPosition() const;
   void setEscapeCharPosition(uint32_t Position);
   const COLstring& stubFileDir() const;
   void setStubFileDir(const COLstring& Dir);
   const COLstring& stubFilePrefix() const;
   // Stores the prefix without its space characters.
   void setStubFilePrefix(const COLstring& Prefix);
   const COLstring& stubFileLanguage() const;
   void setStubFileLanguage(const COLstring& Language);
   bool outputTrailingSeparators() const;
   void setOutputTrailingSeparators(bool Flag);
   bool parseSeparatorChars() const;
   void setParseSeparatorChars(bool Flag);
   uint16_t lowestNonEscapedChar() const;
   void setLowestNonEscapedChar(uint16_t C);
   uint16_t highestNonEscapedChar() const;
   void setHighestNonEscapedChar(uint16_t C);
   const COLstring& presetConfig() const;
   void setPresetConfig(const COLstring& Name);

   // The global scripts; their text is set through the LANfunction.
   LANfunction& mainFunction();
   const LANfunction& mainFunction() const;
   LANfunction& parseCompleteFunction();
   const LANfunction& parseCompleteFunction() const;
   LANfunction& postProcessFunction();
   const LANfunction& postProcessFunction() const;
   LANfunction& outgoingMainFunction();
   const LANfunction& outgoingMainFunction() const;
   LANfunction& outgoingPostProcessFunction();
   const LANfunction& outgoingPostProcessFunction() const;

   bool outputSegmentLineFeeds() const;
   void setOutputSegmentLineFeeds(bool Flag);
   char xmlDelimiter() const;
   void setXmlDelimiter(char C);
   // The name of the XML encoding; set by name ("X12" reads as "Full Tree Validation").
   const char* xmlEncoder() const;
   void setXmlEncoder(const char* TranslationName);
   VXMxmlEncoding xmlEncoding() const;
   // 0 and 1: first-generation parser (1 with grammar checker 3); 2: second generation.
   uint32_t parserVersion() const;
   void setParserVersion(uint32_t Version);
   bool xmlSchemaSingleFile() const;
   void setXmlSchemaSingleFile(bool Flag);
   uint32_t countOfHeaderFieldToSkip() const;
   void setCountOfHeaderFieldToSkip(uint32_t Count);
   bool disableUntypedTreeInException() const;
   void setDisableUntypedTreeInException(bool Flag);
   uint32_t maximumRepeatMappingLimit() const;
   void setMaximumRepeatMappingLimit(uint32_t Limit);
   bool escapeDataForXmlToHL7() const;
   void setEscapeDataForXmlToHL7(bool Flag);
   bool validateDataForXmlToHL7() const;
   void setValidateDataForXmlToHL7(bool Flag);
   bool isDatabaseFunctionOn() const;
   void setIsDatabaseFunctionOn(bool Flag);
   bool disablePythonNone() const;
   void setDisablePythonNone(bool Flag);

   VXMxsdSettings& xsdSettings();
   const VXMxsdSettings& xsdSettings() const;
   // XML and target namespace from VXM_XSD_XML_NAMESPACE / VXM_XSD_TARGET_NAMESPACE followed
   // by the stub file prefix, element form default from VXM_XSD_ELEMENT_FORM_DEFAULT; an unset
   // or empty variable clears the setting.
   void updateXsdSettingsFromEnvironment();

   // The host's create-database callback and its context, opaque here.
   void* createDatabaseFp() const;
   void setCreateDatabaseFp(void* pFunction);
   void* createDatabaseFpContext() const;
   void setCreateDatabaseFpContext(void* pContext);

   // The smallest message text that can hold the header.
   unsigned minimumMessageSize() const;
   // The header layout as text lines.
   void dump(COLostream& Stream) const;

   // Separator levels, level 0 the outermost.
   unsigned countOfLevel() const;
   VXMsepInfo& sepInfo(unsigned LevelIndex);
   const VXMsepInfo& sepInfo(unsigned LevelIndex) const;
   void addSepChar();
   void addSepCharAt(unsigned LevelIndex);
   // The level ends at position ToIndex, at the end when ToIndex equals the count.
   void moveSepChar(unsigned FromIndex, unsigned ToIndex);
   void removeSepChar(unsigned LevelIndex);
   // Does nothing when there is no level.
   void removeLastSepChar();

   // Database records; the default database is always record 0. Bad indexes never fail.
   unsigned countOfDatabase() const;
   unsigned addDatabase();
   void removeDatabase(unsigned DatabaseIndex);
   VXMdbInfo* database(unsigned DatabaseIndex);
   const VXMdbInfo* database(unsigned DatabaseIndex) const;
   int databaseIndex(const COLstring& Label) const;
   int defaultDatabaseIndex() const;
   void setDefaultDatabaseIndex(unsigned DatabaseIndex);
   void setDefaultDatabase(const char* ApiName, const char* DatabaseName, const char* UserName,
                           const char* Password);

private:
   VXMconfigPrivate* pMember;
};
