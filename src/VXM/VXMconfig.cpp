/*
 * Holds the settings of one engine configuration: separator levels, escape characters, script
 * functions, XML options and database entries. All of it lives in one private struct behind
 * pMember, which the accessors read and write directly. A new object has neither an engine nor
 * separator levels; setRootEngine supplies the engine, binds the script functions to its Python
 * engine and adds four default levels if there are none. The message size and the dump are worked
 * out from the current settings on each call. The first database entry is the default one, so
 * choosing a default reorders the list.
 */
#include "VXMconfig.h"
#include "VXMdefinitionHandle.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAN/LANfunction.h"
#include "../LEG/LEGstableVector.h"
#include "../LEG/LEGvector.h"
#include "../PIP/PIPutils.h"
#include "VXMdbInfo.h"
#include "VXMengineInternal.h"
#include "VXMsepInfo.h"

// The index checks compare unsigned indexes with the vector's (never negative) int size.
#pragma GCC diagnostic ignored "-Wsign-compare"

class VXMconfigPrivate
{
public:
   COLstring HeaderSegment = "MSH";
   char EomChar = 0;
   char OctalEscapeChar = '0';
   unsigned char EscapeChar = '\\';
   unsigned char EscapeCharEscaped = 'E';
   // Positions count from 0 within the header segment: in MSH|^~\& the backslash stands at 6.
   uint32_t EscapeCharPosition = 6;
   COLstring StubFileDir = "c:\\temp";
   COLstring StubFilePrefix = "HL7";
   COLstring StubFileLanguage;
   bool OutputTrailingSeparators = true;
   bool ParseSeparatorChars = true;
   // Ordered from the outermost level inwards: by default segment, field, component,
   // sub-component. Empty until setRootEngine fills it or levels are added by hand.
   LEGvector<VXMsepInfo> Seperator;
   uint16_t LowestNonEscapedChar = 0x20;
   uint16_t HighestNonEscapedChar = 0xFF;
   COLstring PresetConfig = "HL7";
   LANfunction MainFunction;
   LANfunction ParseCompleteFunction;
   LANfunction PostProcessFunction;
   LANfunction OutgoingMainFunction;
   LANfunction OutgoingPostProcessFunction;
   bool OutputSegmentLineFeeds = false;
   char XmlDelimiter = '.';
   VXMxmlEncoding XmlEncoding = VXMxmlTableShortTags;
   uint32_t ParserVersion = 2;
   bool XmlSchemaSingleFile = true;
   uint32_t CountOfHeaderFieldToSkip = 3;
   bool DisableUntypedTreeInException = false;
   uint32_t MaximumRepeatMappingLimit = 2;
   bool EscapeDataForXmlToHL7 = true;
   bool ValidateDataForXmlToHL7 = true;
   // Stable: an entry's texts keep their address while the entry lives.
   LEGstableVector<VXMdbInfo> Databases;
   bool IsDatabaseFunctionOn = false;
   bool DisablePythonNone = true;
   // Not owned. Copy construction takes it over, while assignment keeps the target's own.
   VXMengineInternal* pRootEngine = nullptr;
   VXMxsdSettings XsdSettings;
   void* pCreateDatabaseFp = nullptr;
   void* pCreateDatabaseFpContext = nullptr;
};

namespace
{
// The position of a name is the numeric value of its encoding. Both conversions below index or
// cast on that basis, so the order here must follow the enumeration.
const char* const EncodingNames[] = {"EXPANDED",           "Full Tree Validation",
                                     "TABLE - Short Tags", "TABLE - Long Tags",
                                     "STANDARD VER 2",     "STANDARD"};
} // namespace

VXMxmlEncoding VXMxmlEncodingFromName(const COLstring& Name)
{
   for (uint32_t i = 0; i < 6; ++i)
   {
      if (Name == EncodingNames[i])
         return static_cast<VXMxmlEncoding>(i);
   }
   // An additional accepted name that has no table entry of its own. An encoding set as "X12"
   // therefore reads back as "Full Tree Validation".
   if (Name == "X12")
      return VXMxmlFullTreeValidation;
   throw COLerror(COLstring("Unknown XML encoding: ") + Name, __LINE__, "VXMconfig", 0x80000100);
}

