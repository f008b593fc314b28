// The element/attribute archive over XML, through the interface the definition file uses.
#include "../../src/ARFX/ARFXreader.h"
#include "../../src/ARFX/ARFXwriter.h"
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLostream.h"
#include "../COL/COLcheckedError.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Text is copied only after the inner block has destroyed the writer and then the stream, so the
// result does not depend on either of them passing on its output earlier. The copy takes the size,
// so a zero byte in the output would not cut it short.
std::string written(void (*Write)(ARFwriter&))
{
   COLstring Text;
   {
      COLostream Stream(Text);
      ARFXwriter Writer(Stream);
      Write(Writer);
   }
   return std::string(Text.c_str(), Text.size());
}

TEST(ARFXarchive, WriterIndentsEscapesAndSplitsCdata)
{
   const std::string Text = written(
       [](ARFwriter& Writer)
       {
          // Each scope writes its end tag when it is destroyed. Inner is declared after Top and so
          // ends first, which puts </b> before </a>. Top must also outlive Inner, whose element
          // points to Top's element as its parent.
          ARFwriteScope Top(Writer, ARFelement(nullptr, "a", ARFattribute("name", "a  b<\"&")));
          ARFwriteScope Inner(Writer, ARFelement(&Top.element(), "b"));
          Writer.writeProperty(ARFproperty(&Inner.element(), "p", "x<y\n"));
          Writer.writePropertyCdata(ARFproperty(&Inner.element(), "c", "a]]>b"));
          Writer.writeProperty(ARFproperty(&Inner.element(), "e", ""));
       });
   // Of two blanks in a row the first stays and the second becomes &#x20;, and the line end inside
   // a value becomes &#x0A;. The text a]]>b cannot stand in one CDATA section, so the section
   // closes after a, ]]&gt; follows as escaped text, and a new section holds b. An empty value
   // still gets both tags.
   EXPECT_EQ("<a name=\"a &#x20;b&lt;&quot;&amp;\">\n"
             "   <b>\n"
             "      <p>x&lt;y&#x0A;</p>\n"
             "      <c><![CDATA[a]]>]]&gt;<![CDATA[b]]></c>\n"
             "      <e></e>\n"
             "   </b>\n"
             "</a>\n",
             Text);
}

TEST(ARFXarchive, CdataKeepsHighAndControlBytesAsCharactersTheReaderMapsBack)
{
   COLstring Line;
   // The five bytes take three routes. E9 becomes the two UTF-8 bytes C3 A9, while 01 and the
   // carriage return without a line feed after it become U+E001 and U+E00D, which is E000 plus the
   // byte. The final carriage return and line feed pass through as a pair.
   ARFXwriter::appendCdataText(Line, COLstring("\xE9\x01\r\r\n", 5));
   EXPECT_EQ(std::string("\xC3\xA9\xEE\x80\x81\xEE\x80\x8D\r\n"),
             std::string(Line.c_str(), Line.size()));
}

const char Document[] = "<root>\n"
                        "  <config id=\"7\"><v>1</v></config>\n"
                        "  <field><n>first</n></field>\n"
                        "  <field><n>second</n></field>\n"
                        "  <field><n>third</n></field>\n"
                        "  <mask>YYYY</mask><mask>MM</mask>\n"
                        "  <code><![CDATA[a <b> ]]>&amp;</code>\n"
                        "</root>";

TEST(ARFXarchive, ReaderMatchesOnlyTheFirstAttribute)
{
   // The size less one leaves the literal's terminating zero out of the document.
   ARFXreader Reader(Document, sizeof(Document) - 1);
   ARFelement Root(nullptr, "root");
   ASSERT_TRUE(Reader.beginElement(Root));
   // Found only with another first attribute: refused at once, naming the element.
   ARFelement ByName(&Root, "config", ARFattribute("name"));
   COL_EXPECT_ERROR_TEXT(Reader.beginElement(ByName),
                         "unknown element `config' with the attribute `id' on line 2 in root on "
                         "line 1: no such element is read there (a misspelt name or attribute, "
                         "or an element in the wrong place).");
   ARFelement ById(&Root, "config", ARFattribute("id"));
   // The refusal above consumed nothing, so the same element is still found once the lookup names
   // its real first attribute. A match also fills in the attribute's value.
   ASSERT_TRUE(Reader.beginElement(ById));
   EXPECT_EQ(COLstring("7"), ById.attribute.value);
   EXPECT_TRUE(Reader.endElement(ById));
   EXPECT_FALSE(Reader.beginElement(ById)) << "a consumed element is not found again";
}

