// Every export that takes a 64-bit number by value, given 2^32 and 2^32 + 1, on the sample
// definition: an index, position, character or width is refused, a switch reads as the value
// passed (never as the 0 or 1 its low 32 bits would make), a time or a length is used whole.
// Besides, the date-time exports that keep a number narrower than they take or give: a zone of
// hours kept in 16-bit minutes, and a time handed back in 32 bits. The list of cases covers every
// such export that vxm.h declares.
#include "vxm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
const uint64_t Two32 = uint64_t(1) << 32;

// The description of Error (released), or "(no error)".
std::string outcomeOf(VXMhandle Error)
{
   if (Error == nullptr)
      return "(no error)";
   const char* Text = nullptr;
   _VXMerrorGetDescription(Error, &Text);
   std::string Description = Text != nullptr ? Text : "";
   _VXMerrorRelease(Error);
   return Description;
}

const char Admission[] = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
                         "EVN|A04|20250301\rPID|1||100871^^^HOSP^MR||Haddad^Samir\rPV1|1|O\r";

// The sample loaded once, with one object of each family the cases reach.
struct Sample
{
   VXMhandle Engine = nullptr, Config = nullptr, Segment = nullptr, Composite = nullptr;
   VXMhandle DateTimeGrammar = nullptr, Message = nullptr, TableGrammar = nullptr;
   VXMhandle Table = nullptr, Node = nullptr, Tree = nullptr, DateTime = nullptr;

   Sample()
   {
      EXPECT_EQ(nullptr, _VXMengineCreate(&Engine));
      EXPECT_EQ(nullptr, _VXMengineAddRef(Engine));
      EXPECT_EQ("(no error)", outcomeOf(_VXMengineLoad(Engine, VXMI_SAMPLE_DEFINITION)));
      EXPECT_EQ(nullptr, _VXMengineConfig(Engine, &Config));
      EXPECT_EQ(nullptr, _VXMengineGetSegment(Engine, 0, &Segment));
      EXPECT_EQ(nullptr, _VXMengineGetComposite(Engine, 0, &Composite));
      // A mask of two items of its own: the sample has none.
      uint64_t Count = 0;
      EXPECT_EQ(nullptr, _VXMengineAddDateTimeGrammar(Engine));
      EXPECT_EQ(nullptr, _VXMengineGetCountOfDateTimeGrammar(Engine, &Count));
      EXPECT_EQ(nullptr, _VXMengineGetDateTimeGrammar(Engine, uint32_t(Count - 1), &DateTimeGrammar));
      EXPECT_EQ(nullptr, _VXMdateTimeGrammarAddMaskItemAt(DateTimeGrammar, 0));
      EXPECT_EQ(nullptr, _VXMdateTimeGrammarAddMaskItemAt(DateTimeGrammar, 1));
      EXPECT_EQ(nullptr, _VXMengineGetMessage(Engine, 0, &Message));
      EXPECT_EQ(nullptr, _VXMmessageGetTableGrammar(Message, &TableGrammar));
      EXPECT_EQ(nullptr, _VXMtableCreate(&Table));
      EXPECT_EQ(nullptr, _VXMtableAddRef(Table));
      uint64_t Index = 0;
      EXPECT_EQ("(no error)", outcomeOf(_VXMengineParseMessageA(Engine, Admission, &Index, Table)));
      EXPECT_EQ(nullptr, _VXMtableSubTable(Table, 0, 0, &Node));
      EXPECT_EQ(nullptr, _VXMuntypedMessageTreeCreate(&Tree));
      EXPECT_EQ(nullptr, _VXMuntypedMessageTreeAddRef(Tree));
      EXPECT_EQ("(no error)", outcomeOf(_VXMengineSimpleParse(Engine, Admission, Tree, &Index)));
      EXPECT_EQ(nullptr, _VXMdateTimeCreate(&DateTime));
      EXPECT_EQ(nullptr, _VXMdateTimeAddRef(DateTime));
   }
   ~Sample()
   {
      _VXMdateTimeRelease(DateTime);
      _VXMuntypedMessageTreeRelease(Tree);
      _VXMtableRelease(Table);
      _VXMengineRelease(Engine);
   }
};

