/*
 * Reads and writes a binary stream of little-endian numbers, length-prefixed strings and object
 * records through a VXARreader. The two-way serialize forms ask the reader for its direction, so
 * one routine can serve loading and saving. Objects met by reference are numbered in order of
 * first appearance, in ObjectTable when reading and in WrittenObjects when writing, and a repeated
 * object is stored as its number alone. Both sides must therefore visit objects in the same order.
 * Failures are thrown as COLerror.
 */
#include "VXARarchive.h"

#include "VXARreader.h"

#include "../COL/COLerror.h"
#include "../COL/COLutf8.h"

#include <cstring>

namespace
{
[[noreturn]] void throwReadFailed()
{
   throw COLerror("Read failed.", __LINE__, "VXARarchive", 0x80000100);
}

[[noreturn]] void throwInvalidFormat()
{
   throw COLerror("Invalid definition file format.", __LINE__, "VXARarchive", 0x80001000);
}

// Builds the value from the last byte down, so the result does not depend on the host's byte
// order: bytes 34 12 give 0x12, then 0x1234.
template <class T> T readLittleEndian(VXARarchive& Archive)
{
   unsigned char Bytes[sizeof(T)];
   Archive.readBytes(Bytes, sizeof(T));
   uint64_t Value = 0;
   for (size_t i = sizeof(T); i-- > 0;)
      Value = (Value << 8) | Bytes[i];
   // Copying the bits instead of converting the number lets float, double and signed types share
   // this path.
   T Result;
   if constexpr (sizeof(T) == 8)
      memcpy(&Result, &Value, 8);
   else if constexpr (sizeof(T) == 4)
   {
      const uint32_t v = static_cast<uint32_t>(Value);
      memcpy(&Result, &v, 4);
   }
   else if constexpr (sizeof(T) == 2)
   {
      const uint16_t v = static_cast<uint16_t>(Value);
      memcpy(&Result, &v, 2);
   }
   else
   {
      const uint8_t v = static_cast<uint8_t>(Value);
      memcpy(&Result, &v, 1);
   }
   return Result;
}

// Writes the lowest Size bytes, lowest first, and drops higher bits: 0x1234 with Size 2 becomes 34
// 12. Size must not exceed 8, the length of the buffer.
void writeLittleEndian(VXARarchive& Archive, uint64_t Value, size_t Size)
{
   unsigned char Bytes[8];
   for (size_t i = 0; i < Size; ++i)
      Bytes[i] = static_cast<unsigned char>(Value >> (8 * i));
   Archive.writeBytes(Bytes, Size);
}
} // namespace

VXARarchiveNesting::VXARarchiveNesting(VXARarchive& Archive) : Archive(Archive)
{
   // Limits how deeply object records may nest, and with it the recursion. The test precedes the
   // increment, so a refused level leaves the count unchanged.
   if (Archive.Nesting >= VXARarchive::MaximumNesting)
      throwInvalidFormat();
   ++Archive.Nesting;
}

VXARarchive::VXARarchive(VXARreader* Reader, uint32_t OwnsReader)
    : Reader(Reader), WrittenObjects(new LEGrefHashTable<VXARserializable*, unsigned long>(10)),
      OwnsReader(OwnsReader)
{
   ObjectTable.reserve(500);
}

// The reader is deleted only if ownership was passed to the constructor; otherwise it stays with
// the caller.
VXARarchive::~VXARarchive()
{
   delete WrittenObjects;
   if (OwnsReader && Reader)
      delete Reader;
}

bool VXARarchive::isReading() const
{
   return Reader->isReading();
}

bool VXARarchive::atEnd()
{
   return Reader->atEnd();
}

void VXARarchive::readBytes(void* Buffer, size_t Count)
{
   // An empty transfer succeeds without reaching the reader, whose result of 0 would count as a
   // failure.
   if (Count == 0)
      return;
   if (Reader->read(Buffer, Count) == 0)
      throwReadFailed();
}

void VXARarchive::writeBytes(const void* Buffer, size_t Count)
{
   if (Count == 0)
      return;
   if (Reader->write(Buffer, Count) != 1)
      throw COLerror("fwrite call failed.", __LINE__, "VXARarchive", 0x80000100);
}

