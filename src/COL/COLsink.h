// COLsink: the byte sink that every sink, filter, buffer and file of the system implements.
// Sinks are deleted through a COLsink pointer.
#pragma once

class COLsource;

class COLsink
{
public:
   virtual ~COLsink() {}
   // Takes Size bytes and returns how many were taken. A sink that cannot deliver raises a
   // COLerror or drops the bytes; it never reports failure through the result.
   virtual unsigned write(const void* Data, unsigned Size) = 0;
   // Passes on whatever the sink holds back (a partial line or block, a stdio buffer).
   virtual void flush() {}
   // End of data: nothing more will be written.
   virtual void close() {}
   // Called by a source before it pumps into this sink: false means that the source pushes its
   // bytes in, true that this sink pulls them from the source itself.
   virtual bool setSource(COLsource* Source) { return false; }
};
