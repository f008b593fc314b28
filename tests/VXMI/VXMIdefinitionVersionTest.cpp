// Every exported edit of a definition moves the definition version, so that what parser version
// 2 keeps from one message to the next (its plans) is worked out again after the edit. The set
// of editing exports comes from the export list by name (a definition family followed by an
// editing verb): each must be called by the table below, on the sample definition, or be named
// among the exempt with the reason. A new editing export that is in neither fails the test.
#include "vxm.h"

#include "../../src/VXM/VXMdefinitionVersion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
// The include file is spliced into the initialiser, so it has to hold string literals separated by
// commas; the array takes its length from them.
const char* const ExportNames[] = {
#include "vxmExportNames.inc"
};

// A definition family, then a verb that edits it. Reference counting (AddRef) is no edit.
bool editsDefinition(const std::string& Name)
{
   // regex_match has to cover the whole name, so the verb must follow the family directly and the
   // closing .* takes whatever is left. _VXMcompositeGrammarSetName matches as compositeGrammar
   // plus Set; _VXMengineGetSegment does not match, because Get is no listed verb. An export of a
   // new family or with a new verb stays unseen by the tests until it is added here. Static, so
   // the pattern is compiled once.
   static const std::regex Editing("_VXM(engine|config|compositeGrammar|composite|segment|"
                                   "dateTimeGrammar|message|tableDefinition|tableGrammar)"
                                   "(Set|Add|Remove|Move|Insert|Rename|Delete|Copy|Clear).*");
   // _VXMengineAddRef matches the pattern through Add and is dropped by its ending. The match has
   // to be tested first: the shortest name that passes it has 13 characters (_VXMengineSet), so
   // size() - 6 cannot wrap, while for a name under six characters it would and compare would
   // throw.
   return std::regex_match(Name, Editing) && Name.compare(Name.size() - 6, 6, "AddRef") != 0;
}

// Exports that match the pattern but leave every kept plan valid, and why. The plans hold what
// parser version 2 works out from segment grammars, composites, message and table grammars,
// table definitions and map sets; what a parse reads afresh each time needs no version.
const char* const Hook = "a host hook (log, script globals, callbacks), not the definition";
// Holds for changing which configuration is current. Deleting or renaming a configuration is an
// edit and has its row in the table.
const char* const Switch =
    "switching configurations: what the plans find is kept per configuration";
const char* const ReadLive = "read from the definition by every parse (identification, flags); no "
                             "plan derives from it";
// Covers plain settings only. The script setters of a configuration, such as
// _VXMconfigSetMainFunction, are not exempt and have rows in the table.
const char* const Setting = "a configuration setting (separators, escaping, switches, output, "
                            "databases) that every parse or operation reads afresh";
// Holds only for changes inside an existing grammar. Adding or removing a date-time grammar, or
// giving a composite field another one, changes which grammar a plan has to hold, so those exports
// are in the table.
const char* const InPlace = "edits a date-time grammar in place: the plans hold the grammar "
                            "itself and read its masks at every use";
const char* const Text = "descriptive text: no parse reads it";
const char* const Output = "a setting of schema, stub or database output: no parse reads it";
// Given to two compositeGrammar exports only. _VXMcompositeRemoveField, despite the similar name,
// is a real edit and is called in the table.
const char* const Inert = "does nothing (kept for earlier hosts)";
const char* const Refused = "refused on this platform: copying a configuration is not implemented";