// A number that is refused: the call with Low is served (its low 32 bits would have been), and
// the calls with 2^32 + Low and 2^32 + Low + 1 fail. Low -1: the served call is not made (it
// would change the sample).
struct Refused
{
   const char* Export;
   std::function<VXMhandle(uint64_t N)> Call;
   int64_t Low;
};

// These exports refuse a wide index with a text that does not name it ("an index given is out of
// range: no item has it", a message index that "exceeds count of messages", an object that "does
// not allow it as it is now"): for them any refusal passes. Every other refusal names the number.
const std::set<std::string> RefusedWithoutTheNumber = {
    "_VXMsegmentMoveField",
    "_VXMdateTimeGrammarGetMaskItem",
    "_VXMdateTimeGrammarSetMaskItem",
    "_VXMdateTimeGrammarRemoveMaskItem",
    "_VXMdateTimeGrammarMoveMaskItem",
    "_VXMengineGenerateMessage",
    "_VXMengineCreateEmptyMessageTable",
    "_VXMuntypedMessageTreeSubNode",
    "_VXMuntypedMessageTreeGetRepeatedNode",
    "_VXMuntypedMessageTreeErrorCode",
    "_VXMuntypedMessageTreeErrorDescription",
};

// A switch: Set with the value, then Get. OnlyOne: only 1 sets it; otherwise any non-zero value.
struct Switch
{
   const char* Export;
   std::function<VXMhandle(uint64_t Value)> Set;
   std::function<VXMhandle(uint64_t* pValue)> Get;
   bool OnlyOne;
};

// What the refused cases write; never read.
struct Outputs
{
   const char* Text = nullptr;
   VXMhandle Handle = nullptr;
   uint64_t Number = 0;
   double Double = 0;
   int64_t Integer = 0;
   unsigned char Byte = 0;
   char Buffer[16] = {};
};

