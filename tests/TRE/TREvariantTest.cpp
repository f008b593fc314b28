/*
 * Checks the variant, a value that carries its own base type: conversion from and to text, the
 * binary form, comparison and assignment. A null variant takes the first type asked of it and then
 * refuses others through fromString and requireType, while assignment may change the type. The
 * binary form holds no type, so a reader has to be told which one to expect; the round trips go
 * through writeBytes and readBytes. Errors are mostly compared by their full text, so a reworded
 * message breaks these tests.
 */
#include "COLdateTime.h"
#include "COLerror.h"
#include "COLsimpleBuffer.h"
#include "COLsinkReading.h"
#include "COLsource.h"
#include "TREtestSupport.h"
#include "TREvariant.h"

#include <gtest/gtest.h>

#include <thread>

using E = TREvariantTypeEnum;

TEST(TREvariant, DefaultIsNull)
{
   TREvariant Value;
   EXPECT_EQ(E::eNull, Value.baseType());
   EXPECT_EQ(COLstring(""), Value.asString());
   EXPECT_TRUE(Value.isEmpty());
   // A null value has no binary form, so it adds nothing to a stream.
   EXPECT_EQ(0u, Value.binarySize());
   EXPECT_EQ(0, Value.compare(TREvariant()));
}

TEST(TREvariant, RequireTypeTakesFirstTypeAndRejectsOthers)
{
   TREvariant Value;
   // The null variant becomes an integer here; Text below already is a string and refuses the same
   // call.
   Value.fromString("12", E::eInteger);
   EXPECT_EQ(12, Value.integer());
   TREvariant Text("x");
   EXPECT_EQ("Incorrect type expected integer but got string",
             errorText([&] { Text.fromString("12", E::eInteger); }));
   TREvariant Number(5);
   try
   {
      Number.requireType(E::eString);
      FAIL();
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(COLstring("Incorrect type expected string but got integer"), Error.description());
      EXPECT_EQ(0x80000100u, Error.code());
   }
   EXPECT_EQ(5, Number.integer()); // unchanged
   // 13 lies outside the base types, and the lookup throws instead of returning null.
   EXPECT_EQ("Unknown Type", errorText([] { TREvariantType::forBaseType(13); }));
}

TEST(TREvariant, TextForms)
{
   // The rows mark the edges of each conversion. A tiny integer ends at 127 and fails beyond,
   // while a small integer keeps the low 16 bits: 70000 - 65536 is 4464. 1e39 fits a double but
   // not a float, whose largest value is about 3.4e38. Hex digits are read in either case and
   // written in upper case.
   struct Case
   {
      E::EBaseType Type;
      const char* Text;
      const char* Back; // null: the call throws Back2
      // The complete error text, compared when Back is null.
      const char* Error;
   } Cases[] = {
       {E::eTinyInteger, "127", "127", nullptr},
       {E::eTinyInteger, "128", nullptr, "OverFlow for COLint8 from 128"},
       {E::eTinyInteger, "-129", nullptr, "OverFlow for COLint8 from -129"},
       {E::eBoolean, "true", "true", nullptr},
       {E::eBoolean, "True", nullptr, "Unexpected Boolean string: True"},
       {E::eSmallInteger, "70000", "4464", nullptr},
       {E::eLargeInteger, "-9000000000", "-9000000000", nullptr},
       {E::eDouble, "2.5", "2.500000", nullptr},
       {E::eFloat, "1e39", nullptr, "Overflow on String to Float Conversion for '999999999999999939709166371603178586112.000000'"},
       {E::eBinary, "0aFF", "0AFF", nullptr},
       {E::eBinary, "0G", nullptr, "Invalid Hex Character: G"},
       {E::eInstanceComplex, "x", nullptr, "InstanceComplex from String Not Available"},
       {E::eInstanceVector, "x", nullptr, "InstanceVector from String Not Available"},
   };
   for (const Case& Item : Cases)
   {
      SCOPED_TRACE(Item.Text);
      // A fresh variant for each row, since a used one would keep its type and refuse the next.
      TREvariant Value;
      if (Item.Back != nullptr)
      {
         Value.fromString(Item.Text, Item.Type);
         EXPECT_EQ(COLstring(Item.Back), Value.asString());
      }
      else
         EXPECT_EQ(Item.Error, errorText([&] { Value.fromString(Item.Text, Item.Type); }));
   }
}

