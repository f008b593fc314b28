#include "../../src/COL/COLauto.h"
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLostream.h"
#include "../../src/COL/COLref.h"

#include <gtest/gtest.h>

namespace
{
int Destroyed = 0;

struct Counted : COLrefCounted
{
   ~Counted() override { ++Destroyed; }
};

struct Plain
{
   ~Plain() { ++Destroyed; }
};

int countOfField() { return 3; }

int CheckLine = 0;

void failingCheck(int FieldIndex)
{
   // clang-format off
   CheckLine = __LINE__; COL_PRE(FieldIndex < countOfField());
   // clang-format on
}
} // namespace

TEST(COLrefCounted, AddRefReleaseDeletesOnce)
{
   Destroyed = 0;
   Counted* p = new Counted;
   EXPECT_EQ(1, p->AddRef());
   EXPECT_EQ(2, p->AddRef());
   EXPECT_EQ(1, p->Release());
   EXPECT_EQ(0, Destroyed);
   EXPECT_EQ(0, p->Release());
   EXPECT_EQ(1, Destroyed);
}

TEST(COLrefCounted, ReleaseOnFreshObjectThrows)
{
   Counted c;
   try
   {
      c.Release();
      FAIL() << "no error";
   }
   catch (const COLerror& e)
   {
      EXPECT_EQ(0x80000100u, e.code());
      EXPECT_STREQ("Failed precondition: m_CountOfRef > 0", e.description().c_str());
      EXPECT_STREQ("COLrefCounted", e.file().c_str());
   }
   EXPECT_EQ(0, c.referenceCount());
}

TEST(COLref, CountsAndSelfAssignment)
{
   Destroyed = 0;
   {
      COLref<Counted> a(new Counted);
      EXPECT_EQ(1, a->referenceCount());
      COLref<Counted> b(a);
      EXPECT_EQ(2, a->referenceCount());
      a = a;
      b = a.get();
      EXPECT_EQ(2, a->referenceCount());
      b = nullptr;
      EXPECT_EQ(1, a->referenceCount());
      EXPECT_EQ(0, Destroyed);
   }
   EXPECT_EQ(1, Destroyed);
}

TEST(COLauto, OwnershipFlag)
{
   Destroyed = 0;
   Plain object;
   {
      COLauto<Plain> borrowed(&object, false);
   }
   EXPECT_EQ(0, Destroyed);
   {
      COLauto<Plain> owned(new Plain, true);
   }
   EXPECT_EQ(1, Destroyed);
}

TEST(COLerror, CheckTextCodeFileAndLine)
{
   try
   {
      failingCheck(5);
      FAIL() << "no error";
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ("Failed precondition: FieldIndex < countOfField()", e.description().c_str());
      EXPECT_EQ(0x80000100u, e.code());
      EXPECT_STREQ("COLerrorTest", e.file().c_str());
      EXPECT_EQ(CheckLine, e.line());
   }
}

TEST(COLerror, PrintedForm)
{
   COLstring out;
   {
      COLostream stream(out);
      stream << COLerror("bad", 0x80000100);
   }
   EXPECT_STREQ("Error Code: 0x80000100\nDescription: bad\n", out.c_str());
   out.clear();
   {
      COLostream stream(out);
      stream << COLerror("bad", 12, "VXMfile", 0x500);
   }
   EXPECT_STREQ("Error Code: 0x500\nDescription: bad\nLine: 12\nFile: VXMfile\n", out.c_str());
}
