/*
 * Holds the settings for reading and writing delimited messages: separator levels, escape
 * characters, function code, XML options and database connections. The settings live in a private
 * structure whose members are bound by name, many with a default, and plain accessors then read
 * and write them. Once the instance is attached, an empty separator list is filled with the four
 * HL7 levels. Separator levels and connections are ordered lists addressed by position, so
 * inserting or removing an entry renumbers those after it. The default connection is simply the
 * first one in its list.
 */
#include "VXTconfig.h"

#include "VXTenumerationGrammar.h"
#include "VXTplugin.h"

// The arguments alternate between separator and repeat character, so swapping two neighbours still
// compiles but gives each the other's role. A character of 0 means the level has none, and a
// position of 0xFFFFFFFF means it has no place in the header.
void VXTsepInfo::set(char SepChar, char RepeatChar, char SepEscape, char RepeatEscape,
                     unsigned int SepPosition, unsigned int RepeatPosition)
{
   SepCharDefault.set(SepChar);
   RepeatCharDefault.set(RepeatChar);
   SepCharEscape.set(SepEscape);
   RepeatCharEscape.set(RepeatEscape);
   SepCharPosition.set(SepPosition);
   RepeatCharPosition.set(RepeatPosition);
}

uint16_t VXTsepInfo::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(SepCharDefault, "SepCharDefault", true);
   List.add(RepeatCharDefault, "RepeatCharDefault");
   List.add(SepCharEscape, "SepCharEscape");
   List.add(RepeatCharEscape, "RepeatCharEscape");
   // Both positions default to 0xFFFFFFFF and not 0, because 0 is itself a possible position. The
   // four characters are bound without a default of their own.
   VXTaddWithDefault(List, pInstance, SepCharPosition, "SepCharPosition", 0xFFFFFFFFu);
   VXTaddWithDefault(List, pInstance, RepeatCharPosition, "RepeatCharPosition", 0xFFFFFFFFu);
   return List.next();
}

// Replaces all five texts at once; to change one and keep the others, set that member directly.
void VXTdbInfo::set(const COLstring& NewLabel, const COLstring& NewApiName, const COLstring& NewDatabaseName,
                    const COLstring& NewUserName, const COLstring& NewPassword)
{
   Label.set(NewLabel);
   ApiName.set(NewApiName);
   DatabaseName.set(NewDatabaseName);
   UserName.set(NewUserName);
   Password.set(NewPassword);
}

// The quoted names are what the members are bound under and are separate from the C++ names, so
// renaming a C++ member does not change them.
uint16_t VXTdbInfo::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(Label, "Label", true);
   List.add(ApiName, "ApiName");
   List.add(DatabaseName, "DatabaseName");
   List.add(UserName, "UserName");
   List.add(Password, "Password");
   return List.next();
}

const COLstring& VXTdbInfo::label() const
{
   return VXTtextOf(Label);
}
const COLstring& VXTdbInfo::apiName() const
{
   return VXTtextOf(ApiName);
}
const COLstring& VXTdbInfo::databaseName() const
{
   return VXTtextOf(DatabaseName);
}
const COLstring& VXTdbInfo::userName() const
{
   return VXTtextOf(UserName);
}
const COLstring& VXTdbInfo::password() const
{
   return VXTtextOf(Password);
}

