// VXARconfig: the settings of one configuration in the archive model (separator levels,
// escape characters, header segment, stub-file and XML options, parser version, the five
// script texts, database connections). Its own record carries the oldest settings and the
// separator levels; the file's root record carries the rest through the accessors.
// VXARsepInfo is one separator level, VXARdbInfo one database connection; both are values.
#pragma once

#include "VXARarchive.h"
#include "VXARserializable.h"

#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

#include <cstdint>

// A level made without arguments holds zero characters and both positions at 0xFFFFFFFF, so it can
// be told from one whose character stands at position 0. The fields are public and the class puts
// no check on them, so whoever edits a level must keep its characters and positions consistent.
class VXARsepInfo : public VXARserializable
{
public:
   VXARsepInfo() = default;
   // Four char arguments stand in a row, followed by two positions of one type, so a swapped pair
   // still compiles. The order is the plain characters, then their escape characters, then the
   // positions, with the separator before the repeat in each pair.
   VXARsepInfo(char SepCharDefault, char RepeatCharDefault, char SepCharEscape,
               char RepeatCharEscape, unsigned long SepCharPosition,
               unsigned long RepeatCharPosition);
   VXARsepInfo(const VXARsepInfo& Other);
   VXARsepInfo& operator=(const VXARsepInfo& Other);

   unsigned long isA() const override { return VXAR_CLASS_SEP_INFO; }
   unsigned long version() const override { return 1; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;

   char SepCharDefault = 0;
   char RepeatCharDefault = 0;
   char SepCharEscape = 0;
   char RepeatCharEscape = 0;
   // Test an unset position against the literal 0xFFFFFFFF and not against -1: where unsigned long
   // has 64 bits, -1 converts to a larger value and the test would fail.
   unsigned long SepCharPosition = 0xFFFFFFFF;
   unsigned long RepeatCharPosition = 0xFFFFFFFF;
};

// The label works as the key of a connection. Two entries with the same label but different
// database names or users compare equal, so comparing them cannot show whether a connection was
// edited.
class VXARdbInfo : public VXARserializable
{
public:
   VXARdbInfo() = default;
   // All five arguments have the same type, so the compiler does not notice a changed order; it
   // follows the order of the fields below.
   VXARdbInfo(const COLstring& Label, const COLstring& ApiName, const COLstring& DatabaseName,
              const COLstring& UserName, const COLstring& Password);
   VXARdbInfo(const VXARdbInfo& Other);
   VXARdbInfo& operator=(const VXARdbInfo& Other);
   // Connections are the same when their labels are.
   bool operator==(const VXARdbInfo& Other) const { return Label == Other.Label; }

   unsigned long isA() const override { return VXAR_CLASS_DB_INFO; }
   unsigned long version() const override { return 1; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;

   COLstring Label;
   COLstring ApiName;
   COLstring DatabaseName;
   COLstring UserName;
   COLstring Password;
};

// The member initialisers at the end of the class give the starting settings, so a setting that is
// not assigned later keeps the value written there. Most setters store their argument without
// checking it against other settings, which leaves the consistency of related values to the
// caller.
class VXARconfig : public VXARserializable
{
public:
   VXARconfig();
   ~VXARconfig() override;
   // Copying is off, so two owners share one configuration by pointer, and a change made through
   // one of them is seen by the other.
   VXARconfig(const VXARconfig&) = delete;
   VXARconfig& operator=(const VXARconfig&) = delete;

