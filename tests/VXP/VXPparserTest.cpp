#include "../../src/VXP/VXPparser.h"

#include "../../src/SCC/SCCescaper.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXP/VXPdelimiterScanner.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "VXPtestSupport.h"

#include <vector>

namespace
{
class VXPparserTest : public ::testing::Test
{
protected:
   // Parses Text into the fixture's tree (reused) and returns its dump.
   std::string parse(const std::string& Text)
   {
      SCCescaper Escaper(Engine.config());
      VXPparser Parser(Engine.config());
      VXPparseToUntypedTree(COLstring(std::string_view(Text)), Parser, Escaper, Tree);
      return dump(Tree);
   }
   static std::string dump(const VXMuntypedMessageTree& Tree)
   {
      return VXMdumpText([&](COLostream& Stream) { Tree.dump(Stream, COLstring(), "\n"); });
   }
   std::string value(unsigned Segment, unsigned Field, unsigned Repeat = 0)
   {
      const VXMuntypedMessageTree& Node = Tree.constNode(Segment, 0).constNode(Field, Repeat);
      if (Node.countOfSubNode() > 0)
         return Node.firstLeafValue();
      return Node.isNull() ? "<null>" : Node.getValue();
   }

   VXMengineInternal Engine;
   VXMuntypedMessageTree Tree;
};
} // namespace

TEST(VXPdelimiterScanner, TokensByLevelAndKind)
{
   LEGrefVect<char> Sep, Rep;
   for (char C : {'\r', '|', '^', '&'})
      Sep.push_back(C);
   for (char C : {'\0', '~', '\0', '\0'})
      Rep.push_back(C);
   char Text[] = "A|B~C^D";
   VXPdelimiterScanner Scanner;
   Scanner.init(Text, Sep, Rep);
   EXPECT_EQ(4u, Scanner.highestLevel());
   struct Expected
   {
      const char* Token;
      bool IsRepeat;
      unsigned Level;
   } Tokens[] = {{"A", false, 1}, {"B", true, 1}, {"C", false, 2}};
   char* Token = nullptr;
   bool IsRepeat = false;
   unsigned Level = 99;
   for (const Expected& E : Tokens)
   {
      ASSERT_TRUE(Scanner.nextToken(Token, IsRepeat, Level));
      EXPECT_STREQ(E.Token, Token);
      EXPECT_EQ(E.IsRepeat, IsRepeat);
      EXPECT_EQ(E.Level, Level);
   }
   EXPECT_FALSE(Scanner.nextToken(Token, IsRepeat, Level));
   EXPECT_STREQ("D", Token);

   char Ended[] = "X\r";
   Scanner.init(Ended, Sep, Rep);
   EXPECT_TRUE(Scanner.nextToken(Token, IsRepeat, Level));
   EXPECT_STREQ("X", Token);
   EXPECT_FALSE(Scanner.nextToken(Token, IsRepeat, Level));
   EXPECT_STREQ("", Token);

   // Bytes above 0x7F never hide a delimiter.
   char Bytes[] = "\xC3|\xA9";
   Scanner.init(Bytes, Sep, Rep);
   EXPECT_TRUE(Scanner.nextToken(Token, IsRepeat, Level));
   EXPECT_STREQ("\xC3", Token);
}

TEST_F(VXPparserTest, StandardMessage)
{
   EXPECT_EQ(" NoLabel \n"
             "    NoLabel \n"
             "       NoLabel 'MSH'\n"
             "       NoLabel '|'\n"
             "       NoLabel '^~\\&'\n"
             "       NoLabel 'A'\n"
             "       NoLabel 'B'\n"
             "    NoLabel \n"
             "       NoLabel 'PID'\n"
             "       NoLabel '1'\n"
             "       NoLabel <NULL>\n"
             "       NoLabel \n"
             "          NoLabel 'x'\n"
             "          NoLabel 'y'\n"
             "     R NoLabel 'z'\n",
             parse("MSH|^~\\&|A|B\rPID|1||x^y~z\r"));
   VXPparser Parser(Engine.config());
   SCCescaper Escaper(Engine.config());
   VXPparseToUntypedTree("MSH|^~\\&|A\r", Parser, Escaper, Tree);
   EXPECT_EQ(4u, Parser.countOfLevel());
   EXPECT_EQ('|', Parser.sepChar(1));
   EXPECT_EQ('~', Parser.repeatChar(1));
   EXPECT_EQ(0, Parser.repeatChar(2));
   VXM_EXPECT_ERROR(Parser.sepChar(4), "Failed precondition: ItemIndex < m_Size", 0x80000100);
}

