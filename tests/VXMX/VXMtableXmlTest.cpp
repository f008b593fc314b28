/*
 * Checks that messages parsed into tables are written as XML that reads back into the same tables,
 * and that reader and writer refuse what would otherwise be lost or changed. The fixture's helpers
 * form the path: format() fills the shared Table from message text and writes it, roundTrip()
 * reads XML into a fresh table and writes that, and readError() returns the text of a refusal.
 * Tests that edit cells call format() first, then change Table and write it again. One parser
 * object serves all reads of a test, also after a refusal, so no read may leave anything behind
 * for the next.
 */
#include "../../src/COL/COLerror.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdateTimeInternal.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXMX/VXMtableXmlFormatter.h"
#include "../../src/VXMX/VXMxmlTableParser.h"
#include "../../src/VXP/VXPgen.h"
#include "../../src/VXP/VXPmessage.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../COL/COLnumberCases.h"
#include "../VXP/VXPgrammarTestSupport.h"
#include "VXMXtestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class VXMtableXmlTest : public ::testing::Test
{
protected:
   // The context keeps to the engine inside Def, so Def has to be constructed before it; the order
   // in which the members are declared ensures that.
   VXMtableXmlTest() : Context(&Def.Engine), Table(new VXMtableInternal)
   {
      Def.Engine.config().setParserVersion(1);
   }

   std::string format(const std::string& Message, bool LongTags = false)
   {
      uint64_t Index = 0;
      VXPparseMessage(Context, COLstring(std::string_view(Message)), Index, *Table,
                      VXPtestSegmentText, VXPtestCheckSegment);
      COLstring Xml;
      Formatter.tableToXml(Xml, *Table, LongTags);
      // The size is passed along because c_str() alone would end the text at a zero byte.
      return std::string(Xml.c_str(), Xml.size());
   }

   // Reads Xml into a fresh table and writes that table again.
   std::string roundTrip(const std::string& Xml, uint64_t& Index, bool LongTags = false)
   {
      // A fresh table holds only what the XML carried, so equal output shows that nothing was
      // taken over from the table written first.
      COLref<VXMtableInternal> Fresh(new VXMtableInternal);
      Parser.parse(COLstring(std::string_view(Xml)), &Def.Engine, Index, Fresh);
      COLstring Again;
      Formatter.tableToXml(Again, *Fresh, LongTags);
      return std::string(Again.c_str(), Again.size());
   }

   // Returns the description of the COLerror, or "no error" for a document that was accepted, so
   // that a missing refusal shows up as a plain mismatch. An exception of another type is not
   // caught and fails the test.
   std::string readError(const std::string& Xml)
   {
      COLref<VXMtableInternal> Fresh(new VXMtableInternal);
      uint64_t Index = 0;
      try
      {
         Parser.parse(COLstring(std::string_view(Xml)), &Def.Engine, Index, Fresh);
      }
      catch (const COLerror& Error)
      {
         return Error.description().c_str();
      }
      return "no error";
   }

   VXMXtestDefinition Def;
   VXPparseContext Context;
   COLref<VXMtableInternal> Table;
   VXMtableXmlFormatter Formatter;
   VXMxmlTableParser Parser;
};

// The family and given names hold an apostrophe and angle brackets, which the XML must escape, and
// 1.5 goes to a column of doubles.
const char* const Adt = "MSH|^~\\&|||||||ADT|42\rEVN|A01\rPID|7||||A 'B^<G>|||2|1.5\r";
// Two orders, the first with two observations and the second with one, so both levels of groups
// repeat.
const char* const Oru = "MSH|^~\\&|||||||ORU|1\rPID|1\rOBR|1|||S1\rOBX|1||||v1\rOBX|2||||v2\r"
                        "OBR|2|||S2\rOBX|3||||v3\r";
} // namespace

