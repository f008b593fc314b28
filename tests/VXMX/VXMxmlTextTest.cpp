#include "../../src/VXMX/VXMxmlText.h"
#include "../../src/XML/XMLtextMode.h"
#include "../../src/COL/COLerror.h"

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

// The text mode decides what a byte is: in 8-bit text every byte from 0x80 is the character of
// its value, declared ISO-8859-1; in UTF-8 text the document is UTF-8, and other bytes are
// refused, naming where they stand.
TEST(VXMxmlText, TheTextModeDecidesTheDeclaration)
{
   COLstring Ascii("<?xml version=\"1.0\"?><a>cafe</a>");
   VXMdeclareXmlEncoding(Ascii);
   EXPECT_STREQ("<?xml version=\"1.0\"?><a>cafe</a>", Ascii.c_str());
   for (const char* Text : {"<?xml version=\"1.0\"?><a>caf\xC3\xA9</a>", "<?xml version=\"1.0\"?><a>caf\xE9</a>"})
   {
      COLstring Latin1(Text);
      VXMdeclareXmlEncoding(Latin1);
      EXPECT_EQ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + std::string(Text + 21),
                Latin1.c_str());
   }
   XMLsetUtf8Text(true);
   COLstring Utf8("<?xml version=\"1.0\"?><a>caf\xC3\xA9</a>");
   VXMdeclareXmlEncoding(Utf8);
   EXPECT_STREQ("<?xml version=\"1.0\"?><a>caf\xC3\xA9</a>", Utf8.c_str());
   for (const char* Text : {"<?xml version=\"1.0\"?>\n<a>caf\xE9</a>", "<?xml version=\"1.0\"?>\n<a>caf\xEE\x80\x8C</a>"})
   {
      COLstring Other(Text);
      try
      {
         VXMdeclareXmlEncoding(Other);
         ADD_FAILURE() << Text;
      }
      catch (const COLerror& Error)
      {
         EXPECT_EQ(std::string("The XML written holds ") +
                       (Text[28] == '\xE9' ? "text that is not UTF-8 characters, the byte 0xE9"
                                           : "the character U+E00C, which the readers take for "
                                             "the stand-in of the control byte 0x0C,") +
                       " on line 2 column 6 (after '<a>caf'): with _VXMoptimizeForUtf8 on, "
                       "the engine's text is UTF-8, so the message cannot be written as XML that "
                       "reads back the same.",
                   Error.description().c_str());
      }
   }
   XMLsetUtf8Text(false);
}
} // namespace
