// Format detection, the file-level load and save, and the post-load step.
#include "ANTtestSupport.h"

#include "../../src/COL/COLsimpleBuffer.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/VXAR/VXARengineInternal.h"
#include "../../src/VXAR/VXARmapItem.h"
#include "../../src/VXAR/VXARtableDefinitionInternal.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMsegmentValidationRuleRegularExpression.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"

#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Returns the message indices in the order they are tried, so {1, 0} means that message 1 comes
// before message 0. The order belongs to a configuration, so the call makes ConfigIndex current
// and leaves it current; read currentConfig() before calling this if it matters.
std::vector<uint32_t> matchOrder(VXMengineInternal& Engine, unsigned ConfigIndex)
{
   Engine.setCurrentConfig(ConfigIndex);
   std::vector<uint32_t> Order;
   for (COLlistPlace Place = Engine.firstMessage(); Place; Place = Engine.nextMessage(Place))
      Order.push_back(Engine.messageIndexFromMatchIndex(Place));
   return Order;
}

class VXMvmdFiles : public ::testing::Test
{
protected:
   // mkdtemp writes the chosen name over the X characters of Dir, so from here on Dir is the real
   // path. GoogleTest builds a new fixture object for each test, which gives each one a fresh
   // template and its own directory.
   void SetUp() override { ASSERT_NE(nullptr, mkdtemp(Dir)); }
   // rmdir removes only an empty directory, so the files are unlinked first. Names beginning with
   // a dot are skipped, which covers the entries for the directory itself and its parent.
   void TearDown() override
   {
      if (DIR* pDir = opendir(Dir))
      {
         while (dirent* pEntry = readdir(pDir))
            if (pEntry->d_name[0] != '.')
               unlink((std::string(Dir) + "/" + pEntry->d_name).c_str());
         closedir(pDir);
      }
      rmdir(Dir);
   }
   // The unnamed stream is destroyed at the end of its statement, so the bytes are flushed and the
   // file is closed before the path is returned. A file of the same name is overwritten.
   COLstring file(const char* Name, const std::string& Bytes)
   {
      const std::string Path = std::string(Dir) + "/" + Name;
      std::ofstream(Path, std::ios::binary) << Bytes;
      return COLstring(Path.c_str());
   }
   // Adds one for each entry whose name does not begin with a dot. Tests use it to show that a
   // save left nothing beside its target, or wrote nothing at all.
   unsigned countOfFiles()
   {
      unsigned Count = 0;
      DIR* pDir = opendir(Dir);
      while (dirent* pEntry = readdir(pDir))
         Count += pEntry->d_name[0] != '.';
      closedir(pDir);
      return Count;
   }

   // The array must be writable and end in six X characters, as mkdtemp requires.
   char Dir[32] = "/tmp/vmdXXXXXX";
};

TEST_F(VXMvmdFiles, DetectsTheThreeFormatsByTheirFirstBytes)
{
   const std::string Xml = "<engine version=\"1.0\">";
   // The text after the start tag is not valid XML, yet the format is recognised: detection looks
   // at how the file begins and does not parse it. The binary cases pass their lengths so that a
   // zero byte counts as content.
   EXPECT_EQ(XML, VXMvmdFileDetectFormat(file("a.vmd", Xml + "\nbroken")));
   EXPECT_EQ(ARC, VXMvmdFileDetectFormat(file("b.vmd", std::string("\x60\x34\x46\x84", 4))));
   EXPECT_EQ(TREBIN, VXMvmdFileDetectFormat(file("c.vmd", std::string("TRE\xFF\x05\x00", 6))));

   const std::string XmlHint =
       " An XML definition file begins with <engine version=\"1.0\">, after "
       "at most a byte-order mark, an XML declaration, comments and blank "
       "lines.";
   // Short holds 21 of the 22 characters of the expected start tag, lacking only the closing
   // bracket, and three holds three of the four ARC bytes. The XML hint is expected for contents
   // that start like markup, while plain words and a cut binary signature get no hint.
   struct
   {
      const char* Name;
      std::string Bytes;
      std::string Hint;
   } const Unrecognised[] = {
       {"short", Xml.substr(0, 21), XmlHint},
       {"words", "some words", ""},
       {"three", std::string("\x60\x34\x46", 3), ""},
       {"other", "<engine version=\"2.0\">", XmlHint},
       {"declared other", "<?xml version=\"1.0\"?>\n<definition>", XmlHint},
       {"unended comment", "<!-- " + std::string(300, 'c'), XmlHint},
       {"UTF-16", std::string("\xFF\xFE<\0e\0n\0", 8),
        " It is UTF-16 text, which is not read: save the definition as UTF-8."},
       {"UTF-16 without a mark", std::string("<\0e\0n\0", 6),
        " It is UTF-16 text, which is not read: save the definition as UTF-8."}};
   for (const auto& Case : Unrecognised)
   {
      SCOPED_TRACE(Case.Name);
      const COLstring Path = file(Case.Name, Case.Bytes);
      // The same file is put through three calls that fail differently: detection throws, the Try
      // form returns NONE without throwing, and the load throws with its own wording but the same
      // hint.
      ANT_EXPECT_ERROR(VXMvmdFileDetectFormat(Path),
                       std::string("The file ") + Path.c_str() +
                           " does not appear to be a valid VMD file." + Case.Hint);
      EXPECT_EQ(NONE, VXMvmdFileTryDetectFormat(Path));
      VXMengineInternal Engine;
      ANT_EXPECT_ERROR(VXMvmdFileLoad(Engine, Path), std::string("VMD file format of ") +
                                                         Path.c_str() + " is not supported." +
                                                         Case.Hint);
   }
}

