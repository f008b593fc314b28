/*
 * Checks how the texts that name an XML converter are resolved, first as plain names and then as
 * converter objects. A text is turned into its canonical name, and the registry creates converters
 * by name, by alias or by way of an index. Each created or cloned converter is owned by a COLauto,
 * which deletes it at the end of its scope. The later tests pin the flags and descriptions of the
 * converters, and the errors they give when used too early or for something they do not support.
 */
#include "../../src/VXX/VXXconverterNames.h"
#include "../../src/COL/COLauto.h"
#include "../../src/SCC/SCCescaper.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXMX/VXMxmlHl7Converter.h"
#include "../../src/VXMX/VXMxmlTableConverter.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "../VXP/VXPtestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(VXXconverterNames, AcceptedTextsGiveTheirCanonicalName)
{
   // Each pair is an accepted text and its canonical name. Two are aliases: "X12", and "STANDARD
   // 2.4", which leads to the "EXPANDED 2.4" name and not to a standard one.
   const std::pair<const char*, const char*> Cases[] = {
       {"STANDARD", "STANDARD"},
       {"EXPANDED", "EXPANDED"},
       {"Full Tree Validation", "Full Tree Validation"},
       {"X12", "Full Tree Validation"},
       {"TABLE - Short Tags", "TABLE - Short Tags"},
       {"TABLE - Long Tags", "TABLE - Long Tags"},
       {"EXPANDED 2.4", "EXPANDED 2.4"},
       {"STANDARD 2.4", "EXPANDED 2.4"},
       {"STANDARD VER 2", "STANDARD VER 2"},
   };
   for (const auto& Case : Cases)
   {
      const char* pName = VXXnormalizeConverterName(Case.first);
      // Stops here on null, because the comparison below would read through the pointer.
      ASSERT_NE(nullptr, pName) << Case.first;
      EXPECT_EQ(std::string(Case.second), pName);
   }
}

TEST(VXXconverterNames, OtherTextsAreRefused)
{
   // The match is exact: another letter case, a space at either end or missing spaces around the
   // dash are enough to be refused.
   for (const char* pText : {"standard", "STANDARD ", " STANDARD", "TABLE-Short Tags", "",
                             "Full tree validation", "x12"})
      EXPECT_EQ(nullptr, VXXnormalizeConverterName(pText)) << '"' << pText << '"';
   // Null is a permitted argument and gets the same answer as an unknown text.
   EXPECT_EQ(nullptr, VXXnormalizeConverterName(nullptr));
}

TEST(VXXconverterNames, SixIndexedConverters)
{
   // The tables in these tests hold seven canonical names, so at least one converter can be
   // reached by name but not by index.
   EXPECT_EQ(6u, VXXcountOfConverter());
}

TEST(VXXconverterRegistry, CreationByNameAndAliases)
{
   const std::pair<const char*, const char*> Cases[] = {
       {"STANDARD", "STANDARD"},
       {"EXPANDED", "EXPANDED"},
       {"Full Tree Validation", "Full Tree Validation"},
       {"X12", "Full Tree Validation"},
       {"TABLE - Short Tags", "TABLE - Short Tags"},
       {"TABLE - Long Tags", "TABLE - Long Tags"},
       {"EXPANDED 2.4", "EXPANDED 2.4"},
       {"STANDARD 2.4", "EXPANDED 2.4"},
       {"STANDARD VER 2", "STANDARD VER 2"},
   };
   for (const auto& Case : Cases)
   {
      COLauto<VXMxmlHl7Converter> pConverter(VXXconverterByName(Case.first));
      ASSERT_NE(nullptr, pConverter.get());
      EXPECT_EQ(std::string(Case.second), pConverter->name());
      // The clone must be an object of its own, since both owners delete what they hold; a shared
      // one would be deleted twice.
      COLauto<VXMxmlHl7Converter> pClone(pConverter->clone());
      EXPECT_EQ(std::string(Case.second), pClone->name());
      EXPECT_NE(pConverter.get(), pClone.get());
   }
   for (unsigned i = 0; i < VXXcountOfConverter(); ++i)
   {
      COLauto<VXMxmlHl7Converter> pConverter(VXXcreateConverter(VXXconverterName(i)));
      EXPECT_EQ(std::string(VXXconverterName(i)), pConverter->name());
   }
   EXPECT_EQ(std::string("STANDARD VER 2"), VXXconverterName(5));
   // Valid indexes run from 0 to 5, so 6 is the first to break the precondition.
   VXM_EXPECT_PRE(VXXconverterName(6), "ConverterIndex < VXXcountOfConverter()");
}

