// VXARarchive: the object stream of ARC definition files. Values are little-endian and
// unpadded; strings carry a 32-bit length; objects are embedded (header and record) or
// referenced, a referenced object being stored in full at its first appearance and as a
// back-reference to its table index afterwards. The reader under the stream decides whether
// it reads or writes.
//
// On reading, the stream holds a reference to every object it restored until it is
// destroyed, so a back-reference never names a freed object; the caller may take the table
// over (takeObjects) to release the records' mutual references itself.
#pragma once

#include "VXARserializable.h"

#include "../COL/COLref.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefHashTable.h"
#include "../LEG/LEGrefVect.h"

#include <cstddef>
#include <cstdint>

class VXARreader;

struct VXARguid
{
   uint32_t Data1 = 0;
   uint16_t Data2 = 0;
   uint16_t Data3 = 0;
   unsigned char Data4[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

class VXARarchive
{
public:
   // The deepest nesting of object records accepted on reading; deeper data is refused
   // before it can exhaust the stack.
   static constexpr unsigned MaximumNesting = 1000;

   VXARarchive(VXARreader* Reader, uint32_t OwnsReader);
   ~VXARarchive();
   VXARarchive(const VXARarchive&) = delete;
   VXARarchive& operator=(const VXARarchive&) = delete;

   bool isReading() const;
   bool atEnd();

   // On reading, whether each string read is made UTF-8: one that is UTF-8 already is kept, any
   // other is read as ISO-8859-1, what an 8-bit tool wrote (the file names no encoding). Off,
   // a string is the bytes the file holds.
   void setUtf8Strings(bool On) { Utf8Strings = On; }

   void setLocation(const char* Label, uint32_t Line)
   {
      LocationLabel = Label;
      LocationLine = Line;
   }
   const char* locationLabel() const { return LocationLabel; }
   uint32_t locationLine() const { return LocationLine; }

   void serialize(unsigned char& Value);
   void serialize(char& Value);
   void serialize(bool& Value);
   void serialize(unsigned short& Value);
   void serialize(short& Value);
   void serialize(unsigned long& Value);
   void serialize(long& Value);
   void serialize(float& Value);
   void serialize(double& Value);
   void serialize(COLstring& Value);
   void serialize(VXARguid& Value);
   void serialize(VXARserializable*& Object);

   void readUnsignedChar(unsigned char* Value);
   void readChar(char* Value);
   void readBool(bool* Value);
   void readUnsignedShort(unsigned short* Value);
   void readShort(short* Value);
   unsigned long readUnsignedLong(unsigned long* Value);
   long readLong(long* Value);
   void readFloat(float* Value);
   void readDouble(double* Value);
   void readString(COLstring& Value);
   void readGUID(VXARguid& Value);

   void writeUnsignedChar(unsigned Value);
   void writeChar(int Value);
   void writeBool(bool Value);
   void writeUnsignedShort(unsigned Value);
   void writeShort(int Value);
   void writeUnsignedLong(unsigned long Value);
   void writeLong(long Value);
   void writeFloat(float Value);
   void writeDouble(double Value);
   void writeString(const COLstring& Value);
   void writeGUID(const VXARguid& Value);

   void readBytes(void* Buffer, size_t Count);
   void writeBytes(const void* Buffer, size_t Count);

   // Reads a u32 count of items that each take at least MinimumItemBytes bytes; a count
   // that the rest of the data cannot hold fails at once with "Read failed.".
   unsigned long readCount(unsigned MinimumItemBytes);
   // Fails with "Read failed." when Count items of MinimumItemBytes cannot fit in the rest.
   void checkCount(unsigned long Count, unsigned MinimumItemBytes);
   // Reads or writes a count: on reading as readCount, on writing the given value.
   void serializeCount(unsigned long& Count, unsigned MinimumItemBytes);

   void readObjectReference(VXARserializable*& Object);
   void writeObjectReference(VXARserializable* Object);
   // A free-standing object (header and record) that does not enter the table; the caller
   // owns the result.
   VXARserializable* readObject();

   // Keeps Object alive until the stream ends (objects written only for the stream).
   void holdObject(VXARserializable* Object) { ObjectTable.push_back(COLref<VXARserializable>(Object)); }

   // Moves the objects restored so far into Objects (appended); the stream keeps its table.
   void takeObjects(LEGrefVect<COLref<VXARserializable>>& Objects) const;

private:
   friend class VXARarchiveNesting;
   VXARserializable* createObject(unsigned long ClassId, const char* Trailer);

   VXARreader* Reader;
   LEGrefVect<COLref<VXARserializable>> ObjectTable;
   LEGrefHashTable<VXARserializable*, unsigned long>* WrittenObjects;
   uint32_t OwnsReader;
   const char* LocationLabel = nullptr;
   uint32_t LocationLine = 0;
   unsigned Nesting = 0;
   bool Utf8Strings = false;
};

// Counts one level of nested object records for as long as it lives.
class VXARarchiveNesting
{
public:
   explicit VXARarchiveNesting(VXARarchive& Archive);
   ~VXARarchiveNesting() { --Archive.Nesting; }
   VXARarchiveNesting(const VXARarchiveNesting&) = delete;
   VXARarchiveNesting& operator=(const VXARarchiveNesting&) = delete;

private:
   VXARarchive& Archive;
};
