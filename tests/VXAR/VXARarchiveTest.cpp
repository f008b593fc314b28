/*
 * Checks the byte layout the archive writes and reads, and the exact way bad input fails. Most
 * archive tests build their bytes by hand in a VXARbytes and read them through a VXARreadStream,
 * while VXARwriteStream collects written bytes for comparison. VXARerrorOf runs a lambda and
 * yields the error text, and the error code when given a place for it, so rewording a message
 * breaks these tests. The remaining tests cover the two readers, line-end conversion, the
 * process-wide class factories and the data type names.
 */
#include "VXARtestSupport.h"

#include "VXARarchiveVector.h"
#include "VXARclassFactory.h"
#include "VXARcompositeGrammar.h"
#include "VXARconfigPlugin.h"
#include "VXARmessageNodeAddress.h"
#include "VXARsegmentValidationRule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

TEST(VXARarchive, ValuesAreLittleEndianAndWidenedByWireType)
{
   VXARwriteStream Out;
   // A long takes four bytes in the archive whatever its size in memory. Strings are a four-byte
   // length followed by the text without a terminator, so the empty string is just four zero
   // bytes.
   Out.Archive.writeLong(-1);
   Out.Archive.writeUnsignedShort(0x1234);
   Out.Archive.writeString(COLstring());
   Out.Archive.writeString("ab");
   const std::vector<unsigned char> Expected = {0xFF, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0, 0, 0, 0,
                                                2,    0,    0,    0,    'a',  'b'};
   EXPECT_EQ(Expected, Out.bytes());

   VXARbytes In;
   // The same four FF bytes must sign-extend to -1 for readLong and zero-extend to 4294967295 for
   // readUnsignedLong. The byte 2 reads as false, so a bool is not simply "anything but zero".
   In.u32(0xFFFFFFFF).u32(0xFFFFFFFF).u8(2).u8(1);
   VXARreadStream Stream(In);
   long Signed = 0;
   unsigned long Unsigned = 0;
   bool Two = true, One = false;
   Stream.Archive.readLong(&Signed);
   Stream.Archive.readUnsignedLong(&Unsigned);
   Stream.Archive.readBool(&Two);
   Stream.Archive.readBool(&One);
   EXPECT_EQ(-1, Signed);
   EXPECT_EQ(4294967295UL, Unsigned);
   EXPECT_FALSE(Two);
   EXPECT_TRUE(One);
   EXPECT_TRUE(Stream.Archive.atEnd());
}

TEST(VXARarchive, StringLengthsAreChecked)
{
   // 0x100000 is the longest accepted; the text itself is missing, so the read fails.
   VXARbytes Longest;
   Longest.u32(0x100000);
   VXARreadStream A(Longest);
   COLstring Text;
   EXPECT_EQ("Read failed.", VXARerrorOf([&] { A.Archive.readString(Text); }));

   VXARbytes TooLong;
   // One above the limit. The different message shows that the length is judged before the text is
   // read.
   TooLong.u32(0x100001).str("x");
   VXARreadStream B(TooLong);
   uint32_t Code = 0;
   EXPECT_EQ("Invalid definition file format.", VXARerrorOf([&] { B.Archive.readString(Text); }, &Code));
   EXPECT_EQ(0x80001000u, Code);

   VXARbytes Short;
   // The length promises five bytes but only two follow.
   Short.u32(5).u8('a').u8('b');
   VXARreadStream C(Short);
   EXPECT_EQ("Read failed.", VXARerrorOf([&] { C.Archive.readString(Text); }, &Code));
   EXPECT_EQ(0x80000100u, Code);
}

TEST(VXARarchive, ObjectReferencesAreWrittenOnceThenAsBackReferences)
{
   COLref<VXARmessageNodeAddress> Address(new VXARmessageNodeAddress);
   VXARwriteStream Out;
   Out.Archive.writeObjectReference(Address.get());
   Out.Archive.writeObjectReference(Address.get());
   VXARbytes Expected;
   // The first reference is a header with class ID and version, then the object's content. The
   // second is only the marker 0x1000 and the index 0 of the object already written, which lets
   // reading restore one shared object instead of two copies.
   Expected.header(0x23789912, 1).u32(0).u32(0x1000).u32(0);
   EXPECT_EQ(Expected.Data, Out.bytes());

   VXARreadStream In(Expected);
   VXARserializable* pFirst = nullptr;
   VXARserializable* pSecond = nullptr;
   In.Archive.readObjectReference(pFirst);
   In.Archive.readObjectReference(pSecond);
   ASSERT_NE(nullptr, pFirst);
   EXPECT_EQ(pFirst, pSecond);
}