// The returned pointer refers to a constant in the table, so the caller must not free it and may
// keep it. A value past the last encoding throws instead of reading beyond the table.
const char* VXMxmlEncodingName(VXMxmlEncoding Encoding)
{
   if (Encoding <= VXMxmlStandard)
      return EncodingNames[Encoding];
   COLstring Text;
   COLostream Stream(Text);
   Stream << "Unknown XML encoding" << static_cast<int>(Encoding);
   throw COLerror(Text, __LINE__, "VXMconfig", 0x80000100);
}

VXMconfig::VXMconfig() : pMember(new VXMconfigPrivate) {}

// Copies the whole struct, including the root engine pointer, so the copy belongs to the same
// engine as the source. Afterwards the two objects have separate settings.
VXMconfig::VXMconfig(const VXMconfig& Other) : pMember(new VXMconfigPrivate(*Other.pMember)) {}

VXMconfig& VXMconfig::operator=(const VXMconfig& Other)
{
   if (this != &Other)
   {
      // The struct assignment below overwrites every member, the engine pointer included, so the
      // target's own pointer is set aside first and put back afterwards.
      VXMengineInternal* pOwnEngine = pMember->pRootEngine;
      *pMember = *Other.pMember;
      pMember->pRootEngine = pOwnEngine;
      // The functions just copied come from the other configuration, so they are bound again to
      // this object's Python engine. The same call adds the default levels if the source had none.
      // A target without an engine skips this and keeps the functions as copied.
      if (pOwnEngine)
         setRootEngine(pOwnEngine);
   }
   return *this;
}

VXMconfig::~VXMconfig()
{
   // Called before the delete, while pMember still points to live settings.
   VXMdefinitionHandleEnds(this, VXMdefinitionKind::Configuration);
   delete pMember;
}

// Needs an engine that already has its Python engine. It may be called repeatedly: the functions
// are bound again, and existing separator levels are left alone.
void VXMconfig::setRootEngine(VXMengineInternal* pRootEngine)
{
   pMember->pRootEngine = pRootEngine;
   COL_PRE(rootEngine() != NULL);
   LANengine* pEngine = pRootEngine->pythonEngine();
   COL_PRE(pEngine != NULL);
   // The five functions share one Python engine. A further script function in the struct would
   // need its own line here, which also serves assignment.
   pMember->MainFunction.setEngine(pEngine);
   pMember->ParseCompleteFunction.setEngine(pEngine);
   pMember->PostProcessFunction.setEngine(pEngine);
   pMember->OutgoingMainFunction.setEngine(pEngine);
   pMember->OutgoingPostProcessFunction.setEngine(pEngine);

   // Defaults go in only when no level exists, so levels set up earlier survive and a second call
   // does not add four more.
   if (pMember->Seperator.size() == 0)
   {
      const uint32_t npos = VXMsepInfo::npos;
      VXMsepInfo Level;
      // The arguments are separator, repeat character, their two escape letters and their two
      // header positions. The segment separator has no place in the header and no escape letter,
      // hence npos and 0.
      Level.set('\r', 0, 0, 0, npos, npos);
      pMember->Seperator.push_back(Level);
      Level.set('|', '~', 'F', 'R', 3, 5);
      pMember->Seperator.push_back(Level);
      Level.set('^', 0, 'S', 0, 4, npos);
      pMember->Seperator.push_back(Level);
      // The ampersand is at position 7 because the escape character takes position 6, between the
      // repeat character and this one.
      Level.set('&', 0, 'T', 0, 7, npos);
      pMember->Seperator.push_back(Level);
   }
}

VXMengineInternal* VXMconfig::rootEngine() const
{
   return pMember->pRootEngine;
}