std::vector<Refused> refusedCases(Sample& T, Outputs& O)
{
   const char*& Text = O.Text;
   VXMhandle& Handle = O.Handle;
   uint64_t& Number = O.Number;
   double& Double = O.Double;
   int64_t& Integer = O.Integer;
   unsigned char& Byte = O.Byte;
   const std::vector<Refused> Cases = {
      {"_VXMconfigSetRepeatChar", [&](uint64_t N) { return _VXMconfigSetRepeatChar(T.Config, 0, N); }, -1},
      {"_VXMconfigSetSepEscapedChar", [&](uint64_t N) { return _VXMconfigSetSepEscapedChar(T.Config, 0, N); }, -1},
      {"_VXMconfigSetEscapedRepeatChar", [&](uint64_t N) { return _VXMconfigSetEscapedRepeatChar(T.Config, 0, N); }, -1},
      {"_VXMconfigSetSepCharPosition", [&](uint64_t N) { return _VXMconfigSetSepCharPosition(T.Config, 0, N); }, -1},
      {"_VXMconfigSetRepeatCharPosition", [&](uint64_t N) { return _VXMconfigSetRepeatCharPosition(T.Config, 0, N); }, -1},
      {"_VXMsegmentMoveField", [&](uint64_t N) { return _VXMsegmentMoveField(T.Segment, N, 0); }, 0},
      {"_VXMsegmentMoveField", [&](uint64_t N) { return _VXMsegmentMoveField(T.Segment, 0, N); }, 0},
      {"_VXMsegmentSetFieldWidth", [&](uint64_t N) { return _VXMsegmentSetFieldWidth(T.Segment, 0, N); }, -1},
      {"_VXMdateTimeGrammarGetMaskItem", [&](uint64_t N) { return _VXMdateTimeGrammarGetMaskItem(T.DateTimeGrammar, N, &Number); }, 0},
      {"_VXMdateTimeGrammarSetMaskItem", [&](uint64_t N) { return _VXMdateTimeGrammarSetMaskItem(T.DateTimeGrammar, N, 0); }, -1},
      {"_VXMdateTimeGrammarRemoveMaskItem", [&](uint64_t N) { return _VXMdateTimeGrammarRemoveMaskItem(T.DateTimeGrammar, N); }, -1},
      {"_VXMdateTimeGrammarMoveMaskItem", [&](uint64_t N) { return _VXMdateTimeGrammarMoveMaskItem(T.DateTimeGrammar, N, 0); }, -1},
      {"_VXMdateTimeGrammarMoveMaskItem", [&](uint64_t N) { return _VXMdateTimeGrammarMoveMaskItem(T.DateTimeGrammar, 0, N); }, -1},
      {"_VXMtableCountOfRowSubTable", [&](uint64_t N) { return _VXMtableCountOfRowSubTable(T.Table, N, &Number); }, 0},
      {"_VXMtableSubTable", [&](uint64_t N) { return _VXMtableSubTable(T.Table, N, 0, &Handle); }, 0},
      {"_VXMtableSubTable", [&](uint64_t N) { return _VXMtableSubTable(T.Table, 0, N, &Handle); }, 0},
      {"_VXMtableGetSubTable", [&](uint64_t N) { return _VXMtableGetSubTable(T.Table, N, 0, &Handle); }, 0},
      {"_VXMtableGetSubTable", [&](uint64_t N) { return _VXMtableGetSubTable(T.Table, 0, N, &Handle); }, 0},
      {"_VXMtableGetRowSubTable", [&](uint64_t N) { return _VXMtableGetRowSubTable(T.Table, N, 0, &Handle); }, 0},
      {"_VXMtableGetRowSubTable", [&](uint64_t N) { return _VXMtableGetRowSubTable(T.Table, 0, N, &Handle); }, 0},
   };
   // The cells of the message header's row: the column first, then the row.
   using Cell = std::function<VXMhandle(uint64_t Column, uint64_t Row)>;
   const std::vector<std::pair<const char*, Cell>> Cells = {
      {"_VXMtableIsNull", [&](uint64_t C, uint64_t R) { return _VXMtableIsNull(T.Node, C, R, &Byte); }},
      {"_VXMtableGetIsNull", [&](uint64_t C, uint64_t R) { return _VXMtableGetIsNull(T.Node, C, R, &Number); }},
      {"_VXMtableState", [&](uint64_t C, uint64_t R) { return _VXMtableState(T.Node, C, R, &Number); }},
      {"_VXMtableGetStringA", [&](uint64_t C, uint64_t R) { return _VXMtableGetStringA(T.Node, C, R, &Text); }},
      {"_VXMtableGetValueAsString", [&](uint64_t C, uint64_t R) { return _VXMtableGetValueAsString(T.Node, C, R, &Text); }},
      {"_VXMtableSetStringA", [&](uint64_t C, uint64_t R) { return _VXMtableSetStringA(T.Node, C, R, "REG"); }},
      {"_VXMtableSetNull", [&](uint64_t C, uint64_t R) { return _VXMtableSetNull(T.Node, C, R); }},
      // Typed cells: a wrong type is refused too, so these make no served call.
      {"_VXMtableGetDouble", [&](uint64_t C, uint64_t R) { return _VXMtableGetDouble(T.Node, C, R, &Double); }},
      {"_VXMtableGetInteger", [&](uint64_t C, uint64_t R) { return _VXMtableGetInteger(T.Node, C, R, &Integer); }},
      {"_VXMtableGetDateTime", [&](uint64_t C, uint64_t R) { return _VXMtableGetDateTime(T.Node, C, R, &Handle); }},
      {"_VXMtableSetDouble", [&](uint64_t C, uint64_t R) { return _VXMtableSetDouble(T.Node, C, R, 1.5); }},
      {"_VXMtableSetInteger", [&](uint64_t C, uint64_t R) { return _VXMtableSetInteger(T.Node, C, R, 7); }},
      {"_VXMtableSetDateTime", [&](uint64_t C, uint64_t R) { return _VXMtableSetDateTime(T.Node, C, R, T.DateTime); }},
   };
   std::vector<Refused> All = Cases;
   for (const auto& Each : Cells)
   {
      const bool Typed = std::strstr(Each.first, "Double") || std::strstr(Each.first, "Integer") ||
                         std::strstr(Each.first, "DateTime");
      const Cell Call = Each.second;
      All.push_back({Each.first, [Call](uint64_t N) { return Call(N, 0); }, Typed ? -1 : 0});
      All.push_back({Each.first, [Call](uint64_t N) { return Call(0, N); }, Typed ? -1 : 0});
   }
   const std::vector<Refused> More = {
      {"_VXMengineGenerateMessage", [&](uint64_t N) { return _VXMengineGenerateMessage(T.Engine, &Text, N, T.Table); }, -1},
      {"_VXMengineCreateEmptyMessageTable", [&](uint64_t N) {
          VXMhandle Empty = nullptr;
          _VXMtableCreate(&Empty);
          _VXMtableAddRef(Empty);
          VXMhandle Error = _VXMengineCreateEmptyMessageTable(T.Engine, N, Empty);
          _VXMtableRelease(Empty);
          return Error;
       }, 0},
      {"_VXMengineTransformMessage", [&](uint64_t N) { return _VXMengineTransformMessage(T.Engine, Admission, N, 0, &Text, &Number, 0); }, 0},
      {"_VXMengineTransformMessage", [&](uint64_t N) { return _VXMengineTransformMessage(T.Engine, Admission, 0, N, &Text, &Number, 0); }, 0},
      {"_VXMengineTransformMessageReloadAllPythonModules", [&](uint64_t N) { return _VXMengineTransformMessageReloadAllPythonModules(T.Engine, Admission, N, 0, &Text, &Number, 0); }, 0},
      {"_VXMengineTransformMessageReloadAllPythonModules", [&](uint64_t N) { return _VXMengineTransformMessageReloadAllPythonModules(T.Engine, Admission, 0, N, &Text, &Number, 0); }, 0},
      {"_VXMuntypedMessageTreeSubNode", [&](uint64_t N) { return _VXMuntypedMessageTreeSubNode(T.Tree, N, 0, &Handle); }, 0},
      {"_VXMuntypedMessageTreeSubNode", [&](uint64_t N) { return _VXMuntypedMessageTreeSubNode(T.Tree, 0, N, &Handle); }, 0},
      {"_VXMuntypedMessageTreeGetRepeatedNode", [&](uint64_t N) { return _VXMuntypedMessageTreeGetRepeatedNode(T.Tree, N, &Handle); }, 0},
      {"_VXMuntypedMessageTreeErrorCode", [&](uint64_t N) { return _VXMuntypedMessageTreeErrorCode(T.Tree, N, &Number); }, -1},
      {"_VXMuntypedMessageTreeErrorDescription", [&](uint64_t N) { return _VXMuntypedMessageTreeErrorDescription(T.Tree, N, &Text); }, -1},
      {"_VXMuntypedMessageTreeFlatwire", [&](uint64_t N) { return _VXMuntypedMessageTreeFlatwire(T.Tree, N, T.Config, O.Buffer, sizeof O.Buffer - 1, &Number); }, 0},
   };
   All.insert(All.end(), More.begin(), More.end());
   return All;
}