TEST(TREvariant, FloatOverflowIsCheckedForBothSigns)
{
   TREvariant Value;
   // -1e39 is too large in magnitude although it is below every positive limit, so a test against
   // the upper bound alone would let it through.
   EXPECT_NE("", errorText([&] { Value.fromString("-1e39", E::eFloat); }));
   EXPECT_EQ(0u, errorText([&] { Value.fromString("-1e30", E::eFloat); }).size());
}

TEST(TREvariant, BinaryOddLengthFailsPrecondition)
{
   TREvariant Value;
   // Two hex digits make one byte, so three digits are refused before any is converted.
   EXPECT_NE(std::string::npos, errorText([&] { Value.fromString("abc", E::eBinary); })
                                    .find("String.size() % 2 == 0"));
}

TEST(TREvariant, DateTimeText)
{
   TREvariant Value;
   Value.fromString("05/03/2004 12:00:07", E::eDateTime);
   EXPECT_EQ(COLstring("05/03/2004 12:00:07"), Value.asString());
   Value.fromString("<null>", E::eDateTime);
   // The text "<null>" makes the date null, not the variant: its type is still dateTime, and so
   // the next fromString is accepted.
   EXPECT_TRUE(Value.dateTime().isNull());
   EXPECT_EQ(COLstring("<null>"), Value.asString());
   Value.fromString("(invalid)", E::eDateTime);
   EXPECT_EQ(COLstring("(invalid)"), Value.asString());
}

TEST(TREvariant, BinaryForms)
{
   struct Case
   {
      TREvariant Value;
      std::string Bytes;
   };
   COLsimpleBuffer Buffer;
   Buffer = "\x01\x02";
   // Numbers are written low byte first, so 0x1234 gives 34 12, and 1.0f, which is 0x3F800000,
   // gives 00 00 80 3F. The lengths are spelled out because a std::string made from the bare
   // literal would stop at the first zero byte.
   const Case Cases[] = {
       {TREvariant("ab"), std::string("ab\0", 3)},
       {TREvariant(true), std::string("\x01", 1)},
       {TREvariant(char(-2)), std::string("\xFE", 1)},
       {TREvariant(short(0x1234)), std::string("\x34\x12", 2)},
       {TREvariant(7), std::string("\x07\0\0\0", 4)},
       {TREvariant(0x0102030405060708LL), std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8)},
       {TREvariant(1.0f), std::string("\0\0\x80\x3F", 4)},
       {TREvariant(1.0), std::string("\0\0\0\0\0\0\xF0\x3F", 8)},
   };
   for (const Case& Item : Cases)
   {
      SCOPED_TRACE(Item.Value.asString().c_str());
      EXPECT_EQ(Item.Bytes, writeBytes(Item.Value));
      // binarySize has to announce exactly what writeBinary writes, including the closing zero of
      // a string: 3 for "ab".
      EXPECT_EQ(Item.Bytes.size(), Item.Value.binarySize());
      TREvariant Back;
      readBytes(Back, Item.Bytes, Item.Value.baseType());
      EXPECT_EQ(0, Back.compare(Item.Value));
   }
}

TEST(TREvariant, LargeBinaryRoundTripsAndSizeDoesNotWrap)
{
   // 70000 is above 65535, the most that 16 bits can count. The size is the data plus 4 bytes;
   // kept in 16 bits, 70004 would come out as 4468.
   COLsimpleBuffer Buffer(70000);
   for (unsigned i = 0; i < Buffer.size(); ++i)
      Buffer.data()[i] = uint8_t(i * 7);
   TREvariant Value(Buffer);
   EXPECT_EQ(70004u, Value.binarySize());
   TREvariant Back;
   readBytes(Back, writeBytes(Value), E::eBinary);
   EXPECT_TRUE(Back.binary() == Buffer);
}

