/*
 * Checks segment validation from grammar to report. The fixture builds grammars in an engine,
 * parses a header plus one segment, runs SGCcheckSegment on it and turns each resulting error into
 * a line of text, columns and parameters that can be compared as a string. The tests after that
 * cover nested types, the memory of types with nothing to check, column and marker arithmetic, and
 * escape errors built by hand. A last test sends random segments through the same path and checks
 * only general rules. Grammar and segment indexes count from 0, while the field numbers in
 * messages and parameters count from 1.
 */
#include "SGCtestSupport.h"

#include "../../src/COL/COLostream.h"
#include "../../src/SGC/SGCcheckField.h"
#include "../../src/SGC/SGCformatError.h"
#include "../../src/SGC/SGCsegmentColumn.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMdateTimeGrammar.h"

namespace
{
// Segment ZZZ: 1 Id (integer, required, no repeats), 2 Name (Family: string, required, at most 3
// bytes; Given: integer; Extra: Ns string required, Num integer), 3 When (date-time), 4 Opt
// (required), 5 Code (enumeration).
struct CheckFixture : testing::Test, SGCgrammarFixture
{
   // Builds the grammars from the innermost type outwards, since a composite must exist before
   // another composite or the segment can refer to it. Changing a limit or flag here changes the
   // expected strings of the parameterised cases and of the escape test.
   CheckFixture()
   {
      VXMcompositeGrammar* pINT = composite("INT", {{"Value", VXMintegerType}});
      VXMcompositeGrammar* pST = composite("ST", {{"Value", VXMstringType}});
      VXMcompositeGrammar* pHD = composite("HD", {{"Ns", VXMstringType}, {"Num", VXMintegerType}});
      pHD->setFieldIsRequired(0, true);
      VXMcompositeGrammar* pXPN = composite(
         "XPN", {{"Family", VXMstringType}, {"Given", VXMintegerType}, {"Extra", VXMcompositeType}});
      pXPN->setFieldCompositeType(2, pHD);
      pXPN->setFieldIsRequired(0, true);
      pXPN->setFieldIsLengthRestricted(0, true);
      pXPN->setFieldMaxLength(0, 3);
      VXMcompositeGrammar* pTS = composite("TS", {{"Time", VXMdateTimeType}});
      // Three mask items make a year, month and day pattern; the first keeps the value it has when
      // added. The cases rely on this: 20240101 fits, while 2024013 is one digit short and is
      // reported.
      VXMdateTimeGrammar* pDay = Engine.dateTimeGrammar(Engine.addDateTimeGrammar());
      for (unsigned i = 0; i < 3; ++i)
         pDay->addMaskItem();
      pDay->setMaskItem(1, VXMdateTimeGrammar::Month);
      pDay->setMaskItem(2, VXMdateTimeGrammar::Day);
      pTS->setFieldDateTimeGrammar(0, pDay);
      VXMcompositeGrammar* pEN = composite("EN", {{"Code", VXMstringType}});
      // The enumeration grammar gets no entries, and the first case shows that the value "E1" then
      // passes without an error.
      pEN->setFieldEnumerationGrammar(0, Engine.enumerationGrammar(Engine.addEnumerationGrammar()));

      pZZZ = segment("ZZZ");
      const std::pair<const char*, VXMcompositeGrammar*> Fields[] = {
         {"Id", pINT}, {"Name", pXPN}, {"When", pTS}, {"Opt", pST}, {"Code", pEN}};
      unsigned f = 0;
      for (const auto& Field : Fields)
      {
         pZZZ->addField();
         pZZZ->setFieldName(f, Field.first);
         pZZZ->setFieldType(f, Field.second);
         // The largest 32-bit value acts as no limit, so only fields given a smaller number below
         // can report too many repeats.
         pZZZ->setFieldMaxRepeats(f, 0xFFFFFFFFu);
         ++f;
      }
      pZZZ->setFieldIsRequired(0, true);
      // The limit counts repeats after the first value. With 0 the field may appear once, so "1~2"
      // exceeds it by 1.
      pZZZ->setFieldMaxRepeats(0, 0);
      pZZZ->setFieldIsRequired(3, true);
   }