// Reading forms.
void VXARarchive::readUnsignedChar(unsigned char* Value) { *Value = readLittleEndian<unsigned char>(*this); }
void VXARarchive::readChar(char* Value) { *Value = readLittleEndian<char>(*this); }
// Only a stored 1 is true; any other byte, such as 2 or 255, reads as false.
void VXARarchive::readBool(bool* Value) { *Value = readLittleEndian<unsigned char>(*this) == 1; }
void VXARarchive::readUnsignedShort(unsigned short* Value) { *Value = readLittleEndian<unsigned short>(*this); }
void VXARarchive::readShort(short* Value) { *Value = readLittleEndian<short>(*this); }
// The stored form is four bytes even on platforms where unsigned long has eight.
unsigned long VXARarchive::readUnsignedLong(unsigned long* Value)
{
   *Value = readLittleEndian<uint32_t>(*this);
   return *Value;
}
// Going through int32_t keeps the sign where long is wider: FF FF FF FF reads as -1, not
// 4294967295.
long VXARarchive::readLong(long* Value)
{
   *Value = readLittleEndian<int32_t>(*this);
   return *Value;
}
void VXARarchive::readFloat(float* Value) { *Value = readLittleEndian<float>(*this); }
void VXARarchive::readDouble(double* Value) { *Value = readLittleEndian<double>(*this); }

void VXARarchive::readString(COLstring& Value)
{
   unsigned long Length = 0;
   readUnsignedLong(&Length);
   if (Length == 0)
   {
      Value.clear();
      return;
   }
   // The longest accepted string is 0x100000 bytes. This check and the next one come before the
   // buffer is sized, so a corrupt length cannot cause a huge allocation.
   if (Length >= 0x100001)
      throwInvalidFormat();
   if (Length > Reader->bytesLeft())
      throwReadFailed();
   Value.assign(static_cast<int32_t>(Length), '\0');
   readBytes(Value.c_str(), Length);
   if (Utf8Strings)
      COLutf8fromUtf8OrLatin1(Value);
}

void VXARarchive::readGUID(VXARguid& Value)
{
   // Read field by field, not as one block, so that structure padding and host byte order play no
   // part. writeGUID uses the same order.
   Value.Data1 = readLittleEndian<uint32_t>(*this);
   Value.Data2 = readLittleEndian<uint16_t>(*this);
   Value.Data3 = readLittleEndian<uint16_t>(*this);
   for (unsigned char& Byte : Value.Data4)
      Byte = readLittleEndian<unsigned char>(*this);
}

// Writing forms.
void VXARarchive::writeUnsignedChar(unsigned Value) { writeLittleEndian(*this, Value, 1); }
void VXARarchive::writeChar(int Value) { writeLittleEndian(*this, static_cast<unsigned char>(Value), 1); }
void VXARarchive::writeBool(bool Value) { writeLittleEndian(*this, Value ? 1 : 0, 1); }
void VXARarchive::writeUnsignedShort(unsigned Value) { writeLittleEndian(*this, Value, 2); }
void VXARarchive::writeShort(int Value) { writeLittleEndian(*this, static_cast<uint16_t>(Value), 2); }
// Writes the low 32 bits only, matching the four bytes that readUnsignedLong takes.
void VXARarchive::writeUnsignedLong(unsigned long Value) { writeLittleEndian(*this, Value, 4); }
void VXARarchive::writeLong(long Value) { writeLittleEndian(*this, static_cast<uint32_t>(Value), 4); }
void VXARarchive::writeFloat(float Value)
{
   // The bit pattern is taken over unchanged, since a cast to an integer would lose the fraction.
   uint32_t Bits;
   memcpy(&Bits, &Value, 4);
   writeLittleEndian(*this, Bits, 4);
}
void VXARarchive::writeDouble(double Value)
{
   uint64_t Bits;
   memcpy(&Bits, &Value, 8);
   writeLittleEndian(*this, Bits, 8);
}

void VXARarchive::writeString(const COLstring& Value)
{
   writeUnsignedLong(static_cast<uint32_t>(Value.size()));
   if (Value.size())
      writeBytes(Value.c_str(), Value.size());
}

void VXARarchive::writeGUID(const VXARguid& Value)
{
   writeLittleEndian(*this, Value.Data1, 4);
   writeLittleEndian(*this, Value.Data2, 2);
   writeLittleEndian(*this, Value.Data3, 2);
   for (unsigned char Byte : Value.Data4)
      writeLittleEndian(*this, Byte, 1);
}

// Two-way forms.
void VXARarchive::serialize(unsigned char& Value) { isReading() ? readUnsignedChar(&Value) : writeUnsignedChar(Value); }
void VXARarchive::serialize(char& Value) { isReading() ? readChar(&Value) : writeChar(Value); }
void VXARarchive::serialize(bool& Value) { isReading() ? readBool(&Value) : writeBool(Value); }
void VXARarchive::serialize(unsigned short& Value) { isReading() ? readUnsignedShort(&Value) : writeUnsignedShort(Value); }
void VXARarchive::serialize(short& Value) { isReading() ? readShort(&Value) : writeShort(Value); }
void VXARarchive::serialize(unsigned long& Value)
{
   if (isReading())
      readUnsignedLong(&Value);
   else
      writeUnsignedLong(Value);
}
void VXARarchive::serialize(long& Value)
{
   if (isReading())
      readLong(&Value);
   else
      writeLong(Value);
}
void VXARarchive::serialize(float& Value) { isReading() ? readFloat(&Value) : writeFloat(Value); }
void VXARarchive::serialize(double& Value) { isReading() ? readDouble(&Value) : writeDouble(Value); }
void VXARarchive::serialize(COLstring& Value) { isReading() ? readString(Value) : writeString(Value); }
void VXARarchive::serialize(VXARguid& Value) { isReading() ? readGUID(Value) : writeGUID(Value); }

