// COLreadable: the reading interface of byte containers and files.
#pragma once

class COLreadable
{
public:
   virtual ~COLreadable();

   // Copies up to Size bytes from the read position into Buffer, advances the read position
   // and returns the number of bytes copied.
   virtual unsigned read(void* Buffer, unsigned Size) = 0;
   virtual unsigned readPosition() = 0;
   virtual void setReadPosition(unsigned Position) = 0;
   virtual bool atEnd() = 0;
};
