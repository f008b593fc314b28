// ARC and TREBIN files hold bytes and name no encoding: each text of a definition reaches the
// engine as the file holds it, in either text mode, whatever bytes it holds.
#include "VTTreflect.h"

#include "VXMvmdFile.h"
#include "VXTvmdFileTreBinary.h"

#include "../ANT/ANTtestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(VTTarchiveTexts, TextsAreTheBytesTheFileHolds)
{
   const std::string Texts[] = {"Plain",  "\xE9",     "\xC3\xA9", "\xE2\x82\xAC\xE4\xB8\xAD",
                                "a\x01z", "M\xFCller"};
   for (const std::string& Text : Texts)
   {
      SCOPED_TRACE(Text);
      const COLstring Bytes(Text.c_str());
      VXMengineInternal Original;
      ANTbuildSmallDefinition(Original, {"ORU_R01"});
      Original.table(0)->setDescription(Bytes);
      Original.config().mainFunction().setCode("x = '" + Bytes + "'");
      VXTengineInternal Reflected;
      VTTreflect(Original, Reflected);
      const std::string Files[] = {ANTarcImage(Original), VXTvmdFileTreBinaryBytes(Reflected)};
      for (const bool Utf8 : {false, true})
      {
         SCOPED_TRACE(Utf8 ? "UTF-8 text" : "8-bit text");
         ANTtextModeScope Mode(Utf8);
         for (const std::string& File : Files)
         {
            VXMengineInternal Loaded;
            VXMvmdFileLoadFromMemory(Loaded, File.data(), static_cast<uint32_t>(File.size()));
            EXPECT_EQ(Text, Loaded.table(0)->description().c_str());
            EXPECT_EQ("x = '" + Text + "'\r\n", Loaded.config().mainFunction().code().c_str());
         }
      }
   }
}
} // namespace
