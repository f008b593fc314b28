// Every setter of a definition text in vxm.h takes only a text the definition file can hold, so
// that an edit it accepted can be saved. In UTF-8 text a text that is not UTF-8, or that holds a
// character U+E000 to U+E01F (a definition file's stand-ins for control bytes) or U+FFFE or
// U+FFFF (no characters of XML), is refused (VXM_ERROR_GENERAL) naming the text, the object and
// the byte, and nothing changes; in 8-bit text every byte is a character, and only a script that
// declares UTF-8 must be UTF-8 of such characters. The set
// of setters comes from vxm.h: each export that edits a definition and takes a text is swept
// below or named among the exempt with the reason, so a new one that is in neither fails.
#include "VXMIscriptHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
using VXMIscriptHost::Host;
using VXMIscriptHost::Outcome;
using VXMIscriptHost::readFile;
using VXMIscriptHost::TextMode;
using VXMIscriptHost::writeTemporary;

// "" for success, else "<code> <description>"; releases the error.
std::string answerOf(VXMhandle Error)
{
   // The code is printed in decimal here, so the tests spell what they expect with std::to_string:
   // 0x80000100 reads "2147483904 " followed by the description.
   Outcome Result;
   Host::answer(Error, Result);
   return Result.Succeeded ? "" : std::to_string(Result.Code) + " " + Result.Description;
}

// The text a getter gave (Call fills *ppText), or its refusal in brackets.
template <class Getter> std::string textOf(Getter&& Call)
{
   // Starting from null lets a getter that succeeds without filling the pointer count as an empty
   // text. The result is a copy, so it can be compared after a later call has changed the object.
   const char* pText = nullptr;
   const std::string Answer = answerOf(Call(&pText));
   // A refusal comes back as a text of its own, so a getter that begins to refuse between two
   // readings shows up as a difference and not as an empty value.
   return Answer.empty() ? std::string(pText != nullptr ? pText : "") : "(" + Answer + ")";
}

std::string quoted(const std::string& Name)
{
   // Backquote before and apostrophe after, as the library's refusals quote a name; the expected
   // messages are compared character by character.
   return "`" + Name + "'";
}

// The objects of one engine whose texts the setters change: the current configuration and the
// first object of each kind that has what a setter needs (a field, an identifier, a column).
struct Objects
{
   // Nothing in this struct takes or gives back a reference. The tests keep the Definition the
   // handles came from alive for as long as they use them.
   VXMhandle Engine = nullptr;
   VXMhandle Config = nullptr;
   // Kept beside the handle because some exports name a configuration by its number: the rename,
   // and the equations of messages and of table columns.
   uint32_t ConfigIndex = 0;
   VXMhandle Composite = nullptr;
   VXMhandle Segment = nullptr;
   VXMhandle DateTime = nullptr;
   VXMhandle Message = nullptr;
   VXMhandle Table = nullptr;
   // Read from the very message chosen above, so that grammarText can name that message as the
   // grammar's owner.
   VXMhandle RootGrammar = nullptr;  // the table grammar of Message
   VXMhandle GroupGrammar = nullptr; // a group below it

   std::string configName() const
   {
      // Read afresh at each call and never cached, since the sweep renames this configuration. In
      // 8-bit text the first setter gives it the name `A', 0xFC, `a', and the refusals expected
      // from later script setters must quote that new name.
      return textOf([&](const char** ppName)
                    { return _VXMengineConfigName(Engine, ConfigIndex, ppName); });
   }
   std::string configText() const { return "configuration " + quoted(configName()); }
};

// The first object of a family whose count, by Count(Object), is not 0.
VXMhandle firstWith(VXMhandle Engine, VXMhandle (*Get)(VXMhandle, uint32_t, VXMhandle*),
                    uint32_t Size, const std::function<uint64_t(VXMhandle)>& Count)
{
   // Objects are tried in index order, so two engines that hold the same definition yield the same
   // choice. The 8-bit test depends on this when it compares an edited engine with a reloaded one.
   for (uint32_t i = 0; i < Size; ++i)
   {
      VXMhandle Object = nullptr;
      // Count is asked only after the getter succeeded, so it is not called with a handle that was
      // never filled. An object whose getter refuses is passed over like one that counts 0.
      if (answerOf(Get(Engine, i, &Object)).empty() && Count(Object) != 0)
         return Object;
   }
   // Reached also when Size is 0. The failure is recorded but does not stop the test, so the
   // caller goes on with a null handle and later failures may only follow from this one.
   ADD_FAILURE() << "the definition has no object that the setters need";
   return nullptr;
}