// What an XML editor puts before the root element: the file is an XML definition, and the
// definition after it loads as the one without it.
TEST_F(VXMvmdFiles, WhatAnXmlEditorAddsBeforeTheRootElementIsRead)
{
   VXMengineInternal Original;
   ANTbuildRichDefinition(Original);
   const std::string Saved = ANTsaveText(Original);
   // Rest is the saved text from its first line end on, without the start tag on the first line.
   // The last two cases put their own spelling of that tag in front of it.
   const std::string Rest = Saved.substr(Saved.find('\n'));
   // The comment with "b > c - d" shows that neither a bracket nor a single dash ends a comment.
   // The one of 5000 characters puts the root element far from the start of the file, where
   // detection must still find it.
   struct
   {
      const char* Name;
      std::string Bytes;
   } const Cases[] = {
       {"bom", "\xEF\xBB\xBF" + Saved},
       {"blank lines", "\n\r\n \t\n" + Saved},
       {"declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + Saved},
       {"declaration with a mark", "\xEF\xBB\xBF<?xml version='1.0'?>" + Saved},
       {"comments", "<!-- a -->\n<!-- b > c - d -->" + Saved},
       {"long comment", "<?xml version=\"1.0\"?><!--" + std::string(5000, 'x') + "-->" + Saved},
       {"single quotes", "<engine version='1.0'>" + Rest},
       {"blanks in the tag", "<engine  version = \"1.0\"\n>" + Rest},
   };
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Name);
      const COLstring Path = file(Case.Name, Case.Bytes);
      EXPECT_EQ(XML, VXMvmdFileDetectFormat(Path));
      EXPECT_EQ(XML, VXMvmdFileTryDetectFormat(Path));
      VXMengineInternal Engine;
      EXPECT_EQ(XML, VXMvmdFileLoad(Engine, Path));
      // Comparing the definitions as saved text covers everything the save writes. EXPECT_TRUE on
      // the comparison keeps a failure from printing both long texts.
      EXPECT_TRUE(Saved == ANTsaveText(Engine));
      VXMengineInternal FromMemory;
      EXPECT_EQ(XML, VXMvmdFileLoadFromMemory(FromMemory, Case.Bytes.data(),
                                              static_cast<uint32_t>(Case.Bytes.size())));
      EXPECT_TRUE(Saved == ANTsaveText(FromMemory));
   }
}

// A file of single bytes that declares UTF-16 is refused naming the encoding it declares, and
// the definition loaded before stays.
TEST_F(VXMvmdFiles, AFileOfSingleBytesDeclaringUtf16IsRefusedNamingTheEncoding)
{
   VXMengineInternal Original;
   ANTbuildRichDefinition(Original);
   const std::string Saved = ANTsaveText(Original);
   // The declaration says UTF-16 but the file is written in single bytes. Its start is still that
   // of an XML definition, so the refusal comes from the XML parser and not from format detection.
   const COLstring Path =
       file("utf16.vmd", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + Saved);
   VXMengineInternal Engine;
   ANTloadText(Engine, Saved);
   const COLerror Error = COLthrownError([&] { VXMvmdFileLoad(Engine, Path); });
   const std::string Refusal = Error.description().c_str();
   EXPECT_EQ(0x80000500u, Error.code());
   // Comparing the position with 0 checks that the description begins with this text; whatever
   // follows it is left open.
   EXPECT_EQ(0u, Refusal.find("xml error on line 1 column 30. encoding specified in XML "
                              "declaration is incorrect: the document declares the encoding "
                              "'UTF-16', which writes each character in two bytes or more"))
       << Refusal;
   EXPECT_TRUE(Saved == ANTsaveText(Engine));
}