   VXMcompositeGrammar* composite(const char* Name,
                                  std::initializer_list<std::pair<const char*, VXMdataType> > Fields)
   {
      VXMcompositeGrammar* pComposite = Engine.composite(Engine.addComposite());
      pComposite->setName(Name);
      unsigned i = 0;
      for (const auto& Field : Fields)
      {
         pComposite->addField();
         pComposite->setFieldName(i, Field.first);
         // Only the simple types up to VXMdoubleType are set here. A composite field needs its
         // nested grammar as well, so the caller completes it afterwards with
         // setFieldCompositeType, using the position of the field in the list.
         if (Field.second <= VXMdoubleType)
            pComposite->setFieldDataType(i, Field.second);
         ++i;
      }
      return pComposite;
   }

   // Each error as "text|start-end|parameters", one per line.
   std::string check(const std::string& Segment) { return check(Segment, *pZZZ); }
   // Known, when given, carries what was found out about field types from call to call.
   std::string check(const std::string& Segment, const VXMsegmentGrammar& Grammar,
                     SGCuncheckedTypes* pKnown = nullptr)
   {
      // The header supplies the delimiters and takes index 0, so the segment under test is index
      // 1. The text is a member and not a local because InvalidEscapeTexts still reads List after
      // check has returned.
      m_Text = "MSH|^~\\&|x\r" + Segment;
      SGMdelimiters Delimiters;
      EXPECT_EQ(0u, Parser.parse(m_Text.data(), m_Text.size(), List, Delimiters,
                                 SGPparserOptions()));
      SGCerrorList Errors;
      SGCcheckSegment(List.segment(1), 1, Grammar, Errors, pKnown);
      std::string Out;
      for (int32_t i = 0; i < Errors.size(); ++i)
      {
         const SGCerror& Error = *Errors[i];
         // The index passed to SGCcheckSegment has to come back in each error.
         EXPECT_EQ(1u, Error.segmentIndex());
         COLstring Text;
         {
            // The inner block ends the stream before Text is read, so nothing it may still hold is
            // missed. The same pattern is used wherever a test writes to a COLstring.
            COLostream Stream(Text);
            Error.describe(List.segment(1), Stream);
         }
         // An empty error object serves as a container, so the parameters printed below come from
         // setParameters alone.
         LEGerror Parameters("", 0);
         Error.setParameters(List.segment(1), Parameters);
         // The value 0xFFFFFFFF means the error has no place in the text, as when "ZZZ|1|Abc" ends
         // before required field 4. The end column is asked for only when there is a start.
         // Columns count from the segment's first byte, and the end is one past the last byte.
         const uint32_t Start = Error.startColumn(List.segment(1));
         Out += SGCtestText(Text) + "|" +
                (Start == 0xFFFFFFFFu
                    ? std::string("none")
                    : std::to_string(Start) + "-" +
                         std::to_string(Error.endColumn(List.segment(1)))) +
                "|" + SGCtestParameters(Parameters) + "\n";
      }
      return Out;
   }

   VXMsegmentGrammar* pZZZ;
   std::string m_Text;
   SGMsegmentList List;
   SGPparser Parser;
};

// One segment and the full error text expected for it, in the format of check. An empty string
// means no errors.
struct CheckCase
{
   const char* Segment;
   const char* Errors;
};

// CheckFixture is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class SGCcheckCases : public CheckFixture, public testing::WithParamInterface<CheckCase>
{
};
} // namespace

TEST_P(SGCcheckCases, ReportsEveryFault)
{
   EXPECT_EQ(GetParam().Errors, check(GetParam().Segment));
}