std::vector<Switch> switchCases(Sample& T)
{
   return {
      {"_VXMengineSetUseMachineDoubleTypeInJavaGeneration", [&](uint64_t V) { return _VXMengineSetUseMachineDoubleTypeInJavaGeneration(T.Engine, V); }, [&](uint64_t* p) { return _VXMengineGetUseMachineDoubleTypeInJavaGeneration(T.Engine, p); }, true},
      {"_VXMengineSetUseDotNetProperties", [&](uint64_t V) { return _VXMengineSetUseDotNetProperties(T.Engine, V); }, [&](uint64_t* p) { return _VXMengineGetUseDotNetProperties(T.Engine, p); }, true},
      {"_VXMconfigSetParseSeparatorChars", [&](uint64_t V) { return _VXMconfigSetParseSeparatorChars(T.Config, V); }, [&](uint64_t* p) { return _VXMconfigGetParseSeparatorChars(T.Config, p); }, true},
      {"_VXMconfigSetOutputTrailingSeparators", [&](uint64_t V) { return _VXMconfigSetOutputTrailingSeparators(T.Config, V); }, [&](uint64_t* p) { return _VXMconfigGetOutputTrailingSeparators(T.Config, p); }, false},
      {"_VXMconfigSetOutputSegmentLineFeeds", [&](uint64_t V) { return _VXMconfigSetOutputSegmentLineFeeds(T.Config, V); }, [&](uint64_t* p) { return _VXMconfigGetOutputSegmentLineFeeds(T.Config, p); }, true},
      {"_VXMconfigSetXmlSchemaSingleFile", [&](uint64_t V) { return _VXMconfigSetXmlSchemaSingleFile(T.Config, V); }, [&](uint64_t* p) { return _VXMconfigGetXmlSchemaSingleFile(T.Config, p); }, false},
      {"_VXMconfigSetUseSegmentChecker3", [&](uint64_t V) { return _VXMconfigSetUseSegmentChecker3(T.Config, V); }, [&](uint64_t* p) { return _VXMconfigGetUseSegmentChecker3(T.Config, p); }, true},
      {"_VXMconfigSetDisableUntypedTreeInException", [&](uint64_t V) { return _VXMconfigSetDisableUntypedTreeInException(T.Config, V); }, [&](uint64_t* p) { return _VXMconfigGetDisableUntypedTreeInException(T.Config, p); }, true},
      {"_VXMconfigSetDisablePythonNone", [&](uint64_t V) { return _VXMconfigSetDisablePythonNone(T.Config, V); }, [&](uint64_t* p) { return _VXMconfigGetDisablePythonNone(T.Config, p); }, false},
      {"_VXMconfigSetIsDatabaseFunctionOn", [&](uint64_t V) { return _VXMconfigSetIsDatabaseFunctionOn(T.Config, V); }, [&](uint64_t* p) { return _VXMconfigGetIsDatabaseFunctionOn(T.Config, p); }, false},
      {"_VXMcompositeSetFieldIsLengthRestricted", [&](uint64_t V) { return _VXMcompositeSetFieldIsLengthRestricted(T.Composite, 0, V); }, [&](uint64_t* p) { return _VXMcompositeGetFieldIsLengthRestricted(T.Composite, 0, p); }, false},
      {"_VXMcompositeSetIsFieldRequired", [&](uint64_t V) { return _VXMcompositeSetIsFieldRequired(T.Composite, 0, V); }, [&](uint64_t* p) { return _VXMcompositeGetFieldIsRequired(T.Composite, 0, p); }, false},
      {"_VXMcompositeGrammarSetFieldIsLengthRestricted", [&](uint64_t V) { return _VXMcompositeGrammarSetFieldIsLengthRestricted(T.Composite, 0, V); }, [&](uint64_t* p) { return _VXMcompositeGetFieldIsLengthRestricted(T.Composite, 0, p); }, true},
      {"_VXMsegmentSetHasDelimiters", [&](uint64_t V) { return _VXMsegmentSetHasDelimiters(T.Segment, V); }, [&](uint64_t* p) { return _VXMsegmentGetHasDelimiters(T.Segment, p); }, true},
      {"_VXMsegmentSetFieldIsRequired", [&](uint64_t V) { return _VXMsegmentSetFieldIsRequired(T.Segment, 0, V); }, [&](uint64_t* p) { return _VXMsegmentGetFieldIsRequired(T.Segment, 0, p); }, true},
      {"_VXMdateTimeGrammarSetAllFieldsRequired", [&](uint64_t V) { return _VXMdateTimeGrammarSetAllFieldsRequired(T.DateTimeGrammar, V); }, [&](uint64_t* p) { return _VXMdateTimeGrammarGetAllFieldsRequired(T.DateTimeGrammar, p); }, true},
      {"_VXMmessageSetIgnoreUnknownSegments", [&](uint64_t V) { return _VXMmessageSetIgnoreUnknownSegments(T.Message, V); }, [&](uint64_t* p) { return _VXMmessageGetIgnoreUnknownSegments(T.Message, p); }, true},
      {"_VXMmessageSetIgnoreSegmentOrder", [&](uint64_t V) { return _VXMmessageSetIgnoreSegmentOrder(T.Message, V); }, [&](uint64_t* p) { return _VXMmessageGetIgnoreSegmentOrder(T.Message, p); }, true},
   };
}