Objects objectsOf(VXMhandle Engine)
{
   // Needs an engine that has already loaded its definition: the counts and handles below are
   // those of the moment of the call.
   Objects O;
   O.Engine = Engine;
   // Count serves every family in turn, so each firstWith must come directly after the count call
   // of its own family.
   uint64_t Current = 0, Count = 0;
   answerOf(_VXMengineGetCurrentConfig(Engine, &Current));
   // The getter gives 64 bits while the exports that take a configuration's number want 32, hence
   // the cast; the same holds for the counts below.
   O.ConfigIndex = uint32_t(Current);
   answerOf(_VXMengineConfig(Engine, &O.Config));
   answerOf(_VXMengineGetCountOfComposite(Engine, &Count));
   O.Composite = firstWith(Engine, _VXMengineGetComposite, uint32_t(Count),
                           [](VXMhandle C)
                           {
                              uint64_t N = 0;
                              // N stays 0 when the count is refused, which makes firstWith skip
                              // the object. At least one field is needed because the setters
                              // address sub-field 0.
                              answerOf(_VXMcompositeCountOfField(C, &N));
                              return N;
                           });
   answerOf(_VXMengineGetCountOfSegment(Engine, &Count));
   O.Segment = firstWith(Engine, _VXMengineGetSegment, uint32_t(Count),
                         [](VXMhandle S)
                         {
                            uint64_t N = 0, Fields = 0;
                            answerOf(_VXMsegmentGetCountOfIdentifier(S, &N));
                            answerOf(_VXMsegmentCountOfField(S, &Fields));
                            // Both counts must be above 0, since the setters use field 0 and
                            // identifier 0 of the same segment. A segment with 2 identifiers and
                            // no field yields 0 and is skipped; one with 2 identifiers and 5
                            // fields yields 2.
                            return Fields == 0 ? 0 : N;
                         });
   answerOf(_VXMengineGetCountOfDateTimeGrammar(Engine, &Count));
   // Only the name and the description of a date-time grammar are set, so the first one serves and
   // the count is a constant 1.
   O.DateTime = firstWith(Engine, _VXMengineGetDateTimeGrammar, uint32_t(Count),
                          [](VXMhandle) { return uint64_t(1); });
   answerOf(_VXMengineCountOfMessage(Engine, &Count));
   O.Message = firstWith(Engine, _VXMengineGetMessage, uint32_t(Count),
                         [](VXMhandle M)
                         {
                            uint64_t N = 0;
                            answerOf(_VXMmessageGetCountOfIdentifier(M, &N));
                            // The identifier count decides, because the setters write the segment
                            // and the value of identifier 0.
                            return N;
                         });
   answerOf(_VXMengineGetCountOfTable(Engine, &Count));
   O.Table = firstWith(Engine, _VXMengineGetTable, uint32_t(Count),
                       [](VXMhandle T)
                       {
                          uint64_t Columns = 0, Sets = 0;
                          answerOf(_VXMtableDefinitionGetCountOfColumn(T, &Columns));
                          answerOf(_VXMtableDefinitionGetCountOfMapSet(T, &Sets));
                          // The product is 0 as soon as either count is 0: 3 columns and no map
                          // set give 0, 3 columns and 1 map set give 3. The setters use column 0
                          // and map set 0 of one table.
                          return Columns * Sets;
                       });
   // Has to follow the choice of the message; the root grammar and the group below it both belong
   // to that message.
   answerOf(_VXMmessageGetTableGrammar(O.Message, &O.RootGrammar));
   uint64_t Subs = 0;
   answerOf(_VXMtableGrammarGetCountOfSubGrammar(O.RootGrammar, &Subs));
   // Only the direct children of the root are looked at, and the loop ends at the first group it
   // finds.
   for (uint32_t i = 0; i < Subs && O.GroupGrammar == nullptr; ++i)
   {
      VXMhandle Sub = nullptr;
      // Starts as 1 so that a child whose query is refused is taken for a node and passed over,
      // not mistaken for a group.
      uint64_t IsNode = 1;
      answerOf(_VXMtableGrammarGetSubGrammar(O.RootGrammar, i, &Sub));
      answerOf(_VXMtableGrammarGetIsNode(Sub, &IsNode));
      if (IsNode == 0)
         O.GroupGrammar = Sub;
   }
   // The group is needed by the last entry of setters(). This check records a failure without
   // leaving the function, so the objects found so far are still returned.
   EXPECT_NE(nullptr, O.GroupGrammar);
   return O;
}

// A text of an object by its getter, with the indexes the getter takes.
std::string nameOf(VXMhandle (*Get)(VXMhandle, const char**), VXMhandle Object)
{
   // The signature of the getter and the number of indexes pick the overload. All three go through
   // textOf, so a refusal becomes a bracketed text in each of them.
   return textOf([&](const char** ppText) { return Get(Object, ppText); });
}
std::string nameOf(VXMhandle (*Get)(VXMhandle, uint32_t, const char**), VXMhandle Object,
                   uint32_t Index)
{
   // For texts that need one number beside the object, such as a field's name, or a message's
   // equation in one configuration.
   return textOf([&](const char** ppText) { return Get(Object, Index, ppText); });
}
std::string nameOf(VXMhandle (*Get)(VXMhandle, uint32_t, uint32_t, const char**), VXMhandle Object,
                   uint32_t First, uint32_t Second)
{
   // For texts that need two numbers: a column's equations are read with the configuration first
   // and the column second.
   return textOf([&](const char** ppText) { return Get(Object, First, Second, ppText); });
}

// Decides which value the 8-bit sweep gives a setter and whether the script refusals are tried on
// it. The UTF-8 sweep does not consult it: there every setter must refuse the same texts.
enum class Kind
{
   // Takes any ISO-8859-1 character, so the 8-bit sweep puts the byte 0xFC in the middle of the
   // value.
   Text,
   // Gets the value inside an assignment, and before that two scripts with a coding line that must
   // be refused.
   Script,
   ElementName // letters, digits and `_' in either mode: the XML encodings name elements after it
};

// One setter of a definition text: the export, the text it sets as its refusal names it (What),
// the call, the value as its getter reads it, and the kind of text.
struct Setter
{
   // Compared as a string with the names read from the header. One export may have several
   // entries, one for each text it sets, and the header test counts them once.
   const char* Export;
   // A function and not a fixed string, because the names it quotes change while the sweep runs.
   // It must give the words of the library's refusal exactly.
   std::function<std::string(const Objects&)> What;
   // Returns the library's error handle as it is; the caller passes it to answerOf, which releases
   // it.
   std::function<VXMhandle(const Objects&, const char*)> Set;
   // What must stay the same after a refusal and be equal after a save and a load. It may cover
   // more than the one text set, as database() does, or stand in for it, as columnCount() does.
   std::function<std::string(const Objects&)> Get;
   // Entries that end with their getter are plain texts by this default; only scripts and element
   // names need to say what they are.
   Kind Of = Kind::Text;
};