// The first case shows that fields beyond the grammar are ignored. In "ZZZ|1~2||||" the extra
// repeat is the byte at 6-7, while the empty required field 4 has a position but no width, 10-10.
// A pair of double quotes counts as a present value and is not checked as an integer. For "Ab~^2"
// the second repeat has a subfield but no Family, so the whole repeat, 9-11, is marked. Length
// errors carry MaxLength and no grammar error code.
INSTANTIATE_TEST_SUITE_P(
   Segments, SGCcheckCases,
   testing::Values(
      CheckCase{"ZZZ|1|Abc|20240101|x|E1|extra|fields", ""},
      CheckCase{"ZZZ|1|Abc", "Missing required field 4 'Opt'|none|FieldIndex=4;FieldName=Opt;"
                             "SegmentGrammarErrorCode=0;SegmentGrammarErrorDescription="
                             "Required field missing;\n"},
      CheckCase{"ZZZ|1~2||||",
                "Maximum field repeats of 0 exceeded by 1 in field 1 'Id'|6-7|FieldIndex=1;"
                "FieldName=Id;SegmentGrammarErrorCode=1;SegmentGrammarErrorDescription=Field "
                "max repeats exceeded;\n"
                "Missing required field 4 'Opt'|10-10|FieldIndex=4;FieldName=Opt;"
                "SegmentGrammarErrorCode=0;SegmentGrammarErrorDescription=Required field "
                "missing;\n"},
      CheckCase{"ZZZ|1a|||x",
                "Invalid integer format found in field 1 'Id'|4-6|FieldIndex=1;FieldName=Id;"
                "FieldRepeatIndex=0;FieldValue=1a;SegmentGrammarErrorCode=10;"
                "SegmentGrammarErrorDescription=Invalid Integer;\n"},
      // A first repeat of empty components is empty: the field is missing.
      CheckCase{"ZZZ|^|||x",
                "Missing required field 1 'Id'|4-5|FieldIndex=1;FieldName=Id;"
                "SegmentGrammarErrorCode=0;SegmentGrammarErrorDescription=Required field "
                "missing;\n"},
      CheckCase{"ZZZ|&X|||x",
                "Missing required field 1 'Id'|4-6|FieldIndex=1;FieldName=Id;"
                "SegmentGrammarErrorCode=0;SegmentGrammarErrorDescription=Required field "
                "missing;\n"},
      CheckCase{"ZZZ|1|ABCD^1.5||x",
                "Maximum length of 3 exceeded in field 2 'Name'|6-10|FieldIndex=2;FieldName="
                "Name;FieldRepeatIndex=0;MaxLength=3;\n"
                "Invalid integer format found in subfield 2 'Given' of field 2 'Name'|11-14|"
                "FieldIndex=2;FieldName=Name;FieldRepeatIndex=0;FieldValue=1.5;"
                "SegmentGrammarErrorCode=10;SegmentGrammarErrorDescription=Invalid Integer;"
                "SubFieldIndex=2;SubFieldName=Given;\n"},
      CheckCase{"ZZZ|\"\"|ABCD||x",
                "Maximum length of 3 exceeded in field 2 'Name'|7-11|FieldIndex=2;FieldName="
                "Name;FieldRepeatIndex=0;MaxLength=3;\n"},
      CheckCase{"ZZZ|1|Ab~^2||x",
                "Missing required subfield 1 'Family' of field 2 'Name' (repeat 1)|9-11|"
                "FieldIndex=2;FieldName=Name;FieldRepeatIndex=1;SegmentGrammarErrorCode=15;"
                "SegmentGrammarErrorDescription=Missing required data;SubFieldIndex=1;"
                "SubFieldName=Family;\n"},
      CheckCase{"ZZZ|1|Ab^^&x9||x",
                "Missing required sub-subfield 1 'Ns'\nof subfield 3 'Extra'\nof field 2 "
                "'Name'|10-13|FieldIndex=2;FieldName=Name;FieldRepeatIndex=0;"
                "SegmentGrammarErrorCode=16;SegmentGrammarErrorDescription=Missing required "
                "data;SubFieldIndex=3;SubFieldName=Extra;SubSubFieldIndex=1;SubSubFieldName=Ns;\n"
                "Invalid integer format found in sub-subfield 2 'Num' of subfield 3 'Extra' of "
                "field 2 'Name'|11-13|FieldIndex=2;FieldName=Name;FieldRepeatIndex=0;"
                "FieldValue=x9;SegmentGrammarErrorCode=10;SegmentGrammarErrorDescription="
                "Invalid Integer;SubFieldIndex=3;SubFieldName=Extra;SubSubFieldIndex=2;"
                "SubSubFieldName=Num;\n"},
      CheckCase{"ZZZ|1||2024013|x",
                "Invalid datetime format found in field 3 'When'|7-14|FieldIndex=3;FieldName="
                "When;FieldRepeatIndex=0;FieldValue=2024013;SegmentGrammarErrorCode=12;"
                "SegmentGrammarErrorDescription=Invalid DateTime;\n"}),
   [](const testing::TestParamInfo<CheckCase>& Info) { return std::to_string(Info.index); });