TEST_F(VXMtableXmlTest, ShortAndLongTags)
{
   // Cells without a value, such as BirthDate here, get no element at all. A double is written
   // with six decimals, 1.5 as 1.500000.
   EXPECT_EQ(
       VXMXlines({"<Varanex_Import>", "<ADT>", "   <Header>", "      <ControlId>42</ControlId>",
                  "      <Event>A01</Event>", "   </Header>", "   <Patient>",
                  "      <SetId>7</SetId>", "      <Family>A &apos;B</Family>",
                  "      <Given>&lt;G&gt;</Given>", "      <Weight>1.500000</Weight>",
                  "   </Patient>", "</ADT>", "</Varanex_Import>"}),
       format(Adt));
   // Long tags put the table's name before the column's.
   const std::string Long = format(Adt, true);
   EXPECT_NE(std::string::npos, Long.find("      <Patient.Family>A &apos;B</Patient.Family>\r\n"));
   EXPECT_NE(std::string::npos, Long.find("      <Header.ControlId>42</Header.ControlId>\r\n"));
}

TEST_F(VXMtableXmlTest, NestedGroupsAndRepeats)
{
   // It is the group that repeats, not the table in it, so each OBX gets an ORU.Results element of
   // its own: two in the first order, one in the second.
   EXPECT_EQ(VXMXlines({"<Varanex_Import>",
                        "<ORU>",
                        "   <ORU.Orders>",
                        "      <Order>",
                        "         <SetId>1</SetId>",
                        "         <Service>S1</Service>",
                        "      </Order>",
                        "      <ORU.Results>",
                        "         <Observation>",
                        "            <SetId>1</SetId>",
                        "            <Value>v1</Value>",
                        "         </Observation>",
                        "      </ORU.Results>",
                        "      <ORU.Results>",
                        "         <Observation>",
                        "            <SetId>2</SetId>",
                        "            <Value>v2</Value>",
                        "         </Observation>",
                        "      </ORU.Results>",
                        "   </ORU.Orders>",
                        "   <ORU.Orders>",
                        "      <Order>",
                        "         <SetId>2</SetId>",
                        "         <Service>S2</Service>",
                        "      </Order>",
                        "      <ORU.Results>",
                        "         <Observation>",
                        "            <SetId>3</SetId>",
                        "            <Value>v3</Value>",
                        "         </Observation>",
                        "      </ORU.Results>",
                        "   </ORU.Orders>",
                        "</ORU>",
                        "</Varanex_Import>"}),
             format(Oru));
}

TEST_F(VXMtableXmlTest, EmptyRootTableAndDateTimes)
{
   COLref<VXMtableInternal> Empty(new VXMtableInternal);
   // The message table of definition 0 without any row: only the outermost element is written,
   // with no ADT element in it.
   VXPcreateEmptyMessageTable(Def.Engine, 0, *Empty);
   COLstring Xml;
   Formatter.tableToXml(Xml, *Empty, false);
   EXPECT_EQ("<Varanex_Import>\r\n</Varanex_Import>\r\n", std::string(Xml.c_str()));

   // BirthDate is column 3 of Patient.
   format(Adt);
   // Mind the order of the arguments: subTable takes the row first and then the column, while the
   // calls on cells, such as setDateTime and getString, take the column first. This is row 0,
   // column 1 of the message table.
   VXMtableInternal& Patient = *Table->subTable(0, 1);
   VXMdateTimeInternal Date(2004, 5, 6, 7, 8, 9);
   Patient.setDateTime(3, 0, Date);
   EXPECT_NE(std::string::npos, std::string(Formatter.tableToXml(Xml, *Table, false).c_str())
                                    .find("      <BirthDate>2004-05-06T07:08:09</BirthDate>\r\n"));
   // An offset of 60 minutes is written as +0100, without a colon. Before it is set, the value has
   // no zone and none is written.
   Date.setOffsetInMinutes(60, true);
   Patient.setDateTime(3, 0, Date);
   // tableToXml replaces what Xml held and returns the string; if it appended, Zoned would hold
   // two documents and could not be read back.
   const std::string Zoned(Formatter.tableToXml(Xml, *Table, false).c_str());
   EXPECT_NE(std::string::npos, Zoned.find("<BirthDate>2004-05-06T07:08:09+0100</BirthDate>"));
   // 99 is the position of no message here, so the 0 found afterwards must have been stored by the
   // parser.
   uint64_t Index = 99;
   EXPECT_EQ(Zoned, roundTrip(Zoned, Index));
   EXPECT_EQ(0u, Index);

   // A year below 1000 keeps its four digits, so the written XML reads again.
   Patient.setDateTime(3, 0, VXMdateTimeInternal(990, 1, 2, 15, 30, 0));
   const std::string Early(Formatter.tableToXml(Xml, *Table, false).c_str());
   EXPECT_NE(std::string::npos, Early.find("<BirthDate>0990-01-02T15:30:00</BirthDate>"));
   EXPECT_EQ(Early, roundTrip(Early, Index));
}