struct Exempt
{
   // Compared as text with the export list, so it needs the exact spelling, leading underscore
   // included; a name that is no editing export there fails the first test.
   const char* Name;
   // Neither test reads or prints this; it records the reason for whoever changes the list.
   const char* Why;
};
// An entry takes an export out of the version check: EveryEditMovesTheVersion has no row for it,
// and nothing tests that the version stays put. An entry therefore holds only while no plan keeps
// anything derived from what the export writes. Once a plan does, the name has to move from here
// to editTable(); it cannot stand in both.
const Exempt ExemptExports[] = {
    {"_VXMengineSetLogCallBack", Hook},
    {"_VXMengineSetLogCallBackPerEngine", Hook},
    {"_VXMengineSetPythonKeyValuePair", Hook},
    {"_VXMengineSetPythonCallbackForTarsio", Hook},
    {"_VXMengineSetCreateDatabaseFp", Hook},
    {"_VXMengineSetCreateDatabaseFpContext", Hook},
    {"_VXMengineSetCurrentConfig", Switch},
    {"_VXMengineSetMessageIndexFromMatchIndex", ReadLive},
    {"_VXMengineSetLastMessageMatchesAll", ReadLive},
    {"_VXMengineSetIgnoreMessageIndex", ReadLive},
    {"_VXMengineSetAckMessageIndex", ReadLive},
    {"_VXMengineSetRejectBadSegmentGrammarFlag", ReadLive},
    {"_VXMengineSetIsUsingPassthruMapping", ReadLive},
    {"_VXMmessageSetIgnoreUnknownSegments", ReadLive},
    {"_VXMsegmentSetIdentifierValue", ReadLive},
    {"_VXMconfigAddDatabase", Setting},
    {"_VXMconfigAddSepCharAt", Setting},
    {"_VXMconfigMoveSepChar", Setting},
    {"_VXMconfigRemoveDatabase", Setting},
    {"_VXMconfigRemoveSepChar", Setting},
    {"_VXMconfigSetCountOfHeaderFieldToSkip", Setting},
    {"_VXMconfigSetDatabaseAPI", Setting},
    {"_VXMconfigSetDatabaseLabel", Setting},
    {"_VXMconfigSetDatabaseName", Setting},
    {"_VXMconfigSetDatabasePassword", Setting},
    {"_VXMconfigSetDatabaseUserName", Setting},
    {"_VXMconfigSetDefaultDatabaseIndex", Setting},
    {"_VXMconfigSetDisablePythonNone", Setting},
    {"_VXMconfigSetDisableUntypedTreeInException", Setting},
    {"_VXMconfigSetEscapeChar", Setting},
    {"_VXMconfigSetEscapeCharEscaped", Setting},
    {"_VXMconfigSetEscapeCharPosition", Setting},
    {"_VXMconfigSetEscapeDataForXmlToHL7", Setting},
    {"_VXMconfigSetEscapedRepeatChar", Setting},
    {"_VXMconfigSetHeaderSegment", Setting},
    {"_VXMconfigSetHighestNonEscapedChar", Setting},
    {"_VXMconfigSetIsDatabaseFunctionOn", Setting},
    {"_VXMconfigSetLowestNonEscapedChar", Setting},
    {"_VXMconfigSetMaximumRepeatMappingLimit", Setting},
    {"_VXMconfigSetMessageCharSet", Setting},
    {"_VXMconfigSetOutputSegmentLineFeeds", Setting},
    {"_VXMconfigSetOutputTrailingSeparators", Setting},
    {"_VXMconfigSetParseSeparatorChars", Setting},
    {"_VXMconfigSetParserVersion", Setting},
    {"_VXMconfigSetPresetConfig", Setting},
    {"_VXMconfigSetRepeatChar", Setting},
    {"_VXMconfigSetRepeatCharPosition", Setting},
    {"_VXMconfigSetSepChar", Setting},
    {"_VXMconfigSetSepCharPosition", Setting},
    {"_VXMconfigSetSepEscapedChar", Setting},
    {"_VXMconfigSetStubFileDir", Setting},
    {"_VXMconfigSetStubFileLanguage", Setting},
    {"_VXMconfigSetStubFilePrefix", Setting},
    {"_VXMconfigSetUseSegmentChecker3", Setting},
    {"_VXMconfigSetValidateDataForXmlToHL7", Setting},
    {"_VXMconfigSetXmlDelimiter", Setting},
    {"_VXMconfigSetXmlEncoder", Setting},
    {"_VXMconfigSetXmlSchemaSingleFile", Setting},
    {"_VXMdateTimeGrammarSetName", InPlace},
    {"_VXMdateTimeGrammarSetDescription", InPlace},
    {"_VXMdateTimeGrammarSetMaskItem", InPlace},
    {"_VXMdateTimeGrammarAddMaskItemAt", InPlace},
    {"_VXMdateTimeGrammarRemoveMaskItem", InPlace},
    {"_VXMdateTimeGrammarMoveMaskItem", InPlace},
    {"_VXMdateTimeGrammarSetAllFieldsRequired", InPlace},
    {"_VXMengineSetVmdDescription", Text},
    {"_VXMcompositeSetDescription", Text},
    {"_VXMsegmentSetDescription", Text},
    {"_VXMmessageSetDescription", Text},
    {"_VXMtableDefinitionSetDescription", Text},
    {"_VXMtableDefinitionSetColumnDescription", Text},
    {"_VXMengineSetDefaultDatabase", Output},
    {"_VXMengineSetUseMachineDoubleTypeInJavaGeneration", Output},
    {"_VXMengineSetUseDotNetProperties", Output},
    {"_VXMtableDefinitionSetDbAction", Output},
    {"_VXMcompositeGrammarRemoveField", Inert},
    {"_VXMcompositeGrammarSetDescription", Inert},
    {"_VXMengineAddConfiguration", Refused},
};

// The sample definition with a scratch element of each kind to edit.
struct Sample
{
   // The one handle the test releases, at its very end. The handles below are fetched from the
   // loaded definition, and the rows that run after loadTwoConfigurations has replaced that
   // definition use Engine alone.
   VXMhandle Engine = nullptr;
   VXMhandle Config = nullptr;
   VXMhandle Message = nullptr;
   VXMhandle MessageGrammar = nullptr;
   VXMhandle Root = nullptr;  // the scratch message's table grammar
   VXMhandle Group = nullptr; // a group under Root
   VXMhandle Node = nullptr;  // a table node under Root, bound to Table
   VXMhandle Segment = nullptr;
   VXMhandle Composite = nullptr;
   // Serves as the type of a field in Composite and in Segment. It is a separate composite so that
   // Composite is not made a field of itself.
   VXMhandle OtherComposite = nullptr;
   VXMhandle DateTime = nullptr;
   VXMhandle Enumeration = nullptr;
   VXMhandle Table = nullptr;
   uint32_t MessageIndex = 0;
};