// Types whose only checks lie two levels down, beside a type with nothing to check at all
// used by two fields: the checks one level down must still be found, and a type with nothing
// to check still has its fields' own required flag and repeat limit checked.
TEST_F(CheckFixture, ChecksBelowComponentsOfOtherwisePlainTypes)
{
   // None of the types reached from pPlain has a rule of its own, so it stands for a type whose
   // inner checks can be skipped.
   VXMcompositeGrammar* pPair = composite("PR", {{"X", VXMstringType}, {"Y", VXMstringType}});
   VXMcompositeGrammar* pPlain =
      composite("PL", {{"A", VXMstringType}, {"B", VXMstringType}, {"C", VXMcompositeType}});
   pPlain->setFieldCompositeType(2, pPair);
   // Each of the next three pairs puts a single rule in the inner type and none in the outer one:
   // a length limit, a required component, then an integer. A search that stopped at the outer
   // components would miss them.
   VXMcompositeGrammar* pShort = composite("SH", {{"X", VXMstringType}, {"Z", VXMstringType}});
   pShort->setFieldIsLengthRestricted(0, true);
   pShort->setFieldMaxLength(0, 2);
   VXMcompositeGrammar* pDeepLength =
      composite("DL", {{"A", VXMstringType}, {"B", VXMcompositeType}});
   pDeepLength->setFieldCompositeType(1, pShort);
   VXMcompositeGrammar* pNeeded = composite("RQ", {{"X", VXMstringType}, {"Y", VXMstringType}});
   pNeeded->setFieldIsRequired(1, true);
   VXMcompositeGrammar* pDeepRequired =
      composite("DR", {{"A", VXMstringType}, {"B", VXMcompositeType}});
   pDeepRequired->setFieldCompositeType(1, pNeeded);
   VXMcompositeGrammar* pNumber = composite("NM", {{"X", VXMintegerType}, {"Y", VXMstringType}});
   VXMcompositeGrammar* pDeepNumber =
      composite("DI", {{"A", VXMstringType}, {"B", VXMcompositeType}});
   pDeepNumber->setFieldCompositeType(1, pNumber);

   VXMsegmentGrammar* pYYY = segment("YYY");
   // pPlain serves both the first and the last field, but only the first is required and limited
   // to one repeat. What is learnt about the type must therefore not stand in for the flags of the
   // field.
   const std::pair<const char*, VXMcompositeGrammar*> Fields[] = {
      {"First", pPlain}, {"Length", pDeepLength}, {"Needed", pDeepRequired},
      {"Number", pDeepNumber}, {"Second", pPlain}};
   unsigned f = 0;
   for (const auto& Field : Fields)
   {
      pYYY->addField();
      pYYY->setFieldName(f, Field.first);
      pYYY->setFieldType(f, Field.second);
      pYYY->setFieldMaxRepeats(f, 0xFFFFFFFFu);
      ++f;
   }
   pYYY->setFieldIsRequired(0, true);
   pYYY->setFieldMaxRepeats(0, 1);

   // The first two segments are valid: long values are fine where no limit is set, and an absent
   // outer component does not trigger the required rule inside it. In "a^b" the component B is
   // present with X only, so Y is missing. An inner value standing alone, as in "^q", is named by
   // its subfield in the message, whereas "b&x" leads to a sub-subfield, yet the parameters name X
   // both times.
   const CheckCase Cases[] = {
      {"YYY|a^b^c&d|a^xy&q|a^b&y|a^1&x|a~b~c^d^e&f&g", ""},
      {"YYY|aaaaaaaa^bbbbbbbb^cccc&dddd||||x^yyyyyyyyyy^&&&", ""},
      {"YYY|a~b~c",
       "Maximum field repeats of 1 exceeded by 1 in field 1 'First'|8-9|FieldIndex=1;"
       "FieldName=First;SegmentGrammarErrorCode=1;"
       "SegmentGrammarErrorDescription=Field max repeats exceeded;\n"},
      {"YYY||a^xyz&q",
       "Missing required field 1 'First'|4-4|FieldIndex=1;FieldName=First;"
       "SegmentGrammarErrorCode=0;SegmentGrammarErrorDescription=Required field missing;\n"
       "Maximum length of 2 exceeded in field 2 'Length' in subfield 2 'B'|7-10|FieldIndex=2;"
       "FieldName=Length;FieldRepeatIndex=0;MaxLength=2;SubFieldIndex=2;\n"},
      {"YYY|a||a^b",
       "Missing required sub-subfield 2 'Y'\n"
       "of subfield 2 'B'\n"
       "of field 3 'Needed'|9-10|FieldIndex=3;FieldName=Needed;FieldRepeatIndex=0;"
       "SegmentGrammarErrorCode=16;SegmentGrammarErrorDescription=Missing required data;"
       "SubFieldIndex=2;SubFieldName=B;SubSubFieldIndex=2;SubSubFieldName=Y;\n"},
      {"YYY|a|||a^b&x~^1&2~^q",
       "Invalid integer format found in sub-subfield 1 'X' of subfield 2 'B' of field 4 'Number'|"
       "10-11|FieldIndex=4;FieldName=Number;FieldRepeatIndex=0;FieldValue=b;"
       "SegmentGrammarErrorCode=10;SegmentGrammarErrorDescription=Invalid Integer;"
       "SubFieldIndex=2;SubFieldName=B;SubSubFieldIndex=1;SubSubFieldName=X;\n"
       "Invalid integer format found in subfield 2 'B' of field 4 'Number' (repeat 2)|20-21|"
       "FieldIndex=4;FieldName=Number;FieldRepeatIndex=2;FieldValue=q;"
       "SegmentGrammarErrorCode=10;SegmentGrammarErrorDescription=Invalid Integer;"
       "SubFieldIndex=2;SubFieldName=B;SubSubFieldIndex=1;SubSubFieldName=X;\n"},
   };
   // Without a set passed in, each call has to work out the types afresh, which gives the
   // reference result for the passes below.
   for (const CheckCase& Case : Cases)
      EXPECT_EQ(Case.Errors, check(Case.Segment, *pYYY)) << Case.Segment;
   // One set kept over all the segments, as for the segments of one message: what it learnt of
   // each type (nothing to check, or checks) changes no segment's errors.
   SGCuncheckedTypes Known;
   // The first pass fills the set as it goes, and the second starts with what the first one
   // learnt. Errors must match in both, or a remembered verdict has hidden a check.
   for (int Pass = 0; Pass < 2; ++Pass)
   {
      for (const CheckCase& Case : Cases)
         EXPECT_EQ(Case.Errors, check(Case.Segment, *pYYY, &Known)) << Case.Segment;
   }
   // The verdict covers the type only: pPlain has nothing to check although the field First is
   // required. The other two count as having checks because of rules one level down.
   EXPECT_EQ(SGCuncheckedTypes::NothingToCheck, Known.verdict(pPlain));
   EXPECT_EQ(SGCuncheckedTypes::HasChecks, Known.verdict(pDeepNumber));
   EXPECT_EQ(SGCuncheckedTypes::HasChecks, Known.verdict(pDeepLength));
}