// Defined only in this source file, so other code reaches these settings through the accessors
// below or through the names bound in initializeMembers. A new setting needs an entry here and
// another there.
struct VXTconfig::Members
{
   TREcppMemberSimple<COLstring> HeaderSegment;
   TREcppMemberSimple<char> EndOfMessage;
   TREcppMemberSimple<char> OctalEscapeChar;
   TREcppMemberSimple<char> EscapeDefault;
   TREcppMemberSimple<char> EscapeEscapeChar;
   TREcppMemberSimple<unsigned int> EscapePosition;
   TREcppMemberSimple<COLstring> StubFileDir;
   TREcppMemberSimple<COLstring> StubFilePrefix;
   TREcppMemberSimple<COLstring> StubFileLanguage;
   TREcppMemberSimple<bool> OutputTrailingSeparators;
   TREcppMemberSimple<bool> ParseSeparatorChars;
   TREcppMemberSimple<unsigned short> LowestNonEscapedChar;
   TREcppMemberSimple<unsigned short> HighestNonEscapedChar;
   TREcppMemberSimple<COLstring> PresetConfig;
   TREcppMemberVector<VXTsepInfo> Seperator;
   TREcppMemberComplex<VXTfunction> MainFunction;
   TREcppMemberComplex<VXTfunction> OutgoingMainFunction;
   TREcppMemberSimple<bool> OutputSegmentLineFeed;
   TREcppMemberSimple<bool> BatchMode;
   TREcppMemberSimple<COLstring> TrailerSegment;
   TREcppMemberSimple<char> XmlDelimiter;
   TREcppMemberComplex<VXTxmlHl7Converter> Converter;
   TREcppMemberSimple<bool> IsFixedWidthProtocol;
   TREcppMemberSimple<bool> UsePassThroughMapping;
   TREcppMemberSimple<bool> UseSegmentChecker3;
   TREcppMemberSimple<bool> XmlSchemaSingleFile;
   TREcppMemberSimple<unsigned int> CodePage;
   TREcppMemberSimple<unsigned int> CountOfHeaderFieldsToSkip;
   TREcppMemberSimple<bool> DisableUntypedTreeInException;
   TREcppMemberVector<VXTdbInfo> DatabaseConnections;
   TREcppMemberSimple<bool> IsDatabaseFunctionOn;
   TREcppMemberSimple<bool> DisablePythonNone;
   TREcppMemberComplex<VXTfunction> OutgoingPostProcessFunction;
   TREcppMemberSimple<unsigned int> MaximumRepeatMappingLimit;
};

VXTconfig::VXTconfig() : pMember(std::make_unique<Members>()) {}

// Defaulted where Members is complete, which unique_ptr needs in order to delete it.
VXTconfig::~VXTconfig() = default;

// Binds the members in a fixed order, starting from First, and returns the number that follows the
// last one. Inserting a line in the middle shifts the place of everything after it. Members added
// with plain List.add get no default from this method.
uint16_t VXTconfig::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   Members& M = *pMember;
   TREmemberList List(pInstance, pType, First);
   VXTaddWithDefault(List, pInstance, M.HeaderSegment, "HeaderSegment", COLstring("MSH"));
   VXTaddWithDefault(List, pInstance, M.EndOfMessage, "EndOfMessage", char(0));
   VXTaddWithDefault(List, pInstance, M.OctalEscapeChar, "OctalEscapeChar", '0');
   VXTaddWithDefault(List, pInstance, M.EscapeDefault, "EscapeDefault", '\\');
   VXTaddWithDefault(List, pInstance, M.EscapeEscapeChar, "EscapeEscapeChar", 'E');
   // Counted from 0, position 6 is the backslash in the HL7 header start MSH|^~\&, which agrees
   // with the EscapeDefault above and with the separator positions set in instanceAttached.
   VXTaddWithDefault(List, pInstance, M.EscapePosition, "EscapePosition", 6u);
   VXTaddWithDefault(List, pInstance, M.StubFileDir, "StubFileDir", COLstring("c:\\temp"));
   VXTaddWithDefault(List, pInstance, M.StubFilePrefix, "StubFilePrefix", COLstring("HL7"));
   List.add(M.StubFileLanguage, "StubFileLanguage");
   VXTaddWithDefault(List, pInstance, M.OutputTrailingSeparators, "OutputTrailingSeparators", true);
   VXTaddWithDefault(List, pInstance, M.ParseSeparatorChars, "ParseSeparatorChars", true);
   // Together with the next line this gives the printable ASCII characters, from space (0x20) to
   // tilde (0x7E), as the range that needs no escaping.
   VXTaddWithDefault(List, pInstance, M.LowestNonEscapedChar, "LowestNonEscapedChar", (unsigned short)0x20);
   VXTaddWithDefault(List, pInstance, M.HighestNonEscapedChar, "HighestNonEscapedChar", (unsigned short)0x7E);
   VXTaddWithDefault(List, pInstance, M.PresetConfig, "PresetConfig", COLstring("HL7"));
   // The list is bound empty here; its standard levels are added by instanceAttached. The bound
   // name has the same spelling as the member, and code that looks it up by name must use that
   // spelling.
   List.add(M.Seperator, "Seperator");
   List.add(M.MainFunction, "MainFunction");
   List.add(M.OutgoingMainFunction, "OutgoingMainFunction");
   VXTaddWithDefault(List, pInstance, M.OutputSegmentLineFeed, "OutputSegmentLineFeed", false);
   VXTaddWithDefault(List, pInstance, M.BatchMode, "BatchMode", false);
   VXTaddWithDefault(List, pInstance, M.TrailerSegment, "TrailerSegment", COLstring(""));
   VXTaddWithDefault(List, pInstance, M.XmlDelimiter, "XmlDelimiter", '.');
   List.add(M.Converter, "Converter");
   VXTaddWithDefault(List, pInstance, M.IsFixedWidthProtocol, "IsFixedWidthProtocol", false);
   VXTaddWithDefault(List, pInstance, M.UsePassThroughMapping, "UsePassThroughMapping", false);
   VXTaddWithDefault(List, pInstance, M.UseSegmentChecker3, "UseSegmentChecker3", true);
   VXTaddWithDefault(List, pInstance, M.XmlSchemaSingleFile, "XmlSchemaSingleFile", true);
   List.add(M.CodePage, "CodePage");
   VXTaddWithDefault(List, pInstance, M.CountOfHeaderFieldsToSkip, "CountOfHeaderFieldsToSkip", 3u);
   VXTaddWithDefault(List, pInstance, M.DisableUntypedTreeInException, "DisableUntypedTreeInException", false);
   List.add(M.DatabaseConnections, "DatabaseConnections");
   VXTaddWithDefault(List, pInstance, M.IsDatabaseFunctionOn, "IsDatabaseFunctionOn", false);
   VXTaddWithDefault(List, pInstance, M.DisablePythonNone, "DisablePythonNone", true);
   List.add(M.OutgoingPostProcessFunction, "OutgoingPostProcessFunction");
   VXTaddWithDefault(List, pInstance, M.MaximumRepeatMappingLimit, "MaximumRepeatMappingLimit", 2u);
   return List.next();
}