TEST_F(VXMvmdFiles, EmptyAndMissingFiles)
{
   // An empty file has its own error, shared by detection and load, instead of the one for an
   // unknown format. The Try form answers NONE for it and also for a path where no file exists.
   const COLstring Empty = file("empty.vmd", "");
   const std::string SizeZero = std::string("VMD file, ") + Empty.c_str() +
                                " is of size 0: The VMD file is not properly formatted.";
   ANT_EXPECT_ERROR(VXMvmdFileDetectFormat(Empty), SizeZero);
   EXPECT_EQ(NONE, VXMvmdFileTryDetectFormat(Empty));
   VXMengineInternal Engine;
   ANT_EXPECT_ERROR(VXMvmdFileLoad(Engine, Empty), SizeZero);
   EXPECT_EQ(NONE, VXMvmdFileTryDetectFormat(COLstring(Dir) + "/missing.vmd"));
}

// The rich definition, less what the archive model cannot hold: there a message that ignores
// segment order also ignores unknown segments.
void buildArchivableDefinition(VXMengineInternal& Engine)
{
   ANTbuildRichDefinition(Engine);
   // Configuration 1 must be current before the flag is set, and it stays current when the
   // function returns, so definitions built here are saved with it selected.
   Engine.setCurrentConfig(1);
   Engine.message(1)->setIgnoreUnknownSegments(true);
}

TEST_F(VXMvmdFiles, ArcFilesLoadFromFileAndFromMemory)
{
   VXMengineInternal Original;
   buildArchivableDefinition(Original);
   // The expected text is the XML save of the original, while the image is its ARC form. Saving
   // the loaded engine as XML again compares the two formats by what they carry.
   const std::string Expected = ANTsaveText(Original);
   const std::string Image = ANTarcImage(Original);
   const COLstring Path = file("def.arc", Image);
   EXPECT_EQ(ARC, VXMvmdFileDetectFormat(Path));

   // Each load replaces whatever the engine held before.
   VXMengineInternal FromFile;
   // The extra configuration would appear in the saved text if the load added to the engine
   // instead of replacing its contents. The load from memory below starts from a full definition
   // with another description for the same reason.
   FromFile.addConfig("Stale");
   EXPECT_EQ(ARC, VXMvmdFileLoad(FromFile, Path));
   EXPECT_EQ(Expected, ANTsaveText(FromFile));

   VXMengineInternal FromMemory;
   ANTbuildRichDefinition(FromMemory);
   FromMemory.setVmdDescription("stale");
   EXPECT_EQ(ARC, VXMvmdFileLoadFromMemory(FromMemory, Image.data(),
                                           static_cast<uint32_t>(Image.size())));
   EXPECT_EQ(Expected, ANTsaveText(FromMemory));
}