const COLstring& VXMconfig::headerSegment() const
{
   return pMember->HeaderSegment;
}
void VXMconfig::setHeaderSegment(const COLstring& Name)
{
   pMember->HeaderSegment = Name;
}
char VXMconfig::eomChar() const
{
   return pMember->EomChar;
}
void VXMconfig::setEomChar(char C)
{
   pMember->EomChar = C;
}
char VXMconfig::octalEscapeChar() const
{
   return pMember->OctalEscapeChar;
}
void VXMconfig::setOctalEscapeChar(char C)
{
   pMember->OctalEscapeChar = C;
}
unsigned char VXMconfig::escapeChar() const
{
   return pMember->EscapeChar;
}
void VXMconfig::setEscapeChar(unsigned char C)
{
   pMember->EscapeChar = C;
}
unsigned char VXMconfig::escapeCharEscaped() const
{
   return pMember->EscapeCharEscaped;
}
void VXMconfig::setEscapeCharEscaped(unsigned char C)
{
   pMember->EscapeCharEscaped = C;
}
uint32_t VXMconfig::escapeCharPosition() const
{
   return pMember->EscapeCharPosition;
}
void VXMconfig::setEscapeCharPosition(uint32_t Position)
{
   pMember->EscapeCharPosition = Position;
}
const COLstring& VXMconfig::stubFileDir() const
{
   return pMember->StubFileDir;
}
void VXMconfig::setStubFileDir(const COLstring& Dir)
{
   pMember->StubFileDir = Dir;
}
const COLstring& VXMconfig::stubFilePrefix() const
{
   return pMember->StubFilePrefix;
}
void VXMconfig::setStubFilePrefix(const COLstring& Prefix)
{
   pMember->StubFilePrefix = Prefix;
   // Blanks are taken out of the stored copy, so stubFilePrefix() can return something other than
   // the text passed in. The XSD namespaces built from the prefix rely on this cleaned form.
   pMember->StubFilePrefix.remove(' ');
}
const COLstring& VXMconfig::stubFileLanguage() const
{
   return pMember->StubFileLanguage;
}
void VXMconfig::setStubFileLanguage(const COLstring& Language)
{
   pMember->StubFileLanguage = Language;
}
bool VXMconfig::outputTrailingSeparators() const
{
   return pMember->OutputTrailingSeparators;
}
void VXMconfig::setOutputTrailingSeparators(bool Flag)
{
   pMember->OutputTrailingSeparators = Flag;
}
bool VXMconfig::parseSeparatorChars() const
{
   return pMember->ParseSeparatorChars;
}
void VXMconfig::setParseSeparatorChars(bool Flag)
{
   pMember->ParseSeparatorChars = Flag;
}
uint16_t VXMconfig::lowestNonEscapedChar() const
{
   return pMember->LowestNonEscapedChar;
}
void VXMconfig::setLowestNonEscapedChar(uint16_t C)
{
   pMember->LowestNonEscapedChar = C;
}
uint16_t VXMconfig::highestNonEscapedChar() const
{
   return pMember->HighestNonEscapedChar;
}
void VXMconfig::setHighestNonEscapedChar(uint16_t C)
{
   pMember->HighestNonEscapedChar = C;
}
const COLstring& VXMconfig::presetConfig() const
{
   return pMember->PresetConfig;
}
void VXMconfig::setPresetConfig(const COLstring& Name)
{
   pMember->PresetConfig = Name;
}

// Callers change the function in place through the reference. It stays valid for the life of this
// configuration, since assignment overwrites the struct's contents without replacing the struct;
// the same goes for the four functions below.
LANfunction& VXMconfig::mainFunction()
{
   return pMember->MainFunction;
}
const LANfunction& VXMconfig::mainFunction() const
{
   return pMember->MainFunction;
}
LANfunction& VXMconfig::parseCompleteFunction()
{
   return pMember->ParseCompleteFunction;
}
const LANfunction& VXMconfig::parseCompleteFunction() const
{
   return pMember->ParseCompleteFunction;
}
LANfunction& VXMconfig::postProcessFunction()
{
   return pMember->PostProcessFunction;
}
const LANfunction& VXMconfig::postProcessFunction() const
{
   return pMember->PostProcessFunction;
}
LANfunction& VXMconfig::outgoingMainFunction()
{
   return pMember->OutgoingMainFunction;
}
const LANfunction& VXMconfig::outgoingMainFunction() const
{
   return pMember->OutgoingMainFunction;
}
LANfunction& VXMconfig::outgoingPostProcessFunction()
{
   return pMember->OutgoingPostProcessFunction;
}
const LANfunction& VXMconfig::outgoingPostProcessFunction() const
{
   return pMember->OutgoingPostProcessFunction;
}