// The set of types with nothing to check: no type it was not given, every type it took, and
// once full it takes no more (the checks then look at those types each time).
TEST(SGCuncheckedTypes, FindsOnlyWhatItTook)
{
   // The set is tested with addresses alone. Slots 16 bytes apart in a static array give 200
   // distinct, aligned pointers, and no grammar object exists behind them, so this works only
   // while the set does not read through the pointers.
   alignas(16) static char Storage[200 * 16];
   auto type = [](int i) { return reinterpret_cast<const VXMcompositeGrammar*>(Storage + 16 * i); };
   SGCuncheckedTypes Types;
   EXPECT_FALSE(Types.contains(type(0)));
   // Null is neither stored nor found, so it cannot be mistaken for a known type.
   Types.add(nullptr);
   EXPECT_FALSE(Types.contains(nullptr));
   int Taken = 0;
   for (int i = 0; i < 200; i += 2)
   {
      Types.add(type(i));
      // Adding the same type again must not use up a second place; otherwise fewer than 48
      // different types would fit.
      Types.add(type(i));
      if (Types.contains(type(i)))
         ++Taken;
   }
   EXPECT_EQ(48, Taken);
   // The types taken are the first 48 offered, at even numbers 0 to 94. Those from 96 on were
   // refused, and the odd ones, never offered, must not be found by a chance match.
   for (int i = 0; i < 200; ++i)
      EXPECT_EQ(i % 2 == 0 && i < 2 * Taken, Types.contains(type(i))) << i;

   // A type with checks is told apart from one not looked at, and is never taken as unchecked.
   SGCuncheckedTypes Mixed;
   // The flag is true for a type with nothing to check. Type 1 is first remembered as having
   // checks, and the later call with true must not overturn that, since its checks would then be
   // skipped.
   Mixed.remember(type(1), false);
   Mixed.remember(type(2), true);
   Mixed.remember(type(1), true);
   EXPECT_EQ(SGCuncheckedTypes::HasChecks, Mixed.verdict(type(1)));
   EXPECT_EQ(SGCuncheckedTypes::NothingToCheck, Mixed.verdict(type(2)));
   EXPECT_EQ(SGCuncheckedTypes::NotLookedAt, Mixed.verdict(type(3)));
   EXPECT_FALSE(Mixed.contains(type(1)));
}