// Turns the result of an API call into text and uses the error up: an empty string means success,
// and the handle must not be touched afterwards. Since it releases the error, it can be called
// only once for each result.
std::string describe(VXMhandle Error)
{
   if (Error == nullptr)
      return std::string();
   const char* Text = "";
   _VXMerrorGetDescription(Error, &Text);
   // The text is copied before the release, because the pointer may belong to the error object. A
   // null text becomes an empty string.
   std::string Copy = Text ? Text : "";
   _VXMerrorRelease(Error);
   // An error without text must not come back as an empty string, or the callers would take the
   // failure for success.
   return Copy.empty() ? "(an error without text)" : Copy;
}

// ASSERT_EQ leaves the enclosing function with a plain return, so this works only in functions
// that return void. The API call is evaluated once, and its source text is printed on failure.
#define OK(Call) ASSERT_EQ("", describe(Call)) << #Call

// Gives the index of the last element for whichever count export is passed in. It needs at least
// one element: a count of 4 gives 3, but a count of 0 wraps and gives 0xFFFFFFFF. It uses EXPECT
// rather than OK because it returns a value.
uint32_t lastIndex(VXMhandle (*Count)(VXMhandle, uint64_t*), VXMhandle Engine)
{
   uint64_t N = 0;
   EXPECT_EQ("", describe(Count(Engine, &N)));
   // If the count call failed, N is normally still 0 and the wrapped index goes into the next
   // call; the failure itself has already been recorded above.
   return static_cast<uint32_t>(N - 1);
}

// Returns the count and not the last index, so a grammar without children gives 0, which is also
// the position for its first child.
uint32_t countOfSubGrammar(VXMhandle Grammar)
{
   uint64_t N = 0;
   EXPECT_EQ("", describe(_VXMtableGrammarGetCountOfSubGrammar(Grammar, &N)));
   return static_cast<uint32_t>(N);
}

// A new sub-grammar at the end of Parent.
VXMhandle appendSubGrammar(VXMhandle Parent)
{
   // The count before the insertion is both the position to insert at and the index to fetch from.
   // With two children the new one is added at 2 and read back at 2, so the count has to be taken
   // first.
   const uint32_t Index = countOfSubGrammar(Parent);
   EXPECT_EQ("", describe(_VXMtableGrammarAddSubGrammarAt(Parent, Index)));
   VXMhandle Sub = nullptr;
   EXPECT_EQ("", describe(_VXMtableGrammarGetSubGrammar(Parent, Index, &Sub)));
   return Sub;
}

// Returns void so that OK can be used. A failed OK leaves only this function, which is why the
// caller wraps the call in ASSERT_NO_FATAL_FAILURE. The order matters: the definition is loaded
// before anything is added to it, and the table exists before a grammar is bound to it.
void loadSample(Sample& S)
{
   OK(_VXMengineCreate(&S.Engine));
   // The reference taken here is the one that the _VXMengineRelease at the end of the test gives
   // back.
   OK(_VXMengineAddRef(S.Engine));
   OK(_VXMengineLoad(S.Engine, VXM_SAMPLE_DEFINITION));
   OK(_VXMengineConfig(S.Engine, &S.Config));

   OK(_VXMengineAddMessage(S.Engine));
   // This and the fetches below rely on the engine putting a new element at the end of its list,
   // so the last index straight after an add is the new element.
   S.MessageIndex = lastIndex(_VXMengineCountOfMessage, S.Engine);
   OK(_VXMengineGetMessage(S.Engine, S.MessageIndex, &S.Message));
   OK(_VXMmessageGetGrammar(S.Message, &S.MessageGrammar));
   OK(_VXMmessageGetTableGrammar(S.Message, &S.Root));

   OK(_VXMengineAddSegment(S.Engine));
   OK(_VXMengineGetSegment(S.Engine, lastIndex(_VXMengineGetCountOfSegment, S.Engine), &S.Segment));
   // The rows below work on fields 0 and 1 of this segment, so it must not start out empty.
   for (int i = 0; i < 3; ++i)
      OK(_VXMsegmentAddField(S.Segment));

   OK(_VXMengineAddComposite(S.Engine));
   OK(_VXMengineGetComposite(S.Engine, lastIndex(_VXMengineGetCountOfComposite, S.Engine),
                             &S.Composite));
   // Each field goes in at the current end (0, 1, 2). Three are needed: the rows set plain
   // properties on field 0, a composite type on field 1, and a date-time grammar and then an
   // enumeration on field 2.
   for (uint32_t i = 0; i < 3; ++i)
      OK(_VXMcompositeAddFieldAt(S.Composite, i));
   // Has to come after the fetch of S.Composite, because lastIndex would otherwise find this
   // composite for both handles.
   OK(_VXMengineAddComposite(S.Engine));
   OK(_VXMengineGetComposite(S.Engine, lastIndex(_VXMengineGetCountOfComposite, S.Engine),
                             &S.OtherComposite));

   OK(_VXMengineAddDateTimeGrammar(S.Engine));
   OK(_VXMengineGetDateTimeGrammar(
       S.Engine, lastIndex(_VXMengineGetCountOfDateTimeGrammar, S.Engine), &S.DateTime));
   OK(_VXMdateTimeGrammarAddMaskItemAt(S.DateTime, 0));
   OK(_VXMdateTimeGrammarAddMaskItemAt(S.DateTime, 1));

   OK(_VXMengineAddEnumerationGrammar(S.Engine));
   OK(_VXMengineGetEnumerationGrammar(
       S.Engine, lastIndex(_VXMengineGetCountOfEnumerationGrammar, S.Engine), &S.Enumeration));

   OK(_VXMengineAddTable(S.Engine));
   OK(_VXMengineGetTable(S.Engine, lastIndex(_VXMengineGetCountOfTable, S.Engine), &S.Table));
   // Two columns to start with. The table rows then add two and remove one, which leaves 2 + 2 - 1
   // = 3 when columns 0 and 1 are swapped about and edited.
   OK(_VXMtableDefinitionAddColumn(S.Table, "First", 0));
   OK(_VXMtableDefinitionAddColumn(S.Table, "Second", 0));

   // Group and Node come first under Root. Rows that change or replace a child of Root take the
   // last one, after a child has been appended for the purpose, so these two handles stay in place
   // for the later rows.
   S.Group = appendSubGrammar(S.Root);
   S.Node = appendSubGrammar(S.Root);
   // Turns the new grammar into a table node. The map set and map rows need it bound, and S.Table
   // must already have been fetched.
   OK(_VXMtableGrammarSetTable(S.Node, S.Table));
}