// The exports the tests below call with wide numbers besides the cases of the two tables.
const char* const OtherWideExports[] = {"_VXMtableGrammarSetIsNode", "_VXMdateTimeSetTimeT",
                                        "_VXMuntypedMessageTreeFlatwire",
                                        "_VXMengineTransformMessage"};

class WideExportNumbers : public ::testing::Test
{
protected:
   static void SetUpTestSuite() { S = new Sample; }
   static void TearDownTestSuite()
   {
      delete S;
      S = nullptr;
   }
   static Sample* S;
};

Sample* WideExportNumbers::S = nullptr;
} // namespace

TEST_F(WideExportNumbers, IndexesPositionsCharactersAndWidthsAreRefused)
{
   Outputs O;
   for (const Refused& Case : refusedCases(*S, O))
   {
      if (Case.Low >= 0)
      {
         EXPECT_EQ("(no error)", outcomeOf(Case.Call(uint64_t(Case.Low))))
            << Case.Export << " with " << Case.Low;
      }
      for (uint64_t N : {Two32 + uint64_t(Case.Low < 0 ? 0 : Case.Low),
                         Two32 + uint64_t(Case.Low < 0 ? 0 : Case.Low) + 1})
      {
         const std::string Outcome = outcomeOf(Case.Call(N));
         EXPECT_NE("(no error)", Outcome) << Case.Export << " with " << N;
         // The refusal names the number, so it is not one the cut number would get as well.
         if (RefusedWithoutTheNumber.count(Case.Export) == 0)
            EXPECT_NE(std::string::npos, Outcome.find(std::to_string(N)))
                << Case.Export << " with " << N << ": " << Outcome;
      }
   }
}

