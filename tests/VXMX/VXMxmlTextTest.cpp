#include "../../src/VXMX/VXMxmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Which texts count as UTF-8 an XML document can hold; any other text gets the ISO-8859-1
// declaration.
TEST(VXMxmlText, XmlUtf8)
{
   const struct
   {
      std::string Text;
      bool Utf8;
   } Cases[] = {
       {"", true},
       {"plain \x01 control", true},
       {"caf\xC3\xA9", true},
       {"\xE2\x82\xAC \xF0\x9F\x98\x80", true},
       {"\xEF\xBF\xBD", true},          // U+FFFD
       {"\xF4\x8F\xBF\xBF", true},      // U+10FFFF
       {"caf\xE9", false},              // a Latin-1 byte
       {"\x80", false},                 // a stray continuation byte
       {"\xC3", false},                 // cut off
       {"\xF0\x9F\x98", false},         // cut off
       {"\xC0\xAF", false},             // overlong
       {"\xE0\x80\xAF", false},         // overlong
       {"\xED\xA0\x80", false},         // a surrogate
       {"\xEF\xBF\xBE", false},         // U+FFFE, no XML character
       {"\xF4\x90\x80\x80", false},     // beyond U+10FFFF
       {"\xF8\x88\x80\x80\x80", false}, // the five-byte form
   };
   for (const auto& Case : Cases)
   {
      EXPECT_EQ(Case.Utf8, VXMisXmlUtf8(Case.Text.data(), static_cast<unsigned>(Case.Text.size())))
          << Case.Text;
      // Plain bytes are passed over eight at a time: each sequence is met at every offset of
      // such a block, and with plain bytes after it.
      for (size_t Before = 1; Before <= 17; ++Before)
      {
         const std::string Text = std::string(Before, 'a') + Case.Text + std::string(9, 'z');
         EXPECT_EQ(Case.Utf8, VXMisXmlUtf8(Text.data(), static_cast<unsigned>(Text.size())))
             << Before << " bytes before " << Case.Text;
      }
   }
}

// Only the bytes of the given length are read.
TEST(VXMxmlText, XmlUtf8ReadsTheLengthGiven)
{
   const std::string Text = std::string(16, 'a') + "\xE9";
   EXPECT_TRUE(VXMisXmlUtf8(Text.data(), 16));
   EXPECT_FALSE(VXMisXmlUtf8(Text.data(), 17));
   EXPECT_TRUE(VXMisXmlUtf8(Text.data() + 3, 13));
   EXPECT_FALSE(VXMisXmlUtf8(Text.data() + 3, 14));
}

TEST(VXMxmlText, DeclaresLatin1OnlyForOtherText)
{
   COLstring Utf8("<?xml version=\"1.0\"?><a>caf\xC3\xA9</a>");
   VXMdeclareXmlEncoding(Utf8);
   EXPECT_STREQ("<?xml version=\"1.0\"?><a>caf\xC3\xA9</a>", Utf8.c_str());
   COLstring Latin1("<?xml version=\"1.0\"?><a>caf\xE9</a>");
   VXMdeclareXmlEncoding(Latin1);
   EXPECT_STREQ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>", Latin1.c_str());
}
} // namespace
