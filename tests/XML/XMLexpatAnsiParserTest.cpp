/*
 * Checks that XMLexpatAnsiParser hands its handlers text of one byte to a character, and exercises
 * the helpers it relies on. Two recording parsers gather what the handlers receive: one keeps
 * events as text, the other keeps the attribute array's address before and after conversion. The
 * tests feed in UTF-8 or ISO-8859-1 bytes, whole or in two chunks, and compare the record with the
 * expected Latin-1 bytes. Failures are compared by their wording, through a helper that turns a
 * COLerror into its description. The last tests use the string holder and the pointer array
 * directly, without a parse.
 */
#include "../../src/XML/XMLexpatAnsiParser.h"
#include "../../src/COL/COLerror.h"
#include "../../src/XML/XMLexpatAnsiTranscodedString.h"
#include "../../src/XML/XMLptrArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Keeps two views of the text: Events joins neighbouring character data into one entry, since a
// run may arrive in several calls, while Pieces keeps each call apart.
class LatinRecorder : public XMLexpatAnsiParser
{
public:
   void startElement(const char* Name, const char** Attributes) override
   {
      std::string Event = std::string("start ") + Name;
      // The array holds names and values in turn and ends with a null name, hence the step of two.
      for (int i = 0; Attributes[i]; i += 2)
         Event += std::string(" ") + Attributes[i] + "=" + Attributes[i + 1];
      Events.push_back(Event);
      LastAttributes = Attributes;
   }
   void endElement(const char* Name) override { Events.push_back(std::string("end ") + Name); }
   void characterData(const char* Data, int Length) override
   {
      Pieces.push_back(std::string(Data, Length));
      // rfind with position 0 matches only at the start, so this asks whether the last event is
      // already text that the new piece continues.
      if (!Events.empty() && Events.back().rfind("text ", 0) == 0)
         Events.back().append(Data, Length);
      else
         Events.push_back("text " + std::string(Data, Length));
   }
   void comment(const char* Text) override { Events.push_back(std::string("comment ") + Text); }
   void startCdataSection() override { Events.push_back("cdata"); }
   void endCdataSection() override { Events.push_back("/cdata"); }

   std::vector<std::string> Events;
   std::vector<std::string> Pieces;
   const char** LastAttributes = nullptr;
};

// Hands over the attribute array unchanged, to see whether it is expat's own.
class AttributeSpy : public XMLexpatParser
{
public:
   void startElement(const char*, const char** Attributes) override
   {
      Original = Attributes;
      // The conversion runs inside the handler, while expat's array is still valid; the strings
      // are copied below for the same reason.
      Delivered = Converter.transcodeAttributes(Attributes);
      for (int i = 0; Delivered[i]; ++i)
         Values.push_back(Delivered[i]);
   }
   void endElement(const char*) override {}
   void characterData(const char*, int) override {}

   // Supplies only transcodeAttributes; it never parses anything itself, so its handlers stay
   // empty.
   class : public XMLexpatAnsiParser
   {
      void startElement(const char*, const char**) override {}
      void endElement(const char*) override {}
      void characterData(const char*, int) override {}
   } Converter;
   // Original and Delivered are compared as addresses after the parse and must not be followed
   // then, since expat's attribute array lives only during the handler call.
   const char** Original = nullptr;
   const char** Delivered = nullptr;
   std::vector<std::string> Values;
};

// Returns the description of a COLerror thrown by Action, or "no error" when it returns normally.
// Any other exception passes through and fails the test.
std::string errorText(const std::function<void()>& Action)
{
   try
   {
      Action();
   }
   catch (const COLerror& Error)
   {
      return std::string(Error.description().c_str());
   }
   return "no error";
}
} // namespace

TEST(XMLexpatAnsiParser, DeliversLatin1)
{
   LatinRecorder Parser;
   // Covers element and attribute names, values, comments, text and CDATA. The pair C3 A9, for
   // example, gives 0x03 << 6 | 0x29 = 0xE9.
   Parser.parse(
       COLstring("<r\xC3\xA9 a\xC3\xA9='\xC3\xBF'><!--\xC3\xA0-->caf\xC3\xA9<![CDATA[\xC2\xA0]]>"
                 "</r\xC3\xA9>"));
   const std::vector<std::string> Expected = {"start r\xE9 a\xE9=\xFF",
                                              "comment \xE0",
                                              "text caf\xE9",
                                              "cdata",
                                              "text \xA0",
                                              "/cdata",
                                              "end r\xE9"};
   EXPECT_EQ(Expected, Parser.Events);
}