// Supplies the standard HL7 levels when there are none. The size test keeps levels that are
// already present, and also stops a second call from adding another four. A list emptied by
// clearSepChar stays empty unless this method runs again.
void VXTconfig::instanceAttached()
{
   TREcppMemberVector<VXTsepInfo>& Levels = pMember->Seperator;
   if (Levels.size() != 0)
      return;
   // The order of these calls sets the level numbers: 0 separates segments, 1 fields, 2 components
   // and 3 sub-components. The carriage return has no escape letter and no position, as the header
   // does not declare it.
   Levels.add()->set('\r', 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF);
   // Positions count from 0 in MSH|^~\&: the field separator is at 3, the component separator at
   // 4, the repeat character at 5 and the sub-component separator at 7, leaving 6 for the escape
   // character. This is the only level given a repeat character, which is why the others pass 0
   // for it and for its escape letter.
   Levels.add()->set('|', '~', 'F', 'R', 3, 5);
   Levels.add()->set('^', 0, 'S', 0, 4, 0xFFFFFFFF);
   Levels.add()->set('&', 0, 'T', 0, 7, 0xFFFFFFFF);
}

// Defines a getter and a setter for a member held by value. The setter stores what it is given
// without a range check, so related settings, such as the lowest and highest unescaped characters,
// are for the caller to keep consistent.
#define VXT_CONFIG_VALUE(Type, Getter, Setter, Member)                                             \
   Type VXTconfig::Getter() const { return pMember->Member.get(); }                                \
   void VXTconfig::Setter(Type Value) { pMember->Member.set(Value); }
// The text variant returns a reference and not a copy, and reads through VXTtextOf as the other
// text getters do.
#define VXT_CONFIG_TEXT(Getter, Setter, Member)                                                    \
   const COLstring& VXTconfig::Getter() const { return VXTtextOf(pMember->Member); }               \
   void VXTconfig::Setter(const COLstring& Value) { pMember->Member.set(Value); }
// The setting here is the code text inside a function object, so both accessors go through the
// member's value() and depend on it giving an object.
#define VXT_CONFIG_CODE(Getter, Setter, Member)                                                    \
   const COLstring& VXTconfig::Getter() const { return pMember->Member.value()->code(); }          \
   void VXTconfig::Setter(const COLstring& Code) { pMember->Member.value()->setCode(Code); }