TEST(VXXconverterRegistry, FlagsAndDescriptions)
{
   struct Row
   {
      const char* Name;
      const char* Description;
      bool Standard, Table;
   };
   // Only the two "EXPANDED" converters are not standard. The two table converters count as
   // standard and as table converters at once.
   const Row Rows[] = {
       {"STANDARD", "Official XML Encoding of HL7", true, false},
       {"EXPANDED", "Expanded HL7 XML encoding.", false, false},
       {"Full Tree Validation", "XML Encoding of Full Tree Validation", true, false},
       {"TABLE - Short Tags", "XML Encoding of Table Data", true, true},
       {"TABLE - Long Tags", "XML Encoding of Table Data With Long Tag Names", true, true},
       {"STANDARD VER 2", "Official XML Encoding of HL7 Version 2", true, false},
       {"EXPANDED 2.4", "Official XML Encoding of HL7 2.4", false, false},
   };
   for (const Row& R : Rows)
   {
      COLauto<VXMxmlHl7Converter> p(VXXconverterByName(R.Name));
      EXPECT_EQ(std::string(R.Description), p->description());
      EXPECT_EQ(R.Standard, p->isStandard()) << R.Name;
      EXPECT_EQ(R.Table, p->isTableConverter()) << R.Name;
   }
   COLauto<VXMxmlHl7Converter> pLong(VXXconverterByName("TABLE - Long Tags"));
   COLauto<VXMxmlHl7Converter> pClone(pLong->clone());
   // A clone must keep both its class and its tag setting. The cast to a reference throws
   // std::bad_cast if the class is wrong, which fails the test.
   EXPECT_TRUE(dynamic_cast<VXMxmlTableConverter&>(*pClone).isLongTags());
   COLauto<VXMxmlHl7Converter> pShort(VXXconverterByName("TABLE - Short Tags"));
   EXPECT_FALSE(dynamic_cast<VXMxmlTableConverter&>(*pShort).isLongTags());
}

TEST(VXXconverterRegistry, ErrorsAndContract)
{
   VXM_EXPECT_ERROR(VXXconverterByName("FOO"), "Unknown XML converter FOO requested.", 0x80000100);
   VXM_EXPECT_ERROR(VXXconverterByName(""), "Unknown XML converter  requested.", 0x80000100);
   // For an unknown name this function answers null, where VXXconverterByName throws.
   EXPECT_EQ(nullptr, VXXcreateConverter("standard"));
   COLauto<VXMxmlHl7Converter> pStandard(VXXconverterByName("STANDARD"));
   // No configuration has been given to this converter yet, so asking for it breaks the
   // precondition.
   VXM_EXPECT_PRE(pStandard->config(), "m_pConfig != 0");
   // The refusal comes from the kind of converter: "STANDARD" answers true to isStandard().
   VXM_EXPECT_PRE(pStandard->setCurrentMessageDefinition(nullptr), "isStandard() == false");
   VXMengineInternal Engine;
   SCCescaper Escaper(Engine.config());
   VXMuntypedMessageTree Tree;
   COLauto<VXMxmlHl7Converter> pTable(VXXconverterByName("TABLE - Short Tags"));
   // The text is preset to show that converting an empty tree neither clears the output nor adds
   // to it.
   COLstring Xml("kept");
   pTable->treeToXml(Tree, Xml, Escaper, '.');
   EXPECT_EQ(std::string("kept"), Xml.c_str());
   COLauto<VXMxmlHl7Converter> p24(VXXconverterByName("STANDARD 2.4"));
   // The alias creates the "EXPANDED 2.4" converter, which refuses to write XML and does so with a
   // code of its own, unlike the unknown names above.
   VXM_EXPECT_ERROR(p24->treeToXml(Tree, Xml, Escaper, '.'),
                    "This format cannot be generated in xml", 0x80000500);
}