using Step = std::function<VXMhandle(Sample&)>;
// One row of the table. Prepare may be left out: its default makes an empty std::function, which
// the test checks for before calling. An edit made in Prepare is not measured, because the version
// is read after it.
struct Edit
{
   // Nothing ties this label to the export that Call runs. The first test compares labels only, so
   // a row copied from another needs both changed, or an export counts as called when it is not.
   const char* Name;
   // Returns the error handle of the edit, null on success. The test hands it to describe(), which
   // releases it, so a Call must not release the error it returns.
   Step Call;
   // Run before the version is read: makes what the call needs (an item to remove, say).
   Step Prepare = nullptr;
};

// Replaces the sample with a definition of two empty configurations.
VXMhandle loadTwoConfigurations(Sample& S)
{
   // Builds two config blocks, A and B, each with one composite X and its own settings block. Two
   // are needed because the only configuration of a definition cannot be deleted.
   std::string Text = "<engine version=\"1.0\">\n<global name=\"g\"></global>\n";
   for (const char* Name : {"A", "B"})
      Text += std::string("<config name=\"") + Name + "\"><composite name=\"X\"></composite>" +
              "<app_settings><config name=\"" + Name +
              "\"><xml_translation_type>STANDARD</xml_translation_type></config></app_settings>" +
              "</config>\n";
   Text += "</engine>\n";
   const std::string Path = ::testing::TempDir() + "vxmi_two_configurations.vmd";
   // Binary mode keeps the newlines as written on platforms that would translate them in text
   // mode.
   FILE* File = std::fopen(Path.c_str(), "wb");
   if (File == nullptr)
      return _VXMengineLoad(S.Engine, Path.c_str()); // fails with the path named
   std::fwrite(Text.data(), 1, Text.size(), File);
   // Closing flushes the buffered text to disk; a load before this could read an empty or partial
   // file.
   std::fclose(File);
   VXMhandle Error = _VXMengineLoad(S.Engine, Path.c_str());
   // Runs whether or not the load worked, so no file is left behind. The load's error is kept and
   // returned after it.
   std::remove(Path.c_str());
   return Error;
}