TEST(SGCsegmentColumn, PositionsAndMarkers)
{
   const std::string Text = "MSH|^~\\&|a\rPID|a|b^c||d~";
   SGMsegmentList List;
   SGMdelimiters Delimiters;
   SGPparser Parser;
   ASSERT_EQ(0u, Parser.parse(Text.data(), Text.size(), List, Delimiters, SGPparserOptions()));
   const SGMsegment& Pid = List.segment(1);
   // The arguments after the segment are field, repeat, component and subcomponent. Field 1 is
   // "b^c" at column 6, so its second component is the byte at 8-9.
   EXPECT_EQ(8u, SGCsegmentStartColumn(Pid, 1, 0, 1, 0));
   EXPECT_EQ(9u, SGCsegmentEndColumn(Pid, 1, 0, 1, 0));
   EXPECT_EQ(4u, SGCsegmentStartColumn(Pid, 0, 0, 0, 0));
   // The empty field is one wide.
   EXPECT_EQ(11u, SGCsegmentStartColumn(Pid, 3, 0, 0, 0));
   // The text is 13 bytes long including the final '~', so a trailing separator still counts
   // towards the end.
   EXPECT_EQ(13u, SGCsegmentEndOfText(Pid));
   const SGMsegment& Header = List.segment(0);
   // In the header the field separator itself is field 0, at column 3. The other delimiters form
   // field 1 at column 4, which moves the first ordinary value to field 2 at column 9.
   EXPECT_EQ(3u, SGCsegmentStartColumn(Header, 0, 0, 0, 0));
   EXPECT_EQ(4u, SGCsegmentStartColumn(Header, 1, 0, 0, 0));
   EXPECT_EQ(9u, SGCsegmentStartColumn(Header, 2, 0, 0, 0));

   auto marker = [](uint32_t Start, uint32_t End)
   {
      COLstring Out;
      {
         COLostream Stream(Out);
         SGCwriteMarker(Start, End, Stream);
      }
      return SGCtestText(Out);
   };
   // The marker is one space for each column before the start, then one caret for each marked
   // byte. An empty range still gets one caret so that it can be seen, and a start of 0xFFFFFFFF
   // writes nothing.
   EXPECT_EQ("    ^", marker(4, 4));
   EXPECT_EQ("    ^^^", marker(4, 7));
   EXPECT_EQ("", marker(0xFFFFFFFFu, 3));

   // A quoted text is cut to SGCquotedContext bytes on each side of the mark, and the mark to
   // its first SGCquotedContext bytes; the carets stay under the same bytes.
   const std::string Long = std::string(3000, 'a') + "XY" + std::string(3000, 'b');
   auto quoted = [&](const std::string& Text, uint32_t Start, uint32_t End)
   {
      COLstring Out;
      {
         COLostream Stream(Out);
         // Sets the line ending explicitly, so the expected strings can use a plain newline
         // whatever the stream's default is.
         Stream.setNewLine("\n");
         SGCwriteMarkedText(Text.data(), static_cast<uint32_t>(Text.size()), Start, End, Stream);
      }
      return SGCtestText(Out);
   };
   const std::string Before = "..." + std::string(SGCquotedContext, 'a');
   // The three extra spaces make up for the leading dots, which push the quoted text to the right.
   const std::string Spaces(3 + SGCquotedContext, ' ');
   // The range 3000-3000 is treated as one byte wide, so the right-hand context starts after the
   // 'X' and has one 'b' fewer than for 3000-3002. For 3000-6002 the cut mark uses up the context
   // and no text follows it. At 1-2 the beginning is near enough to need no leading dots. At
   // 6002-6003, as at 7-8 in the short text, the caret stands just past the last byte.
   const struct
   {
      std::string Text;
      uint32_t Start, End;
      std::string Expected;
   } Cases[] = {
       {"PID|a|b", 4, 5, "PID|a|b\n    ^"},
       {"PID|a|b", 7, 8, "PID|a|b\n       ^"},
       {Long, 3000, 3002,
        Before + "XY" + std::string(SGCquotedContext, 'b') + "...\n" + Spaces + "^^"},
       {Long, 3000, 3000,
        Before + "XY" + std::string(SGCquotedContext - 1, 'b') + "...\n" + Spaces + "^"},
       {Long, 3000, 6002,
        Before + "XY" + std::string(SGCquotedContext - 2, 'b') + "...\n" + Spaces +
            std::string(SGCquotedContext, '^')},
       {Long, 1, 2, Long.substr(0, 2 + SGCquotedContext) + "...\n ^"},
       {Long, 6002, 6003, "..." + Long.substr(6002 - SGCquotedContext) + "\n" + Spaces + "^"},
   };
   for (const auto& C : Cases)
      EXPECT_EQ(C.Expected, quoted(C.Text, C.Start, C.End)) << C.Start << "-" << C.End;

   auto text = [](void (*Write)(uint32_t, COLostream&), uint32_t Number)
   {
      COLstring Out;
      {
         COLostream Stream(Out);
         Write(Number, Stream);
      }
      return SGCtestText(Out);
   };
   // Repeat 0 is the first value and is left unnamed, so messages mention a repeat only when there
   // is more than one.
   EXPECT_EQ("", text(SGCformatRepeat, 0));
   EXPECT_EQ(" (repeat 2)", text(SGCformatRepeat, 2));
   EXPECT_EQ("", text(SGCformatPlural, 1));
   EXPECT_EQ("s", text(SGCformatPlural, 2));
   // An unknown kind raises an error when it has to be put into words, but setting parameters for
   // an unknown kind just adds none.
   SGC_EXPECT_ERROR(text(SGCformatErrorKind, 3), "Unknown validation error type.", 0x80000100);
   LEGerror None("", 0);
   SGCsetErrorKindParameters(7, None);
   EXPECT_EQ(0, None.countOfParameter());
}

