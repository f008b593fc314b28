// COLattachedSink: the link of a sink chain that holds the next sink.
//
// Sources and filters derive from it. The next sink is borrowed, never owned: whoever built
// the chain deletes its pieces.
#pragma once

class COLsink;

class COLattachedSink
{
public:
   explicit COLattachedSink(COLsink* Next = nullptr) : pNext(Next) {}
   virtual ~COLattachedSink();

   // Replaces the next sink; the old one is left alone.
   void setNext(COLsink* Next) { pNext = Next; }
   bool hasNext() const { return pNext != nullptr; }
   // The next sink; calling it without one is a failed precondition "pNext != NULL".
   COLsink* next() const;

protected:
   COLsink* pNext;
};