TEST_F(VXPparserTest, SegmentBoundaries)
{
   // A line feed right after the segment terminator belongs to the terminator, as the
   // writer's CR LF does; a second one starts the next segment's name.
   parse("MSH|^~\\&|A\r\nPID|1\r\n");
   EXPECT_EQ(2u, Tree.countOfSubNode());
   EXPECT_EQ("A", value(0, 3));
   EXPECT_EQ("PID", value(1, 0));
   EXPECT_EQ("1", value(1, 1));
   parse("MSH|^~\\&|A\r\n\nPID|1\r");
   EXPECT_EQ("\nPID", value(1, 0));
   // A line feed elsewhere stays text.
   parse("MSH|^~\\&|A\n|B\rPID|\n1\r");
   EXPECT_EQ("A\n", value(0, 3));
   EXPECT_EQ("\n1", value(1, 1));
   // Empty lines add no segment; a segment without field separator is a segment of its name
   // alone, as "ZZZ|" is.
   parse("MSH|^~\\&|A\r\r\rZZZ\rPID|1\r");
   EXPECT_EQ(3u, Tree.countOfSubNode());
   EXPECT_EQ("ZZZ", value(1, 0));
   EXPECT_EQ(1u, Tree.node(1, 0).countOfSubNode());
   EXPECT_EQ("PID", value(2, 0));
   // No final terminator: the last field stays, and so does a last segment without fields.
   parse("MSH|^~\\&|A|B");
   EXPECT_EQ("B", value(0, 4));
   parse("MSH|^~\\&|A\rPID|1\rZZZ");
   EXPECT_EQ(3u, Tree.countOfSubNode());
   EXPECT_EQ("1", value(1, 1));
   EXPECT_EQ("ZZZ", value(2, 0));
   // Line ends and blanks alone between or after segments are layout, no segment.
   parse("MSH|^~\\&|A\rPID|1\r\n \r\n");
   EXPECT_EQ(2u, Tree.countOfSubNode());
}

TEST_F(VXPparserTest, ReusedTreeHoldsNothingOfTheOldMessage)
{
   const std::string Fresh = parse("MSH|^~\\&|X\rEVN|e\r");
   parse("MSH|^~\\&|A|B|C|D\rPID|1|2|3^4^5~6\rPV1|x\r");
   EXPECT_EQ(Fresh, parse("MSH|^~\\&|X\rEVN|e\r"));
}

TEST_F(VXPparserTest, TokenizerErrors)
{
   struct Case
   {
      const char* Text;
      const char* Error;
      uint32_t Code;
   } Cases[] = {
      {"MSH|^~\\",
       "Message is too short.  It needs to be at least 8 characters to fit the header segment "
       "and encoding characters.",
       0x80001100},
      {"MSX|^~\\&|A\r", "Header segment 'MSH' not present in message.", 0x80001200},
      {"MSH|^~\\&", "Couldn't find the end of the encoding character segment.", 0x80001201},
   };
   for (const Case& C : Cases)
      VXM_EXPECT_ERROR(parse(C.Text), C.Error, C.Code);
}

TEST_F(VXPparserTest, UnusualDelimitersFromTheHeader)
{
   parse("MSH!@#$%!A$F$!B\rPID!1!x@y%w#z\r");
   EXPECT_EQ("!", value(0, 1));
   EXPECT_EQ("@#$%", value(0, 2));
   EXPECT_EQ("A$F$", value(0, 3));
   EXPECT_EQ("x", value(1, 2));
   EXPECT_STREQ("w",
                Tree.constNode(1, 0).constNode(2, 0).constNode(1, 0).constNode(1, 0).getValue());
   EXPECT_EQ("z", value(1, 2, 1));

   // The escaper handed to the parse follows the header.
   SCCescaper Escaper(Engine.config());
   VXPparser Parser(Engine.config());
   VXPparseToUntypedTree("MSH!@#$%!A$F$B\r", Parser, Escaper, Tree);
   Tree.node(0, 0).node(3, 0).unescapeAll(Escaper, true);
   EXPECT_EQ("A!B", value(0, 3));
   EXPECT_EQ('$', Parser.escapeChar());
}