TEST_F(VXMvmdFiles, ArcFileWithoutMatchOrdersGetsEveryMessageInOrder)
{
   VXMengineInternal Original;
   buildArchivableDefinition(Original);
   // With no place given, each insertion goes to the end, so inserting 1 and then 0 gives the
   // order {1, 0}. That differs from the default {0, 1}, which lets the checks below tell a stored
   // order from a filled one.
   for (unsigned ConfigIndex = 0; ConfigIndex < 2; ++ConfigIndex)
   {
      Original.setCurrentConfig(ConfigIndex);
      Original.clearMatchOrder();
      Original.insertMessageInMatchOrder(nullptr, 1);
      Original.insertMessageInMatchOrder(nullptr, 0);
      // No catch-all message: its index would reorder the filled match order.
      Original.setLastMessageMatchesAll(false);
   }
   // The description is the last setting before the match orders: a file that ends after it
   // was written before match orders were stored.
   const std::string Marker = "description before the match orders";
   Original.setVmdDescription(Marker.c_str());
   const std::string Image = ANTarcImage(Original);
   // The marker text locates the end of the description inside the binary image. The assertion has
   // to come before the cut, since npos plus the marker's size would wrap round to a small length.
   const size_t End = Image.find(Marker);
   ASSERT_NE(std::string::npos, End);
   const std::string Older = Image.substr(0, End + Marker.size());

   VXMengineInternal Loaded;
   EXPECT_EQ(ARC, VXMvmdFileLoad(Loaded, file("full.arc", Image)));
   EXPECT_EQ((std::vector<uint32_t>{1, 0}), matchOrder(Loaded, 0));
   EXPECT_EQ((std::vector<uint32_t>{1, 0}), matchOrder(Loaded, 1));
   // The engine still holds the order {1, 0} from the full file, so finding {0, 1} afterwards
   // shows that the load filled the order anew and did not keep the old one.
   EXPECT_EQ(ARC, VXMvmdFileLoad(Loaded, file("older.arc", Older)));
   // This check must stand before the calls of matchOrder, which change the current configuration.
   // The value 1 is the configuration that was current when the image was made.
   EXPECT_EQ(1u, Loaded.currentConfig());
   EXPECT_EQ((std::vector<uint32_t>{0, 1}), matchOrder(Loaded, 0));
   EXPECT_EQ((std::vector<uint32_t>{0, 1}), matchOrder(Loaded, 1));
}

TEST_F(VXMvmdFiles, MalformedArcFilesFailAndKeepTheDefinition)
{
   VXMengineInternal Engine;
   ANTbuildRichDefinition(Engine);
   const std::string Before = ANTsaveText(Engine);
   // The truncated copy is taken before the byte after the four signature bytes is changed. It
   // therefore fails for its missing data, while the full image with that byte set to 3 fails for
   // its version.
   std::string Newer = ANTarcImage(Engine);
   const std::string Truncated = Newer.substr(0, Newer.size() / 2);
   Newer[4] = 3;
   const char* const Short =
       "Invalid definition file format: the file ends before the data it announces.";
   // The header case keeps the signature and a version that is read, then ends, so it reaches the
   // length check with nothing behind it. The expected errors are the same from a file and from
   // memory.
   const struct
   {
      const char* Name;
      std::string Bytes;
      const char* Error;
   } Cases[] = {{"header.arc", Newer.substr(0, 4) + std::string("\x02\0\0\0", 4), Short},
                {"newer.arc", Newer, "This data file is from a newer version of the product."},
                {"truncated.arc", Truncated, Short}};
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Name);
      ANT_EXPECT_ERROR(VXMvmdFileLoad(Engine, file(Case.Name, Case.Bytes)), Case.Error);
      ANT_EXPECT_ERROR(VXMvmdFileLoadFromMemory(Engine, Case.Bytes.data(),
                                                static_cast<uint32_t>(Case.Bytes.size())),
                       Case.Error);
      // Compared after both loads of a case, so neither a load that fails at the header nor one
      // that fails halfway through the data may have changed the engine.
      EXPECT_EQ(Before, ANTsaveText(Engine));
   }
}

TEST_F(VXMvmdFiles, TrebinFilesAreNamedInTheirError)
{
   VXMengineInternal Engine;
   ANTbuildRichDefinition(Engine);
   const std::string Before = ANTsaveText(Engine);
   // The first bytes are enough to recognise the format, so the load gets past detection and fails
   // on the length instead. The explicit size keeps the two zero bytes in the file.
   const COLstring Tre = file("t.vmd", std::string("TRE\xFF\x00\x00", 6));
   ANT_EXPECT_ERROR(VXMvmdFileLoad(Engine, Tre),
                    "Truncated TREBIN file: 6 bytes cannot hold a header and a body");
   EXPECT_EQ(Before, ANTsaveText(Engine));
}

TEST_F(VXMvmdFiles, SavingAsArchiveWritesNothing)
{
   VXMengineInternal Engine;
   ANTbuildRichDefinition(Engine);
   // Only a path is formed here and no file is created, so the count of zero at the end shows that
   // none of the refused saves made one.
   const COLstring Path = COLstring(Dir) + "/def.arc";
   for (uint32_t Format : {ARC, TREBIN})
      ANT_EXPECT_ERROR(VXMvmdFileSave(Engine, Path, Format),
                       "VXARengineInternal: writing not allowed on this platform");
   // A definition the archive model cannot hold fails in the copy, before the writer.
   Engine.setCurrentConfig(0);
   // The copy into the archive model rejects parser version 3, so this error replaces the one
   // about writing. The current configuration must still be 0 after the failed copy.
   Engine.config().setParserVersion(3);
   ANT_EXPECT_ERROR(VXMvmdFileSave(Engine, Path, ARC), "Unknown Parser Version 3");
   EXPECT_EQ(0u, Engine.currentConfig());
   EXPECT_EQ(0u, countOfFiles());
}