TEST_F(CheckFixture, InvalidEscapeTexts)
{
   // Called for its side effect: it leaves the parsed segment in List for render, and the errors
   // it returns are not needed.
   check("ZZZ|1|a^b^c|||x");
   auto render = [&](const SGCerrorInvalidEscape& Error)
   {
      COLstring Out;
      {
         COLostream Stream(Out);
         Error.describe(List.segment(1), Stream);
      }
      LEGerror Parameters("", 0);
      Error.setParameters(List.segment(1), Parameters);
      const uint32_t Start = Error.startColumn(List.segment(1));
      return SGCtestText(Out) + "|" +
             (Start == 0xFFFFFFFFu ? std::string("none")
                                   : std::to_string(Start) + "-" +
                                        std::to_string(Error.endColumn(List.segment(1)))) +
             "|" + SGCtestParameters(Parameters);
   };
   // The numbers after the text are field, repeat, subfield and sub-subfield, counted from 0. Id
   // has a single component, so the message names the field alone while the parameters still list
   // the subfield.
   EXPECT_EQ("Field 1 'Id' has an escape sequence error : bad|4-5|FieldIndex=1;FieldName=Id;"
             "FieldRepeatIndex=0;SegmentGrammarErrorCode=8;SegmentGrammarErrorDescription=Bad "
             "Escape Sequence;SubFieldIndex=1;SubFieldName=Value;SubSubFieldIndex=1;",
             render(SGCerrorInvalidEscape(*pZZZ, 1, "bad", 0, 0, 0, 0)));
   EXPECT_EQ("Sub-subfield 1 'Ns' of subfield 3 'Extra' of field 2 'Name' has an escape "
             "sequence error : bad|10-11|FieldIndex=2;FieldName=Name;FieldRepeatIndex=0;"
             "SegmentGrammarErrorCode=8;SegmentGrammarErrorDescription=Bad Escape Sequence;"
             "SubFieldIndex=3;SubFieldName=Extra;SubSubFieldIndex=1;SubSubFieldName=Ns;",
             render(SGCerrorInvalidEscape(*pZZZ, 1, "bad", 1, 0, 2, 0)));
   // Index 5 lies outside the two components of Extra. The message falls back to the subfield, the
   // parameters give number 6 without a name, and the error has no position.
   EXPECT_EQ("Subfield 3 'Extra' of field 2 'Name' has an escape sequence error : bad|none|"
             "FieldIndex=2;FieldName=Name;FieldRepeatIndex=0;SegmentGrammarErrorCode=8;"
             "SegmentGrammarErrorDescription=Bad Escape Sequence;SubFieldIndex=3;"
             "SubFieldName=Extra;SubSubFieldIndex=6;",
             render(SGCerrorInvalidEscape(*pZZZ, 1, "bad", 1, 0, 2, 5)));
   // Subfield 2 of a composite whose sub-fields are simple: named by number only.
   EXPECT_EQ("Subfield 2 of field 2 'Name' has an escape sequence error : bad|8-9|FieldIndex=2;"
             "FieldName=Name;FieldRepeatIndex=0;SegmentGrammarErrorCode=8;"
             "SegmentGrammarErrorDescription=Bad Escape Sequence;SubFieldIndex=2;SubFieldName="
             "Given;SubSubFieldIndex=1;",
             render(SGCerrorInvalidEscape(*pZZZ, 1, "bad", 1, 0, 1, 0)));
   // The grammar has five fields, so the ninth has no name to print. SGCerror::None leaves out the
   // sub-subfield altogether.
   EXPECT_EQ("Subfield 2 of field 9 (repeat 1) has an escape sequence error : bad|none|"
             "FieldIndex=9;FieldRepeatIndex=1;SegmentGrammarErrorCode=8;"
             "SegmentGrammarErrorDescription=Bad Escape Sequence;SubFieldIndex=2;",
             render(SGCerrorInvalidEscape(*pZZZ, 1, "bad", 8, 1, 1, SGCerror::None)));
}