// Runs in this order on one sample; removals take what their preparation added.
const std::vector<Edit>& editTable()
{
   // Built on the first call and then shared by both tests. The lambdas capture nothing and reach
   // all state through the Sample, so the first test can read the names without an engine. The
   // order of rows is part of the test: some rows use what an earlier one left, and the two that
   // discard definition content wholesale stand last.
   static const std::vector<Edit> Table = {
       // Engine: messages and the match order.
       {"_VXMengineAddMessage", [](Sample& S) { return _VXMengineAddMessage(S.Engine); }},
       {"_VXMengineRemoveMessage",
        [](Sample& S) {
           // The preparation has just appended a message, so the last index is that one and not
           // S.Message, which the message rows further down still edit.
           return _VXMengineRemoveMessage(S.Engine, lastIndex(_VXMengineCountOfMessage, S.Engine));
        },
        [](Sample& S) { return _VXMengineAddMessage(S.Engine); }},
       {"_VXMengineMoveMessageInMatchOrder",
        [](Sample& S)
        {
           // Needs three messages. By now there are the scratch message from loadSample and the
           // one from the first row, besides those of the sample. First and Third are two places
           // apart, so the order changes whether First lands before or after Third: 1 2 3 becomes
           // 2 1 3 or 2 3 1.
           VXMhandle First = nullptr, Second = nullptr, Third = nullptr;
           VXMhandle Error = _VXMengineFirstMessage(S.Engine, &First);
           if (!Error)
              Error = _VXMengineNextMessage(S.Engine, First, &Second);
           if (!Error)
              Error = _VXMengineNextMessage(S.Engine, Second, &Third);
           // Only the first error is returned; the steps after it are skipped, so each handle is
           // passed on only when the call that fetched it succeeded.
           return Error ? Error : _VXMengineMoveMessageInMatchOrder(S.Engine, First, Third);
        }},
       // Engine: grammars and tables.
       {"_VXMengineAddSegment", [](Sample& S) { return _VXMengineAddSegment(S.Engine); }},
       {"_VXMengineRemoveSegment",
        [](Sample& S) {
           // Takes the segment that the preparation added, since S.Segment has to last for the
           // segment rows.
           return _VXMengineRemoveSegment(S.Engine,
                                          lastIndex(_VXMengineGetCountOfSegment, S.Engine));
        },
        [](Sample& S) { return _VXMengineAddSegment(S.Engine); }},
       {"_VXMengineAddComposite", [](Sample& S) { return _VXMengineAddComposite(S.Engine); }},
       {"_VXMengineRemoveComposite",
        [](Sample& S) {
           // S.OtherComposite was the last composite after loadSample. If its index is 9, the row
           // above added 10 and the preparation 11, so 11 goes and both scratch composites stay
           // for the field rows.
           return _VXMengineRemoveComposite(S.Engine,
                                            lastIndex(_VXMengineGetCountOfComposite, S.Engine));
        },
        [](Sample& S) { return _VXMengineAddComposite(S.Engine); }},
       {"_VXMengineAddDateTimeGrammar",
        [](Sample& S) { return _VXMengineAddDateTimeGrammar(S.Engine); }},
       {"_VXMengineRemoveDateTimeGrammar",
        [](Sample& S)
        {
           // The grammar removed is the preparation's; S.DateTime is still to be set on a
           // composite field.
           return _VXMengineRemoveDateTimeGrammar(
               S.Engine, lastIndex(_VXMengineGetCountOfDateTimeGrammar, S.Engine));
        },
        [](Sample& S) { return _VXMengineAddDateTimeGrammar(S.Engine); }},
       {"_VXMengineAddEnumerationGrammar",
        [](Sample& S) { return _VXMengineAddEnumerationGrammar(S.Engine); }},
       {"_VXMengineRemoveEnumerationGrammar",
        [](Sample& S)
        {
           // Likewise leaves S.Enumeration alone, which a composite row below assigns to field 2.
           return _VXMengineRemoveEnumerationGrammar(
               S.Engine, lastIndex(_VXMengineGetCountOfEnumerationGrammar, S.Engine));
        },
        [](Sample& S) { return _VXMengineAddEnumerationGrammar(S.Engine); }},
       {"_VXMengineAddTable", [](Sample& S) { return _VXMengineAddTable(S.Engine); }},
       {"_VXMengineRemoveTable",
        [](Sample& S)
        { return _VXMengineRemoveTable(S.Engine, lastIndex(_VXMengineGetCountOfTable, S.Engine)); },
        [](Sample& S) { return _VXMengineAddTable(S.Engine); }},

       // Engine: configurations and definition-wide settings.
       {"_VXMengineRenameConfig",
        [](Sample& S) { return _VXMengineRenameConfig(S.Engine, 0, "renamed"); }},
       {"_VXMengineSetIncomingConfigIndex",
        [](Sample& S) { return _VXMengineSetIncomingConfigIndex(S.Engine, 0); }},
       {"_VXMengineSetOutgoingConfigIndex",
        [](Sample& S) { return _VXMengineSetOutgoingConfigIndex(S.Engine, 0); }},
       // Config: separator levels, escaping, switches, scripts, databases.
       {"_VXMconfigSetMainFunction",
        [](Sample& S) { return _VXMconfigSetMainFunction(S.Config, "value = value\n"); }},
       {"_VXMconfigSetParseCompleteFunction",
        [](Sample& S) { return _VXMconfigSetParseCompleteFunction(S.Config, "x = 1\n"); }},
       {"_VXMconfigSetPostProcessFunction",
        [](Sample& S) { return _VXMconfigSetPostProcessFunction(S.Config, "x = 2\n"); }},
       {"_VXMconfigSetOutgoingMainFunction",
        [](Sample& S) { return _VXMconfigSetOutgoingMainFunction(S.Config, "x = 3\n"); }},
       {"_VXMconfigSetOutgoingPostProcessFunction",
        [](Sample& S) { return _VXMconfigSetOutgoingPostProcessFunction(S.Config, "x = 4\n"); }},
       // Composites.
       {"_VXMcompositeSetName", [](Sample& S) { return _VXMcompositeSetName(S.Composite, "ZXC"); }},
       {"_VXMcompositeSetFieldName",
        [](Sample& S) { return _VXMcompositeSetFieldName(S.Composite, 0, "Part"); }},
       {"_VXMcompositeSetFieldDataType",
        [](Sample& S) { return _VXMcompositeSetFieldDataType(S.Composite, 0, 1); }},
       {"_VXMcompositeSetFieldMaxLength",
        [](Sample& S) { return _VXMcompositeSetFieldMaxLength(S.Composite, 0, 12); }},
       {"_VXMcompositeSetFieldIsLengthRestricted",
        [](Sample& S) { return _VXMcompositeSetFieldIsLengthRestricted(S.Composite, 0, 1); }},
       {"_VXMcompositeSetIsFieldRequired",
        [](Sample& S) { return _VXMcompositeSetIsFieldRequired(S.Composite, 0, 1); }},
       {"_VXMcompositeSetFieldCompositeType", [](Sample& S)
        { return _VXMcompositeSetFieldCompositeType(S.Composite, 1, S.OtherComposite); }},
       {"_VXMcompositeSetFieldDateTimeGrammar",
        [](Sample& S) { return _VXMcompositeSetFieldDateTimeGrammar(S.Composite, 2, S.DateTime); }},
       {"_VXMcompositeSetFieldEnumerationGrammar", [](Sample& S)
        { return _VXMcompositeSetFieldEnumerationGrammar(S.Composite, 2, S.Enumeration); }},
       {"_VXMcompositeAddFieldAt",
        [](Sample& S) { return _VXMcompositeAddFieldAt(S.Composite, 0); }},
       {"_VXMcompositeRemoveField",
        [](Sample& S) { return _VXMcompositeRemoveField(S.Composite, 0); },
        [](Sample& S) { return _VXMcompositeAddFieldAt(S.Composite, 0); }},
       {"_VXMcompositeMoveField",
        [](Sample& S) { return _VXMcompositeMoveField(S.Composite, 0, 1); }},
       {"_VXMcompositeGrammarSetName",
        [](Sample& S) { return _VXMcompositeGrammarSetName(S.Composite, "ZXD"); }},
       {"_VXMcompositeGrammarSetFieldName",
        [](Sample& S) { return _VXMcompositeGrammarSetFieldName(S.Composite, 0, "Piece"); }},
       {"_VXMcompositeGrammarSetFieldDataType",
        [](Sample& S) { return _VXMcompositeGrammarSetFieldDataType(S.Composite, 0, 2); }},
       {"_VXMcompositeGrammarSetFieldMaxLength",
        [](Sample& S) { return _VXMcompositeGrammarSetFieldMaxLength(S.Composite, 0, 7); }},
       {"_VXMcompositeGrammarSetFieldCompositeType", [](Sample& S)
        { return _VXMcompositeGrammarSetFieldCompositeType(S.Composite, 0, S.OtherComposite); }},
       {"_VXMcompositeGrammarSetFieldIsLengthRestricted", [](Sample& S)
        { return _VXMcompositeGrammarSetFieldIsLengthRestricted(S.Composite, 0, 1); }},
       // Segments.
       {"_VXMsegmentSetName", [](Sample& S) { return _VXMsegmentSetName(S.Segment, "ZSC"); }},
       {"_VXMsegmentSetHasDelimiters",
        [](Sample& S) { return _VXMsegmentSetHasDelimiters(S.Segment, 0); }},
       {"_VXMsegmentAddField", [](Sample& S) { return _VXMsegmentAddField(S.Segment); }},
       {"_VXMsegmentAddFieldAt", [](Sample& S) { return _VXMsegmentAddFieldAt(S.Segment, 0); }},
       {"_VXMsegmentRemoveField", [](Sample& S) { return _VXMsegmentRemoveField(S.Segment, 0); },
        [](Sample& S) { return _VXMsegmentAddFieldAt(S.Segment, 0); }},
       {"_VXMsegmentMoveField", [](Sample& S) { return _VXMsegmentMoveField(S.Segment, 0, 1); }},
       {"_VXMsegmentSetFieldName",
        [](Sample& S) { return _VXMsegmentSetFieldName(S.Segment, 0, "Code"); }},
       {"_VXMsegmentSetFieldType",
        [](Sample& S) { return _VXMsegmentSetFieldType(S.Segment, 0, S.OtherComposite); }},
       {"_VXMsegmentSetFieldMaxRepeats",
        [](Sample& S) { return _VXMsegmentSetFieldMaxRepeats(S.Segment, 0, 3); }},
       {"_VXMsegmentSetFieldIsRequired",
        [](Sample& S) { return _VXMsegmentSetFieldIsRequired(S.Segment, 0, 1); }},
       {"_VXMsegmentSetFieldWidth",
        [](Sample& S) { return _VXMsegmentSetFieldWidth(S.Segment, 0, 9); }},
       {"_VXMsegmentSetFieldIncomingEquation",
        [](Sample& S) { return _VXMsegmentSetFieldIncomingEquation(S.Segment, 0, "value = 1\n"); }},
       {"_VXMsegmentSetFieldOutgoingEquation",
        [](Sample& S) { return _VXMsegmentSetFieldOutgoingEquation(S.Segment, 0, "value = 2\n"); }},
       {"_VXMsegmentAddIdentifierAt",
        [](Sample& S) { return _VXMsegmentAddIdentifierAt(S.Segment, 0); }},
       {"_VXMsegmentRemoveIdentifier",
        [](Sample& S) { return _VXMsegmentRemoveIdentifier(S.Segment, 0); },
        [](Sample& S) { return _VXMsegmentAddIdentifierAt(S.Segment, 0); }},
       {"_VXMsegmentAddValidationRule",
        [](Sample& S)
        {
           // The call has to be given somewhere to put the new rule, but the handle is not used.
           // The row after this one removes a rule by position and has no preparation, so it
           // depends on this row running first.
           VXMhandle Rule = nullptr;
           return _VXMsegmentAddValidationRule(S.Segment, 0, 0, &Rule);
        }},
       {"_VXMsegmentRemoveValidationRule",
        [](Sample& S) { return _VXMsegmentRemoveValidationRule(S.Segment, 0, 0); }},

       // Date-time grammars.
       // Message definitions.
       {"_VXMmessageSetName", [](Sample& S) { return _VXMmessageSetName(S.Message, "Scratch"); }},
       {"_VXMmessageSetIgnoreSegmentOrder",
        [](Sample& S) { return _VXMmessageSetIgnoreSegmentOrder(S.Message, 1); }},
       {"_VXMmessageAddIdentifier", [](Sample& S) { return _VXMmessageAddIdentifier(S.Message); }},
       {"_VXMmessageAddIdentifierAt",
        [](Sample& S) { return _VXMmessageAddIdentifierAt(S.Message, 0); }},
       {"_VXMmessageRemoveIdentifier",
        [](Sample& S) { return _VXMmessageRemoveIdentifier(S.Message, 0); }},
       {"_VXMmessageSetIdentSegment",
        [](Sample& S) { return _VXMmessageSetIdentSegment(S.Message, 0, "MSH"); }},
       {"_VXMmessageSetIdentValue",
        [](Sample& S) { return _VXMmessageSetIdentValue(S.Message, 0, "ZZZ"); }},
       {"_VXMmessageSetIncomingEquation",
        [](Sample& S) { return _VXMmessageSetIncomingEquation(S.Message, 0, "value = 3\n"); }},
       {"_VXMmessageSetOutgoingEquation",
        [](Sample& S) { return _VXMmessageSetOutgoingEquation(S.Message, 0, "value = 4\n"); }},

       // Table definitions and their map sets.
       {"_VXMtableDefinitionSetTableName",
        [](Sample& S) { return _VXMtableDefinitionSetTableName(S.Table, "ScratchTable"); }},
       {"_VXMtableDefinitionAddColumn",
        [](Sample& S) { return _VXMtableDefinitionAddColumn(S.Table, "Third", 0); }},
       {"_VXMtableDefinitionAddColumnAt",
        [](Sample& S) { return _VXMtableDefinitionAddColumnAt(S.Table, 0, "Zeroth", 1); }},
       {"_VXMtableDefinitionRemoveColumn",
        [](Sample& S) { return _VXMtableDefinitionRemoveColumn(S.Table, 0); }},
       {"_VXMtableDefinitionMoveColumn",
        [](Sample& S) { return _VXMtableDefinitionMoveColumn(S.Table, 0, 1); }},
       {"_VXMtableDefinitionSetColumnName",
        [](Sample& S) { return _VXMtableDefinitionSetColumnName(S.Table, 0, "Renamed"); }},
       {"_VXMtableDefinitionSetColumnType",
        [](Sample& S) { return _VXMtableDefinitionSetColumnType(S.Table, 0, 2); }},
       {"_VXMtableDefinitionSetColumnIsKey",
        [](Sample& S) { return _VXMtableDefinitionSetColumnIsKey(S.Table, 0, 1); }},
       {"_VXMtableDefinitionSetIncomingEquation", [](Sample& S)
        { return _VXMtableDefinitionSetIncomingEquation(S.Table, 0, 0, "value = 5\n"); }},
       {"_VXMtableDefinitionSetOutgoingEquation", [](Sample& S)
        { return _VXMtableDefinitionSetOutgoingEquation(S.Table, 0, 0, "value = 6\n"); }},
       {"_VXMtableDefinitionSetMapSetName",
        [](Sample& S) { return _VXMtableDefinitionSetMapSetName(S.Table, 0, "main"); }},
       {"_VXMtableDefinitionAddMapSet",
        [](Sample& S) { return _VXMtableDefinitionAddMapSet(S.Table); }},
       {"_VXMtableDefinitionCopyMapSet",
        [](Sample& S) { return _VXMtableDefinitionCopyMapSet(S.Table, 0); }},
       {"_VXMtableDefinitionRemoveMapSet",
        [](Sample& S)
        {
           // The count is read when the row runs, after the rows that add and copy map sets.
           // Taking the last set keeps set 0, which the table grammar rows later select for
           // S.Node.
           uint64_t Count = 0;
           // On failure the error is returned and Count - 1 is not used, so a count left at 0
           // cannot wrap into an index.
           VXMhandle Error = _VXMtableDefinitionGetCountOfMapSet(S.Table, &Count);
           return Error ? Error : _VXMtableDefinitionRemoveMapSet(S.Table, uint32_t(Count - 1));
        }},
       // Table grammars and their maps.
       {"_VXMtableGrammarSetName", [](Sample& S) { return _VXMtableGrammarSetName(S.Group, "G"); }},
       // A table node (a grammar becomes one only with a table) made a group.
       {"_VXMtableGrammarSetIsNode",
        [](Sample& S)
        {
           // Finds the table node that the preparation appended to Root. Making the last child a
           // group leaves S.Node a table node, which the field index, map set and map rows depend
           // on.
           VXMhandle Last = nullptr;
           VXMhandle Error =
               _VXMtableGrammarGetSubGrammar(S.Root, countOfSubGrammar(S.Root) - 1, &Last);
           return Error ? Error : _VXMtableGrammarSetIsNode(Last, 0);
        },
        [](Sample& S) { return _VXMtableGrammarSetTable(appendSubGrammar(S.Root), S.Table); }},
       {"_VXMtableGrammarSetTable",
        [](Sample& S) { return _VXMtableGrammarSetTable(appendSubGrammar(S.Root), S.Table); }},
       {"_VXMtableGrammarAddSubGrammarAt",
        [](Sample& S) { return _VXMtableGrammarAddSubGrammarAt(S.Group, 0); }},
       {"_VXMtableGrammarRemoveSubGrammar",
        [](Sample& S) { return _VXMtableGrammarRemoveSubGrammar(S.Group, 0); }},
       {"_VXMtableGrammarSetSubGrammar",
        [](Sample& S)
        {
           // The new sub-grammar of the group takes the place of the root's last one.
           return _VXMtableGrammarSetSubGrammar(S.Root, countOfSubGrammar(S.Root) - 1,
                                                appendSubGrammar(S.Group));
        }},
       {"_VXMtableGrammarSetFieldIndex",
        // The node is bound to no segment: the only field index it takes is none.
        [](Sample& S) { return _VXMtableGrammarSetFieldIndex(S.Node, 0xFFFFFFFFu); }},
       {"_VXMtableGrammarSetGrammarRoot", [](Sample& S)
        { return _VXMtableGrammarSetGrammarRoot(S.Node, S.MessageGrammar, 0, 0xFFFFFFFFu); }},
       {"_VXMtableGrammarSetMapSetIndex",
        [](Sample& S) { return _VXMtableGrammarSetMapSetIndex(S.Node, 0); }},
       {"_VXMtableGrammarSetMap",
        [](Sample& S)
        {
           // Borrows map 1 of the node as a valid item to write to map 0, so no map has to be
           // built. This has to run before the row that removes map 0.
           VXMhandle Item = nullptr;
           VXMhandle Error = _VXMtableGrammarGetMap(S.Node, 1, &Item);
           return Error ? Error : _VXMtableGrammarSetMap(S.Node, 0, Item);
        }},
       {"_VXMtableGrammarRemoveMap",
        [](Sample& S) { return _VXMtableGrammarRemoveMap(S.Node, 0); }},

       // Last: a configuration goes (the only one cannot, so a definition of two is loaded
       // first), then the whole definition.
       {"_VXMengineDeleteConfig", [](Sample& S) { return _VXMengineDeleteConfig(S.Engine, 0); },
        loadTwoConfigurations},
       {"_VXMengineClear", [](Sample& S) { return _VXMengineClear(S.Engine); }},
   };
   return Table;
}
} // namespace