using Text = const char*;

// The default database's four texts: Which is set to Value, the others to what database 0 holds.
VXMhandle setDefaultDatabase(const Objects& O, int Which, Text Value)
{
   // The export takes all four texts at once, so the current ones are read first and passed back.
   // The order is that of its arguments: API, database name, user name, password.
   std::string Now[4] = {nameOf(_VXMconfigGetDatabaseAPI, O.Config, 0u),
                         nameOf(_VXMconfigGetDatabaseName, O.Config, 0u),
                         nameOf(_VXMconfigGetDatabaseUserName, O.Config, 0u),
                         nameOf(_VXMconfigGetDatabasePassword, O.Config, 0u)};
   // Only this slot differs from what was held: with Which 2 the user name becomes Value, and the
   // other three are set to themselves. A refusal must then name the user name and no other text.
   Now[Which] = Value;
   // The pointers lead into Now, which lives until the call has returned.
   return _VXMengineSetDefaultDatabase(O.Engine, Now[0].c_str(), Now[1].c_str(), Now[2].c_str(),
                                       Now[3].c_str());
}

std::string database(const Objects& O)
{
   // Five texts in one string, as "label|API|name|user|password|". A setter that was refused for
   // one of them but changed another would therefore be noticed, and so would a text that moved
   // into its neighbour's place.
   std::string All;
   // The deduced pointer type requires that all getters in this list have one signature; a getter
   // with other arguments has to be added in a statement of its own.
   for (auto* Get :
        {_VXMconfigGetDatabaseLabel, _VXMconfigGetDatabaseAPI, _VXMconfigGetDatabaseName,
         _VXMconfigGetDatabaseUserName, _VXMconfigGetDatabasePassword})
      All += nameOf(Get, O.Config, 0u) + "|";
   return All;
}

std::string columnCount(const Objects& O)
{
   uint64_t N = 0;
   // The setters that add a column have no earlier text to compare, so the number of columns shows
   // whether a refused call added one. A successful count gives just the number, for example "3";
   // a refused one has its error in front.
   return answerOf(_VXMtableDefinitionGetCountOfColumn(O.Table, &N)) + std::to_string(N);
}

std::string segmentText(const Objects& O)
{
   // This helper and the ones after it word an object as the refusals do, looking its name up at
   // each call, so an expected message stays right after the object was renamed.
   return "segment " + quoted(nameOf(_VXMsegmentGetName, O.Segment));
}
std::string compositeText(const Objects& O)
{
   return "composite " + quoted(nameOf(_VXMcompositeGetName, O.Composite));
}
std::string messageText(const Objects& O)
{
   // Also the tail of grammarText and part of the equation texts, so a change of wording here
   // changes the expected refusals of several setters.
   return "message " + quoted(nameOf(_VXMmessageGetName, O.Message));
}
std::string tableText(const Objects& O)
{
   return "table " + quoted(nameOf(_VXMtableDefinitionGetTableName, O.Table));
}
std::string columnText(const Objects& O)
{
   // Looks up whichever column stands at index 0 at the time of the call, so the text follows when
   // columns are added or renamed during the sweep.
   return "column " + quoted(nameOf(_VXMtableDefinitionGetColumnName, O.Table, 0u)) + " of " +
          tableText(O);
}
// The grammar is passed separately from the objects because the root and the group are both named
// this way; the message they belong to is the same.
std::string grammarText(VXMhandle Grammar, const Objects& O)
{
   return "table grammar " + quoted(nameOf(_VXMtableGrammarGetName, Grammar)) + " of " +
          messageText(O);
}