TEST_F(CheckFixture, RandomSegmentsNeverBreakTheErrorObjects)
{
   // Every error of a random segment can describe itself, place itself and set its
   // parameters; its marker lies inside the segment's text.
   const char Alphabet[] = "|^~&\\12ab\".x";
   // The seed is fixed and the state runs on through the loop, so segments differ from each other
   // but are the same on each run. The alphabet has no carriage return, which would split the text
   // and leave only part of it at index 1.
   uint32_t Seed = 99;
   auto next = [&Seed]() { return Seed = Seed * 1103515245u + 12345u; };
   for (int i = 0; i < 300; ++i)
   {
      std::string Segment = "ZZZ|";
      const int Length = static_cast<int>(next() % 40);
      // The shift drops the low bits, which vary least in this generator, and the subtraction
      // keeps the terminating zero of the array out of the choice.
      for (int j = 0; j < Length; ++j)
         Segment += Alphabet[(next() >> 8) % (sizeof Alphabet - 1)];
      const std::string Text = "MSH|^~\\&|x\r" + Segment;
      SGMdelimiters Delimiters;
      ASSERT_EQ(0u, Parser.parse(Text.data(), Text.size(), List, Delimiters, SGPparserOptions()));
      const SGMsegment& Checked = List.segment(1);
      SGCerrorList Errors;
      SGCcheckSegment(Checked, 1, *pZZZ, Errors);
      for (int32_t e = 0; e < Errors.size(); ++e)
      {
         COLstring Description;
         {
            COLostream Stream(Description);
            Errors[e]->describe(Checked, Stream);
         }
         EXPECT_GT(Description.size(), 0);
         LEGerror Parameters("", 0);
         Errors[e]->setParameters(Checked, Parameters);
         const uint32_t Start = Errors[e]->startColumn(Checked);
         // Errors without a position are skipped, as there is no range to test.
         if (Start != 0xFFFFFFFFu)
         {
            const uint32_t End = Errors[e]->endColumn(Checked);
            EXPECT_LE(Start, End) << Segment;
            // The limit is the length of Segment, not of Text, because columns start at the
            // segment itself. The end may equal the length, since it is one past the last marked
            // byte.
            EXPECT_LE(End, Segment.size()) << Segment;
         }
      }
   }
}