TEST_F(VXPparserTest, EncodingCharactersLongerThanTheHeaderPart)
{
   // The extra characters of the encoding field include its own sub-component delimiter: the
   // field stays one value and the next field starts after it.
   parse("MSH|^~\\x&x|A^B\rPID|1\r");
   EXPECT_EQ("^~\\x&x", value(0, 2));
   EXPECT_EQ(0u, Tree.constNode(0, 0).constNode(2, 0).countOfSubNode());
   EXPECT_EQ("A", value(0, 3));
   EXPECT_EQ("1", value(1, 1));
}

TEST_F(VXPparserTest, RepeatCharacterDeeperThanTheLevelParsed)
{
   Engine.config().sepInfo(2).RepeatChar = '*';
   Engine.config().sepInfo(2).EscapedRepeatChar = 'P';
   VXM_EXPECT_ERROR(parse("MSH|^~\\&|A\rPID|x*y\r"),
                    "A Repeat character for level 2 was in the message when the level being "
                    "parsed was 1.",
                    0x80000700);
   parse("MSH|^~\\&|A\rPID|x^y*z\r");
   EXPECT_STREQ("z", Tree.constNode(1, 0).constNode(1, 0).constNode(1, 1).getValue());
}

TEST_F(VXPparserTest, HeaderFieldsToSkip)
{
   const std::string Message = "MSH|^~\\&|A\rPID|1\r";
   for (unsigned Skip : {0u, 1u})
   {
      Engine.config().setCountOfHeaderFieldToSkip(Skip);
      parse(Message);
      EXPECT_EQ("MSH", value(0, 0)) << Skip;
      // The encoding characters are scanned as delimiters.
      EXPECT_EQ("<null>", value(0, 1)) << Skip;
      EXPECT_EQ("A", value(0, 2)) << Skip;
      EXPECT_EQ("1", value(1, 1)) << Skip;
   }
   Engine.config().setCountOfHeaderFieldToSkip(2);
   parse(Message);
   EXPECT_EQ("MSH", value(0, 1));
   EXPECT_EQ("A", value(0, 3));
   Engine.config().setCountOfHeaderFieldToSkip(3);
   parse(Message);
   EXPECT_EQ("MSH", value(0, 0));
   EXPECT_EQ("|", value(0, 1));
   EXPECT_EQ("^~\\&", value(0, 2));
   EXPECT_EQ("A", value(0, 3));
}

TEST_F(VXPparserTest, DefaultSeparatorsWhenTheHeaderIsNotRead)
{
   Engine.config().setParseSeparatorChars(false);
   // Neither the size nor the header name is checked; the defaults apply.
   parse("XYZ!^~\\&|A!B|C\r");
   EXPECT_EQ("A!B", value(0, 3));
   // Shorter than the fixed header part: nothing is read or written past the text.
   parse("A|B|");
   EXPECT_EQ(1u, Tree.countOfSubNode());
   EXPECT_EQ("A|B", value(0, 0));
   Engine.config().setCountOfHeaderFieldToSkip(0);
   parse("PID|1\r");
   EXPECT_EQ("PID", value(0, 0));
}

TEST_F(VXPparserTest, EncodingFieldStaysOneValueWhenTheFieldSeparatorDiffers)
{
   // The configuration's field separator is not the message's: the text scanned into the
   // encoding field holds component and repeat delimiters, yet the field stays one plain
   // value; the next field starts after the configured separator.
   Engine.config().setParseSeparatorChars(false);
   Engine.config().sepInfo(1).SepChar = 'u';
   parse("MSH|^~\\&|A^B~C|DuEuF\r");
   const VXMuntypedMessageTree& Encoding = Tree.constNode(0, 0).constNode(2, 0);
   EXPECT_EQ(0u, Encoding.countOfSubNode());
   EXPECT_EQ(1u, Encoding.countOfRepeat());
   EXPECT_EQ(0u, value(0, 2).rfind("^~\\&", 0));
   EXPECT_EQ("E", value(0, 3));
}

TEST_F(VXPparserTest, TheTreeMustBeEmpty)
{
   SCCescaper Escaper(Engine.config());
   VXPparser Parser(Engine.config());
   Tree.node(0, 0);
   VXM_EXPECT_PRE(Parser.parse("MSH|^~\\&|A\r", Tree, Escaper), "Result.countOfSubNode() == 0");
   Tree.clear();
   Tree.repeatedNode(1);
   VXM_EXPECT_PRE(Parser.parse("MSH|^~\\&|A\r", Tree, Escaper), "Result.countOfRepeat() == 1");
}