TEST(XMLexpatAnsiParser, EAcuteArrivesAsOneByte)
{
   LatinRecorder Parser;
   Parser.parse(COLstring("<a>\xC3\xA9</a>"));
   ASSERT_EQ(1u, Parser.Pieces.size());
   EXPECT_EQ("\xE9", Parser.Pieces[0]);
}

TEST(XMLexpatAnsiParser, CharacterAboveFFFails)
{
   LatinRecorder Parser;
   // The message quotes from the character that failed, so the "x " before it is absent.
   EXPECT_EQ("Unable to transcode stream at \xE2\x82\xAC and more",
             errorText([&] { Parser.parse(COLstring("<a>x \xE2\x82\xAC and more</a>")); }));
   EXPECT_EQ("Unable to transcode stream at \xF0\x9F\x98\x80",
             errorText([&] { Parser.parse(COLstring("<a b='\xF0\x9F\x98\x80'/>")); }));
   // The object parses again afterwards.
   Parser.Events.clear();
   Parser.parse(COLstring("<ok/>"));
   EXPECT_EQ((std::vector<std::string>{"start ok", "end ok"}), Parser.Events);
}

TEST(XMLexpatAnsiParser, Latin1DocumentIsDecodedByExpat)
{
   LatinRecorder Parser;
   // Expat turns the raw byte E9 into UTF-8 before calling the handlers, so the conversion back to
   // one byte works as for a UTF-8 document.
   Parser.parse(COLstring("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>"));
   EXPECT_EQ((std::vector<std::string>{"start a", "text \xE9", "end a"}), Parser.Events);
}

TEST(XMLexpatAnsiParser, ChunkedParsingSplitsNoCharacter)
{
   const std::string Document =
       "<r\xC3\xA9 a='\xC3\xBF\xC3\xBF'>caf\xC3\xA9 cr\xC3\xA8me</r\xC3\xA9>";
   LatinRecorder Whole;
   Whole.parse(COLstring(Document.c_str()));
   // Both ends are included, so either chunk may be empty. Split 3 cuts the first name between C3
   // and A9. Events are compared rather than Pieces, because the number of text calls may vary
   // with the split.
   for (unsigned Split = 0; Split <= Document.size(); ++Split)
   {
      LatinRecorder Chunked;
      Chunked.parseBegin();
      Chunked.parseChunk(Document.data(), Split, false);
      Chunked.parseChunk(Document.data() + Split, Document.size() - Split, true);
      Chunked.parseEnd();
      ASSERT_EQ(Whole.Events, Chunked.Events) << "split at " << Split;
   }
}

TEST(XMLexpatAnsiParser, SyntaxErrorsUseTheStandardText)
{
   class Custom : public LatinRecorder
   {
      // Would put "not consulted" into the error if it were called; the expectation below shows
      // that the standard wording is used instead.
      XMLexpatParserError createError(const COLstring&, unsigned, unsigned, long, int) override
      {
         return XMLexpatParserError("not consulted", 1, 0, 0, 0, 0);
      }
   } Parser;
   EXPECT_EQ("xml error on line 1 column 5. mismatched tag",
             errorText([&] { Parser.parse(COLstring("<a></b>")); }));
   // The failed parse has already released the expat parser, so there is no position left to ask
   // for.
   EXPECT_EQ("Failed precondition: pMember->parser != NULL",
             errorText([&] { Parser.currentColumnNumber(); }));
}

TEST(XMLexpatAnsiParser, PlainAttributesAreHandedOnUnchanged)
{
   AttributeSpy Plain;
   Plain.parse(COLstring("<a x='1' y='2'/>"));
   EXPECT_EQ(Plain.Original, Plain.Delivered);
   EXPECT_EQ((std::vector<std::string>{"x", "1", "y", "2"}), Plain.Values);

   AttributeSpy Mixed;
   Mixed.parse(COLstring("<a x='1' y='\xC3\xA9'/>"));
   // One value outside ASCII is enough to get another array, which still carries the plain entries
   // too.
   EXPECT_NE(Mixed.Original, Mixed.Delivered);
   EXPECT_EQ((std::vector<std::string>{"x", "1", "y", "\xE9"}), Mixed.Values);

   AttributeSpy None;
   None.parse(COLstring("<a/>"));
   EXPECT_EQ(None.Original, None.Delivered);
}

