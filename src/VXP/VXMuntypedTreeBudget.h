// A limit on the memory that untyped message trees take on the calling thread while a budget
// lives: a reader of untrusted input (an XML document) sets one, so that a small document cannot
// make a large tree (an element at position 9999 makes room for 9999 entries). Nodes, the room
// of their lists and their own texts are charged; the charge that passes the limit calls the
// budget's refusal, which throws, before the memory is taken. Without a budget nothing is
// charged and nothing is tested but a thread-local pointer, on the paths that allocate.
#pragma once

#include <cstdint>

class VXMuntypedTreeBudget
{
public:
   // Refuse throws; it receives Context and the limit.
   using Refusal = void (*)(void* Context, uint64_t Limit);

   VXMuntypedTreeBudget(uint64_t Limit, Refusal Refuse, void* Context);
   ~VXMuntypedTreeBudget();
   VXMuntypedTreeBudget(const VXMuntypedTreeBudget&) = delete;
   VXMuntypedTreeBudget& operator=(const VXMuntypedTreeBudget&) = delete;

   // Charges Bytes to the budget of the calling thread, if it has one.
   static void charge(uint64_t Bytes)
   {
      if (VXMuntypedTreeBudget* pBudget = current())
         pBudget->take(Bytes);
   }

private:
   static VXMuntypedTreeBudget* current();
   void take(uint64_t Bytes);

   uint64_t Limit;
   uint64_t Used = 0;
   Refusal Refuse;
   void* Context;
   VXMuntypedTreeBudget* pPrevious;
};