TEST(VXARarchive, BadReferencesFail)
{
   VXARserializable* pObject = nullptr;
   VXARbytes Back;
   // A back reference to item 0 when nothing has been read yet: 0 < 0 fails.
   Back.u32(0x1000).u32(0);
   VXARreadStream A(Back);
   EXPECT_EQ("Failed precondition: ItemIndex < m_Size",
             VXARerrorOf([&] { A.Archive.readObjectReference(pObject); }));

   VXARbytes Unknown;
   Unknown.u32(0x12345678).u32(1);
   VXARreadStream B(Unknown);
   uint32_t Code = 0;
   EXPECT_EQ("Serialization problem.  Class ID doesn't exist.",
             VXARerrorOf([&] { B.Archive.readObjectReference(pObject); }, &Code));
   EXPECT_EQ(0x80001000u, Code);

   VXARbytes Newer;
   // The class ID is known, but version 2 is above the 1 that the archive writes for this class.
   Newer.header(0x23789912, 2).u32(0);
   VXARreadStream C(Newer);
   EXPECT_EQ("This data file is from a newer version of the product.",
             VXARerrorOf([&] { C.Archive.readObjectReference(pObject); }, &Code));
   EXPECT_EQ(0x80000201u, Code);

   // A vector whose second element is of another class keeps the first.
   VXARbytes Mixed;
   Mixed.u32(2).header(0x23789912, 1).u32(0).header(0x92383647, 1).header(0x23789912, 1).u32(0);
   VXARreadStream D(Mixed);
   LEGrefVect<COLref<VXARmessageNodeAddress>> List;
   const std::string Error = VXARerrorOf([&] { serializeVector(D.Archive, List, 0x23789912); });
   EXPECT_NE(std::string::npos, Error.find("pRestoredObject->isA() == ClassId")) << Error;
   ASSERT_EQ(2u, List.size());
   EXPECT_NE(nullptr, List[0].get());
}

TEST(VXARarchive, CountsLargerThanTheDataFailAtOnce)
{
   VXARbytes Huge;
   // Claims 4294967295 elements with no data behind them. The expected result is an ordinary read
   // error, so the count alone must not decide how much memory is taken.
   Huge.u32(0xFFFFFFFF);
   VXARreadStream In(Huge);
   LEGrefVect<COLref<VXARmessageNodeAddress>> List;
   EXPECT_EQ("Read failed.", VXARerrorOf([&] { serializeVector(In.Archive, List, 0x23789912); }));
}

TEST(VXARarchive, DeepNestingIsRefused)
{
   // A composite whose sub-field is typed by a new composite, and so on without end.
   VXARbytes Chain;
   // Each turn leaves off where the sub-field's own composite is expected, so the next turn nests
   // one level deeper. The data stops after 1100 levels; the format error, rather than "Read
   // failed.", shows that the depth limit acts before that end is reached.
   for (int i = 0; i < 1100; ++i)
      Chain.header(0x9463, 2).str("C").u32(1).header(0x08336243, 2).str("f").u16(3).u32(0).u32(0).u8(0).u8(0);
   VXARreadStream In(Chain);
   VXARserializable* pObject = nullptr;
   uint32_t Code = 0;
   EXPECT_EQ("Invalid definition file format.",
             VXARerrorOf([&] { In.Archive.readObjectReference(pObject); }, &Code));
   EXPECT_EQ(0x80001000u, Code);
}

TEST(VXARreader, MemoryReaderReadsWholeValuesOnly)
{
   const unsigned char Six[6] = {1, 2, 3, 4, 5, 6};
   VXARreaderMemory Reader(Six, 6);
   unsigned char Buffer[4];
   EXPECT_NE(0u, Reader.read(Buffer, 4));
   // Only two bytes are left for a four-byte value, so the read reports 0, yet the position still
   // moves to the end, 6.
   EXPECT_EQ(0u, Reader.read(Buffer, 4));
   EXPECT_EQ(6u, Reader.position());
   EXPECT_TRUE(Reader.atEnd());

   VXARreaderMemory Empty(Six, 0);
   EXPECT_TRUE(Empty.atEnd());
   EXPECT_EQ(0u, Empty.read(Buffer, 1));
}