bool VXMconfig::outputSegmentLineFeeds() const
{
   return pMember->OutputSegmentLineFeeds;
}
void VXMconfig::setOutputSegmentLineFeeds(bool Flag)
{
   pMember->OutputSegmentLineFeeds = Flag;
}
char VXMconfig::xmlDelimiter() const
{
   return pMember->XmlDelimiter;
}
void VXMconfig::setXmlDelimiter(char C)
{
   pMember->XmlDelimiter = C;
}
const char* VXMconfig::xmlEncoder() const
{
   return VXMxmlEncodingName(pMember->XmlEncoding);
}
void VXMconfig::setXmlEncoder(const char* TranslationName)
{
   COL_PRE(TranslationName != NULL);
   // An unknown name throws before anything is stored, so the former encoding stays in force.
   pMember->XmlEncoding = VXMxmlEncodingFromName(TranslationName);
}
VXMxmlEncoding VXMconfig::xmlEncoding() const
{
   return pMember->XmlEncoding;
}
uint32_t VXMconfig::parserVersion() const
{
   return pMember->ParserVersion;
}
void VXMconfig::setParserVersion(uint32_t Version)
{
   pMember->ParserVersion = Version;
}
bool VXMconfig::xmlSchemaSingleFile() const
{
   return pMember->XmlSchemaSingleFile;
}
void VXMconfig::setXmlSchemaSingleFile(bool Flag)
{
   pMember->XmlSchemaSingleFile = Flag;
}
uint32_t VXMconfig::countOfHeaderFieldToSkip() const
{
   return pMember->CountOfHeaderFieldToSkip;
}
void VXMconfig::setCountOfHeaderFieldToSkip(uint32_t Count)
{
   pMember->CountOfHeaderFieldToSkip = Count;
}
bool VXMconfig::disableUntypedTreeInException() const
{
   return pMember->DisableUntypedTreeInException;
}
void VXMconfig::setDisableUntypedTreeInException(bool Flag)
{
   pMember->DisableUntypedTreeInException = Flag;
}
uint32_t VXMconfig::maximumRepeatMappingLimit() const
{
   return pMember->MaximumRepeatMappingLimit;
}
void VXMconfig::setMaximumRepeatMappingLimit(uint32_t Limit)
{
   pMember->MaximumRepeatMappingLimit = Limit;
}
bool VXMconfig::escapeDataForXmlToHL7() const
{
   return pMember->EscapeDataForXmlToHL7;
}
void VXMconfig::setEscapeDataForXmlToHL7(bool Flag)
{
   pMember->EscapeDataForXmlToHL7 = Flag;
}
bool VXMconfig::validateDataForXmlToHL7() const
{
   return pMember->ValidateDataForXmlToHL7;
}
void VXMconfig::setValidateDataForXmlToHL7(bool Flag)
{
   pMember->ValidateDataForXmlToHL7 = Flag;
}
bool VXMconfig::isDatabaseFunctionOn() const
{
   return pMember->IsDatabaseFunctionOn;
}
void VXMconfig::setIsDatabaseFunctionOn(bool Flag)
{
   pMember->IsDatabaseFunctionOn = Flag;
}
bool VXMconfig::disablePythonNone() const
{
   return pMember->DisablePythonNone;
}
void VXMconfig::setDisablePythonNone(bool Flag)
{
   pMember->DisablePythonNone = Flag;
}

VXMxsdSettings& VXMconfig::xsdSettings()
{
   return pMember->XsdSettings;
}
const VXMxsdSettings& VXMconfig::xsdSettings() const
{
   return pMember->XsdSettings;
}

// Replaces all three settings on each call, so an empty variable clears its setting. The stub file
// prefix is joined to the namespaces at this moment; after a change of prefix the call has to be
// repeated for them to follow.
void VXMconfig::updateXsdSettingsFromEnvironment()
{
   const COLstring XmlNamespace = PIPgetenv("VXM_XSD_XML_NAMESPACE");
   const COLstring TargetNamespace = PIPgetenv("VXM_XSD_TARGET_NAMESPACE");
   const COLstring ElementFormDefault = PIPgetenv("VXM_XSD_ELEMENT_FORM_DEFAULT");
   VXMxsdSettings& Settings = pMember->XsdSettings;
   // With the prefix "HL7", a value of "urn:demo:" becomes "urn:demo:HL7". An empty value stays
   // empty, so the prefix never stands alone as a namespace. The joined text is a temporary that
   // lasts only until the call ends.
   Settings.setXmlNamespace(XmlNamespace.size() ? (XmlNamespace + pMember->StubFilePrefix).c_str()
                                                : "");
   Settings.setTargetNamespace(
       TargetNamespace.size() ? (TargetNamespace + pMember->StubFilePrefix).c_str() : "");
   Settings.setElementFormDefault(ElementFormDefault.c_str());
}

