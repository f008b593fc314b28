// COLbinaryBuffer: a growable queue of bytes that is a sink and a source at once.
//
// Writes and appends go to the back; removeFront consumes from the front in constant time by
// moving the start offset. When an append finds no room at the back but enough in total, the
// held bytes are moved to the front; only when the total is too small is the storage
// regrown, by multiplying the capacity with the growth value or, in additive mode, in steps of
// it. Pumping (COLsource) reads the held bytes from the front without consuming them.
#pragma once

#include "COLsink.h"
#include "COLsource.h"

#include <cstddef>

class COLstring;
struct COLbinaryBufferPrivate;

class COLbinaryBuffer : public COLsink, public COLsourceBinary
{
public:
   // Additive 0: the capacity grows by multiplying with Growth (at least 2); otherwise it
   // grows in steps of Growth (at least 1).
   COLbinaryBuffer(size_t Capacity, bool Additive, size_t Growth);
   // Holds the text (without its zero byte, which is stored behind it); grows by doubling.
   explicit COLbinaryBuffer(const char* Text);
   ~COLbinaryBuffer() override;
   COLbinaryBuffer(const COLbinaryBuffer&) = delete;
   COLbinaryBuffer& operator=(const COLbinaryBuffer&) = delete;

   // The start of the storage: the first held byte only while nothing was removed from the
   // front since the last compaction. begin() is always the first held byte.
   unsigned char* data();
   unsigned char* begin();
   const unsigned char* begin() const;
   size_t length() const;
   size_t capacity() const;
   unsigned char byteAt(size_t Position) const;

   void append(const void* Bytes, size_t Size);
   void append(const COLbinaryBuffer& Other);
   // Makes room for Size more bytes, counts them as held and returns a pointer to the first of
   // them (uninitialised) for the caller to fill.
   unsigned char* appendSpace(size_t Size);
   void removeFront(size_t Size);
   void removeBack(size_t CountOfBytesNotUsed);

   // Out receives the held bytes from StartPosition up to, not including, EndPosition (or up
   // to an earlier zero byte). Both positions must lie below length().
   void copyToString(COLstring& Out, size_t StartPosition, size_t EndPosition);
   // Other gets new storage of exactly EndPosition - StartPosition bytes holding those bytes.
   void copyToBuffer(COLbinaryBuffer& Other, size_t StartPosition, size_t EndPosition) const;

   // COLsink: the same as append.
   unsigned write(const void* Data, unsigned Size) override;

   // COLsourceBinary
   void finish() override;
   void setSourcePosition(unsigned Position) override;
   void setSourceLength(unsigned Length) override;
   void writeChunk(unsigned MaxSize) override;
   // The source length when it is non-zero and below length(), otherwise length().
   size_t sourceLimit() const;

private:
   COLbinaryBufferPrivate* pMember;
};
