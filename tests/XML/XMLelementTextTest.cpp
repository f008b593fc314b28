#include "../../src/XML/XMLelementText.h"
#include "../../src/XML/XMLexpatParser.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Reads a document and writes down each value (the text of an element without elements) as
// name=value, or the refusal.
class ValueParser : public XMLexpatParser
{
public:
   void startElement(const char* Name, const char**) override
   {
      Text.startElement(Name, currentLineNumber(), currentColumnNumber());
   }
   void endElement(const char* Name) override
   {
      if (Text.endElement(Name, currentLineNumber(), currentColumnNumber()))
         Values += std::string(Name) + "=" + Text.text().c_str() + "|";
      Text.clearText();
   }
   void characterData(const char* Data, int Length) override { Text.append(Data, Length); }

   std::string read(const char* Document)
   {
      Values.clear();
      Text.reset();
      try
      {
         parse(COLstring(Document));
      }
      catch (const COLerror& Error)
      {
         return Error.description().c_str();
      }
      return Values;
   }

   XMLelementText Text;
   std::string Values;
};
} // namespace

// An element holds a value or elements: blanks in an element without elements are its value,
// blanks between elements layout, and other text beside elements is refused where it stands.
TEST(XMLelementText, ValuesLayoutAndRefusals)
{
   const struct
   {
      const char* Document;
      const char* Expected;
   } Cases[] = {
       {"<a>\n  <b> </b>\n  <c>&#x20;x </c>\n  <d/><e></e>\n</a>", "b= |c= x |d=|e=|"},
       {"<a><b><![CDATA[ ]]></b><c> <!-- x --> </c></a>", "b= |c=  |"},
       {"<a><b>Had<foo/>dad</b></a>",
        "xml error on line 1 column 9. The element <foo> stands in an element after its text "
        "'Had': an element holds a value or elements, never both, so the value would be lost."},
       {"<a><b><foo/>dad</b></a>",
        "xml error on line 1 column 15. The element <b> holds elements and the text 'dad': an "
        "element holds a value or elements, never both, so the value would be lost."},
       {"<a>x<b/></a>",
        "xml error on line 1 column 4. The element <b> stands in an element after its text 'x': "
        "an element holds a value or elements, never both, so the value would be lost."},
   };
   ValueParser Parser;
   for (const auto& Case : Cases)
      EXPECT_EQ(Case.Expected, Parser.read(Case.Document)) << Case.Document;
}

// An element's name from a document is quoted by its start, so a refusal stays short.
TEST(XMLelementText, ErrorQuotesTheStartOfALongName)
{
   const std::string Name(100000, 'x');
   EXPECT_EQ("xml error on line 1 column 2. The element <" + Name.substr(0, 64) +
                 "...> stands here.",
             XMLelementError(1, 2, Name.c_str(), "stands here.").c_str());
}

TEST(XMLelementText, RefusesTextWhereNoValueStands)
{
   XMLelementText Text;
   Text.append(" \r\n\t", 4);
   EXPECT_TRUE(Text.isBlank());
   Text.refuseUnlessBlank("PID", 1, 2);
   Text.append("x", 1);
   try
   {
      Text.refuseUnlessBlank("PID", 3, 4);
      ADD_FAILURE() << "no refusal";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ("xml error on line 3 column 4. The element <PID> holds the text ' \r\n\tx', but "
                   "it stands where no value does: only elements and layout belong there.",
                   Error.description().c_str());
   }
}
