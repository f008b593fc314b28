// COLsimpleBuffer: a flat, growable byte block that is a sink, a source and a readable at
// once.
//
// Three independent cursors run over the bytes: writes store at the write position (growing
// the block to twice the needed size when it overflows), reads copy from the read position
// (COLreadable), and pumping (COLsource) delivers from the source position, which finish()
// rewinds so that the same buffer can be pumped again. Sizes are 32-bit: a buffer stays
// below 2^31 bytes.
#pragma once

#include "COLreadable.h"
#include "COLsink.h"
#include "COLsource.h"

#include <cstdint>

class COLsimpleBuffer : public COLsink, public COLsourceBinary, public COLreadable
{
public:
   // A non-zero size is applied with resize: the bytes are not initialised.
   explicit COLsimpleBuffer(unsigned InitialSize = 0);
   // The other buffer's size and bytes; every position starts at 0.
   COLsimpleBuffer(const COLsimpleBuffer& Other);
   ~COLsimpleBuffer() override;

   COLsimpleBuffer& operator=(const COLsimpleBuffer& Other);
   // The text with its terminating zero byte.
   COLsimpleBuffer& operator=(const char* Text);
   bool operator==(const COLsimpleBuffer& Other) const;

   // Sets the size. Storage is kept while the new size lies between half the capacity and
   // the capacity; otherwise it is reallocated to exactly the new size (0 frees it). New
   // bytes are not initialised.
   void resize(unsigned NewSize);
   unsigned char* data() { return pData; }
   const unsigned char* data() const { return pData; }
   unsigned char* end() { return pEnd; }
   unsigned size() const { return Size; }
   unsigned capacity() const { return Capacity; }
   unsigned char* operator[](unsigned PositionIndex);
   unsigned char operator[](unsigned PositionIndex) const;

   // COLsink: stores at the write position and returns Count.
   unsigned write(const void* Data, unsigned Count) override;
   void rewindWrite() { WritePosition = 0; }
   unsigned writePosition() const { return WritePosition; }

   // COLsourceBinary
   void writeChunk(unsigned MaxSize) override;
   void finish() override;
   void setSourcePosition(unsigned Position) override;
   void setSourceLength(unsigned Length) override;
   // The source length when it is non-zero and below the size, otherwise the size.
   unsigned sourceLimit() const;

   // COLreadable
   unsigned read(void* Buffer, unsigned Count) override;
   unsigned readPosition() override;
   void setReadPosition(unsigned Position) override;
   bool atEnd() override;

private:
   unsigned char* pData;
   unsigned char* pEnd;
   uint32_t WritePosition;
   uint32_t ReadPosition;
   uint32_t SourcePosition;
   uint32_t SourceLength;
   uint32_t Size;
   uint32_t Capacity;
};

// Converts a multibyte C text into wide characters (32 bits each, zero-terminated) in Out,
// under the current locale, and returns their number; a null Text returns 0. Throws COLerror
// 0x80000500 when the text cannot be converted.
unsigned COLstringToWide(const char* Text, COLsimpleBuffer& Out);