TEST_F(VXMtableXmlTest, RoundTripsBothTagForms)
{
   // Covers all four pairs of tag form and message. The index that comes back is the position of
   // the message in the definition, 0 for ADT and 1 for ORU.
   for (bool LongTags : {false, true})
      for (const char* pMessage : {Adt, Oru})
      {
         const std::string Xml = format(pMessage, LongTags);
         uint64_t Index = 99;
         EXPECT_EQ(Xml, roundTrip(Xml, Index, LongTags));
         EXPECT_EQ(pMessage == Adt ? 0u : 1u, Index);
      }
}

TEST_F(VXMtableXmlTest, ReaderRules)
{
   uint64_t Index = 0;
   // Column elements with or without the table prefix; entities; white space inside a value
   // is kept, and a value of white space alone is a value too.
   const std::string Xml =
       "<R><ADT><Patient><Patient.Family>a &amp; b</Patient.Family><Given>&lt; &gt;</Given>"
       "<SetId> 5 </SetId></Patient><Patient><Family>  </Family></Patient>"
       "<Patient></Patient></ADT></R>";
   COLref<VXMtableInternal> Fresh(new VXMtableInternal);
   // The outermost element is called R here and not as the writer names it; the reader accepts
   // that.
   Parser.parse(COLstring(std::string_view(Xml)), &Def.Engine, Index, Fresh);
   ASSERT_EQ(1u, Fresh->countOfRow());
   VXMtableInternal& Patient = *Fresh->subTable(0, 1);
   // A row element without columns is a row whose cells are all empty.
   ASSERT_EQ(3u, Patient.countOfRow());
   EXPECT_EQ(std::string("a & b"), Patient.getString(1, 0).c_str());
   EXPECT_EQ(std::string("< >"), Patient.getString(2, 0).c_str());
   // The blanks around 5 are dropped because the column is a number; in the string columns they
   // are part of the value.
   EXPECT_EQ(5, Patient.getInteger(0, 0));
   EXPECT_EQ(std::string("  "), Patient.getString(1, 1).c_str());
   // Row 2 comes from the Patient element without children, so every one of its columns must be
   // null.
   for (uint64_t Column = 0; Column < Patient.countOfColumn(); ++Column)
      EXPECT_TRUE(Patient.isNull(Column, 2)) << Column;
}

// A group row whose sub-tables are all empty is written as an empty group element, without a
// line end inside (a schema may declare the element empty), and that element reads back as the
// row: the table read equals the table written.
TEST_F(VXMtableXmlTest, EmptyGroupRowsReadBack)
{
   format(Oru);
   VXMtableInternal& Orders = *Table->subTable(0, 0);
   ASSERT_EQ(2u, Orders.countOfRow());
   // addRow takes the position of the new row. The empty order goes between the two parsed ones,
   // so the order S2 moves from row 1 to row 2, and the next line puts an empty result in front of
   // its v3.
   Orders.addRow(1);
   Orders.subTable(2, 1)->addRow(0);
   COLstring Xml;
   const std::string Written(Formatter.tableToXml(Xml, *Table, false).c_str());
   ASSERT_NE(std::string::npos, Written.find("\r\n   <ORU.Orders></ORU.Orders>\r\n"));
   ASSERT_NE(std::string::npos, Written.find("\r\n      <ORU.Results></ORU.Results>\r\n"));
   uint64_t Index = 0;
   EXPECT_EQ(Written, roundTrip(Written, Index));
   COLref<VXMtableInternal> Fresh(new VXMtableInternal);
   Parser.parse(COLstring(std::string_view(Written)), &Def.Engine, Index, Fresh);
   // Equal XML would not reveal a difference that the writer leaves out, so the tables themselves
   // are compared through their dumps.
   EXPECT_EQ(VXMdumpText([&](COLostream& Stream) { Stream << *Table; }),
             VXMdumpText([&](COLostream& Stream) { Stream << *Fresh; }));
}

