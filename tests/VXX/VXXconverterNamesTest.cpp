#include "../../src/VXX/VXXconverterNames.h"

#include <gtest/gtest.h>

#include <string>

TEST(VXXconverterNames, AcceptedTextsGiveTheirCanonicalName)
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
      const char* pName = VXXnormalizeConverterName(Case.first);
      ASSERT_NE(nullptr, pName) << Case.first;
      EXPECT_EQ(std::string(Case.second), pName);
   }
}

TEST(VXXconverterNames, OtherTextsAreRefused)
{
   for (const char* pText : {"standard", "STANDARD ", " STANDARD", "TABLE-Short Tags", "",
                             "Full tree validation", "x12"})
      EXPECT_EQ(nullptr, VXXnormalizeConverterName(pText)) << '"' << pText << '"';
   EXPECT_EQ(nullptr, VXXnormalizeConverterName(nullptr));
}

TEST(VXXconverterNames, SixIndexedConverters) { EXPECT_EQ(6u, VXXcountOfConverter()); }