TEST_F(VXMvmdFiles, FormatNames)
{
   EXPECT_STREQ("NONE", VXMvmdFileFormatName(0));
   EXPECT_STREQ("ARC", VXMvmdFileFormatName(1));
   EXPECT_STREQ("TREBIN", VXMvmdFileFormatName(2));
   EXPECT_STREQ("XML", VXMvmdFileFormatName(3));
   // A number beyond the known formats gets a fixed text and no error, so the name can be used in
   // messages without checking the number first.
   EXPECT_STREQ("bad_value", VXMvmdFileFormatName(4));
}

TEST_F(VXMvmdFiles, SaveReplacesTheTargetWholeAndLeavesNoTemporaryFile)
{
   VXMengineInternal Engine;
   ANTbuildRichDefinition(Engine);
   // The target exists beforehand, so the save has to replace it. A count of one afterwards means
   // that no temporary file stayed beside it, and the detected format shows that the old contents
   // are gone.
   const COLstring Path = file("def.vmd", "old contents");
   VXMvmdFileSave(Engine, Path, XML);
   EXPECT_EQ(1u, countOfFiles());
   EXPECT_EQ(XML, VXMvmdFileDetectFormat(Path));

   VXMengineInternal Loaded;
   EXPECT_EQ(XML, VXMvmdFileLoad(Loaded, Path));
   EXPECT_EQ(ANTsaveText(Engine), ANTsaveText(Loaded));
}

TEST_F(VXMvmdFiles, FailedSaveLeavesTheOldFile)
{
   VXMengineInternal Engine;
   // The smallest definition that the XML save refuses: one composite with one field typed by an
   // enumeration. Neither has been given a name, which is why the refusal quotes them as `' and
   // gives the field's index.
   Engine.addComposite();
   Engine.composite(0)->addField();
   Engine.composite(0)->field(0)->setDataType(VXMenumerationType);
   const COLstring Path = file("def.vmd", "old contents");
   const char* const Refusal = "Field 0 (`') of composite `' in configuration `default' is typed "
                               "by an enumeration grammar, which the XML file cannot carry.";
   ANT_EXPECT_ERROR(VXMvmdFileSave(Engine, Path, XML), Refusal);
   std::ifstream In(Path.c_str());
   EXPECT_EQ("old contents", std::string(std::istreambuf_iterator<char>(In), {}));
   EXPECT_EQ(1u, countOfFiles());
   // The directory in this path does not exist, yet the error is still the refusal of the
   // definition. The definition is thus checked before the target is opened, which is also what
   // spares the old file above.
   ANT_EXPECT_ERROR(VXMvmdFileSave(Engine, COLstring(Dir) + "/no/such/dir/x.vmd", XML), Refusal);
}

TEST_F(VXMvmdFiles, DefinitionEditedIntoOneThatCannotLoadAgainIsNotSaved)
{
   VXMengineInternal Engine;
   ANTbuildSmallDefinition(Engine, {"M"});
   // The small definition already has a table named Result. The engine accepts a second one of
   // that name while it is being edited, and the clash is reported only when the definition is
   // saved.
   Engine.table(Engine.addTable())->setTableName("Result");
   const COLstring Path = file("def.vmd", "old contents");
   ANT_EXPECT_ERROR(VXMvmdFileSave(Engine, Path, XML), "Two tables are named `Result'.");
   std::ifstream In(Path.c_str());
   EXPECT_EQ("old contents", std::string(std::istreambuf_iterator<char>(In), {}));
}

namespace
{
// The small definition with the message M, changed by Prepare, as an ARC image changed by Edit.
std::string editedArc(const std::function<void(VXMengineInternal&)>& Prepare,
                      const std::function<void(VXARengineInternal&)>& Edit)
{
   VXMengineInternal Engine;
   ANTbuildSmallDefinition(Engine, {"M"});
   // Calling an empty std::function throws, so the {} that some cases pass for Prepare has to be
   // tested for first.
   if (Prepare)
      Prepare(Engine);
   // Edit works on the archive model, after the engine has been copied into it. Names set there
   // reach the image without passing through the engine's own setters.
   return ANTarcImage(Engine, Edit);
}
} // namespace