// A column's value is the whole text between its tags, however the document arrives: white
// space inside a value stays, and white space alone is a value, written as references or not.
TEST_F(VXMtableXmlTest, ValuesAreDecidedPerRunForEverySplit)
{
   // The carriage return has to be a reference, since an XML reader turns a raw one into a line
   // feed. The other references give a split the chance to fall in the middle of one.
   const std::string Xml = "<R>\r\n<ADT>\r\n<Patient>\r\n   <Family>&lt; &gt;</Family>\r\n"
                           "   <Given>A&#10;B</Given>\r\n</Patient>\r\n<Patient>\r\n"
                           "   <Family>A&#13;B</Family>\r\n   <Given>&#x20;&#x09;</Given>\r\n"
                           "</Patient>\r\n<Patient><Family>  </Family><Given> x </Given></Patient>"
                           "\r\n</ADT>\r\n</R>";
   // A failed ASSERT returns from this lambda only, so the loop below goes on to the next split.
   // The trace names the split that failed.
   const auto check = [&](VXMtableInternal& Read, const std::string& How)
   {
      SCOPED_TRACE(How);
      ASSERT_EQ(1u, Read.countOfRow());
      VXMtableInternal& Patient = *Read.subTable(0, 1);
      ASSERT_EQ(3u, Patient.countOfRow());
      EXPECT_EQ(std::string("< >"), Patient.getString(1, 0).c_str());
      EXPECT_EQ(std::string("A\nB"), Patient.getString(2, 0).c_str());
      EXPECT_EQ(std::string("A\rB"), Patient.getString(1, 1).c_str());
      EXPECT_EQ(std::string(" \t"), Patient.getString(2, 1).c_str());
      EXPECT_EQ(std::string("  "), Patient.getString(1, 2).c_str());
      EXPECT_EQ(std::string(" x "), Patient.getString(2, 2).c_str());
   };
   // Feeds the document in pieces, in the order the parser needs: beginTable with the target,
   // parseBegin, the chunks, parseEnd. The cuts are positions from the start of Xml and must
   // ascend.
   const auto readInPieces = [&](const std::vector<size_t>& Cuts)
   {
      COLref<VXMtableInternal> Read(new VXMtableInternal);
      Parser.beginTable(&Def.Engine, Read.get());
      Parser.parseBegin();
      size_t From = 0;
      for (size_t Cut : Cuts)
      {
         Parser.parseChunk(Xml.data() + From, static_cast<unsigned>(Cut - From), false);
         From = Cut;
      }
      // The last piece is sent even when it is empty, as with a cut at the very end, because it
      // carries the flag that ends the document.
      Parser.parseChunk(Xml.data() + From, static_cast<unsigned>(Xml.size() - From), true);
      Parser.parseEnd();
      return Read;
   };
   // Both ends are included, so an empty first chunk and an empty last one are covered too. The
   // table returned by readInPieces lives until the check has finished with it.
   for (size_t Split = 0; Split <= Xml.size(); ++Split)
      check(*readInPieces({Split}), "split at " + std::to_string(Split));
   // Cuts from 1 to size - 1 make every chunk, the last included, exactly one byte long.
   std::vector<size_t> EveryByte;
   for (size_t Cut = 1; Cut < Xml.size(); ++Cut)
      EveryByte.push_back(Cut);
   check(*readInPieces(EveryByte), "byte by byte");
}