TEST_F(WideExportNumbers, SwitchesReadAsPassed)
{
   Sample& T = *S;
   for (const Switch& Case : switchCases(T))
   {
      // Each wide value after the other state, so that a value cut to 0 or 1 reads wrong.
      for (uint64_t N : {Two32, Two32 + 1})
      {
         const uint64_t Expected = Case.OnlyOne ? 0 : 1;
         uint64_t Read = 9;
         EXPECT_EQ("(no error)", outcomeOf(Case.Set(1 - Expected)));
         EXPECT_EQ("(no error)", outcomeOf(Case.Set(N))) << Case.Export << " with " << N;
         EXPECT_EQ("(no error)", outcomeOf(Case.Get(&Read)));
         EXPECT_EQ(Expected, Read) << Case.Export << " with " << N;
      }
   }
   // The root of a message's table grammar is a group: a number that is not 1 keeps it one,
   // where 1 would have been refused (the root becomes a table node only by binding a table).
   for (uint64_t N : {Two32, Two32 + 1})
   {
      uint64_t IsNode = 9;
      EXPECT_EQ("(no error)", outcomeOf(_VXMtableGrammarSetIsNode(T.TableGrammar, N))) << N;
      EXPECT_EQ(nullptr, _VXMtableGrammarGetIsNode(T.TableGrammar, &IsNode));
      EXPECT_EQ(0u, IsNode) << N;
   }
   EXPECT_NE("(no error)", outcomeOf(_VXMtableGrammarSetIsNode(T.TableGrammar, 1)));
}

TEST_F(WideExportNumbers, TimesAndLengthsAreUsedWhole)
{
   Sample& T = *S;
   // 2^32 seconds after 1970 is in 2106: the time comes back whole.
   for (uint64_t N : {Two32, Two32 + 1})
   {
      int64_t Time = 0;
      EXPECT_EQ("(no error)", outcomeOf(_VXMdateTimeSetTimeT(T.DateTime, int64_t(N))));
      EXPECT_EQ(nullptr, _VXMdateTimeGetTimeT(T.DateTime, &Time));
      EXPECT_EQ(int64_t(N), Time);
   }
   // The length is the room of the caller's buffer: a larger room than the text holds the text.
   char Whole[512];
   uint64_t Full = 0;
   ASSERT_EQ("(no error)", outcomeOf(_VXMuntypedMessageTreeFlatwire(T.Tree, 0, T.Config, Whole,
                                                                   sizeof Whole - 1, &Full)));
   for (uint64_t N : {Two32, Two32 + 1})
   {
      std::vector<char> Room(size_t(Full) + 1, 'x');
      uint64_t Length = 0;
      // The text is shorter than the room given, so only the text and its zero are written.
      EXPECT_EQ("(no error)",
                outcomeOf(_VXMuntypedMessageTreeFlatwire(T.Tree, 0, T.Config, Room.data(), N, &Length)));
      EXPECT_EQ(Full, Length);
      EXPECT_STREQ(Whole, Room.data());
   }
   // The reserved argument of the transformations is not read.
   const char* Expected = nullptr;
   const char* Outgoing = nullptr;
   uint64_t Index = 0;
   ASSERT_EQ("(no error)", outcomeOf(_VXMengineTransformMessage(T.Engine, Admission, 0, 0,
                                                                &Expected, &Index, 0)));
   const std::string Reference = Expected;
   EXPECT_EQ("(no error)", outcomeOf(_VXMengineTransformMessage(T.Engine, Admission, 0, 0, &Outgoing,
                                                                &Index, int64_t(Two32 + 1))));
   EXPECT_EQ(Reference, Outgoing);
}