// What no reading takes is refused where the lookup finds it, naming it, its element and the
// lines, rather than read past: a second attribute, text beside elements or in an element read
// for its elements, and an element inside a value.
TEST(ARFXarchive, ReaderRefusesWhatNoReadingTakes)
{
   struct Case
   {
      const char* Config;  // the config element, on line 2 of <root>
      const char* Refusal; // "" when the reading of config and its v takes it all
   };
   const Case Cases[] = {
       {"<config id=\"7\"><v>1</v></config>", ""},
       {"<config id=\"7\">\n  <v> 1 </v>\n</config>", ""},
       {"<config id=\"7\"><v><![CDATA[ <b> ]]></v></config>", ""},
       {"<config id=\"7\"><v>1</v>stray</config>",
        "text `stray' on line 2 in config on line 2 in root on line 1: no text is read there (a "
        "definition file holds text only as the value of an element without elements)."},
       {"<config id=\"7\">\n  <![CDATA[x]]>\n  <v>1</v></config>",
        "text `x' on line 3 in config on line 2 in root on line 1: no text is read there (a "
        "definition file holds text only as the value of an element without elements)."},
       {"<config id=\"7\">\n\n  loose text </config>",
        "text `loose text' on line 4 in config on line 2 in root on line 1: no text is read there "
        "(a definition file holds text only as the value of an element without elements)."},
       {"<config id=\"7\"><v>1<w/></v></config>",
        "element `w' on line 2 inside the value of v on line 2 in config on line 2: a value is "
        "text, which holds no elements."},
       {"<config id=\"7\" name=\"x\"><v>1</v></config>",
        "unknown attribute `name' of config on line 2 in root on line 1: no such attribute is "
        "read there (an element of a definition file has at most one attribute)."},
   };
   for (const Case& Item : Cases)
   {
      SCOPED_TRACE(Item.Config);
      const std::string Text = std::string("<root>\n") + Item.Config + "\n</root>";
      ARFXreader Reader(Text.c_str(), int32_t(Text.size()));
      ARFelement Root(nullptr, "root");
      ASSERT_TRUE(Reader.beginElement(Root));
      ARFelement Config(&Root, "config", ARFattribute("id"));
      ARFproperty Value(&Config, "v");
      // Both lookups sit in one callable because the refusal may come from either of them. Their
      // results are ignored; an accepted case is judged by success() after the property read.
      const auto read = [&]
      {
         Reader.beginElement(Config);
         Reader.readProperty(Value);
      };
      if (*Item.Refusal == 0)
      {
         read();
         EXPECT_TRUE(Reader.success());
      }
      else
         COL_EXPECT_ERROR_TEXT(read(), Item.Refusal);
   }
}

// The document's root element has no parent to name: text beside its elements is placed by
// the root alone.
TEST(ARFXarchive, ReaderPlacesTextBesideTheRootsElementsByTheRoot)
{
   const std::string Text = "<root>\n  <v>1</v>\n  stray\n</root>";
   ARFXreader Reader(Text.c_str(), int32_t(Text.size()));
   ARFelement Root(nullptr, "root");
   COL_EXPECT_ERROR_TEXT(Reader.beginElement(Root),
                         "text `stray' on line 3 in root on line 1: no text is read there (a "
                         "definition file holds text only as the value of an element without "
                         "elements).");
}

TEST(ARFXarchive, ReaderVisitsLikeElementsAndPropertiesInDocumentOrder)
{
   ARFXreader Reader(Document, sizeof(Document) - 1);
   ARFelement Root(nullptr, "root");
   ASSERT_TRUE(Reader.beginElement(Root));
   ARFelement Field(&Root, "field");
   // One Field object serves the whole loop. Ending an element consumes it, so the next
   // beginElement with the same description finds the following sibling, and after the third there
   // is none left.
   for (const char* Expected : {"first", "second", "third"})
   {
      ASSERT_TRUE(Reader.beginElement(Field));
      ARFproperty Name(&Field, "n");
      EXPECT_TRUE(Reader.readProperty(Name));
      EXPECT_EQ(COLstring(Expected), Name.value);
      EXPECT_TRUE(Reader.endElement(Field));
   }
   EXPECT_FALSE(Reader.beginElement(Field));

   ARFproperty Mask(&Root, "mask");
   // A property needs no end call: reading it consumes it. The two mask elements therefore come
   // out as YYYY and then MM, and the third read fails.
   EXPECT_TRUE(Reader.readProperty(Mask));
   EXPECT_EQ(COLstring("YYYY"), Mask.value);
   EXPECT_TRUE(Reader.readProperty(Mask));
   EXPECT_EQ(COLstring("MM"), Mask.value);
   EXPECT_FALSE(Reader.readProperty(Mask));
   EXPECT_FALSE(Reader.success());
   EXPECT_EQ(COLstring("MM"), Mask.value) << "an absent property keeps the value";

   ARFproperty Code(&Root, "code");
   EXPECT_TRUE(Reader.readProperty(Code));
   EXPECT_EQ(COLstring("a <b> &"), Code.value);
   // Field is not the element currently open, so the call returns false and leaves root open for
   // the next line to end.
   EXPECT_FALSE(Reader.endElement(Field)) << "the current element is root";
   EXPECT_TRUE(Reader.endElement(Root));
}

TEST(ARFXarchive, MalformedDocumentFailsInTheConstructor)
{
   // The end tag of root arrives while a is still open. The whole document is parsed on
   // construction, so no lookup is needed to see the error, and only the start of its text is
   // compared, which leaves the column open.
   const char Broken[] = "<root><a></root>";
   try
   {
      ARFXreader Reader(Broken, sizeof(Broken) - 1);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(0, std::string(Error.description().c_str()).find("xml error on line 1 column "));
   }
}

TEST(ARFXarchive, ExternalEntitiesAreNotFetched)
{
   // This array hides the document shared by the other tests. Its entity names a local file whose
   // usual content includes "root:", so a value without that text shows that the file was not read
   // in.
   const char Document[] =
       "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r><p>&x;</p></r>";
   try
   {
      ARFXreader Reader(Document, sizeof(Document) - 1);
      ARFelement Root(nullptr, "r");
      ASSERT_TRUE(Reader.beginElement(Root));
      ARFproperty P(&Root, "p");
      Reader.readProperty(P);
      EXPECT_EQ(std::string::npos, std::string(P.value.c_str()).find("root:"));
   }
   catch (const COLerror&)
   {
      // Refusing the document is as good.
   }
}
} // namespace