// Accessor names often differ from the member they use: eomChar reads EndOfMessage and escapeChar
// reads EscapeDefault. The third argument decides which setting is touched. BatchMode,
// TrailerSegment and IsFixedWidthProtocol have no accessor in this list and are reached by their
// bound names.
VXT_CONFIG_TEXT(headerSegment, setHeaderSegment, HeaderSegment)
VXT_CONFIG_VALUE(char, eomChar, setEomChar, EndOfMessage)
VXT_CONFIG_VALUE(char, octalEscapeChar, setOctalEscapeChar, OctalEscapeChar)
VXT_CONFIG_VALUE(char, escapeChar, setEscapeChar, EscapeDefault)
VXT_CONFIG_VALUE(char, escapeCharEscaped, setEscapeCharEscaped, EscapeEscapeChar)
VXT_CONFIG_VALUE(unsigned int, escapeCharPosition, setEscapeCharPosition, EscapePosition)
VXT_CONFIG_TEXT(stubFileDir, setStubFileDir, StubFileDir)
VXT_CONFIG_TEXT(stubFilePrefix, setStubFilePrefix, StubFilePrefix)
VXT_CONFIG_TEXT(stubFileLanguage, setStubFileLanguage, StubFileLanguage)
VXT_CONFIG_VALUE(bool, outputTrailingSeparators, setOutputTrailingSeparators, OutputTrailingSeparators)
VXT_CONFIG_VALUE(bool, parseSeparatorChars, setParseSeparatorChars, ParseSeparatorChars)
VXT_CONFIG_VALUE(unsigned short, lowestNonEscapedChar, setLowestNonEscapedChar, LowestNonEscapedChar)
VXT_CONFIG_VALUE(unsigned short, highestNonEscapedChar, setHighestNonEscapedChar, HighestNonEscapedChar)
VXT_CONFIG_TEXT(presetConfig, setPresetConfig, PresetConfig)
VXT_CONFIG_CODE(mainFunctionCode, setMainFunctionCode, MainFunction)
VXT_CONFIG_CODE(outgoingMainFunctionCode, setOutgoingMainFunctionCode, OutgoingMainFunction)
VXT_CONFIG_CODE(outgoingPostProcessFunctionCode, setOutgoingPostProcessFunctionCode,
                OutgoingPostProcessFunction)
VXT_CONFIG_VALUE(bool, outputSegmentLineFeeds, setOutputSegmentLineFeeds, OutputSegmentLineFeed)
VXT_CONFIG_VALUE(char, xmlDelimiter, setXmlDelimiter, XmlDelimiter)
VXT_CONFIG_VALUE(bool, usePassThroughMapping, setUsePassThroughMapping, UsePassThroughMapping)
VXT_CONFIG_VALUE(bool, useSegmentChecker3, setUseSegmentChecker3, UseSegmentChecker3)
VXT_CONFIG_VALUE(bool, xmlSchemaSingleFile, setXmlSchemaSingleFile, XmlSchemaSingleFile)
VXT_CONFIG_VALUE(unsigned int, codePage, setCodePage, CodePage)
VXT_CONFIG_VALUE(unsigned int, countOfHeaderFieldToSkip, setCountOfHeaderFieldToSkip,
                 CountOfHeaderFieldsToSkip)
VXT_CONFIG_VALUE(bool, disableUntypedTreeInException, setDisableUntypedTreeInException,
                 DisableUntypedTreeInException)
VXT_CONFIG_VALUE(bool, isDatabaseFunctionOn, setIsDatabaseFunctionOn, IsDatabaseFunctionOn)
VXT_CONFIG_VALUE(bool, disablePythonNone, setDisablePythonNone, DisablePythonNone)
VXT_CONFIG_VALUE(unsigned int, maximumRepeatMappingLimit, setMaximumRepeatMappingLimit,
                 MaximumRepeatMappingLimit)

const char* VXTconfig::xmlEncoder() const
{
   // A converter is optional, so this uses tryValue and tests for null; with none present the
   // fixed name below is the answer.
   const VXTxmlHl7Converter* pConverter = pMember->Converter.tryValue();
   return pConverter != nullptr ? pConverter->converterName() : "STANDARD VER 2";
}