TEST(VXARreader, FileReaderStripsThePathAndRefusesWriting)
{
   // Must be a writable array, because mkstemp replaces the X characters in place.
   char Path[] = "/tmp/vxarXXXXXX";
   const int Fd = mkstemp(Path);
   ASSERT_GE(Fd, 0);
   ASSERT_EQ(3, write(Fd, "abc", 3));
   close(Fd);
   {
      VXARreaderFile Reader(COLstring("  ") + Path + "  ", 0);
      unsigned char Buffer[3];
      EXPECT_FALSE(Reader.atEnd());
      // The result is 1 for three bytes: it counts whole values read, not bytes.
      EXPECT_EQ(1u, Reader.read(Buffer, 3));
      // True straight after the last byte, with no failing read needed first as with feof.
      EXPECT_TRUE(Reader.atEnd());
   }
   uint32_t Code = 0;
   // The message shows the path already stripped of its outer spaces.
   EXPECT_EQ("Unable to open file '/nonexistent/x.arc'",
             VXARerrorOf([] { VXARreaderFile(" /nonexistent/x.arc ", 0); }, &Code));
   EXPECT_EQ(0x80000201u, Code);
   EXPECT_EQ("VXARreaderFile: writing not allowed on this platform",
             VXARerrorOf([&] { VXARreaderFile(Path, 2); }));
   EXPECT_EQ("Unknown file mode.", VXARerrorOf([&] { VXARreaderFile(Path, 7); }));
   unlink(Path);
}

TEST(VXARnormalizeLineEnds, EveryLineEndsWithCrLf)
{
   // A lone CR counts as a line end, so "a\r\rb" gives an empty line between a and b. An existing
   // CR LF is not doubled, an unfinished last line gets its end, and empty text stays empty.
   const struct
   {
      const char* In;
      const char* Out;
   } Cases[] = {{"a\nb", "a\r\nb\r\n"}, {"abc", "abc\r\n"}, {"a\r\rb", "a\r\n\r\nb\r\n"},
                {"", ""},             {"\r\n", "\r\n"},    {"x\r\ny\n", "x\r\ny\r\n"}};
   for (const auto& Case : Cases)
   {
      COLstring Text(Case.In);
      VXARnormalizeLineEnds(Text);
      EXPECT_STREQ(Case.Out, Text.c_str()) << Case.In;
   }
}

TEST(VXARclassFactory, FamiliesAndKinds)
{
   VXARclassFactory<VXARfactoryClassObject>& Factories = VXARfactoryFactory();
   // The factory of factories counts itself as one of its three entries.
   ASSERT_EQ(3u, Factories.countOfClassObject());
   EXPECT_STREQ("Factory Factory", Factories.classObject(0)->name().c_str());
   EXPECT_STREQ("Config Plugin", Factories.classObject(1)->name().c_str());
   EXPECT_STREQ("Segment Validation Rule", Factories.classObjectAt(2)->name().c_str());

   // classObject looks up by ID and classObjectAt by position, and their errors differ in wording
   // accordingly.
   EXPECT_STREQ("Passthru", VXARconfigPluginFactoryInstance().classObject(1)->name().c_str());
   EXPECT_STREQ("Complete", VXARconfigPluginFactoryInstance().classObjectAt(0)->name().c_str());
   EXPECT_EQ("Class object 2 is not registered.",
             VXARerrorOf([] { VXARconfigPluginFactoryInstance().classObject(2); }));

   VXARsegmentValidationRuleFactory& Rules = VXARsegmentValidationRuleFactoryInstance();
   EXPECT_EQ(5u, Rules.countOfClassObject());
   EXPECT_STREQ("Situational Python Validation Rule", Rules.classObject(4)->name().c_str());
   uint32_t Code = 0;
   // Five rules occupy the positions 0 to 4, so 5 is the first one out of range.
   EXPECT_EQ("Class object at index 5 is not registered.",
             VXARerrorOf([&] { Rules.classObjectAt(5); }, &Code));
   EXPECT_EQ(0x80000500u, Code);
   EXPECT_EQ("Class object 7 is not registered.", VXARerrorOf([&] { Rules.classObject(7); }));

   // create throws here, so the delete is reached only if it wrongly returns an object.
   EXPECT_EQ("Serialization problem.  Class ID doesn't exist.",
             VXARerrorOf([] { delete VXARfactory::create(0x4242); }));
   // 0x9463 is already taken by the composite class used in the nesting test. The duplicate is
   // refused at registration, so the lambda returning null is never stored or called.
   EXPECT_EQ("Failed precondition: !VXARfactoryCreationFunc->has(ClassId)",
             VXARerrorOf([] { VXARfactory::registerClass(0x9463, [] { return (VXARserializable*)nullptr; }); }));
}

TEST(VXARdataType, NamesEveryType)
{
   EXPECT_STREQ("String", VXARdataTypeName(VXARstringType));
   EXPECT_STREQ("DateTime", VXARdataTypeName(VXARdateTimeType));
   EXPECT_STREQ("Enumeration", VXARdataTypeName(VXARenumerationType));
   EXPECT_EQ("Unknown data type.", VXARerrorOf([] { VXARdataTypeName(static_cast<VXARdataType>(6)); }));
}