   unsigned long isA() const override { return VXAR_CLASS_CONFIG; }
   unsigned long version() const override { return 6; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;

   unsigned short lowestNonEscapedChar() const { return LowestNonEscapedChar; }
   // The lowest and highest bound are stored separately and not compared, so a caller that moves
   // one has to keep it in order with the other.
   void setLowestNonEscapedChar(unsigned short C) { LowestNonEscapedChar = C; }
   unsigned short highestNonEscapedChar() const { return HighestNonEscapedChar; }
   void setHighestNonEscapedChar(unsigned short C) { HighestNonEscapedChar = C; }
   const COLstring& headerSegment() const { return HeaderSegment; }
   void setHeaderSegment(const COLstring& Text) { HeaderSegment = Text; }
   const COLstring& trailerSegment() const { return TrailerSegment; }
   void setTrailerSegment(const COLstring& Text) { TrailerSegment = Text; }
   bool isDatabaseFunctionOn() const { return DatabaseFunctionOn; }
   void setIsDatabaseFunctionOn(bool Flag) { DatabaseFunctionOn = Flag; }
   char eomChar() const { return EomChar; }
   void setEomChar(char C) { EomChar = C; }
   char octalEscapeChar() const { return OctalEscapeChar; }
   void setOctalEscapeChar(char C) { OctalEscapeChar = C; }
   char escapeChar() const { return EscapeChar; }
   void setEscapeChar(char C) { EscapeChar = C; }
   char escapeCharEscaped() const { return EscapeCharEscaped; }
   void setEscapeCharEscaped(char C) { EscapeCharEscaped = C; }
   unsigned long escapeCharPosition() const { return EscapeCharPosition; }
   void setEscapeCharPosition(unsigned long Position) { EscapeCharPosition = Position; }
   bool outputTrailingSeparators() const { return OutputTrailingSeparators; }
   void setOutputTrailingSeparators(bool Flag) { OutputTrailingSeparators = Flag; }
   bool outputSegmentLineFeeds() const { return OutputSegmentLineFeeds; }
   void setOutputSegmentLineFeeds(bool Flag) { OutputSegmentLineFeeds = Flag; }
   bool isFixedWidthProtocol() const { return FixedWidthProtocol; }
   void setIsFixedWidthProtocol(bool Flag) { FixedWidthProtocol = Flag; }
   const COLstring& stubFileDir() const { return StubFileDir; }
   void setStubFileDir(const COLstring& Text) { StubFileDir = Text; }
   const COLstring& stubFilePrefix() const { return StubFilePrefix; }
   // Stores the text without its spaces and underscores.
   void setStubFilePrefix(const COLstring& Text);
   const COLstring& stubFileLanguage() const { return StubFileLanguage; }
   void setStubFileLanguage(const COLstring& Text) { StubFileLanguage = Text; }
   const COLstring& presetConfig() const { return PresetConfig; }
   void setPresetConfig(const COLstring& Text) { PresetConfig = Text; }
   bool parseSeparatorChars() const { return ParseSeparatorChars; }
   void setParseSeparatorChars(bool Flag) { ParseSeparatorChars = Flag; }
   bool batchMode() const { return BatchMode; }
   void setBatchMode(bool Flag) { BatchMode = Flag; }
   bool isUsingPassthruMapping() const { return PassthruMapping; }
   void setIsUsingPassthruMapping(bool Flag) { PassthruMapping = Flag; }
   unsigned long parserVersion() const { return ParserVersion; }
   void setParserVersion(unsigned long Version) { ParserVersion = Version; }
   bool disableUntypedTreeInException() const { return DisableUntypedTreeInException; }
   void setDisableUntypedTreeInException(bool Flag) { DisableUntypedTreeInException = Flag; }
   bool escapeDataForXmlToHL7() const { return EscapeDataForXmlToHL7; }
   void setEscapeDataForXmlToHL7(bool Flag) { EscapeDataForXmlToHL7 = Flag; }
   bool validateDataForXmlToHL7() const { return ValidateDataForXmlToHL7; }
   void setValidateDataForXmlToHL7(bool Flag) { ValidateDataForXmlToHL7 = Flag; }
   char xmlDelimiter() const { return XmlDelimiter; }
   void setXmlDelimiter(char C) { XmlDelimiter = C; }
   bool xmlSchemaSingleFile() const { return XmlSchemaSingleFile; }
   void setXmlSchemaSingleFile(bool Flag) { XmlSchemaSingleFile = Flag; }
   // The pointer leads into the member string, so it should be used at once or copied: a later
   // setXmlEncoder replaces the text behind it. The same holds for codePage3.
   const char* xmlEncoder() const { return XmlEncoder.c_str(); }
   void setXmlEncoder(const char* Name) { XmlEncoder = Name; }
   unsigned long countOfHeaderFieldToSkip() const { return CountOfHeaderFieldToSkip; }
   void setCountOfHeaderFieldToSkip(unsigned long Count) { CountOfHeaderFieldToSkip = Count; }
   const COLstring& mainFunction() const { return MainFunction; }
   void setMainFunction(const COLstring& Text);
   const COLstring& parseCompleteFunction() const { return ParseCompleteFunction; }
   void setParseCompleteFunction(const COLstring& Text);
   const COLstring& postProcessFunction() const { return PostProcessFunction; }
   void setPostProcessFunction(const COLstring& Text);
   const COLstring& outgoingMainFunction() const { return OutgoingMainFunction; }
   void setOutgoingMainFunction(const COLstring& Text);
   const COLstring& outgoingPostProcessFunction() const { return OutgoingPostProcessFunction; }
   void setOutgoingPostProcessFunction(const COLstring& Text);
   const COLstring& codePage1() const { return CodePage1; }
   // An empty text is replaced, so this setter cannot leave the code page blank: "" is stored as
   // "ASCII", while any other text is stored unchanged and without a check that such a code page
   // exists.
   void setCodePage1(const COLstring& Text) { CodePage1 = Text.size() ? Text : COLstring("ASCII"); }
   const COLstring& codePage2() const { return CodePage2; }
   void setCodePage2(const COLstring& Text) { CodePage2 = Text.size() ? Text : COLstring("ASCII"); }
   unsigned long trailingValue() const { return TrailingValue; }
   void setTrailingValue(unsigned long Value) { TrailingValue = Value; }
   const char* codePage3() const { return CodePage3.c_str(); }
   // The text is stored as it comes; the replacement of an empty text by "ASCII" belongs to the
   // first two code pages only.
   void setCodePage3(const char* Text) { CodePage3 = Text; }
   bool disablePythonNone() const { return DisablePythonNone; }
   void setDisablePythonNone(bool Flag) { DisablePythonNone = Flag; }
   unsigned long maximumRepeatMappingLimit() const { return MaximumRepeatMappingLimit; }
   void setMaximumRepeatMappingLimit(unsigned long Limit) { MaximumRepeatMappingLimit = Limit; }

   // Separator levels.
   unsigned long countOfSepInfo() const { return SepInfo.size(); }
   // Returns the stored level itself, so an assignment to its fields changes this configuration
   // directly. The index must be below countOfSepInfo(), and the reference should not be kept
   // across calls that add, move or remove levels.
   VXARsepInfo& sepInfo(unsigned long CharIndex) { return SepInfo[CharIndex]; }
   const VXARsepInfo& sepInfo(unsigned long CharIndex) const { return SepInfo[CharIndex]; }
   // The level goes to the end of the list, so its index is the value countOfSepInfo() had before
   // the call.
   void addSepInfo(const VXARsepInfo& Level) { SepInfo.push_back(Level); }
   // Only a place is passed, not a level, so the characters and positions can be set afterwards
   // through sepInfo.
   void insertSepInfo(unsigned long CharIndex);
   void moveSepInfo(unsigned long FromIndex, unsigned long ToIndex);
   void removeSepInfo(unsigned long CharIndex);
   // With three levels the index passed is 2. With none it is 0, because size() - 1 would go below
   // zero and could turn into a huge index.
   void removeLastSepInfo() { SepInfo.remove(SepInfo.size() == 0 ? 0 : SepInfo.size() - 1); }

   // Database connections; the default connection is the first.
   uint32_t countOfDatabase() const { return static_cast<uint32_t>(Database.size()); }
   void setCountOfDatabase(uint32_t Count);
   uint32_t addDatabase();
   VXARdbInfo* database(uint32_t Index);
   const VXARdbInfo* database(uint32_t Index) const;
   void removeDatabase(uint32_t Index);
   int databaseIndex(const COLstring& Label) const;
   // The result is signed so that -1 can say that there are no connections. With one connection or
   // with ten the answer is 0.
   int defaultDatabaseIndex() const { return Database.size() ? 0 : -1; }
   // No field remembers a default index. The default is whatever stands first in Database, so it
   // depends only on the order of that list.
   void setDefaultDatabaseIndex(uint32_t Index);

private:
   // The two bounds start as the printable ASCII range, from the space to the tilde. Their type is
   // wider than char, so codes above 0xFF can be stored as well.
   unsigned short LowestNonEscapedChar = 0x20;
   unsigned short HighestNonEscapedChar = 0x7E;
   // MSH is the segment that opens an HL7 message, so a new configuration starts out set for HL7.
   COLstring HeaderSegment = "MSH";
   COLstring TrailerSegment;
   // The order matters here: the entry at index 0 is the default connection, so inserting before
   // it or removing it changes the default.
   LEGrefVect<VXARdbInfo> Database;
   bool DatabaseFunctionOn = false;
   LEGrefVect<VXARsepInfo> SepInfo;
   char EomChar = 0;
   char OctalEscapeChar = '0';
   // These two defaults follow the HL7 convention, in which a literal backslash inside data is
   // written as the sequence \E\.
   char EscapeChar = '\\';
   char EscapeCharEscaped = 'E';
   // In the usual HL7 opening MSH|^~\& the backslash has offset 6 when counted from 0: M is 0, S
   // is 1, H is 2, the bar is 3, the caret is 4 and the tilde is 5. A different header layout
   // needs a different position.
   unsigned long EscapeCharPosition = 6;
   bool OutputTrailingSeparators = true;
   bool OutputSegmentLineFeeds = false;
   bool FixedWidthProtocol = false;
   // The default is a Windows path, so other platforms need setStubFileDir before the directory is
   // used.
   COLstring StubFileDir = "c:\\temp";
   COLstring StubFilePrefix = "HL7";
   COLstring StubFileLanguage;
   COLstring PresetConfig = "HL7";
   bool ParseSeparatorChars = true;
   bool BatchMode = false;
   bool PassthruMapping = false;
   unsigned long ParserVersion = 2;
   bool DisableUntypedTreeInException = false;
   bool EscapeDataForXmlToHL7 = false;
   bool ValidateDataForXmlToHL7 = false;
   char XmlDelimiter = '.';
   bool XmlSchemaSingleFile = true;
   COLstring XmlEncoder = "STANDARD VER 2";
   unsigned long CountOfHeaderFieldToSkip = 3;
   COLstring MainFunction;
   COLstring ParseCompleteFunction;
   COLstring PostProcessFunction;
   COLstring OutgoingMainFunction;
   COLstring OutgoingPostProcessFunction;
   // The same text is what setCodePage1 and setCodePage2 fall back to, so a changed default has to
   // be changed in both setters too.
   COLstring CodePage1 = "ASCII";
   COLstring CodePage2 = "ASCII";
   unsigned long TrailingValue = 0;
   COLstring CodePage3 = "ASCII";
   bool DisablePythonNone = true;
   unsigned long MaximumRepeatMappingLimit = 2;
   // Carried by the record, used by nothing: kept as read and written back.
   double IgnoredNumber = 0;
   VXARguid IgnoredGuid1;
   VXARguid IgnoredGuid2;
};
