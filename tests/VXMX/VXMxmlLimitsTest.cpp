#include "../../src/VXMX/VXMxmlLimits.h"
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLstring.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string refusalOf(const COLstring& Xml, unsigned DeepestLevel)
{
   try
   {
      VXMcheckWrittenXml(Xml, DeepestLevel);
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(0x80000500u, Error.code());
      return Error.description().c_str();
   }
   return "";
}
} // namespace

// A written document passes while the readers would take it, and is refused with the limit it
// passes otherwise.
TEST(VXMxmlLimits, WrittenDocumentsMeetTheReadersLimits)
{
   const VXMxmlLimitsLowered Limits(11, 3);
   const struct
   {
      const char* Xml;
      unsigned DeepestLevel;
      const char* Refusal;
   } Cases[] = {
       {"<a></a>", 1, ""},
       {"<a>12</a>", 3, ""},
       {"<a>12345</a>", 1, "The XML written is 12 bytes, larger than the limit of 11 bytes that the "
                        "XML readers take back, so it is not returned."},
       {"<a/>", 4, "The XML written nests elements 4 levels deep, deeper than the limit of 3 "
                   "levels that the XML readers take back, so it is not returned: the message "
                   "definition nests its groups too deeply for this encoding."},
   };
   for (const auto& C : Cases)
      EXPECT_EQ(C.Refusal, refusalOf(COLstring(C.Xml), C.DeepestLevel)) << C.Xml;
}

// Lowered limits hold for the readers' checks too, on the lowering thread only while the object
// lives, and never rise above the readers' own limits.
TEST(VXMxmlLimits, LoweredLimitsEndWithTheirScope)
{
   EXPECT_EQ(VXMmaximumXmlDocumentSize, VXMxmlDocumentSizeLimit());
   EXPECT_EQ(VXMmaximumXmlDepth, VXMxmlDepthLimit());
   {
      const VXMxmlLimitsLowered Limits(100, 8);
      EXPECT_EQ(100u, VXMxmlDocumentSizeLimit());
      EXPECT_EQ(8u, VXMxmlDepthLimit());
      EXPECT_THROW(VXMcheckXmlDocumentSize(COLstring(std::string(101, 'x').c_str())), COLerror);
      EXPECT_THROW(VXMcheckXmlDepth(9, 1, 1), COLerror);
      VXMcheckXmlDepth(8, 1, 1);
      {
         const VXMxmlLimitsLowered Higher(1000, 1000);
         EXPECT_EQ(100u, VXMxmlDocumentSizeLimit());
         EXPECT_EQ(8u, VXMxmlDepthLimit());
      }
      EXPECT_EQ(100u, VXMxmlDocumentSizeLimit());
   }
   EXPECT_EQ(VXMmaximumXmlDocumentSize, VXMxmlDocumentSizeLimit());
   EXPECT_EQ(VXMmaximumXmlDepth, VXMxmlDepthLimit());
}
