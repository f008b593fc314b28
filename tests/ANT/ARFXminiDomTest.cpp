// The tree of a definition document is built in time linear in its size, however long one of
// its tokens is: the XML reader is handed the document in pieces, and a token that has not ended
// by the end of a piece (a comment, a start tag with a long attribute) is read again from its
// start with the next piece. The work counted here is those bytes read again; the pieces grow
// with the token, so they stay within a small multiple of the document.
#include "../../src/ARFX/ARFXminiDom.h"
#include "../../src/ARFX/ARFXnode.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct LongToken
{
   const char* Name;
   std::string Before;
   std::string After;
   char Filler;
};

TEST(ARFXminiDom, ALongTokenIsReadAgainOnlyABoundedNumberOfTimes)
{
   // 16 MB: held over piece by piece at a fixed size, the token would be read again about
   // 2 GB over (half its size times its count of pieces).
   const size_t TokenBytes = size_t(16) << 20;
   const LongToken Tokens[] = {
       {"comment", "<engine version=\"1.0\"><!--", "--></engine>", 'c'},
       {"attribute", "<engine version=\"", "\"></engine>", 'a'},
       {"CDATA section", "<engine version=\"1.0\"><p><![CDATA[", "]]></p></engine>", 'd'},
       {"text", "<engine version=\"1.0\"><p>", "</p></engine>", 't'},
       {"processing instruction", "<?pi ", "?><engine version=\"1.0\"></engine>", 'p'},
   };
   for (const LongToken& Token : Tokens)
   {
      SCOPED_TRACE(Token.Name);
      const std::string Document = Token.Before + std::string(TokenBytes, Token.Filler) + Token.After;
      COLpageArena Arena;
      ARFXnode Root;
      ARFXminiDom Dom(Arena);
      Dom.parse(Document.data(), static_cast<int32_t>(Document.size()), Root);
      ASSERT_NE(Root.firstChild(), nullptr);
      EXPECT_LE(Dom.bytesHeldOver(), static_cast<int64_t>(4 * Document.size()));
   }
}

TEST(ARFXminiDom, EveryNodeKnowsTheLineItStartsOn)
{
   const std::string Document = "<engine version=\"1.0\">\n"
                                "   <a>\n"
                                "      <b>x</b><c>y</c>\n"
                                "<!-- two\nlines -->\n"
                                "   </a><d\n"
                                "   name=\"n\"/>\n"
                                "</engine>\n";
   COLpageArena Arena;
   ARFXnode Root;
   ARFXminiDom Dom(Arena);
   Dom.parse(Document.data(), static_cast<int32_t>(Document.size()), Root);
   const ARFXnode* pEngine = Root.firstChild();
   ASSERT_NE(pEngine, nullptr);
   EXPECT_EQ(pEngine->line, 1u);
   const ARFXnode* pA = pEngine->firstChild();
   ASSERT_NE(pA, nullptr);
   EXPECT_EQ(pA->line, 2u);
   ASSERT_NE(pA->firstChild(), nullptr);
   EXPECT_EQ(pA->firstChild()->line, 3u);
   ASSERT_NE(pA->firstChild()->nextSibling(), nullptr);
   EXPECT_EQ(pA->firstChild()->nextSibling()->line, 3u);
   ASSERT_NE(pA->nextSibling(), nullptr);
   EXPECT_EQ(pA->nextSibling()->line, 6u);
}
} // namespace