TEST(VXMvmdFileCheckSavable, DefinitionsTheXmlFileCannotCarryAreRefused)
{
   VXMengineInternal Small;
   ANTbuildSmallDefinition(Small, {"M"});
   std::string TwoColumnsId = ANTsaveText(Small);
   // Both tags are 20 characters long, so the replacement leaves the rest of the text in place.
   // The loop ends because the new tag does not contain the one searched for.
   for (size_t At; (At = TwoColumnsId.find("<column name=\"Code\">")) != std::string::npos;)
      TwoColumnsId.replace(At, 20, "<column name=\"Id\">");
   // In the first case the second message is N in the engine and M! in the archive; loading cleans
   // M! to M, which then clashes with the first message. Where a text holds a zero byte, the
   // length is passed with it, such as 7 for Re, the zero byte and sult, because the literal would
   // otherwise end at that byte.
   const struct
   {
      const char* Name;
      std::string Bytes;
      const char* Error;
   } Cases[] = {
       {"names that clean to one",
        editedArc([](VXMengineInternal& E) { E.message(E.appendMessage())->setName("N"); },
                  [](VXARengineInternal& A) { A.message(1)->tableGrammar()->setName("M!"); }),
        "Two message definitions are named `M'."},
       {"two tables of one name",
        editedArc([](VXMengineInternal& E) { E.table(E.addTable())->setTableName("Other"); },
                  [](VXARengineInternal& A) { A.table(1)->setTableName("Result"); }),
        "Two tables are named `Result'."},
       {"two configurations of one name",
        editedArc([](VXMengineInternal& E) { E.addConfig("Two"); },
                  [](VXARengineInternal& A) { A.configPlugin(1)->configName() = "default"; }),
        "Two configurations are named `default'."},
       {"two columns of one name", TwoColumnsId,
        "Two columns of table `Result' are named `Id' (the second on line 18)."},
       {"a table grammar group without a name",
        editedArc({}, [](VXARengineInternal& A)
                  { A.message(0)->tableGrammar()->subGrammar(0)->setName(""); }),
        "The name of a table grammar of message `M' is empty."},
       {"a segment field typed by a composite without a name",
        editedArc({}, [](VXARengineInternal& A) { A.configPlugin(0)->composite(1)->setName(""); }),
        "Field 0 (`MSH.1') of segment `MSH' in configuration `default' is typed by a composite "
        "without a name."},
       {"a zero byte in a table name",
        editedArc({}, [](VXARengineInternal& A)
                  { A.table(0)->setTableName(COLstring("Re\0sult", 7)); }),
        "Zero byte in the name of a table: `Re\\0sult'."},
       // No text holds a zero byte: a getter and the script compiler would read it cut short.
       {"a zero byte in a script",
        editedArc([](VXMengineInternal& E)
                  { E.config().mainFunction().setCode(COLstring("a = 1\n\0b = 2", 12)); },
                  {}),
        "Zero byte in main_equation in config `default' in app_settings in config `default': "
        "`a = 1\r\n\\0b = 2\r\n', which no text of a definition holds (a host and the script "
        "compiler read a text up to it)."},
   };
   VXMengineInternal Engine;
   ANTbuildRichDefinition(Engine);
   const std::string Before = ANTsaveText(Engine);
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Name);
      // The cases are refused on loading, before any save is tried. One rich definition stays in
      // the engine throughout, so each refusal must leave it exactly as it was.
      ANT_EXPECT_ERROR(ANTloadText(Engine, Case.Bytes), Case.Error);
      EXPECT_EQ(Before, ANTsaveText(Engine));
   }
}

namespace
{
// Map sets belong to a configuration, so Config is made current before they are counted.
// Afterwards configuration 0 is made current, whichever one was current before the call.
std::vector<std::string> mapSetNames(VXMengineInternal& Engine, unsigned Config)
{
   Engine.setCurrentConfig(Config);
   std::vector<std::string> Names;
   for (unsigned s = 0; s < Engine.table(0)->countOfMapSet(); ++s)
      Names.push_back(Engine.table(0)->mapSetConst(s).name().c_str());
   Engine.setCurrentConfig(0);
   return Names;
}

// A file that cannot be opened gives an empty string and no error, so the caller has to check for
// that.
std::string readFixture(const char* Name)
{
   std::ifstream In(std::string(ANT_FILES_DIR) + "/" + Name, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(In), {});
}
} // namespace

