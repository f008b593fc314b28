// Format detection, the file-level load and save, and the post-load step.
#include "ANTtestSupport.h"

#include "../../src/COL/COLsimpleBuffer.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMsegmentGrammar.h"

#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class VXMvmdFiles : public ::testing::Test
{
protected:
   void SetUp() override { ASSERT_NE(nullptr, mkdtemp(Dir)); }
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
   COLstring file(const char* Name, const std::string& Bytes)
   {
      const std::string Path = std::string(Dir) + "/" + Name;
      std::ofstream(Path, std::ios::binary) << Bytes;
      return COLstring(Path.c_str());
   }
   unsigned countOfFiles()
   {
      unsigned Count = 0;
      DIR* pDir = opendir(Dir);
      while (dirent* pEntry = readdir(pDir))
         Count += pEntry->d_name[0] != '.';
      closedir(pDir);
      return Count;
   }

   char Dir[32] = "/tmp/vmdXXXXXX";
};

TEST_F(VXMvmdFiles, DetectsTheThreeFormatsByTheirFirstBytes)
{
   const std::string Xml = "<engine version=\"1.0\">";
   EXPECT_EQ(XML, VXMvmdFileDetectFormat(file("a.vmd", Xml + "\nbroken")));
   EXPECT_EQ(ARC, VXMvmdFileDetectFormat(file("b.vmd", std::string("\x60\x34\x46\x84", 4))));
   EXPECT_EQ(TREBIN, VXMvmdFileDetectFormat(file("c.vmd", std::string("TRE\xFF\x05\x00", 6))));

   struct
   {
      const char* Name;
      std::string Bytes;
   } const Unrecognised[] = {{"short", Xml.substr(0, 21)},
                             {"three", std::string("\x60\x34\x46", 3)},
                             {"bom", "\xEF\xBB\xBF" + Xml},
                             {"blank", " " + Xml},
                             {"declared", "<?xml version=\"1.0\"?>" + Xml},
                             {"other", "<engine version=\"2.0\">"}};
   for (const auto& Case : Unrecognised)
   {
      const COLstring Path = file(Case.Name, Case.Bytes);
      ANT_EXPECT_ERROR(VXMvmdFileDetectFormat(Path),
                       std::string("The file ") + Path.c_str() +
                           " does not appear to be a valid VMD file.");
      EXPECT_EQ(NONE, VXMvmdFileTryDetectFormat(Path));
      VXMengineInternal Engine;
      ANT_EXPECT_ERROR(VXMvmdFileLoad(Engine, Path),
                       std::string("VMD file format of ") + Path.c_str() + " is not supported.");
   }
}

TEST_F(VXMvmdFiles, EmptyAndMissingFiles)
{
   const COLstring Empty = file("empty.vmd", "");
   const std::string SizeZero = std::string("VMD file, ") + Empty.c_str() +
                                " is of size 0: The VMD file is not properly formatted.";
   ANT_EXPECT_ERROR(VXMvmdFileDetectFormat(Empty), SizeZero);
   EXPECT_EQ(NONE, VXMvmdFileTryDetectFormat(Empty));
   VXMengineInternal Engine;
   ANT_EXPECT_ERROR(VXMvmdFileLoad(Engine, Empty), SizeZero);
   EXPECT_EQ(NONE, VXMvmdFileTryDetectFormat(COLstring(Dir) + "/missing.vmd"));
}

TEST_F(VXMvmdFiles, BinaryFormatsAreNamedInTheirError)
{
   VXMengineInternal Engine;
   ANTbuildRichDefinition(Engine);
   const std::string Before = ANTsaveText(Engine);
   const COLstring Arc = file("a.vmd", std::string("\x60\x34\x46\x84\x00\x00", 6));
   const COLstring Tre = file("t.vmd", std::string("TRE\xFF\x00\x00", 6));
   ANT_EXPECT_ERROR(VXMvmdFileLoad(Engine, Arc),
                    std::string("VMD file ") + Arc.c_str() +
                        " is in the ARC format; ARC definition files cannot be loaded yet.");
   ANT_EXPECT_ERROR(VXMvmdFileLoad(Engine, Tre),
                    std::string("VMD file ") + Tre.c_str() +
                        " is in the TREBIN format; TREBIN definition files cannot be loaded yet.");
   EXPECT_EQ(Before, ANTsaveText(Engine));
}

TEST_F(VXMvmdFiles, FormatNames)
{
   EXPECT_STREQ("NONE", VXMvmdFileFormatName(0));
   EXPECT_STREQ("ARC", VXMvmdFileFormatName(1));
   EXPECT_STREQ("TREBIN", VXMvmdFileFormatName(2));
   EXPECT_STREQ("XML", VXMvmdFileFormatName(3));
   EXPECT_STREQ("bad_value", VXMvmdFileFormatName(4));
}

TEST_F(VXMvmdFiles, SaveReplacesTheTargetWholeAndLeavesNoTemporaryFile)
{
   VXMengineInternal Engine;
   ANTbuildRichDefinition(Engine);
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
   Engine.addComposite();
   Engine.composite(0)->addField();
   Engine.composite(0)->field(0)->setDataType(VXMenumerationType);
   const COLstring Path = file("def.vmd", "old contents");
   ANT_EXPECT_ERROR(VXMvmdFileSave(Engine, Path, XML), "Unknown data type.");
   std::ifstream In(Path.c_str());
   EXPECT_EQ("old contents", std::string(std::istreambuf_iterator<char>(In), {}));
   EXPECT_EQ(1u, countOfFiles());
   ANT_EXPECT_ERROR(VXMvmdFileSave(Engine, COLstring(Dir) + "/no/such/dir/x.vmd", XML),
                    "Unknown data type.");
}

TEST(VXMmergeDuplicateComposites, KeepsTheLastDescribedAndRedirectsEveryReference)
{
   VXMengineInternal Engine;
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
   for (unsigned Field = 0; Field < 3; ++Field)
   {
      VXMsegmentGrammarAddFieldAt(Segment, Field);
      Segment.setFieldType(Field, Engine.composite(Field));
   }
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
   VXMcompositeGrammar* pFirst = Engine.composite(0);
   VXMmergeDuplicateComposites(Engine);
   ASSERT_EQ(1u, Engine.countOfComposite());
   EXPECT_EQ(pFirst, Engine.composite(0));
}
} // namespace
