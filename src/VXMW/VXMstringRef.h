// The counted buffers behind VXMstring. A buffer never shrinks; the string chooses a new one
// when its text outgrows the capacity or when a shared buffer must change.
#pragma once

#include <stdint.h>

#include <atomic>

class VXMstringRef
{
public:
   virtual ~VXMstringRef();

   // A new, empty buffer of the size class that holds Count characters.
   static VXMstringRef* create(uint64_t Count);
   // The length of Text up to its terminating zero, but never more than Maximum.
   static uint64_t boundedLength(const char* pText, uint64_t Maximum);

   // Low-level edits that assume enough capacity; each keeps the terminating zero in step.
   void fill(uint64_t Count, char Character);
   void setConcatenation(const char* pFirst, uint64_t FirstLength, const char* pSecond,
                         uint64_t SecondLength);
   void append(const char* pText, uint64_t Count);
   void append(char Character);

   char* pData;
   uint64_t Capacity; // characters it can hold without the terminating zero
   // Copies of one string may be made and dropped on several threads at once: the count is
   // atomic, taken relaxed and dropped with acquire-release so that the last owner sees every
   // other owner's reads finished before it frees or changes the buffer.
   std::atomic<int64_t> CountOfRef;
   uint64_t Length;

protected:
   VXMstringRef(char* pRoom, uint64_t RoomCapacity);
};

class VXMstringRef16 : public VXMstringRef
{
public:
   VXMstringRef16() : VXMstringRef(Room, 16) {}

private:
   char Room[17];
};

class VXMstringRef64 : public VXMstringRef
{
public:
   VXMstringRef64() : VXMstringRef(Room, 64) {}

private:
   char Room[65];
};

class VXMstringRef256 : public VXMstringRef
{
public:
   VXMstringRef256() : VXMstringRef(Room, 256) {}

private:
   char Room[257];
};

class VXMstringRefN : public VXMstringRef
{
public:
   // Twice the length asked for.
   explicit VXMstringRefN(uint64_t Count);
   ~VXMstringRefN() override;
};