// An ARC file written before map-set names were stored ends before them: its map sets were
// all named alike, and table `Visit' has two in configuration `beta'. The file refers to map
// sets by position; the names nobody chose are told apart at load, and the XML save carries
// them. The fixture was written by ANToldArcWithDefaultMapSetNames.
TEST(VXMvmdFileOldArc, MapSetsOfFilesWithoutTheirNamesLoadNamedApart)
{
   const std::string Fixture = readFixture("old-default-mapset-names.arc");
   ASSERT_FALSE(Fixture.empty());
   // The stored file and an image built now go through the same checks, so a difference between
   // the two shows up as a failure of one of them.
   for (const std::string& Image : {Fixture, ANToldArcWithDefaultMapSetNames()})
   {
      VXMengineInternal Engine;
      ANTloadText(Engine, Image);
      ASSERT_EQ(2u, Engine.countOfConfig());
      EXPECT_EQ(COLstring("beta"), Engine.configName(1));
      EXPECT_EQ(COLstring("Visit"), Engine.table(0)->tableName());
      // The first map set keeps the common name and the second gets a number after it. The same
      // two names must come back from the XML text below, which refers to map sets by name.
      EXPECT_EQ((std::vector<std::string>{"Mapset", "Mapset 2"}), mapSetNames(Engine, 1));
      const std::string Saved = ANTsaveText(Engine);
      VXMengineInternal Again;
      ANTloadText(Again, Saved);
      EXPECT_EQ(Saved, ANTsaveText(Again));
      EXPECT_EQ((std::vector<std::string>{"Mapset", "Mapset 2"}), mapSetNames(Again, 1));
   }
}

// Every older ARC file, one that ends before any of the groups the record grew by, loads through
// the definition-file load and its checks with the defaults of what it lacks (map sets named
// apart before group 23); groups 15 to 22 are one block, which a file holds whole or not at all.
TEST(VXMvmdFileOldArc, FilesEndingBeforeAnyLaterGroupLoad)
{
   VXMengineInternal Definition;
   ANTbuildTwoMapSetDefinition(Definition);
   for (unsigned Group = 8; Group <= 66; ++Group)
   {
      // A cut before group 15 leaves out the whole block, which is a valid older file. Cuts before
      // 16 to 22 would fall inside the block, so they are skipped.
      if (Group >= 16 && Group <= 22)
         continue;
      SCOPED_TRACE("cut before group " + std::to_string(Group));
      const std::string Image = ANTarcImageBeforeGroup(Definition, Group);
      VXMengineInternal Engine;
      // The inner handler reports the description of a COLerror, which the macro alone would not
      // print. An exception of another type still reaches EXPECT_NO_THROW.
      EXPECT_NO_THROW(
          try { ANTloadText(Engine, Image); } catch (const COLerror& Error) {
             ADD_FAILURE() << Error.description().c_str();
          });
   }
}

// Names an ARC file carries stay as written, even two alike: the file and the engine refer to
// map sets by position. Only the XML file refers to them by name, and its save refuses.
TEST(VXMvmdFileOldArc, MapSetNamesAFileCarriesStayAndOnlyTheXmlSaveRefusesTwoAlike)
{
   VXMengineInternal Source;
   ANTbuildSmallDefinition(Source, {"M"});
   Source.table(0)->setTableName("Visit");
   Source.addConfig("beta");
   Source.setCurrentConfig(1);
   Source.table(0)->addMapSet();
   // The two map sets get different names in the engine, and the second is renamed to Same only in
   // the archive model. Both arguments of mapSet(1, 1) are 1 because it is the second set in the
   // second configuration.
   Source.table(0)->mapSet(0).setName("Same");
   Source.table(0)->mapSet(1).setName("Other");
   Source.setCurrentConfig(0);
   const std::string Image =
       ANTarcImage(Source, [](VXARengineInternal& A) { A.table(0)->mapSet(1, 1)->setName("Same"); });
   VXMengineInternal Engine;
   ANTloadText(Engine, Image);
   EXPECT_EQ((std::vector<std::string>{"Same", "Same"}), mapSetNames(Engine, 1));
   const COLstring Path = COLstring(::testing::TempDir().c_str()) + "/two-alike.vmd";
   // Loading accepted the two equal names, and the XML save is the first step to refuse them. The
   // message names the table and the configuration, since map sets in different configurations may
   // share a name, as Mapset does above.
   ANT_EXPECT_ERROR(VXMvmdFileSave(Engine, Path, XML),
                    "Two map sets of table `Visit' in configuration `beta' are named `Same'.");
}

