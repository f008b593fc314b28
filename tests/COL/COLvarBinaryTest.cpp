/*
 * Pins down the binary form of COLvar: the exact bytes of small values, round trips, the refusal
 * of malformed or oversized input, and the extraction of values from a stream. Decoding reports 0
 * for a value, 1 when more bytes are needed and 2 for input that no further bytes could mend.
 * COLvarBinStream passes on the same codes while it buffers bytes that arrive in pieces.
 */
#include "COLvar.h"
#include "COLvarBinStream.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Appending one character at a time keeps zero bytes, which a C string would end at.
COLstring bytes(std::initializer_list<int> Values)
{
   COLstring Result;
   for (int Value : Values)
      Result.append(1, (char)Value);
   return Result;
}

COLstring encoded(const COLvar& Value)
{
   COLstring Out;
   Value.encode(Out);
   return Out;
}

int decode(const COLstring& Bytes, COLvar& Value, int& Consumed)
{
   // A heap copy of exactly the bytes, so that the sanitizer sees any read past the end.
   std::vector<char> Exact(Bytes.c_str(), Bytes.c_str() + Bytes.size());
   // An empty vector may return a null data(), and decodeFrom() answers null with 2, whereas empty
   // input must give 1.
   static const char Nothing = 0;
   return COLvar::decodeFrom(Value, Exact.empty() ? &Nothing : Exact.data(), (int)Exact.size(),
                             Consumed);
}

// The sizes are chosen to leave the short header form: 20 list items and 200 characters exceed its
// limit of 14, and the key of 300 bytes needs a length of two bytes.
COLvar sample()
{
   COLvar Value;
   Value.member("name") = "value";
   // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
   // an int constant.
   Value.member("int") = -2147483647 - 1;
   Value.member("big") = 2147483647;
   Value.member("small") = 5;
   Value.member("neg") = -3;
   Value.member("pi") = 3.25;
   Value.member("yes") = true;
   Value.member("no") = false;
   // Naming the member is enough to create it; it stays without a value.
   Value.member("none");
   COLvar& List = Value.member("list");
   for (int i = 0; i < 20; ++i)
      List.append(i * 1000);
   Value.member("empty list").setType(COLvar::Array);
   Value.member("empty map").setType(COLvar::Map);
   Value.member("nested").member("deeper").append(COLstring(200, 'x'));
   Value.member(COLstring(300, 'k')) = COLstring("zero\0byte", 9);
   return Value;
}
} // namespace

