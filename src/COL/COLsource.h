// COLsource: the head of a sink chain.
//
// A source delivers its bytes in chunks to the sink attached to it. In push mode pumpAll
// writes every chunk into the chain and then flushes and closes it. In pull mode the last
// sink of the chain (a COLsinkReading) answers true to setSource, keeps the source and asks it
// for chunks itself whenever its reader wants more bytes.
//
// COLsourceBinary is the base of the byte buffers that can pump what they hold.
#pragma once

#include "COLattachedSink.h"
#include "COLsink.h"

class COLsource : public COLattachedSink
{
public:
   explicit COLsource(COLsink* Next = nullptr) : COLattachedSink(Next), EndFlag(false) {}
   ~COLsource() override;

   // True once the source has delivered its last byte.
   virtual bool isEnd() const;
   // Writes at most MaxSize further bytes to the next sink in one write call and sets the end
   // flag when the data is exhausted.
   virtual void writeChunk(unsigned MaxSize) = 0;
   // Called last by pumpAll; buffers rewind their source position here.
   virtual void finish() = 0;

   void setEnd(bool End) { EndFlag = End; }

   // Runs the chain once with chunks of ChunkSize bytes (callers pass 1024). Throws COLerror
   // 0x80000100 when no next sink is attached.
   void pumpAll(unsigned ChunkSize);

private:
   bool EndFlag;
};

class COLsourceBinary : public COLsource
{
public:
   explicit COLsourceBinary(COLsink* Next = nullptr) : COLsource(Next) {}
   ~COLsourceBinary() override;

   // The offset from which pumping continues.
   virtual void setSourcePosition(unsigned Position) = 0;
   // Pump only the first Length bytes; 0 means all.
   virtual void setSourceLength(unsigned Length) = 0;
};
