/*
 * Tests the reader that turns XML text into a tree of element and data nodes, and the error type
 * and list used to report problems. Most reader tests go through read(), which parses into a tree
 * supplied by the caller and returns either a text dump or a formatted error. Parser and tree are
 * reused between reads, so these tests also show that an earlier document or failure does not leak
 * into the next result.
 */
#include "../../src/COL/COLostream.h"
#include "../../src/SGX/SGXerror.h"
#include "../../src/SGX/SGXxmlDom.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string text(const COLstring& Text) { return std::string(Text.c_str(), Text.size()); }

std::string dump(const SGXxmlDomNode& Node)
{
   COLstring Out;
   {
      // The inner scope ends the stream before Out is read.
      COLostream Stream(Out);
      SGXxmlDomDump(Node, Stream, 0);
   }
   return text(Out);
}

struct Read
{
   bool Ok;
   std::string Dump;
   std::string Error;
};

Read read(SGXxmlDomParser& Parser, SGXxmlDomNodeElement& Root, const std::string& Xml)
{
   const bool Ok = Parser.parse(Xml.data(), static_cast<unsigned>(Xml.size()), Root);
   std::string Error;
   // The error is requested only after a failure, because error() throws on a parser that has had
   // none.
   if (!Ok)
      Error = std::to_string(Parser.error().errorCode()) + " " +
              std::to_string(Parser.error().line()) + ":" +
              std::to_string(Parser.error().column()) + " " + text(Parser.error().description());
   return {Ok, Ok ? dump(Root) : std::string(), Error};
}
} // namespace

TEST(SGXxmlDom, ElementsTextsAndPositions)
{
   SGXxmlDomParser Parser;
   SGXxmlDomNodeElement Root;
   // Blank text between elements gives no node. The text around the comment and the CDATA section
   // join into one node, placed at the first piece, 3:3, with the carriage return read as a line
   // feed.
   const Read Result = read(Parser, Root,
                            "<?xml version=\"1.0\"?>\n<A b=\"1\" a=\"2\"> <B>x</B> \n"
                            "<C>one<!-- gone --> two<![CDATA[|&\r]]></C></A>");
   ASSERT_TRUE(Result.Ok) << Result.Error;
   EXPECT_EQ("{\nName : A\nPos  : [2:0]\nb=1\na=2\n"
             "   {\n   Name : B\n   Pos  : [2:16]\n      {\n      Data : x\n      Pos  : [2:19]\n"
             "      }\n   }\n"
             "   {\n   Name : C\n   Pos  : [3:0]\n      {\n      Data : one two|&\n\n"
             "      Pos  : [3:3]\n      }\n   }\n}\n",
             Result.Dump);

   // A second read replaces the first document.
   const Read Second = read(Parser, Root, "<Z/>");
   ASSERT_TRUE(Second.Ok);
   EXPECT_EQ("{\nName : Z\nPos  : [1:0]\n}\n", Second.Dump);
}

TEST(SGXxmlDom, FailuresBecomeOneError)
{
   SGXxmlDomParser Parser;
   SGXxmlDomNodeElement Root;
   // No content, no root element, a mismatched tag and a duplicate attribute all end in the same
   // code, 1.
   for (const char* Bad : {"", "<!-- only -->", "<A><B></A>", "<A x=\"1\" x=\"2\"/>"})
   {
      const Read Result = read(Parser, Root, Bad);
      EXPECT_FALSE(Result.Ok) << Bad;
      EXPECT_EQ("1 ", Result.Error.substr(0, 2)) << Result.Error;
      EXPECT_TRUE(Parser.error().isFatal());
   }
   const Read Mismatch = read(Parser, Root, "<A>\n <B></A>");
   EXPECT_EQ("1 2:6 mismatched tag", Mismatch.Error);
   // An external entity is never fetched: a document that uses one is refused, naming it.
   const Read External = read(
      Parser, Root, "<!DOCTYPE A [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><A>&e;</A>");
   EXPECT_FALSE(External.Ok);
   EXPECT_NE(std::string::npos, External.Error.find("uses the entity 'e'")) << External.Error;
   // A parser that has not read anything has no error to return and throws instead.
   SGXxmlDomParser Fresh;
   EXPECT_THROW(Fresh.error(), COLerror);
}