TEST(COLvarBinary, EncodingsOfSmallValues)
{
   COLvar EmptyArray, EmptyMap;
   EmptyArray.setType(COLvar::Array);
   EmptyMap.setType(COLvar::Map);
   // The low half of the first byte is the kind and the high half a small value, length or count:
   // 0x57 is the integer 5, 0x38 is -3 and 0x34 a string of three bytes. A high half of F means
   // that the number follows in groups of seven bits, lowest first, with the top bit set on all
   // but the last: 300 is AC 02, or 44 + 2 * 128.
   struct Case
   {
      COLvar Value;
      COLstring Bytes;
   } Cases[] = {
      {COLvar(), bytes({0x00})},
      {COLvar(true), bytes({0x09})},
      {COLvar(false), bytes({0x0A})},
      {EmptyArray, bytes({0x05})},
      {EmptyMap, bytes({0x06})},
      {COLvar(5), bytes({0x57})},
      {COLvar(-3), bytes({0x38})},
      {COLvar(14), bytes({0xE7})},
      {COLvar(100), bytes({0xF7, 0x64})},
      {COLvar(300), bytes({0xF7, 0xAC, 0x02})},
      {COLvar("abc"), bytes({0x34, 'a', 'b', 'c'})},
      {COLvar(1.0), bytes({0x03, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
   };
   for (const Case& c : Cases)
      EXPECT_EQ(encoded(c.Value), c.Bytes) << c.Value.toText().c_str();

   // String headers: one byte up to 14, then 0xF4 and the length.
   EXPECT_EQ(encoded(COLvar(COLstring(14, 'a'))).size(), 15);
   EXPECT_EQ(encoded(COLvar(COLstring(15, 'a'))).substr(0, 2), bytes({0xF4, 0x0F}));
   EXPECT_EQ(encoded(COLvar(COLstring(200, 'a'))).substr(0, 3), bytes({0xF4, 0xC8, 0x01}));

   COLvar Map;
   Map.member("b") = 1;
   Map.member("A") = true;
   // 0x26 announces two members, each written as key length, key and value. "A" comes before "b"
   // although it was added later.
   EXPECT_EQ(encoded(Map), bytes({0x26, 0x01, 'A', 0x09, 0x01, 'b', 0x17}));
}

TEST(COLvarBinary, RoundTrips)
{
   COLvar Original = sample();
   COLstring Bytes = encoded(Original);
   COLvar Decoded;
   int Consumed = -1;
   ASSERT_EQ(decode(Bytes, Decoded, Consumed), 0);
   EXPECT_EQ(Consumed, Bytes.size());
   EXPECT_EQ(Decoded.compare(Original), 0) << Decoded.toText().c_str();
   EXPECT_EQ(Decoded.memberInt("int"), -2147483647 - 1);

   COLvar ManyItems;
   for (int i = 0; i < 100; ++i)
      ManyItems.append(i);
   // Decoded still holds the sample map, so this also shows that decoding replaces the earlier
   // content.
   ASSERT_EQ(decode(encoded(ManyItems), Decoded, Consumed), 0);
   EXPECT_EQ(Decoded.compare(ManyItems), 0);
}

TEST(COLvarBinary, IncompleteAndMalformedInput)
{
   // Sizes above the limits give 2 from the header alone, although the announced content is absent
   // too. The bytes 91 4E, for example, stand for 17 + 78 * 128 = 10001. An integer may have any
   // magnitude that fits an int, so 2^31 fails as a positive number and 2^31 + 1 as a negative
   // one.
   struct Case
   {
      COLstring Bytes;
      int Status;
   } Cases[] = {
      {bytes({}), 1},
      {bytes({0xF7}), 1},
      {bytes({0xF7, 0x80}), 1},
      {bytes({0x02}), 2},
      {bytes({0x0B}), 2},
      {bytes({0x0F}), 2},
      {bytes({0x03, 1, 2, 3}), 1},
      {bytes({0x01}), 1},
      {bytes({0x34, 'a'}), 1},
      {bytes({0x25, 0x17}), 1},
      {bytes({0x16, 0x05, 'a'}), 1},
      // A string announcing 25,000,001 bytes.
      {bytes({0xF4, 0xC1, 0xF0, 0xF5, 0x0B}), 2},
      {bytes({0xF5, 0xC1, 0x84, 0x3D}), 2},        // 1,000,001 elements
      {bytes({0xF6, 0x91, 0x4E}), 2},              // 10,001 members
      {bytes({0x16, 0x91, 0x4E}), 2},              // a key of 10,001 bytes
      {bytes({0xF7, 0x80, 0x80, 0x80, 0x80, 0x08}), 2}, // 2^31
      {bytes({0xF8, 0x81, 0x80, 0x80, 0x80, 0x08}), 2}, // -(2^31 + 1)
      // A number that runs past 64 bits must not wrap around to a small value.
      {bytes({0xF4, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x82, 0x00}), 2},
      {bytes({0xF4, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}), 2},
      {bytes({0x15, 0x02}), 2}, // a bad element inside an array
   };
   for (const Case& c : Cases)
   {
      COLvar Value(7);
      // Starts at -1 so that the 0 expected after a failure must have been written by the decoder.
      int Consumed = -1;
      EXPECT_EQ(decode(c.Bytes, Value, Consumed), c.Status) << c.Bytes.size();
      EXPECT_EQ(Consumed, 0);
   }
   COLvar Value;
   int Consumed = -1;
   // A null pointer with a positive length and a negative length are both errors, not requests for
   // more bytes.
   EXPECT_EQ(COLvar::decodeFrom(Value, nullptr, 3, Consumed), 2);
   EXPECT_EQ(COLvar::decodeFrom(Value, "\x00", -1, Consumed), 2);
}

TEST(COLvarBinary, DeepNestingIsRefusedNotOverflowed)
{
   COLstring Deep;
   for (int i = 0; i < 100000; ++i)
      Deep.append(1, (char)0x15); // an array holding an array holding ...
   Deep.append(1, (char)0x00);
   COLvar Value;
   int Consumed = -1;
   EXPECT_EQ(decode(Deep, Value, Consumed), 2);

   COLstring Fine;
   for (int i = 0; i < 100; ++i)
      Fine.append(1, (char)0x15);
   Fine.append(1, (char)0x00);
   EXPECT_EQ(decode(Fine, Value, Consumed), 0);
   // One byte for each of the 100 array headers and one for the null inside. This depth must still
   // be accepted.
   EXPECT_EQ(Consumed, 101);
}

TEST(COLvarBinary, AcceptsTheBooleanByteAndRepeatedKeys)
{
   COLvar Value;
   int Consumed = -1;
   // Kind 0x01 carries its truth value in a second byte, while the encoder writes the single bytes
   // 0x09 and 0x0A.
   EXPECT_EQ(decode(bytes({0x01, 0x01}), Value, Consumed), 0);
   EXPECT_TRUE(Value.isBool() && Value.asBool());
   EXPECT_EQ(decode(bytes({0x01, 0x00}), Value, Consumed), 0);
   EXPECT_FALSE(Value.asBool());

   // {"a": [1], "a": [2], "b": 1, "b": "x"}: arrays are extended, scalars replaced.
   COLstring Bytes = bytes({0x46, 0x01, 'a', 0x15, 0x17, 0x01, 'a', 0x15, 0x27, 0x01, 'b', 0x17,
                            0x01, 'b', 0x14, 'x'});
   // The header 0x46 announces four members, but the repeated keys leave two in the result.
   ASSERT_EQ(decode(Bytes, Value, Consumed), 0);
   EXPECT_EQ(Value.toText(), "{\"a\":[1,2],\"b\":\"x\"}");
   EXPECT_EQ(Consumed, Bytes.size());

   // Trailing bytes are left for the next value.
   EXPECT_EQ(decode(bytes({0x57, 0x09}), Value, Consumed), 0);
   EXPECT_EQ(Consumed, 1);
   EXPECT_EQ(Value.asInt(), 5);
}

TEST(COLvarBinStream, ExtractsValuesAsBytesArrive)
{
   COLstring Bytes = encoded(COLvar(100)) + encoded(COLvar("hello"));
   COLstring Third = encoded(sample());
   COLvarBinStream Stream;
   EXPECT_FALSE(Stream.isReady());
   EXPECT_EQ(Stream.append(Bytes.c_str(), 0), 0);
   EXPECT_FALSE(Stream.isReady());
   Stream.append(Bytes);
   // Only half of the third value goes in, so two complete values precede an incomplete one.
   Stream.append(Third.c_str(), Third.size() / 2);
   EXPECT_TRUE(Stream.isReady());

   COLvar Value;
   int Consumed = 0;
   ASSERT_EQ(Stream.extract(Value, Consumed), 0);
   EXPECT_EQ(Value.asInt(), 100);
   EXPECT_EQ(Consumed, 2);
   EXPECT_TRUE(Stream.isReady());
   ASSERT_EQ(Stream.extract(Value, Consumed), 0);
   EXPECT_EQ(Value.stringRef(), "hello");
   // Running out of bytes must not discard the buffered half, since the rest is appended to it
   // below.
   EXPECT_EQ(Stream.extract(Value, Consumed), 1);
   EXPECT_FALSE(Stream.isReady());

   // Taken as a difference so that an odd size loses no byte to the division.
   int Rest = Third.size() - Third.size() / 2;
   // append() returns the number of bytes now held, here the kept half plus the rest.
   EXPECT_EQ(Stream.append(Third.c_str() + Third.size() / 2, Rest), Third.size());
   ASSERT_EQ(Stream.extract(Value, Consumed), 0);
   EXPECT_EQ(Value.compare(sample()), 0);
   EXPECT_FALSE(Stream.isReady());

   Stream.append(bytes({0x02, 0x57}));
   // The byte 0x02 is malformed, and the valid 0x57 behind it does not make the stream ready
   // again.
   EXPECT_EQ(Stream.extract(Value, Consumed), 2);
   EXPECT_FALSE(Stream.isReady());
   Stream.clear();
   // A count of 1 proves that clear() dropped the earlier bytes, and the extraction that the
   // stream works again after an error.
   EXPECT_EQ(Stream.append(bytes({0x57})), 1);
   ASSERT_EQ(Stream.extract(Value, Consumed), 0);
   EXPECT_EQ(Value.asInt(), 5);
}