// The editing exports of the export list are each called below or exempt, and every name the
// table and the exempt list give is such an export.
TEST(VXMIdefinitionVersion, EveryEditingExportIsCalledOrExempt)
{
   // A set, so a name that the export list gives twice counts once.
   std::set<std::string> Editing;
   for (const char* Name : ExportNames)
      if (editsDefinition(Name))
         Editing.insert(Name);
   // If the pattern matches nothing, the test stops here with one failure instead of reporting
   // every accounted name in the last loop.
   ASSERT_FALSE(Editing.empty());

   // Collects the names of both lists. insert().second is false when the name is already there,
   // which is how a repeated row shows up.
   std::set<std::string> Accounted;
   for (const Edit& Row : editTable())
      EXPECT_TRUE(Accounted.insert(Row.Name).second) << Row.Name << " is in the table twice";
   // The table's names are already in the set, so a name in both lists fails here, and so does one
   // listed twice among the exempt.
   for (const Exempt& Row : ExemptExports)
      EXPECT_TRUE(Accounted.insert(Row.Name).second) << Row.Name << " is both called and exempt";
   // Catches a new editing export that nobody has dealt with.
   for (const std::string& Name : Editing)
      EXPECT_TRUE(Accounted.count(Name))
          << Name << " edits a definition: call it in the table (the definition version must move)"
          << " or name it among the exempt with the reason";
   // The opposite direction: catches an entry that is misspelled or whose export has been renamed
   // or dropped. An entry _VXMsegmentGetName would fail too, as Get is no editing verb.
   for (const std::string& Name : Accounted)
      EXPECT_TRUE(Editing.count(Name)) << Name << " is no editing export of the export list";
}