TEST(XMLexpatAnsiParser, TranscodingFunctions)
{
   LatinRecorder Parser;
   EXPECT_STREQ("plain", Parser.transcode("plain").c_str());
   EXPECT_STREQ("caf\xE9", Parser.transcode("caf\xC3\xA9").c_str());
   EXPECT_STREQ("ab\xE9", Parser.transcodeFrom("ab\xC3\xA9", "ab\xC3\xA9" + 2).c_str());
   // Overlong forms of code points up to 0xFF are accepted.
   EXPECT_STREQ("A\xE9", Parser.transcode("\xC1\x81\xE0\x83\xA9").c_str());
   // The writer's stand-ins for control bytes come back as the bytes.
   const COLstring Controls = Parser.transcode("\xEE\x80\x81\xEE\x80\x9F\xEE\x80\x80");
   ASSERT_EQ(3, Controls.size());
   EXPECT_EQ(std::string("\x01\x1F\x00", 3), std::string(Controls.c_str(), 3));

   char Byte = 0;
   // The result is the number of input bytes used; the converted character goes into Byte.
   EXPECT_EQ(1, Parser.transcodeCharacter("z", Byte));
   EXPECT_EQ('z', Byte);
   EXPECT_EQ(2, Parser.transcodeCharacter("\xC3\xBF", Byte));
   EXPECT_EQ('\xFF', Byte);
   // An overlong form in four bytes: 0x03 << 6 | 0x29 is again 0xE9, and all four bytes count as
   // used.
   EXPECT_EQ(4, Parser.transcodeCharacter("\xF0\x80\x83\xA9", Byte));
   EXPECT_EQ('\xE9', Byte);

   EXPECT_EQ("Unable to transcode stream at \xC4\x80x",
             errorText([&] { Parser.transcode("a\xC4\x80x"); }));
   EXPECT_EQ("Unable to transcode stream at \xA9", errorText([&] { Parser.transcode("\xA9"); }));
   // The terminator stands where a continuation byte is due, so the check stops before anything
   // past the end is read.
   EXPECT_EQ("Failed precondition: pInput[1] != '\\0'",
             errorText([&] { Parser.transcode("\xC3"); }));
   EXPECT_EQ("Failed precondition: pInput[2] != '\\0'",
             errorText([&] { Parser.transcode("\xE0\x83"); }));
   EXPECT_EQ("Failed precondition: false", errorText([&] { Parser.transcodeCharacter("", Byte); }));
   // A stand-in is taken from its well-formed three bytes only.
   EXPECT_EQ("Unable to transcode stream at \xEE\x80\xC1",
             errorText([&] { Parser.transcode("\xEE\x80\xC1"); }));
   EXPECT_EQ("Unable to transcode stream at \xF0\x8E\x80\x81",
             errorText([&] { Parser.transcode("\xF0\x8E\x80\x81"); }));
}

TEST(XMLexpatAnsiTranscodedString, BorrowedAndOwnedKinds)
{
   const char* Text = "borrowed";
   XMLexpatAnsiTranscodedString Borrowed(XMLexpatAnsiTranscodedStringTypeConstChar::instance(),
                                         Text);
   // Compares addresses: the borrowed kind points at the caller's characters, which must outlive
   // it.
   EXPECT_EQ(Text, Borrowed.c_str());
   EXPECT_FALSE(Borrowed.isTranscoded());
   EXPECT_EQ(8u, Borrowed.length());
   EXPECT_EQ("Invalid Call", errorText([&] { Borrowed.colString(); }));

   // The holder takes over the allocated COLstring. The explicit length 3 keeps the zero byte in
   // the middle.
   XMLexpatAnsiTranscodedString Owned(new COLstring("x\0y", 3));
   EXPECT_TRUE(Owned.isTranscoded());
   EXPECT_EQ(3u, Owned.length());

   // Copies of an owned string own their own copy, zero bytes included.
   XMLexpatAnsiTranscodedString Copy(Owned);
   EXPECT_TRUE(Copy.isTranscoded());
   EXPECT_NE(Owned.c_str(), Copy.c_str());
   EXPECT_EQ(3u, Copy.length());
   // Assignment changes the kind as well as the text: an owned string becomes borrowed here, and a
   // borrowed one owned below.
   Copy = Borrowed;
   EXPECT_EQ(Text, Copy.c_str());
   Borrowed = Owned;
   EXPECT_TRUE(Borrowed.isTranscoded());
   EXPECT_EQ(3u, Borrowed.length());
}

TEST(XMLptrArray, IndexPastSizeFailsPreconditionAndStaysNullTerminated)
{
   XMLptrArray<const char> Array;
   // Even an empty array has a null at data()[0], so code that walks to the null needs no size.
   // After resize(3) that null is at data()[3], readable through data() but refused by the index
   // operator.
   EXPECT_EQ(Array.data()[0], nullptr);
   Array.resize(3);
   Array[2] = "c";
   EXPECT_EQ(Array.data()[3], nullptr);
   try
   {
      Array[3];
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(), "Failed precondition: Index < Size");
      EXPECT_STREQ(Error.file().c_str(), "../XML/XMLptrArray");
      EXPECT_EQ(Error.code(), 0x80000100u);
   }
}
