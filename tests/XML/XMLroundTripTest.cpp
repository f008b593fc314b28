// Every byte value written by the XML writer must come back unchanged through the Latin-1
// reader: the system reads its own output.
#include "../../src/COL/COLsinkString.h"
#include "../../src/XML/XMLexpatAnsiParser.h"
#include "../../src/XML/XMLiosStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps one text per start tag, in document order, and attribute values in one flat list. Text
// goes to the element opened last, which suffices because "all" has no text of its own.
class ValueReader : public XMLexpatAnsiParser
{
public:
   void startElement(const char*, const char** Attributes) override
   {
      Texts.emplace_back();
      for (int i = 0; Attributes[i]; i += 2)
         AttributeValues.push_back(Attributes[i + 1]);
   }
   void endElement(const char*) override {}
   // Append rather than assign: expat may deliver the text of one element in several pieces.
   void characterData(const char* Data, int Length) override { Texts.back().append(Data, Length); }

   std::vector<std::string> Texts;
   std::vector<std::string> AttributeValues;
};
} // namespace

TEST(XMLroundTrip, EveryByteOfElementDataAndAttributeValues)
{
   std::string AllBytes;
   for (int Byte = 0; Byte < 256; ++Byte)
      AllBytes += static_cast<char>(Byte);
   // The runs of spaces would show a reader or writer that trims or collapses blanks.
   const std::string AttributeBytes = AllBytes.substr(1) + "  x   "; // a C text has no NUL

   COLstring Document;
   {
      XMLiosStream Xml('.', new COLsinkString(Document), true);
      Xml << XMLiosOpenStartTag << "all";
      Xml.addAttribute("v", AttributeBytes.c_str());
      Xml << XMLiosCloseTag;
      for (int Byte = 0; Byte < 256; ++Byte)
      {
         // The explicit length 1 keeps byte 0 as a one-byte text; read as a C string it would be
         // empty.
         const char Value = static_cast<char>(Byte);
         Xml << XMLiosOpenStartTag << "b" << XMLiosCloseTag << COLstring(&Value, 1)
             << XMLiosOpenEndTag << "b" << XMLiosCloseTag;
      }
      Xml << XMLiosOpenStartTag << "every" << XMLiosCloseTag
          << COLstring(AllBytes.data(), static_cast<int>(AllBytes.size())) << XMLiosOpenEndTag
          << "every" << XMLiosCloseTag << XMLiosOpenEndTag << "all" << XMLiosCloseTagNewline;
   }

   ValueReader Reader;
   Reader.parse(Document);
   // 258 is "all", 256 times "b", and "every". Index 0 is "all", so byte 65 is at Texts[66] and
   // "every" at 257.
   ASSERT_EQ(258u, Reader.Texts.size());
   for (int Byte = 0; Byte < 256; ++Byte)
      EXPECT_EQ(std::string(1, static_cast<char>(Byte)), Reader.Texts[Byte + 1]) << "byte " << Byte;
   EXPECT_EQ(AllBytes, Reader.Texts[257]);
   ASSERT_EQ(1u, Reader.AttributeValues.size());
   EXPECT_EQ(AttributeBytes, Reader.AttributeValues[0]);
}