// Each editing export, called on the sample with valid arguments, moves the definition version.
TEST(VXMIdefinitionVersion, EveryEditMovesTheVersion)
{
   // One sample serves the whole table, so an edit stays in effect for the rows after it.
   Sample S;
   ASSERT_NO_FATAL_FAILURE(loadSample(S));
   for (const Edit& Row : editTable())
   {
      // An empty std::function tests false, so rows without a preparation go straight to the call.
      if (Row.Prepare)
      {
         // Done before the version is read, because a preparation is mostly an edit itself.
         // Counted in, it would move the version and hide a call that does not.
         const std::string Failed = describe(Row.Prepare(S));
         if (!Failed.empty())
         {
            ADD_FAILURE() << "preparing " << Row.Name << ": " << Failed;
            // Without its preparation the call could hit the wrong element, such as a scratch one
            // that later rows need, so it is left out. The failure is recorded and the other rows
            // still run.
            continue;
         }
      }
      // Read immediately before the call, so that only what Call does can account for a change.
      // The function takes no engine handle.
      const uint64_t Before = VXMdefinitionVersion();
      const std::string Failed = describe(Row.Call(S));
      // A refused edit is reported as its own failure, and the version is not compared. After a
      // successful one the version must be strictly greater, but by how much is left open, since
      // one call may move it more than once.
      if (!Failed.empty())
         ADD_FAILURE() << Row.Name << ": " << Failed;
      else
         EXPECT_GT(VXMdefinitionVersion(), Before) << Row.Name << " left the definition version";
   }
   // The last row only clears the definition; the engine object is still there and is released
   // here.
   EXPECT_EQ("", describe(_VXMengineRelease(S.Engine)));
}