const std::vector<Setter>& setters()
{
   // The order matters: the 8-bit sweep applies the entries one after another and derives each
   // value from the entry's position. With two entries for one text the later one wins: both
   // composite names go to one composite, first "V_a" from position 21, then "W_a" from position
   // 22.
   static const std::vector<Setter> All = {
       // The engine.
       {"_VXMengineRenameConfig", [](const Objects& O) { return "The name of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMengineRenameConfig(O.Engine, O.ConfigIndex, T); },
        [](const Objects& O) { return O.configName(); }},
       {"_VXMengineSetDefaultDatabase",
        [](const Objects& O) { return "The API of the default database of " + O.configText(); },
        [](const Objects& O, Text T) { return setDefaultDatabase(O, 0, T); }, database},
       {"_VXMengineSetDefaultDatabase",
        [](const Objects& O)
        { return "The database name of the default database of " + O.configText(); },
        [](const Objects& O, Text T) { return setDefaultDatabase(O, 1, T); }, database},
       {"_VXMengineSetDefaultDatabase",
        [](const Objects& O)
        { return "The user name of the default database of " + O.configText(); },
        [](const Objects& O, Text T) { return setDefaultDatabase(O, 2, T); }, database},
       {"_VXMengineSetDefaultDatabase",
        [](const Objects& O)
        { return "The password of the default database of " + O.configText(); },
        [](const Objects& O, Text T) { return setDefaultDatabase(O, 3, T); }, database},
       {"_VXMengineSetVmdDescription",
        [](const Objects&) { return "The definition's description"; },
        [](const Objects& O, Text T) { return _VXMengineSetVmdDescription(O.Engine, T); },
        [](const Objects& O) { return nameOf(_VXMengineGetVmdDescription, O.Engine); }},
       // The configuration's settings, scripts and databases.
       {"_VXMconfigSetHeaderSegment",
        [](const Objects& O) { return "The header segment of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetHeaderSegment(O.Config, T); },
        [](const Objects& O) { return nameOf(_VXMconfigGetHeaderSegment, O.Config); }},
       {"_VXMconfigSetPresetConfig",
        [](const Objects& O) { return "The preset of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetPresetConfig(O.Config, T); },
        [](const Objects& O) { return nameOf(_VXMconfigGetPresetConfig, O.Config); }},
       {"_VXMconfigSetStubFileDir",
        [](const Objects& O) { return "The stub-file directory of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetStubFileDir(O.Config, T); },
        [](const Objects& O) { return nameOf(_VXMconfigGetStubFileDir, O.Config); }},
       {"_VXMconfigSetStubFileLanguage",
        [](const Objects& O) { return "The stub-file language of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetStubFileLanguage(O.Config, T); },
        [](const Objects& O) { return nameOf(_VXMconfigGetStubFileLanguage, O.Config); }},
       {"_VXMconfigSetStubFilePrefix",
        [](const Objects& O) { return "The stub-file prefix of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetStubFilePrefix(O.Config, T); },
        [](const Objects& O) { return nameOf(_VXMconfigGetStubFilePrefix, O.Config); }},
       {"_VXMconfigSetMainFunction",
        [](const Objects& O) { return "The global inbound script of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetMainFunction(O.Config, T); },
        [](const Objects& O) { return nameOf(_VXMconfigGetMainFunction, O.Config); }, Kind::Script},
       {"_VXMconfigSetParseCompleteFunction",
        [](const Objects& O)
        { return "The global inbound parse-complete script of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetParseCompleteFunction(O.Config, T); },
        [](const Objects& O) { return nameOf(_VXMconfigGetParseCompleteFunction, O.Config); },
        Kind::Script},
       {"_VXMconfigSetPostProcessFunction",
        [](const Objects& O)
        { return "The global inbound post-process script of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetPostProcessFunction(O.Config, T); },
        [](const Objects& O) { return nameOf(_VXMconfigGetPostProcessFunction, O.Config); },
        Kind::Script},
       {"_VXMconfigSetOutgoingMainFunction",
        [](const Objects& O)
        { return "The global outbound preprocess script of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetOutgoingMainFunction(O.Config, T); },
        [](const Objects& O) { return nameOf(_VXMconfigGetOutgoingMainFunction, O.Config); },
        Kind::Script},
       {"_VXMconfigSetOutgoingPostProcessFunction",
        [](const Objects& O)
        { return "The global outbound post-process script of " + O.configText(); },
        [](const Objects& O, Text T)
        { return _VXMconfigSetOutgoingPostProcessFunction(O.Config, T); },
        [](const Objects& O) { return nameOf(_VXMconfigGetOutgoingPostProcessFunction, O.Config); },
        Kind::Script},
       {"_VXMconfigSetDatabaseLabel",
        [](const Objects& O) { return "The label of database 0 of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetDatabaseLabel(O.Config, 0, T); },
        database},
       {"_VXMconfigSetDatabaseAPI",
        [](const Objects& O) { return "The API of database 0 of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetDatabaseAPI(O.Config, 0, T); },
        database},
       {"_VXMconfigSetDatabaseName",
        [](const Objects& O) { return "The database name of database 0 of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetDatabaseName(O.Config, 0, T); },
        database},
       {"_VXMconfigSetDatabaseUserName",
        [](const Objects& O) { return "The user name of database 0 of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetDatabaseUserName(O.Config, 0, T); },
        database},
       {"_VXMconfigSetDatabasePassword",
        [](const Objects& O) { return "The password of database 0 of " + O.configText(); },
        [](const Objects& O, Text T) { return _VXMconfigSetDatabasePassword(O.Config, 0, T); },
        database},
       // Composites, under both family names.
       {"_VXMcompositeSetName", [](const Objects& O) { return "The name of " + compositeText(O); },
        [](const Objects& O, Text T) { return _VXMcompositeSetName(O.Composite, T); },
        [](const Objects& O) { return nameOf(_VXMcompositeGetName, O.Composite); },
        Kind::ElementName},
       {"_VXMcompositeGrammarSetName",
        [](const Objects& O) { return "The name of " + compositeText(O); },
        [](const Objects& O, Text T) { return _VXMcompositeGrammarSetName(O.Composite, T); },
        [](const Objects& O) { return nameOf(_VXMcompositeGetName, O.Composite); },
        Kind::ElementName},
       {"_VXMcompositeSetDescription",
        [](const Objects& O) { return "The description of " + compositeText(O); },
        [](const Objects& O, Text T) { return _VXMcompositeSetDescription(O.Composite, T); },
        [](const Objects& O) { return nameOf(_VXMcompositeGetDescription, O.Composite); }},
       {"_VXMcompositeSetFieldName",
        [](const Objects& O) { return "The name of sub-field 0 of " + compositeText(O); },
        [](const Objects& O, Text T) { return _VXMcompositeSetFieldName(O.Composite, 0, T); },
        [](const Objects& O) { return nameOf(_VXMcompositeGetFieldName, O.Composite, 0u); }},
       {"_VXMcompositeGrammarSetFieldName",
        [](const Objects& O) { return "The name of sub-field 0 of " + compositeText(O); },
        [](const Objects& O, Text T)
        { return _VXMcompositeGrammarSetFieldName(O.Composite, 0, T); },
        [](const Objects& O) { return nameOf(_VXMcompositeGetFieldName, O.Composite, 0u); }},
       // Segments.
       {"_VXMsegmentSetName", [](const Objects& O) { return "The name of " + segmentText(O); },
        [](const Objects& O, Text T) { return _VXMsegmentSetName(O.Segment, T); },
        [](const Objects& O) { return nameOf(_VXMsegmentGetName, O.Segment); }, Kind::ElementName},
       {"_VXMsegmentSetDescription",
        [](const Objects& O) { return "The description of " + segmentText(O); },
        [](const Objects& O, Text T) { return _VXMsegmentSetDescription(O.Segment, T); },
        [](const Objects& O) { return nameOf(_VXMsegmentGetDescription, O.Segment); }},
       {"_VXMsegmentSetFieldName",
        [](const Objects& O) { return "The name of field 0 of " + segmentText(O); },
        [](const Objects& O, Text T) { return _VXMsegmentSetFieldName(O.Segment, 0, T); },
        [](const Objects& O) { return nameOf(_VXMsegmentGetFieldName, O.Segment, 0u); }},
       {"_VXMsegmentSetFieldIncomingEquation",
        [](const Objects& O) { return "The incoming equation of field 0 of " + segmentText(O); },
        [](const Objects& O, Text T)
        { return _VXMsegmentSetFieldIncomingEquation(O.Segment, 0, T); },
        [](const Objects& O) { return nameOf(_VXMsegmentGetFieldIncomingEquation, O.Segment, 0u); },
        Kind::Script},
       {"_VXMsegmentSetFieldOutgoingEquation",
        [](const Objects& O) { return "The outgoing equation of field 0 of " + segmentText(O); },
        [](const Objects& O, Text T)
        { return _VXMsegmentSetFieldOutgoingEquation(O.Segment, 0, T); },
        [](const Objects& O) { return nameOf(_VXMsegmentGetFieldOutgoingEquation, O.Segment, 0u); },
        Kind::Script},
       {"_VXMsegmentSetIdentifierValue",
        [](const Objects& O) { return "The value of identifier 0 of " + segmentText(O); },
        [](const Objects& O, Text T) { return _VXMsegmentSetIdentifierValue(O.Segment, 0, T); },
        [](const Objects& O) { return nameOf(_VXMsegmentGetIdentifierValue, O.Segment, 0u); }},
       // Date-time grammars.
       {"_VXMdateTimeGrammarSetName",
        [](const Objects& O)
        {
           // The refusal quotes the name the grammar has now, not the one it was offered, so the
           // name is read from the object. Date-time grammars have two entries only and build this
           // text in place.
           return "The name of date-time grammar " +
                  quoted(nameOf(_VXMdateTimeGrammarGetName, O.DateTime));
        },
        [](const Objects& O, Text T) { return _VXMdateTimeGrammarSetName(O.DateTime, T); },
        [](const Objects& O) { return nameOf(_VXMdateTimeGrammarGetName, O.DateTime); }},
       {"_VXMdateTimeGrammarSetDescription",
        [](const Objects& O)
        {
           // The grammar is identified by its name even where its description is the text refused.
           return "The description of date-time grammar " +
                  quoted(nameOf(_VXMdateTimeGrammarGetName, O.DateTime));
        },
        [](const Objects& O, Text T) { return _VXMdateTimeGrammarSetDescription(O.DateTime, T); },
        [](const Objects& O) { return nameOf(_VXMdateTimeGrammarGetDescription, O.DateTime); }},
       // Messages.
       {"_VXMmessageSetName", [](const Objects& O) { return "The name of " + messageText(O); },
        [](const Objects& O, Text T) { return _VXMmessageSetName(O.Message, T); },
        [](const Objects& O) { return nameOf(_VXMmessageGetName, O.Message); }},
       {"_VXMmessageSetDescription",
        [](const Objects& O) { return "The description of " + messageText(O); },
        [](const Objects& O, Text T) { return _VXMmessageSetDescription(O.Message, T); },
        [](const Objects& O) { return nameOf(_VXMmessageGetDescription, O.Message); }},
       {"_VXMmessageSetIdentSegment",
        [](const Objects& O) { return "The segment of identifier 0 of " + messageText(O); },
        [](const Objects& O, Text T) { return _VXMmessageSetIdentSegment(O.Message, 0, T); },
        [](const Objects& O) { return nameOf(_VXMmessageGetIdentSegment, O.Message, 0u); }},
       {"_VXMmessageSetIdentValue",
        [](const Objects& O) { return "The value of identifier 0 of " + messageText(O); },
        [](const Objects& O, Text T) { return _VXMmessageSetIdentValue(O.Message, 0, T); },
        [](const Objects& O) { return nameOf(_VXMmessageGetIdentValue, O.Message, 0u); }},
       {"_VXMmessageSetIncomingEquation",
        [](const Objects& O)
        { return "The incoming equation of " + messageText(O) + " in " + O.configText(); },
        [](const Objects& O, Text T)
        { return _VXMmessageSetIncomingEquation(O.Message, O.ConfigIndex, T); },
        [](const Objects& O)
        { return nameOf(_VXMmessageGetIncomingEquation, O.Message, O.ConfigIndex); },
        Kind::Script},
       {"_VXMmessageSetOutgoingEquation",
        [](const Objects& O)
        { return "The outgoing equation of " + messageText(O) + " in " + O.configText(); },
        [](const Objects& O, Text T)
        { return _VXMmessageSetOutgoingEquation(O.Message, O.ConfigIndex, T); },
        [](const Objects& O)
        { return nameOf(_VXMmessageGetOutgoingEquation, O.Message, O.ConfigIndex); },
        Kind::Script},
       // Table definitions.
       {"_VXMtableDefinitionSetTableName",
        [](const Objects& O) { return "The name of " + tableText(O); },
        [](const Objects& O, Text T) { return _VXMtableDefinitionSetTableName(O.Table, T); },
        [](const Objects& O) { return nameOf(_VXMtableDefinitionGetTableName, O.Table); }},
       {"_VXMtableDefinitionSetDescription",
        [](const Objects& O) { return "The description of " + tableText(O); },
        [](const Objects& O, Text T) { return _VXMtableDefinitionSetDescription(O.Table, T); },
        [](const Objects& O) { return nameOf(_VXMtableDefinitionGetDescription, O.Table); }},
       {"_VXMtableDefinitionAddColumn",
        [](const Objects& O) { return "The name of a new column of " + tableText(O); },
        [](const Objects& O, Text T) { return _VXMtableDefinitionAddColumn(O.Table, T, 0); },
        columnCount, Kind::ElementName},
       {"_VXMtableDefinitionAddColumnAt",
        [](const Objects& O) { return "The name of a new column of " + tableText(O); },
        [](const Objects& O, Text T) { return _VXMtableDefinitionAddColumnAt(O.Table, 0, T, 0); },
        columnCount, Kind::ElementName},
       {"_VXMtableDefinitionSetColumnName",
        [](const Objects& O) { return "The name of " + columnText(O); },
        [](const Objects& O, Text T) { return _VXMtableDefinitionSetColumnName(O.Table, 0, T); },
        [](const Objects& O) { return nameOf(_VXMtableDefinitionGetColumnName, O.Table, 0u); }},
       {"_VXMtableDefinitionSetColumnDescription",
        [](const Objects& O) { return "The description of " + columnText(O); },
        [](const Objects& O, Text T)
        { return _VXMtableDefinitionSetColumnDescription(O.Table, 0, T); },
        [](const Objects& O)
        { return nameOf(_VXMtableDefinitionGetColumnDescription, O.Table, 0u); }},
       {"_VXMtableDefinitionSetIncomingEquation",
        [](const Objects& O)
        { return "The incoming equation of " + columnText(O) + " in " + O.configText(); },
        [](const Objects& O, Text T)
        { return _VXMtableDefinitionSetIncomingEquation(O.Table, O.ConfigIndex, 0, T); },
        [](const Objects& O)
        { return nameOf(_VXMtableDefinitionGetIncomingEquation, O.Table, O.ConfigIndex, 0u); },
        Kind::Script},
       {"_VXMtableDefinitionSetOutgoingEquation",
        [](const Objects& O)
        { return "The outgoing equation of " + columnText(O) + " in " + O.configText(); },
        [](const Objects& O, Text T)
        { return _VXMtableDefinitionSetOutgoingEquation(O.Table, O.ConfigIndex, 0, T); },
        [](const Objects& O)
        { return nameOf(_VXMtableDefinitionGetOutgoingEquation, O.Table, O.ConfigIndex, 0u); },
        Kind::Script},
       {"_VXMtableDefinitionSetMapSetName",
        [](const Objects& O) { return "The name of map set 0 of " + tableText(O); },
        [](const Objects& O, Text T) { return _VXMtableDefinitionSetMapSetName(O.Table, 0, T); },
        [](const Objects& O) { return nameOf(_VXMtableDefinitionGetMapSetName, O.Table, 0u); }},
       // Table grammars: the root (the message's name) and a group.
       {"_VXMtableGrammarSetName",
        [](const Objects& O) { return "The name of " + grammarText(O.RootGrammar, O); },
        [](const Objects& O, Text T) { return _VXMtableGrammarSetName(O.RootGrammar, T); },
        [](const Objects& O) { return nameOf(_VXMtableGrammarGetName, O.RootGrammar); }},
       {"_VXMtableGrammarSetName",
        [](const Objects& O) { return "The name of " + grammarText(O.GroupGrammar, O); },
        [](const Objects& O, Text T) { return _VXMtableGrammarSetName(O.GroupGrammar, T); },
        [](const Objects& O) { return nameOf(_VXMtableGrammarGetName, O.GroupGrammar); },
        Kind::ElementName},
   };
   // Built once, at the first call, and shared by the tests; the entries hold no handles and get
   // their objects as an argument, so they serve any engine.
   return All;
}

// Exports that edit a definition and take a text that is no text of the definition, and why.
struct Exempt
{
   const char* Export;
   // Read by people only. The test uses the export's name alone, so the reason has to be kept true
   // by hand.
   const char* Why;
};
// An entry must still name a text-editing export of the header: the second loop of the header test
// fails for one that was renamed or removed there.
const Exempt ExemptExports[] = {
    {"_VXMengineSetPythonKeyValuePair", "a global of the scripts, no part of the definition"},
    {"_VXMengineAddConfiguration", "refused on this platform, whatever the text"},
    {"_VXMconfigSetMessageCharSet", "holds nothing (kept for earlier hosts)"},
    {"_VXMcompositeGrammarSetDescription", "holds nothing (kept for earlier hosts)"},
    {"_VXMconfigSetXmlEncoder", "one of the names of the XML encodings; any other is refused"},
};

// The exports of vxm.h that edit a definition (a definition family, then an editing verb) and
// take a text (a const char* argument).
std::set<std::string> textEditingExports()
{
   // The whole line has to match, so a declaration is found only when it stands on one line. Group
   // 1 is the export's name and group 4 its argument list. A getter does not match, because an
   // editing verb must follow the family.
   static const std::regex Declaration("^VXM_API VXMhandle (_VXM(engine|config|compositeGrammar|"
                                       "composite|segment|dateTimeGrammar|message|"
                                       "tableDefinition|tableGrammar)(Set|Add|Remove|Move|Insert|"
                                       "Rename|Delete|Copy|Clear)[A-Za-z0-9]*)\\((.*)\\);");
   // One star, a blank and then a letter: the argument through which a getter hands back its text,
   // written const char** with a name, does not match since a second star stands where the blank
   // is expected.
   static const std::regex TextArgument("const char\\* [A-Za-z]");
   std::set<std::string> Names;
   // The header's path comes from the build. If it cannot be opened, the loop below ends at once
   // and the set stays empty, which the caller checks.
   std::ifstream Header(VXMI_HEADER);
   std::string Line;
   std::smatch Match;
   // The match holds iterators into Line, so the arguments are searched and the name is copied
   // before the next line is read.
   while (std::getline(Header, Line))
      if (std::regex_match(Line, Match, Declaration) &&
          std::regex_search(Match[4].first, Match[4].second, TextArgument))
         Names.insert(Match[1]);
   return Names;
}

TEST(VXMIdefinitionTextSetters, EveryTextSetterOfTheHeaderIsSweptOrExempt)
{
   const std::set<std::string> Declared = textEditingExports();
   // Without this check an unread header would leave the first loop below nothing to look at, and
   // it would pass. The 51 entries of setters() name 47 different exports, and with the 5 exempt
   // ones 52 are expected, well above 40.
   ASSERT_LT(40u, Declared.size()) << "vxm.h (" << VXMI_HEADER << ") was not read";
   // A set, since an export with several entries counts once: _VXMengineSetDefaultDatabase has
   // four and _VXMtableGrammarSetName two.
   std::set<std::string> Known;
   for (const Setter& S : setters())
      Known.insert(S.Export);
   for (const Exempt& E : ExemptExports)
      Known.insert(E.Export);
   // The two loops check both directions: an export the tests do not know, then a name the header
   // does not declare. They use EXPECT, so one run lists every name that is wrong.
   for (const std::string& Name : Declared)
      EXPECT_EQ(1u, Known.count(Name)) << Name << " sets a text: sweep it or name it as exempt";
   for (const std::string& Name : Known)
      EXPECT_EQ(1u, Declared.count(Name)) << Name << " is no text setter of vxm.h";
}

// An engine of the host's holding the fixture's definition with three configurations.
class Definition
{
public:
   Definition()
   {
      // The handle is filled here and must exist before a reference is taken on it. That reference
      // is the one the destructor gives back.
      _VXMengineCreate(&Handle);
      _VXMengineAddRef(Handle);
   }
   // The answer of the release goes through answerOf like any other, so that an error object is
   // released too; its text is dropped because a destructor has no one to report it to.
   ~Definition() { answerOf(_VXMengineRelease(Handle)); }
   // Two copies would hold one handle and release the single reference twice.
   Definition(const Definition&) = delete;
   Definition& operator=(const Definition&) = delete;

   std::string load(const std::string& Path)
   {
      return answerOf(_VXMengineLoad(Handle, Path.c_str()));
   }
   // The definition file _VXMengineSave writes, or the refusal.
   std::string saved()
   {
      // An empty temporary file provides a path of its own for each save, which the library then
      // writes over. The file is read before it is removed, and what was read is dropped when the
      // save was refused.
      const std::string Path = writeTemporary("");
      const std::string Answer = answerOf(_VXMengineSave(Handle, Path.c_str(), 3));
      const std::string Text = readFile(Path);
      std::remove(Path.c_str());
      // A definition begins with `<' and a refusal with `(', which is how the callers tell them
      // apart by the first character.
      return Answer.empty() ? Text : "(" + Answer + ")";
   }
   VXMhandle handle() const { return Handle; }

private:
   VXMhandle Handle = nullptr;
};

std::string fixtureDefinition()
{
   const char* Folder = std::getenv("VXM_DEFINITION_FILES");
   // Without the variable the file is looked for in the working directory. If it is not there, the
   // test stops at its first assertion, which shows the refusal of the load.
   return std::string(Folder != nullptr ? Folder : ".") + "/three.xml";
}

// In UTF-8 text each setter refuses a text that is not UTF-8, one that holds a stand-in and one
// that holds U+FFFE or U+FFFF (no character of XML), naming its text, object and byte, and
// changes nothing: the definition saves to the very file it saved to before, which loads and
// saves the same again.
TEST(VXMIdefinitionTextSetters, Utf8TextRefusesWhatADefinitionFileCannotHold)
{
   // Stands before the engines so that the mode is in force when they load, and so that it is
   // destroyed after them.
   TextMode Mode(true);
   Definition Edited;
   ASSERT_EQ("", Edited.load(fixtureDefinition()));
   // Taken before the first setter runs; it is the measure for both the unchanged definition and
   // the round trip below.
   const std::string Before = Edited.saved();
   ASSERT_EQ('<', Before[0]) << Before;
   // Chosen once, after the load. The same objects can serve the whole sweep since no setter in it
   // is meant to succeed.
   const Objects O = objectsOf(Edited.handle());
   // Each text starts with a valid `a', so the offending character is at byte 2, counted from 1.
   // The bytes EE 80 81 are U+E001 and EF BF BF are U+FFFF. The `z' ends the escape before it: a
   // hex digit there, such as `b', would be read as part of the escape.
   const std::pair<const char*, std::string> Texts[] = {
       {"a\xFC", "at its byte 2, the byte 0xFC, which is no part of a UTF-8 character: with "
                 "_VXMoptimizeForUtf8 on, every text of a definition is UTF-8."},
       {"a\xEE\x80\x81", "at its byte 2, the character U+E001, which a definition file keeps for "
                         "the control byte 0x01 (it would read back as that byte)."},
       {"a\xEE\x80\x80", "at its byte 2, the character U+E000, which a definition file would keep "
                         "for the zero byte, and no text of a definition holds that byte."},
       {"a\xEF\xBF\xBFz", "at its byte 2, the character U+FFFF, which is no character of XML "
                          "1.0: no definition file (nor any XML document) holds it."},
       {"a\xEF\xBF\xBE", "at its byte 2, the character U+FFFE, which is no character of XML 1.0: "
                         "no definition file (nor any XML document) holds it."}};
   // All 51 entries meet all five texts, 255 refused calls on one engine, so a change that slipped
   // through early would still be there at the end.
   for (const Setter& S : setters())
      for (const auto& Bad : Texts)
      {
         // What is worked out outside the comparison as well, so a failure shows which of several
         // entries for one export it belongs to.
         SCOPED_TRACE(std::string(S.Export) + ": " + S.What(O));
         // Read anew for every text, so that a change made by one refused call is reported there
         // and not again for the calls after it.
         const std::string Was = S.Get(O);
         // The whole refusal is compared: code, text, object, byte and reason. It reads
         // "2147483904 The name of ... cannot take the text given: it holds, at its byte 2, ...",
         // so a change of wording in the library has to be followed here.
         EXPECT_EQ(std::to_string(0x80000100u) + " " + S.What(O) +
                       " cannot take the text given: it holds, " + Bad.second,
                   answerOf(S.Set(O, Bad.first)));
         EXPECT_EQ(Was, S.Get(O));
      }
   // Catches what the getters above do not read, such as a change to some other object, because
   // the two files are compared in full.
   EXPECT_EQ(Before, Edited.saved());
   const std::string Path = writeTemporary(Before);
   Definition Loaded;
   EXPECT_EQ("", Loaded.load(Path));
   std::remove(Path.c_str());
   // Loading what was saved and saving it again must give the same bytes, so the saved file itself
   // loses nothing on the way.
   EXPECT_EQ(Before, Loaded.saved());
}

// In 8-bit text each byte is a character: every setter takes a text of ISO-8859-1 characters,
// and the definition saves and loads again with the text as the setter left it. A script that
// declares UTF-8 is UTF-8 all the same: one that is not is refused, as its save would be.
TEST(VXMIdefinitionTextSetters, EightBitTextTakesEveryByteButAScriptThatDeclaresUtf8)
{
   // No TextMode is created here, unlike in the UTF-8 test: the sweep runs in the mode in force
   // without one, which has to be 8-bit text.
   Definition Edited;
   ASSERT_EQ("", Edited.load(fixtureDefinition()));
   // The handles are kept through the sweep: the setters change these objects in place, and the
   // getters read them again at the end.
   const Objects O = objectsOf(Edited.handle());
   const std::vector<Setter>& All = setters();
   // Counts by index because the value is derived from i; an entry put in the middle of setters()
   // shifts the values of all that follow it.
   for (size_t i = 0; i < All.size(); ++i)
   {
      const Setter& S = All[i];
      SCOPED_TRACE(S.Export);
      // The refusals come before the accepted value, so that the comparison with Was still sees
      // the script as it stood before this entry.
      if (S.Of == Kind::Script)
      {
         const std::string Was = S.Get(O);
         // The coding line has 15 characters and its line end is byte 16; the part before the bad
         // byte, x = 'a, fills bytes 17 to 22, so 0xFC is byte 23. The coding line alone makes it
         // wrong: without one the same byte is accepted below.
         EXPECT_EQ(std::to_string(0x80000100u) + " " + S.What(O) +
                       " cannot take the text given: it holds, at its byte 23, the byte 0xFC, "
                       "which is no part of a UTF-8 character: the script declares UTF-8 in its "
                       "first lines.",
                   answerOf(S.Set(O, "# coding: utf-8\nx = 'a\xFC'")));
         // EF BF BE is well-formed UTF-8 for U+FFFE, so this script passes the first rule and
         // fails the second. The position is that of the character's first byte, again 23.
         EXPECT_EQ(std::to_string(0x80000100u) + " " + S.What(O) +
                       " cannot take the text given: it holds, at its byte 23, the character "
                       "U+FFFE, which is no character of XML 1.0: no definition file (nor any XML "
                       "document) holds it.",
                   answerOf(S.Set(O, "# coding: utf-8\nx = 'a\xEF\xBF\xBE'")));
         EXPECT_EQ(Was, S.Get(O));
      }
      // Three characters (a header segment's name places the separators after it), one a
      // letter of ISO-8859-1 but in an element name, each text of its own (names of one kind
      // differ).
      const std::string Value = std::string(1, char('A' + i % 26)) +
                                (S.Of == Kind::ElementName ? "_" : "\xFC") + char('a' + i / 26);
      // Without a coding line the 0xFC is just a character of the script. The entry at position 11
      // sets x = 'L', 0xFC, 'a' as one quoted text, while the segment name at position 26 is
      // "A_b".
      const std::string Taken = S.Of == Kind::Script ? "x = '" + Value + "'" : Value;
      // Every setter has to accept its value on top of all the edits before it, so names set
      // earlier are already in place when a later entry runs.
      EXPECT_EQ("", answerOf(S.Set(O, Taken.c_str())));
   }
   // Saved once, after the whole sweep, so the file has to hold all the new texts together.
   const std::string Saved = Edited.saved();
   ASSERT_EQ('<', Saved[0]) << Saved;
   const std::string Path = writeTemporary(Saved);
   Definition Loaded;
   ASSERT_EQ("", Loaded.load(Path));
   std::remove(Path.c_str());
   // Chosen again by the same rule in the reloaded engine, which finds the counterparts only if
   // the save keeps the order of the objects. Both engines stay alive, as both sets of handles are
   // read below.
   const Objects Read = objectsOf(Loaded.handle());
   for (const Setter& S : All)
   {
      // No definition file holds the definition's description.
      if (std::string(S.Export) != "_VXMengineSetVmdDescription")
      {
         // Getter is compared with getter and not with the value given, because a setter may keep
         // something else than it was handed: a message's name drops a byte such as 0xFC. For the
         // columns added, it is their number that must survive.
         EXPECT_EQ(S.Get(O), S.Get(Read)) << S.Export;
      }
   }
}
} // namespace