// Past 256 levels the read stops with one error at the first element too deep, whether the
// document is closed, left open or broken after it; up to 256 levels it reads.
TEST(SGXxmlDom, NestingDeeperThanTheLimitIsRefusedWhereItStarts)
{
   const auto nested = [](int Levels, bool Closed)
   {
      std::string Xml;
      for (int i = 0; i < Levels; ++i)
         Xml += "<a>";
      for (int i = 0; Closed && i < Levels; ++i)
         Xml += "</a>";
      return Xml;
   };
   SGXxmlDomParser Parser;
   SGXxmlDomNodeElement Root;
   EXPECT_TRUE(read(Parser, Root, nested(256, true)).Ok);
   // Each <a> takes three characters, so the 257th starts at zero-based column 256 * 3 = 768. The
   // code is 0 here, not the 1 of malformed XML.
   const std::string Refusal = "0 1:768 Elements are nested deeper than 256 levels.";
   for (const std::string& Xml : {nested(257, true), nested(300000, false),
                                  nested(300, false) + "</b>"})
   {
      EXPECT_EQ(Refusal, read(Parser, Root, Xml).Error) << Xml.size();
      // The part of the tree built before the refusal stays: the outermost element with its single
      // child.
      EXPECT_EQ(1, Root.Children.size());
   }
}

// A tree is freed without a call per level: one far deeper than any document the reader takes
// goes without exhausting the stack.
TEST(SGXxmlDom, DeepTreeIsFreedWithoutRecursion)
{
   SGXxmlDomNodeElement Root;
   SGXxmlDomNodeElement* pLast = &Root;
   for (int i = 0; i < 200000; ++i)
   {
      SGXxmlDomNodeElement* pChild = new SGXxmlDomNodeElement(pLast);
      // The parent's list takes ownership, while the raw pointer stays usable for adding the next
      // level.
      pLast->Children.push_back(COLauto<SGXxmlDomNode>(pChild));
      // Every third level also gets a data node, so freeing has to cope with lists of mixed nodes.
      if (i % 3 == 0)
         pLast->Children.push_back(COLauto<SGXxmlDomNode>(new SGXxmlDomNodeData(pLast)));
      pLast = pChild;
   }
   Root.clear();
   EXPECT_EQ(0, Root.Children.size());
}

TEST(SGXerror, CodesAndStableSortByLine)
{
   EXPECT_STREQ("XML00007", SGXerror::errorCodeName(SGXerror::eSegmentGrammarError));
   try
   {
      // The value 7 is refused although the name XML00007 exists: the number in a name is not the
      // enumeration value.
      SGXerror::errorCodeName(static_cast<SGXerror::ErrorCode>(7));
      ADD_FAILURE();
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ("Unknown SGXerror::ErrorCode 7", text(Error.description()));
   }
   SGXerrorList List;
   SGXsortErrorList(List);
   EXPECT_EQ(0, List.size());
   const unsigned Lines[] = {7, 3, 7, 0};
   for (int i = 0; i < 4; ++i)
   {
      SGXerror& Error = List.add(new SGXerror(SGXerror::eUnexpectedElement));
      Error.setLine(Lines[i]);
      Error.setDescription(std::to_string(i).c_str());
   }
   SGXsortErrorList(List);
   std::string Order;
   for (int i = 0; i < List.size(); ++i)
      Order += text(List[i]->description());
   EXPECT_EQ("3102", Order);
   // Nothing here set the fatal flag, so the copy also shows that a new error is fatal by default.
   SGXerror Copy = *List[1];
   EXPECT_EQ(3u, Copy.line());
   EXPECT_TRUE(Copy.isFatal());
}
