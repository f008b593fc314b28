// VXTconfig ("Config"): the message settings of one configuration: header segment, escape
// characters, separator levels, stub-file and XML options, script hooks, the XML converter
// and the database connections. VXTsepInfo ("SepInfo"): one separator level. VXTdbInfo
// ("DbInfo"): one database connection.
#pragma once

#include "TREclassRegistration.h"
#include "VXTmember.h"

#include <memory>

// Pointers are all this header needs of these two classes. The methods that follow the engine
// pointer are defined in VXTengineInternal.cpp, where the complete types are known.
class VXTengineInternal;
class VXTmessageDefinitionInternal;

// A level pairs a separator with a repeat character, and both carry the same three settings:
// default character, escape character and position.
class VXTsepInfo : public TREcppClass
{
   // The macro also declares initializeMembers(), which is why the class body shows no declaration
   // of it.
   TRE_REFLECTED_CLASS(VXTsepInfo, void, "SepInfo", false)
public:
   // Here this has the derived type, so the untyped address is that of the whole VXTsepInfo and
   // not of its TREcppClass base.
   void* self() override { return this; }
   // Assignment goes through copy() instead of the implicit assignment, which would assign the
   // member objects one by one.
   VXTsepInfo& operator=(const VXTsepInfo& Other)
   {
      copy(Other);
      return *this;
   }
   // The four characters come as two pairs, defaults first and escapes second. Swapped arguments
   // still compile, because char and unsigned int convert to each other silently.
   void set(char SepChar, char RepeatChar, char SepEscape, char RepeatEscape, unsigned int SepPosition,
            unsigned int RepeatPosition);

   TREcppMemberSimple<char> SepCharDefault;
   TREcppMemberSimple<char> RepeatCharDefault;
   TREcppMemberSimple<char> SepCharEscape;
   TREcppMemberSimple<char> RepeatCharEscape;
   TREcppMemberSimple<unsigned int> SepCharPosition;
   TREcppMemberSimple<unsigned int> RepeatCharPosition;
};

class VXTdbInfo : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTdbInfo, void, "DbInfo", false)
public:
   void* self() override { return this; }
   VXTdbInfo& operator=(const VXTdbInfo& Other)
   {
      copy(Other);
      return *this;
   }
   // Connections are told apart by their labels alone.
   bool operator==(const VXTdbInfo& Other) const { return label() == Other.label(); }
   // All five parameters have the same type, so the compiler cannot catch a wrong order: label,
   // API, database, user, password.
   void set(const COLstring& Label, const COLstring& ApiName, const COLstring& DatabaseName,
            const COLstring& UserName, const COLstring& Password);

   const COLstring& label() const;
   void setLabel(const COLstring& Value) { Label.set(Value); }
   const COLstring& apiName() const;
   void setApiName(const COLstring& Value) { ApiName.set(Value); }
   const COLstring& databaseName() const;
   void setDatabaseName(const COLstring& Value) { DatabaseName.set(Value); }
   const COLstring& userName() const;
   void setUserName(const COLstring& Value) { UserName.set(Value); }
   const COLstring& password() const;
   void setPassword(const COLstring& Value) { Password.set(Value); }

   TREcppMemberSimple<COLstring> Label;
   TREcppMemberSimple<COLstring> ApiName;
   TREcppMemberSimple<COLstring> DatabaseName;
   TREcppMemberSimple<COLstring> UserName;
   TREcppMemberSimple<COLstring> Password;
};