// Text between elements belongs to no column, also after an empty column: it never lands
// in the column closed before it, nor reaches a group.
// Text beside the columns of a row, or beside the rows, would be lost: it is refused.
TEST_F(VXMtableXmlTest, TextBesideColumnsIsRefused)
{
   // Columns count from 0 and lines from 1. The tags before the stray text take 3 + 5 + 9 + 8 + 9
   // = 34 characters and the text 5, so column 39 is where </Patient> begins: the refusal comes
   // when the run of text is over.
   EXPECT_EQ("xml error on line 1 column 39. The element <Patient> holds elements and the text "
             "'stray': an element holds a value or elements, never both, so the value would be "
             "lost.",
             readError("<R><ADT><Patient><Family></Family>stray</Patient></ADT></R>"));
   EXPECT_EQ("xml error on line 1 column 22. The element <Patient> holds the text 'stray', but it "
             "stands where no value does: only elements and layout belong there.",
             readError("<R><ADT><Patient>stray</Patient></ADT></R>"));
   // Layout is no text.
   uint64_t Index = 0;
   COLref<VXMtableInternal> Fresh(new VXMtableInternal);
   // White space between elements is accepted at each level, and a column element without text
   // leaves its cell null, not an empty string.
   Parser.parse(COLstring("<R>\n<ADT>\n <Patient>\n  <Family/>\n </Patient> </ADT></R>"),
                &Def.Engine, Index, Fresh);
   ASSERT_EQ(1u, Fresh->subTable(0, 1)->countOfRow());
   EXPECT_TRUE(Fresh->subTable(0, 1)->isNull(1, 0));
}

TEST_F(VXMtableXmlTest, ReaderErrors)
{
   // Each pair holds a document and the exact text of its refusal. XYZXYZX has as many letters as
   // Patient, so removing a prefix by its length alone would let that column pass. Of the dates,
   // one lacks its seconds, one has the wrong separators, one has a month 13, and one has the year
   // 0032, which is refused although it has four digits.
   const std::pair<const char*, const char*> Cases[] = {
       {"<R><XYZ/></R>", "The message XYZ is unknown."},
       {"<R><ADT><Nothing/></ADT></R>",
        "The table/group Nothing is not present in the message ADT"},
       {"<R><ADT><Patient><Bad/></Patient></ADT></R>",
        "Bad is not defined as a column of table Patient"},
       // The prefix of a column must be the table's own name.
       {"<R><ADT><Patient><XYZXYZX.Family>x</XYZXYZX.Family></Patient></ADT></R>",
        "XYZXYZX.Family is not defined as a column of table Patient"},
       {"<R><ADT><Patient><BirthDate>2004-05-06T10:20</BirthDate></Patient></ADT></R>",
        "2004-05-06T10:20 is not a valid date/time format."},
       {"<R><ADT><Patient><BirthDate>2004/05/06</BirthDate></Patient></ADT></R>",
        "2004/05/06 is not a valid date/time format."},
       {"<R><ADT><Patient><BirthDate>2004-13-06</BirthDate></Patient></ADT></R>",
        "2004-13-06 is not a valid date/time format."},
       {"<R><ADT><Patient><BirthDate>0032-01-02</BirthDate></Patient></ADT></R>",
        "0032-01-02 is not a valid date/time format."},
       {"<R><ADT>\n<Patient></ADT></R>", "xml error on line 2 column 11. mismatched tag"},
       // A column holds a value, never an element (the reader would lose its place).
       {"<R><ADT><Patient><Weight>1<Given>J</Given></Weight></Patient></ADT></R>",
        "xml error on line 1 column 26. The element <Given> stands in an element after its text "
        "'1': an element holds a value or elements, never both, so the value would be lost."},
       {"<R><ADT><Patient><Weight><Given>J</Given></Weight></Patient></ADT></R>",
        "The column Weight holds the element Given; a column holds only its value (line 1 "
        "column 25)."},
   };
   for (const auto& Case : Cases)
      EXPECT_EQ(std::string(Case.second), readError(Case.first)) << Case.first;
   // The second Family element is refused as soon as it opens, at column 17 + 8 = 25, so the 298
   // levels below it do not matter.
   std::string Deep = "<R><ADT><Patient>";
   for (int i = 0; i < 300; ++i)
      Deep += "<Family>";
   for (int i = 0; i < 300; ++i)
      Deep += "</Family>";
   Deep += "</Patient></ADT></R>";
   EXPECT_EQ("The column Family holds the element Family; a column holds only its value (line 1 "
             "column 25).",
             readError(Deep));
   // A group name that begins with the name of the message, as real ones do, still has to be
   // defined.
   EXPECT_EQ("The table/group ADT.x is not present in the message ADT",
             readError("<R><ADT><ADT.x/></ADT></R>"));
}