// A zone is kept in 16-bit minutes: hours whose minutes do not fit are refused, naming them, and
// the zone stays as it was; a time handed back in 32 bits is refused when it does not fit.
TEST_F(WideExportNumbers, DateTimeNumbersKeptNarrower)
{
   Sample& T = *S;
   ASSERT_EQ(nullptr, _VXMdateTimeSetDATE(T.DateTime, 45000.5));
   ASSERT_EQ(nullptr, _VXMdateTimeSetZone(T.DateTime, -546));
   for (int32_t Hours : {547, -547, 1092, 2147483647, -2147483647 - 1})
   {
      const std::string Outcome = outcomeOf(_VXMdateTimeSetZone(T.DateTime, Hours));
      EXPECT_NE(std::string::npos, Outcome.find(std::to_string(Hours))) << Hours << ": " << Outcome;
      int16_t Zone = 0, Minutes = 0;
      EXPECT_EQ(nullptr, _VXMdateTimeGetZone(T.DateTime, &Zone));
      EXPECT_EQ(nullptr, _VXMdateTimeGetOffsetInMinutes(T.DateTime, &Minutes));
      EXPECT_EQ(-546, Zone) << Hours;
      EXPECT_EQ(-546 * 60, Minutes) << Hours;
   }

   int32_t Time = 7;
   // 1 January 2000, and 19 January 2038 03:14:07, the last second a 32-bit time holds (UTC).
   EXPECT_EQ(nullptr, _VXMoleDateToTimeT(36526.0, &Time));
   EXPECT_EQ(946684800, Time);
   EXPECT_EQ(nullptr, _VXMoleDateToTimeT(50424.0 + (3 * 3600 + 14 * 60 + 7) / 86400.0, &Time));
   EXPECT_EQ(2147483647, Time);
   // A second later, and in 2106, the time does not fit: refused, and nothing written.
   for (double Date : {50424.0 + (3 * 3600 + 14 * 60 + 8) / 86400.0, 75000.0, -30000.0})
   {
      Time = 7;
      const std::string Outcome = outcomeOf(_VXMoleDateToTimeT(Date, &Time));
      EXPECT_NE("(no error)", Outcome) << Date;
      EXPECT_NE(std::string::npos, Outcome.find("32")) << Date << ": " << Outcome;
      EXPECT_EQ(7, Time) << Date;
   }
}

// Every export of vxm.h that takes a 64-bit integer by value has its case above.
TEST_F(WideExportNumbers, EveryWideExportHasACase)
{
   std::set<std::string> Covered(std::begin(OtherWideExports), std::end(OtherWideExports));
   Outputs O;
   for (const Refused& Case : refusedCases(*S, O))
      Covered.insert(Case.Export);
   for (const Switch& Case : switchCases(*S))
      Covered.insert(Case.Export);
   std::ifstream Header(VXMI_HEADER);
   ASSERT_TRUE(Header.good()) << VXMI_HEADER;
   const std::regex Wide(R"(\b(u?int64_t|size_t) [A-Za-z]+[,)])");
   const std::regex Name(R"(VXM_API VXMhandle (_VXM\w+)\()");
   std::string Line, Missing;
   while (std::getline(Header, Line))
   {
      std::smatch Match;
      if (Line.rfind("VXM_API", 0) != 0 || !std::regex_search(Line, Wide) ||
          !std::regex_search(Line, Match, Name))
         continue;
      if (Covered.count(Match[1]) == 0)
         Missing += std::string(Match[1]) + " ";
   }
   EXPECT_EQ("", Missing);
}