// The settings sit behind pMember, and only the engine back pointer is held in the object itself.
// The methods at the end of the public part work through that pointer, so they need
// setRootEngine() to have been called.
class VXTconfig : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTconfig, void, "Config", false)
public:
   VXTconfig();
   // The destructor has to be defined where Members is complete, because unique_ptr cannot delete
   // an incomplete type.
   ~VXTconfig() override;
   void* self() override { return this; }
   // Gives a configuration without separator levels the four default levels.
   void instanceAttached() override;
   // The implicit assignment would be deleted, since the unique_ptr member cannot be copied;
   // copy() takes its place.
   VXTconfig& operator=(const VXTconfig& Other)
   {
      copy(Other);
      return *this;
   }

   const COLstring& headerSegment() const;
   void setHeaderSegment(const COLstring& Value);
   char eomChar() const;
   void setEomChar(char Value);
   char octalEscapeChar() const;
   void setOctalEscapeChar(char Value);
   char escapeChar() const;
   void setEscapeChar(char Value);
   char escapeCharEscaped() const;
   void setEscapeCharEscaped(char Value);
   unsigned int escapeCharPosition() const;
   void setEscapeCharPosition(unsigned int Value);
   const COLstring& stubFileDir() const;
   void setStubFileDir(const COLstring& Value);
   const COLstring& stubFilePrefix() const;
   void setStubFilePrefix(const COLstring& Value);
   const COLstring& stubFileLanguage() const;
   void setStubFileLanguage(const COLstring& Value);
   bool outputTrailingSeparators() const;
   void setOutputTrailingSeparators(bool Value);
   bool parseSeparatorChars() const;
   void setParseSeparatorChars(bool Value);
   // This bound and the highest one below are unsigned short, while the other character settings
   // are char, so they can hold values above 255.
   unsigned short lowestNonEscapedChar() const;
   void setLowestNonEscapedChar(unsigned short Value);
   unsigned short highestNonEscapedChar() const;
   void setHighestNonEscapedChar(unsigned short Value);
   const COLstring& presetConfig() const;
   void setPresetConfig(const COLstring& Value);
   const COLstring& mainFunctionCode() const;
   void setMainFunctionCode(const COLstring& Code);
   const COLstring& outgoingMainFunctionCode() const;
   void setOutgoingMainFunctionCode(const COLstring& Code);
   const COLstring& outgoingPostProcessFunctionCode() const;
   void setOutgoingPostProcessFunctionCode(const COLstring& Code);
   bool outputSegmentLineFeeds() const;
   void setOutputSegmentLineFeeds(bool Value);
   char xmlDelimiter() const;
   void setXmlDelimiter(char Value);
   // The converter's name; "STANDARD VER 2" when the stored configuration names no converter.
   const char* xmlEncoder() const;
   // Always fails: the converter comes from the stored definition.
   void setXmlEncoder(const char* Name);
   bool usePassThroughMapping() const;
   void setUsePassThroughMapping(bool Value);
   bool useSegmentChecker3() const;
   void setUseSegmentChecker3(bool Value);
   bool xmlSchemaSingleFile() const;
   void setXmlSchemaSingleFile(bool Value);
   unsigned int codePage() const;
   void setCodePage(unsigned int Value);
   unsigned int countOfHeaderFieldToSkip() const;
   void setCountOfHeaderFieldToSkip(unsigned int Value);
   bool disableUntypedTreeInException() const;
   void setDisableUntypedTreeInException(bool Value);
   bool isDatabaseFunctionOn() const;
   void setIsDatabaseFunctionOn(bool Value);
   bool disablePythonNone() const;
   void setDisablePythonNone(bool Value);
   unsigned int maximumRepeatMappingLimit() const;
   // Writes the current configuration's own value (a value shared with other configurations
   // is first copied, as for every setter).
   void setMaximumRepeatMappingLimit(unsigned int Value);

   // Levels are addressed from 0, so with the four default levels the indexes run from 0 to 3.
   uint32_t countOfLevel() const;
   VXTsepInfo* sepInfo(uint32_t LevelIndex);
   const VXTsepInfo* sepInfo(uint32_t LevelIndex) const;
   void addSepCharAt(uint32_t LevelIndex);
   void removeSepChar(uint32_t LevelIndex);
   void clearSepChar();

   uint32_t countOfDatabase() const;
   VXTdbInfo* database(uint32_t Index);
   const VXTdbInfo* database(uint32_t Index) const;
   VXTdbInfo* insertDatabase(uint32_t Index);
   void removeDatabase(uint32_t Index);
   void clearDatabase();
   // The result is signed but the setter and countOfDatabase() are unsigned. Test for a negative
   // value before comparing with the count, because -1 would convert to 4294967295.
   int defaultDatabaseIndex() const;
   void setDefaultDatabaseIndex(uint32_t Index);

   VXTengineInternal* rootEngine() { return pRootEngine; }
   const VXTengineInternal* rootEngine() const { return pRootEngine; }
   // Stores the pointer without taking ownership. VXTconfigPluginBase::setRootEngine() calls this,
   // so that the settings and the object around them name the same engine.
   void setRootEngine(VXTengineInternal* pEngine) { pRootEngine = pEngine; }
   // Through the engine back pointer (which must be set).
   VXTmessageDefinitionInternal* ackMessage();
   // The index is written to the engine's current configuration, reached through
   // pRootEngine->current(), and not to a member of this object. Passing null records that there
   // is no such message.
   void setAckMessage(VXTmessageDefinitionInternal* pMessage);
   VXTmessageDefinitionInternal* ignoreMessage();
   void setIgnoreMessage(VXTmessageDefinitionInternal* pMessage);
   // The flag is kept by the engine and not among the settings of this object.
   bool rejectBadSegmentGrammar() const;
   void setRejectBadSegmentGrammar(bool Flag);

private:
   struct Members;
   std::unique_ptr<Members> pMember;
   // Null until setRootEngine() is called. The message and grammar-flag methods above dereference
   // it, so the engine must be set before they are used and must still exist when they run.
   VXTengineInternal* pRootEngine = nullptr;
};