// A number column takes its whole text, blanks around it aside, as one number of its type; a
// text that is none, or out of range, is refused at the column element (the code of a field
// that fails its checks), never stored as a part of it, a bound, 0 or infinity.
TEST_F(VXMtableXmlTest, NumberColumnsTakeWholeNumbersOnly)
{
   const auto document = [](const char* Column, const std::string& Text)
   {
      return "<R><ADT>\n <Patient><" + std::string(Column) + ">" + Text + "</" + Column +
             "></Patient></ADT></R>";
   };
   const auto read = [&](const char* Column, const std::string& Text)
   {
      COLref<VXMtableInternal> Fresh(new VXMtableInternal);
      uint64_t Index = 0;
      Parser.parse(COLstring(std::string_view(document(Column, Text))), &Def.Engine, Index, Fresh);
      return Fresh;
   };
   // Returns the text of the refusal and checks its code on the way, so every refused number below
   // is tested for both.
   const auto refusal = [&](const char* Column, const std::string& Text) -> std::string
   {
      try
      {
         read(Column, Text);
      }
      catch (const COLerror& Error)
      {
         EXPECT_EQ(0x80002003u, Error.code()) << Text;
         return Error.description().c_str();
      }
      return "no error";
   };
   for (const COLintegerCase& Case : COLgoodIntegers)
      EXPECT_EQ(Case.Value, read("SetId", Case.Text)->subTable(0, 1)->getInteger(0, 0))
          << Case.Text;
   // The doubles are compared exactly: the reader must arrive at the very value of the case, not
   // at one close to it.
   for (const COLdoubleCase& Case : COLgoodDoubles)
      EXPECT_EQ(Case.Value, read("Weight", Case.Text)->subTable(0, 1)->getDouble(4, 0))
          << Case.Text;
   for (const char* Text : COLbadIntegers)
   {
      if (*Text == 0)
         continue; // an empty column holds no value
      EXPECT_EQ("xml error on line 2 column 10. The column SetId of table Patient holds '" +
                    std::string(Text) +
                    "', which is not an integer (decimal digits after an optional sign, within "
                    "64 bits).",
                refusal("SetId", Text));
   }
   for (const char* Text : COLbadDoubles)
   {
      if (*Text == 0)
         continue;
      EXPECT_EQ("xml error on line 2 column 10. The column Weight of table Patient holds '" +
                    std::string(Text) +
                    "', which is not a number (decimal digits with an optional point and "
                    "exponent, within the range of a double).",
                refusal("Weight", Text));
   }
   // Blanks around a number are layout, and blanks alone no number: the column stays empty,
   // however the blanks are written.
   EXPECT_EQ(-3, read("SetId", "\r\n\t -3 \n")->subTable(0, 1)->getInteger(0, 0));
   // A blank written as a reference and a plain one must both leave the cell null.
   EXPECT_TRUE(read("SetId", "&#x20;")->subTable(0, 1)->isNull(0, 0));
   EXPECT_TRUE(read("SetId", " ")->subTable(0, 1)->isNull(0, 0));
   // A long text is quoted by its start.
   const std::string Long(100000, '7');
   // Only the first 64 of the 100000 digits are quoted, followed by three dots, which keeps the
   // message short whatever the document holds.
   EXPECT_EQ("xml error on line 2 column 10. The column SetId of table Patient holds '" +
                 Long.substr(0, 64) +
                 "...', which is not an integer (decimal digits after an optional sign, within "
                 "64 bits).",
             refusal("SetId", Long));
}