// Kept as an untyped pointer, like its context below. Neither is owned, and the destructor frees
// neither.
void* VXMconfig::createDatabaseFp() const
{
   return pMember->pCreateDatabaseFp;
}
void VXMconfig::setCreateDatabaseFp(void* pFunction)
{
   pMember->pCreateDatabaseFp = pFunction;
}
void* VXMconfig::createDatabaseFpContext() const
{
   return pMember->pCreateDatabaseFpContext;
}
void VXMconfig::setCreateDatabaseFpContext(void* pContext)
{
   pMember->pCreateDatabaseFpContext = pContext;
}

// Gives the shortest message that still holds the header name and each delimiter position. With
// the defaults, "MSH" needs 3 characters, the escape character at 6 needs 7, and the ampersand at
// 7 needs 8, so the result is 8. Before the default levels exist it is 7.
unsigned VXMconfig::minimumMessageSize() const
{
   const uint32_t npos = VXMsepInfo::npos;
   uint32_t MinMessageSize = pMember->HeaderSegment.size();
   auto Cover = [&](uint32_t Position)
   {
      // A position counted from 0 needs a length one greater. A delimiter without a header
      // position is left out, otherwise npos would be taken for a real place.
      if (Position != npos && Position + 1 > MinMessageSize)
         MinMessageSize = Position + 1;
   };
   Cover(pMember->EscapeCharPosition);
   for (const VXMsepInfo& Level : pMember->Seperator)
   {
      Cover(Level.SepCharPosition);
      Cover(Level.RepeatCharPosition);
   }
   COL_POST(npos != MinMessageSize);
   return MinMessageSize;
}

void VXMconfig::dump(COLostream& Stream) const
{
   const unsigned char Escape = pMember->EscapeChar;
   Stream << "Header segment: " << pMember->HeaderSegment << COLendl;
   Stream << "Minimum message size: " << minimumMessageSize() << COLendl;
   Stream << "Default Escape Char:'" << Escape << "' at position " << pMember->EscapeCharPosition
          << " with escape sequence " << Escape << pMember->EscapeCharEscaped << Escape << COLendl;
   Stream << "There are " << countOfLevel() << " levels." << COLendl;
   for (unsigned i = 0; i < countOfLevel(); ++i)
   {
      const VXMsepInfo& Level = pMember->Seperator[i];
      Stream << "Level " << i << ": Default('" << Level.SepChar << "') "
             << "Header Position(" << Level.SepCharPosition << ") Escape Sequence " << Escape
             << Level.SepEscapedChar << Escape;
      // A repeat character of 0 marks a level that does not repeat, so its line ends after the
      // separator part. Among the default levels only level 1 prints the repeat part.
      if (Level.RepeatChar != 0)
      {
         Stream << "Default Repeat Char('" << Level.RepeatChar << "') "
                << "Header Position(" << Level.RepeatCharPosition << ") Escape Sequence " << Escape
                << Level.EscapedRepeatChar << Escape;
      }
      Stream << COLendl;
   }
}

unsigned VXMconfig::countOfLevel() const
{
   return pMember->Seperator.size();
}

// LevelIndex must be below countOfLevel(). The reference gives direct access to the stored level
// and should not be kept across calls that add, move or remove levels.
VXMsepInfo& VXMconfig::sepInfo(unsigned LevelIndex)
{
   return pMember->Seperator[static_cast<int>(LevelIndex)];
}

const VXMsepInfo& VXMconfig::sepInfo(unsigned LevelIndex) const
{
   return pMember->Seperator[static_cast<int>(LevelIndex)];
}

// The new level becomes the innermost one and holds default values until the caller fills it
// through sepInfo().
void VXMconfig::addSepChar()
{
   pMember->Seperator.push_back(VXMsepInfo());
}

void VXMconfig::addSepCharAt(unsigned LevelIndex)
{
   // An index equal to the count is allowed and appends; a smaller one pushes the levels from
   // there on one place inwards.
   COL_PRE(LevelIndex <= pMember->Seperator.size());
   pMember->Seperator.insert(VXMsepInfo(), LevelIndex);
}