TEST(TREvariant, DateTimeBinaryKeepsSecondsAndNull)
{
   TREvariant Value(COLdateTime(2004, 3, 5, 12, 0, 7));
   TREvariant Back;
   readBytes(Back, writeBytes(Value), E::eDateTime);
   // The text form includes the seconds, so equal texts show that the 7 seconds survived.
   EXPECT_EQ(Value.asString(), Back.asString());

   TREvariant Null;
   // Asking a null variant for a type gives it that type's initial value, here a null date, which
   // is written as four FF bytes.
   Null.requireType(E::eDateTime);
   EXPECT_EQ(std::string("\xFF\xFF\xFF\xFF", 4), writeBytes(Null));
   TREvariant NullBack;
   readBytes(NullBack, writeBytes(Null), E::eDateTime);
   EXPECT_TRUE(NullBack.dateTime().isNull());
}

TEST(TREvariant, CompareAcrossIntegerWidthsIsSymmetric)
{
   // Integers of different widths compare by value, and each order is tried because the left
   // operand's type may decide how the right one is read.
   EXPECT_EQ(0, TREvariant(5).compare(TREvariant(5LL)));
   EXPECT_EQ(0, TREvariant(5LL).compare(TREvariant(5)));
   EXPECT_EQ(0, TREvariant(7).compare(TREvariant(char(7))));
   EXPECT_LT(TREvariant(5LL).compare(TREvariant(9)), 0);
   EXPECT_GT(TREvariant(9).compare(TREvariant(5LL)), 0);
   EXPECT_GT(TREvariant(9LL).compare(TREvariant(short(5))), 0);
   // Across a floating type and an integer the result is 1 even for equal numbers, and null
   // against 0 gives 1 too. A 1 between different kinds of type therefore does not mean "greater".
   EXPECT_EQ(1, TREvariant(5.0).compare(TREvariant(5)));
   EXPECT_EQ(1, TREvariant(1.0f).compare(TREvariant(1)));
   EXPECT_EQ(1, TREvariant().compare(TREvariant(0)));
   EXPECT_LT(TREvariant("a").compare(TREvariant("b")), 0);
}

TEST(TREvariant, AssignmentChangesTypeAndCopiesDeep)
{
   TREvariant Text("abc");
   TREvariant Number(3);
   // Assignment replaces the type along with the value, where fromString on a string variant would
   // refuse an integer.
   Text = Number;
   EXPECT_EQ(3, Text.integer());
   // Assigning a variant to itself must not clear the value before it is copied.
   Text = Text;
   EXPECT_EQ(3, Text.integer());

   TREvariant Vector;
   Vector.requireType(E::eInstanceVector);
   // Releasing hands the instance to the caller and leaves the variant null, so pHeld stays valid
   // while the variant builds another one.
   TREinstanceVector* pHeld = Vector.releaseInstanceVector();
   EXPECT_EQ(E::eNull, Vector.baseType());
   Vector.requireType(E::eInstanceVector); // a fresh instance, no precondition failure
   EXPECT_NE(pHeld, Vector.instanceVector());
   // The variant takes the very pointer it is given, without a copy, in place of the fresh
   // instance.
   Vector.setInstanceVector(pHeld);
   EXPECT_EQ(pHeld, Vector.instanceVector());
}

TEST(TREvariant, TypeSingletonIsSharedAcrossThreads)
{
   const TREvariantType* pOther = nullptr;
   std::thread Worker([&] { pOther = TREvariantType::forBaseType(E::eString); });
   // The join makes pOther safe to read, as the worker has finished writing it.
   Worker.join();
   EXPECT_EQ(TREvariantType::forBaseType(E::eString), pOther);
   EXPECT_STREQ("collection", TREvariantType::nameForBaseType(E::eInstanceVector));
}