TEST(VXMxmlTableParserDates, Forms)
{
   VXMdateTimeInternal Value;
   // A date alone is read as midnight without a zone, so %Z adds nothing to the formatted text.
   VXMxmlTableParser::parseDateTime("2004-05-06", Value);
   EXPECT_EQ(std::string("2004-05-06T00:00:00"), Value.format("%Y-%m-%dT%H:%M:%S%Z").c_str());
   VXMxmlTableParser::parseDateTime("2004-05-06T10:20:30-0130", Value);
   EXPECT_EQ(std::string("2004-05-06T10:20:30-0130"), Value.format("%Y-%m-%dT%H:%M:%S%Z").c_str());
   // The fraction of a second and the zone after it; -0000 keeps its sign.
   VXMxmlTableParser::parseDateTime("2004-05-06T10:20:30.5+0100", Value);
   EXPECT_EQ(std::string("2004-05-06T10:20:30+0100"), Value.format("%Y-%m-%dT%H:%M:%S%Z").c_str());
   // The format has no place for the fraction, so it is checked separately. 0.5 is exact in binary
   // and can be compared directly, while .5539 is not and is rounded to ten-thousandths first.
   EXPECT_EQ(0.5, Value.secondFraction());
   VXMxmlTableParser::parseDateTime("2004-05-06T10:20:30.5539-0000", Value);
   EXPECT_EQ(std::string("2004-05-06T10:20:30-0000"), Value.format("%Y-%m-%dT%H:%M:%S%Z").c_str());
   EXPECT_EQ(5539, std::lround(Value.secondFraction() * 10000));
   // A point must be followed by at least one digit.
   EXPECT_THROW(VXMxmlTableParser::parseDateTime("2004-05-06T10:20:30.+0100", Value), COLerror);
}

// Infinity and NaN, which a host can set into a double cell, have no text the reader takes as
// a number: the writer refuses them rather than write a document its reader refuses.
TEST_F(VXMtableXmlTest, NonFiniteDoublesAreRefusedByTheWriter)
{
   // Called only to fill Table; the XML it returns is not needed.
   format(Adt);
   VXMtableInternal& Patient = *Table->subTable(0, 1);
   // Makes sure that column 4 still is the double column, since the setDouble calls below rely on
   // that position.
   ASSERT_EQ(VXMdoubleType, Patient.columnType(4));
   for (const double Value : {HUGE_VAL, -HUGE_VAL, std::nan("")})
   {
      Patient.setDouble(4, 0, Value);
      COLstring Xml;
      try
      {
         Formatter.tableToXml(Xml, *Table, false);
         // Reached only when nothing was thrown. It records the failure without leaving the loop,
         // so the other values are still tried.
         ADD_FAILURE() << "written: " << Xml.c_str();
      }
      catch (const COLerror& Error)
      {
         EXPECT_EQ(0x80002003u, Error.code());
         // Only the words before the value are compared, so the test does not depend on how an
         // infinity or NaN is spelled.
         EXPECT_NE(nullptr, std::strstr(Error.description().c_str(),
                                        "The column Weight of table Patient holds "));
      }
   }
   // The same formatter and table must work again once the cell holds a finite number. The text
   // sought is just the beginning of the value, which is written with more decimals.
   Patient.setDouble(4, 0, 1.5);
   COLstring Xml;
   Formatter.tableToXml(Xml, *Table, false);
   EXPECT_NE(std::string::npos, std::string(Xml.c_str()).find(">1.5"));
}