// ToIndex is the position in the finished list. For levels A B C D, moving 1 to 2 removes B,
// leaving A C D, and inserts it at 2, giving A C B D. Moving 1 to 3 or to 4 both give A C D B.
void VXMconfig::moveSepChar(unsigned FromIndex, unsigned ToIndex)
{
   COL_PRE(FromIndex < pMember->Seperator.size());
   COL_PRE(ToIndex <= pMember->Seperator.size());
   // A level moved onto its own place stays there.
   if (FromIndex == ToIndex)
      return;
   // A copy rather than a reference, because the entry is removed before it is put back.
   const VXMsepInfo Moved = pMember->Seperator[FromIndex];
   pMember->Seperator.remove(FromIndex);
   // ToIndex equal to the former count moves the level to the end.
   const int Target = ToIndex < pMember->Seperator.size() ? int(ToIndex) : pMember->Seperator.size();
   // The insertion makes an empty level and hands back a reference to it, through which the saved
   // values are written.
   pMember->Seperator.insert(VXMsepInfo(), Target) = Moved;
}

void VXMconfig::removeSepChar(unsigned LevelIndex)
{
   COL_PRE(LevelIndex < pMember->Seperator.size());
   pMember->Seperator.remove(LevelIndex);
}

void VXMconfig::removeLastSepChar()
{
   // An empty list is left as it is, so this can be called without checking the count.
   if (pMember->Seperator.size() > 0)
      pMember->Seperator.remove(pMember->Seperator.size() - 1);
}

unsigned VXMconfig::countOfDatabase() const
{
   return pMember->Databases.size();
}

// Returns the index of the new entry, ready for database(). The index holds only until an entry
// before it is removed or the default is changed.
unsigned VXMconfig::addDatabase()
{
   pMember->Databases.push_back(VXMdbInfo());
   return pMember->Databases.size() - 1;
}

void VXMconfig::removeDatabase(unsigned DatabaseIndex)
{
   // An index out of range is ignored, whereas removeSepChar treats it as a broken precondition.
   // Later entries move down by one, so removing entry 0 makes the next one the default.
   if (DatabaseIndex < countOfDatabase())
      pMember->Databases.remove(DatabaseIndex);
}

// Gives nullptr for an index out of range, so callers must test the result. The entry remains
// owned by the configuration, and the pointer must not be used after that entry is removed.
VXMdbInfo* VXMconfig::database(unsigned DatabaseIndex)
{
   return DatabaseIndex < countOfDatabase() ? &pMember->Databases[DatabaseIndex] : nullptr;
}

const VXMdbInfo* VXMconfig::database(unsigned DatabaseIndex) const
{
   return DatabaseIndex < countOfDatabase() ? &pMember->Databases[DatabaseIndex] : nullptr;
}

// Where several entries share a label, the lowest index wins. The result is -1 when none matches,
// so it must be tested before it is passed on as an unsigned index.
int VXMconfig::databaseIndex(const COLstring& Label) const
{
   for (int i = 0; i < pMember->Databases.size(); ++i)
   {
      if (pMember->Databases[i].label() == Label)
         return i;
   }
   return -1;
}

// No separate default is stored: it is entry 0 whenever there is one, and -1 stands for an empty
// list.
int VXMconfig::defaultDatabaseIndex() const
{
   return countOfDatabase() > 0 ? 0 : -1;
}

void VXMconfig::setDefaultDatabaseIndex(unsigned DatabaseIndex)
{
   // Entry 0 already is the default, and an index out of range changes nothing.
   if (DatabaseIndex == 0 || DatabaseIndex >= countOfDatabase())
      return;
   // The chosen entry goes to the front, so indexes fetched earlier may now name other entries;
   // look them up again by label.
   pMember->Databases.move(int(DatabaseIndex), 0);
}

void VXMconfig::setDefaultDatabase(const char* ApiName, const char* DatabaseName,
                                   const char* UserName, const char* Password)
{
   // The first call on an empty list creates the entry. Later calls overwrite these four values in
   // entry 0 and add nothing, so the number of databases stays the same.
   if (countOfDatabase() == 0)
      addDatabase();
   VXMdbInfo& Default = pMember->Databases[0];
   Default.setApi(ApiName);
   Default.setDatabaseName(DatabaseName);
   Default.setUserName(UserName);
   Default.setPassword(Password);
}
