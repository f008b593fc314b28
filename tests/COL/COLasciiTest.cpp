#include "../../src/COL/COLascii.h"
#include "../../src/COL/COLmath.h"
#include "../../src/COL/COLostream.h"
#include "../../src/COL/COLstring.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <string>

namespace
{
// The named locale for the process while the object lives; the locales come from the folder
// LOCPATH names, which CTest points at the ones the test fixture compiles.
class ProcessLocale
{
public:
   explicit ProcessLocale(const char* Name)
   {
      const char* Current = setlocale(LC_ALL, nullptr);
      Previous = Current != nullptr ? Current : "C";
      Made = setlocale(LC_ALL, Name) != nullptr;
   }
   ~ProcessLocale() { setlocale(LC_ALL, Previous.c_str()); }
   bool made() const { return Made; }

private:
   std::string Previous;
   bool Made;
};

const char* const Locales[] = {"tr_TR.UTF-8", "tr_TR.ISO-8859-9", "de_DE.UTF-8"};
} // namespace

// Names compare, change case and lose their blanks the same under every locale: under the
// Turkish ones upper-case 'i' is not 'I', under Latin-5 0xDD and 0xFD are letters, 0xA0 a blank.
TEST(COLascii, CaseAndBlanksIgnoreTheProcessLocale)
{
   for (const char* Name : Locales)
   {
      ProcessLocale Locale(Name);
      if (!Locale.made())
         GTEST_SKIP() << Name << " is not there (LOCPATH names the compiled locales)";
      EXPECT_TRUE(COLequalNoCase(COLstring("iso-8859-1"), "ISO-8859-1")) << Name;
      EXPECT_EQ(0, COLcompareNoCase("title", "TITLE")) << Name;
      EXPECT_STREQ("ID", COLstring("id").toUpperCopy().c_str()) << Name;
      EXPECT_STREQ("ix\xDD", COLstring("IX\xDD").toLowerCopy().c_str()) << Name;
      EXPECT_STREQ("\xA0x\xA0", COLstring(" \xA0x\xA0\t").trimmed().c_str()) << Name;
      EXPECT_EQ('I', COLtoUpperChar('i')) << Name;
      EXPECT_EQ(2.5, COLleadingDouble(" 2.5x")) << Name;
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << 2.5 << ' ' << 0.25f;
      }
      EXPECT_STREQ("2.500000 0.250000", Text.c_str()) << Name;
   }
}

TEST(COLascii, ClassesOfEveryByte)
{
   for (int Byte = 0; Byte < 256; ++Byte)
   {
      const char c = static_cast<char>(Byte);
      EXPECT_EQ(Byte >= '0' && Byte <= '9', COLisAsciiDigit(c)) << Byte;
      EXPECT_EQ((Byte | 0x20) >= 'a' && (Byte | 0x20) <= 'z', COLisAsciiAlpha(c)) << Byte;
      EXPECT_EQ(Byte == ' ' || (Byte >= 9 && Byte <= 13), COLisAsciiSpace(c)) << Byte;
      EXPECT_EQ(Byte >= 0x20 && Byte < 0x7F, COLisAsciiPrint(c)) << Byte;
      EXPECT_EQ(Byte < 0x20 || Byte == 0x7F, COLisAsciiControl(c)) << Byte;
      EXPECT_EQ(Byte >= 'a' && Byte <= 'z' ? char(Byte - 32) : c, COLasciiUpper(c)) << Byte;
      EXPECT_EQ(Byte >= 'A' && Byte <= 'Z' ? char(Byte + 32) : c, COLasciiLower(c)) << Byte;
   }
}