void VXTconfig::setXmlEncoder(const char*)
{
   throw COLerror("Not implemented - to do it we'd need to make a primitive factory...", 0x80000100);
}

uint32_t VXTconfig::countOfLevel() const
{
   return pMember->Seperator.size();
}

// The index goes straight to the list, so it must be below countOfLevel(). Level 0 is the
// outermost, the segment separator in the standard set.
VXTsepInfo* VXTconfig::sepInfo(uint32_t LevelIndex)
{
   return pMember->Seperator[LevelIndex];
}

const VXTsepInfo* VXTconfig::sepInfo(uint32_t LevelIndex) const
{
   return pMember->Seperator[LevelIndex];
}

void VXTconfig::addSepCharAt(uint32_t LevelIndex)
{
   // An index equal to the size appends. With the four standard levels, 4 adds a fifth, while 1
   // pushes the field level to 2 and those below it one further down. The caller then gives the
   // new level its characters, for example through sepInfo(LevelIndex)->set.
   COL_PRE(LevelIndex <= pMember->Seperator.size());
   // The new level's members take their bind-time defaults: no characters, no positions.
   pMember->Seperator.insert(LevelIndex);
}

// Later levels move up by one, so removing level 1 of the standard set makes the component
// separator level 1.
void VXTconfig::removeSepChar(uint32_t LevelIndex)
{
   COL_PRE(LevelIndex < pMember->Seperator.size());
   pMember->Seperator.remove(LevelIndex);
}

void VXTconfig::clearSepChar()
{
   pMember->Seperator.clear();
}

uint32_t VXTconfig::countOfDatabase() const
{
   return pMember->DatabaseConnections.size();
}

// An index past the end gives null and not a failure, so callers must test the result; this also
// covers an empty list.
VXTdbInfo* VXTconfig::database(uint32_t Index)
{
   return Index < countOfDatabase() ? pMember->DatabaseConnections[Index] : nullptr;
}

const VXTdbInfo* VXTconfig::database(uint32_t Index) const
{
   return Index < countOfDatabase() ? pMember->DatabaseConnections[Index] : nullptr;
}

// Returns the new entry for the caller to fill, for example with VXTdbInfo::set. Index is not
// tested here, so it must not exceed countOfDatabase(). Inserting at 0 makes the new connection
// the default.
VXTdbInfo* VXTconfig::insertDatabase(uint32_t Index)
{
   return pMember->DatabaseConnections.insert(Index);
}

// An index past the end is ignored. Removing entry 0 makes the next connection the default.
void VXTconfig::removeDatabase(uint32_t Index)
{
   if (Index < countOfDatabase())
      pMember->DatabaseConnections.remove(Index);
}

void VXTconfig::clearDatabase()
{
   pMember->DatabaseConnections.clear();
}

// No default is stored: it is entry 0 whenever a connection exists, and -1 when the list is empty.
int VXTconfig::defaultDatabaseIndex() const
{
   return countOfDatabase() != 0 ? 0 : -1;
}

// Makes a connection the default by moving it to the front, so the positions of the entries before
// it change. With A, B, C and Index 2, the list becomes (new), A, B, C, then C, A, B, C after the
// copy, and finally C, A, B. Afterwards defaultDatabaseIndex still answers 0.
void VXTconfig::setDefaultDatabaseIndex(uint32_t Index)
{
   // Index 0 is already the default. The upper bound also catches the -1 of defaultDatabaseIndex
   // passed back in, which converts to 0xFFFFFFFF, and it keeps Index + 1 below from overflowing.
   if (Index == 0 || Index >= countOfDatabase())
      return;
   TREcppMemberVector<VXTdbInfo>& List = pMember->DatabaseConnections;
   // The chosen connection moves to the front; the others keep their order.
   VXTdbInfo* pFirst = List.insert(0);
   // The insertion moved the chosen entry from Index to Index + 1. It must be copied before it is
   // removed, and a pointer to it obtained earlier from database() does not follow it to the
   // front.
   pFirst->copy(*List[Index + 1]);
   List.remove(Index + 1);
}