TEST(VXMvmdFileCheckSavable, ExpressionsAndPathsKeepTheirLineEndsThroughXml)
{
   const std::string Image = editedArc(
       [](VXMengineInternal& E)
       {
          // The cast is valid because the rule was requested as a regular expression on the next
          // line.
          auto* pRule = static_cast<VXMsegmentValidationRuleRegularExpression*>(
              E.segment(0)->addValidationRule(0, VXMsegmentValidationRule::eRegularExpression));
          pRule->regExpRef().compile("a\r\nb", 0);
          E.config().setStubFileDir("c:\\stubs\r\nx");
       },
       {});
   VXMengineInternal Engine;
   ANTloadText(Engine, Image);
   const std::string Saved = ANTsaveText(Engine);
   VXMengineInternal Again;
   ANTloadText(Again, Saved);
   // Equal texts alone would not prove enough: a carriage return lost in the first save would be
   // missing from both. The values are therefore also compared directly below, since an XML parser
   // turns an unescaped carriage return and line feed into a line feed alone.
   EXPECT_EQ(Saved, ANTsaveText(Again));
   EXPECT_EQ(COLstring("c:\\stubs\r\nx"), Again.config().stubFileDir());
   EXPECT_EQ(COLstring("a\r\nb"), static_cast<const VXMsegmentValidationRuleRegularExpression*>(
                                      Again.segment(0)->validationRule(0, 0))
                                      ->regExp()
                                      .expression());
}

TEST(VXMmergeDuplicateComposites, KeepsTheLastDescribedAndRedirectsEveryReference)
{
   VXMengineInternal Engine;
   // Three composites share the name CE and only the one at index 1 has a description, so the
   // survivor is neither the first nor the last of them.
   for (const char* Description : {"", "described", ""})
   {
      VXMcompositeGrammar& Composite = *Engine.composite(Engine.addComposite());
      Composite.setName("CE");
      Composite.setDescription(Description);
   }
   VXMcompositeGrammar& Holder = *Engine.composite(Engine.addComposite());
   Holder.setName("HOLDER");
   Holder.addField();
   Holder.setFieldCompositeType(0, Engine.composite(2));
   VXMsegmentGrammar& Segment = *Engine.segment(Engine.addSegment());
   // Field 0 refers to composite 0, field 1 to composite 1 and field 2 to composite 2. Two of
   // these references must be moved to the survivor, and the one that already points to it must
   // stay.
   for (unsigned Field = 0; Field < 3; ++Field)
   {
      VXMsegmentGrammarAddFieldAt(Segment, Field);
      Segment.setFieldType(Field, Engine.composite(Field));
   }
   // The pointer is taken before the merge because the indices shift: the survivor moves from 1 to
   // 0 and HOLDER from 3 to 1, leaving two of the four composites.
   VXMcompositeGrammar* pSurvivor = Engine.composite(1);

   VXMvmdFileAfterLoad(Engine);
   ASSERT_EQ(2u, Engine.countOfComposite());
   EXPECT_EQ(pSurvivor, Engine.composite(0));
   for (unsigned Field = 0; Field < 3; ++Field)
      EXPECT_EQ(pSurvivor, Segment.fieldType(Field));
   EXPECT_EQ(pSurvivor, Engine.composite(1)->fieldCompositeType(0))
       << "sub-fields are redirected too";
}

TEST(VXMmergeDuplicateComposites, WithoutDescriptionsTheFirstSurvives)
{
   VXMengineInternal Engine;
   Engine.addComposite();
   Engine.addComposite();
   Engine.composite(0)->setName("X");
   Engine.composite(1)->setName("X");
   // Neither composite has a description, so position decides. Comparing pointers, not names,
   // shows which of the two equal names was kept.
   VXMcompositeGrammar* pFirst = Engine.composite(0);
   VXMmergeDuplicateComposites(Engine);
   ASSERT_EQ(1u, Engine.countOfComposite());
   EXPECT_EQ(pFirst, Engine.composite(0));
}
} // namespace