void VXARarchive::serialize(VXARserializable*& Object)
{
   if (isReading())
      readObjectReference(Object);
   else
      writeObjectReference(Object);
}

// Reads an item count and rejects one the remaining data cannot hold. With 100 bytes left and at
// least 8 per item, 12 passes and 13 throws. Dividing avoids the overflow a multiplication could
// have, and a minimum of 0 turns the check off.
unsigned long VXARarchive::readCount(unsigned MinimumItemBytes)
{
   unsigned long Count = 0;
   readUnsignedLong(&Count);
   if (MinimumItemBytes && Count > Reader->bytesLeft() / MinimumItemBytes)
      throwReadFailed();
   return Count;
}

// The same test for a count the caller already has.
void VXARarchive::checkCount(unsigned long Count, unsigned MinimumItemBytes)
{
   if (MinimumItemBytes && Count > Reader->bytesLeft() / MinimumItemBytes)
      throwReadFailed();
}

void VXARarchive::serializeCount(unsigned long& Count, unsigned MinimumItemBytes)
{
   if (isReading())
      Count = readCount(MinimumItemBytes);
   else
      writeUnsignedLong(Count);
}

// Never returns null: a class id the factory does not know is thrown with Trailer ending the
// message. The caller becomes responsible for the object.
VXARserializable* VXARarchive::createObject(unsigned long ClassId, const char* Trailer)
{
   VXARserializable* Object = VXARfactory::create(ClassId);
   if (!Object)
      throw COLerror(COLstring("Incompatible object id thrown = ") +
                         COLstring::fromNumber(ClassId).c_str() + Trailer,
                     __LINE__, "VXARarchive", 0x80000100);
   return Object;
}

void VXARarchive::readObjectReference(VXARserializable*& Object)
{
   unsigned long ClassId = 0;
   readUnsignedLong(&ClassId);
   // This class id marks a back reference: an index into the table follows in place of a record.
   // It returns before the nesting guard, as nothing is nested.
   if (ClassId == VXAR_CLASS_SERIALIZABLE)
   {
      unsigned long Index = 0;
      readUnsignedLong(&Index);
      Object = ObjectTable[Index].get();
      return;
   }
   VXARarchiveNesting Nesting(*this);
   VXARserializable* New = createObject(ClassId, " file may be corrupt.");
   // The table holds the object from now on, also when its record fails below.
   ObjectTable.push_back(COLref<VXARserializable>(New));
   const unsigned long Version = New->readVersion(*this);
   New->serialize(*this, Version);
   // Set only on success, so the caller's pointer keeps its old value when the record throws.
   Object = New;
}

void VXARarchive::writeObjectReference(VXARserializable* Object)
{
   COL_PRE(Object != NULL);
   if (unsigned long* Index = WrittenObjects->findValue(Object))
   {
      writeUnsignedLong(VXAR_CLASS_SERIALIZABLE);
      writeUnsignedLong(*Index);
      return;
   }
   // Numbered before its contents are written, so an object that reaches itself again becomes a
   // back reference instead of endless recursion. The size is taken before the insertion, so the
   // first object gets 0.
   WrittenObjects->set(Object, WrittenObjects->size());
   Object->serializeObject(*this);
}

// Reads a record that stands on its own. The object is not entered in the table, so back
// references cannot reach it and the caller owns it.
VXARserializable* VXARarchive::readObject()
{
   unsigned long ClassId = 0;
   readUnsignedLong(&ClassId);
   VXARarchiveNesting Nesting(*this);
   VXARserializable* New = createObject(ClassId, " file is probably corrupt.");
   try
   {
      const unsigned long Version = New->readVersion(*this);
      New->serialize(*this, Version);
   }
   catch (const COLerror& Error)
   {
      // No table entry holds this object, so it has to be deleted here before the error is passed
      // on.
      delete New;
      throw COLerror(Error);
   }
   return New;
}

// Appends a reference to each object in table order, keeping what Objects already holds. The
// archive retains its own references, and the objects can outlive it through the new ones.
void VXARarchive::takeObjects(LEGrefVect<COLref<VXARserializable>>& Objects) const
{
   for (uint64_t i = 0; i < ObjectTable.size(); ++i)
      Objects.push_back(ObjectTable[i]);
}
