#pragma once
// The memory a reader of a message or table document may take for what it builds (trees, rows,
// nodes, values): a small multiple of the document's size and a fixed allowance, so that a
// document within the size limit is read within a bound, however its elements are made
// (64 MB of "<a/>", elements at high positions). What passes it is refused, where it stands.

#include <cstdint>

const uint64_t XMLmemoryFactor = 16;
const uint64_t XMLmemoryAllowance = 4u * 1024u * 1024u;

inline uint64_t XMLmemoryLimit(uint64_t DocumentSize)
{
   return DocumentSize * XMLmemoryFactor + XMLmemoryAllowance;
}

// Throws COLerror 0x80000500: reading the document, of DocumentSize bytes, would take more than
// Limit bytes; the element at Line and Column passed it.
[[noreturn]] void XMLrefuseMemory(uint64_t DocumentSize, uint64_t Limit, unsigned Line,
                                  unsigned Column);

// A running charge against the limit of one document.
class XMLmemoryBudget
{
public:
   void start(uint64_t DocumentSize)
   {
      Size = DocumentSize;
      Limit = XMLmemoryLimit(DocumentSize);
      Used = 0;
   }
   // False when the charge passes the limit (the caller refuses, where it stands).
   bool take(uint64_t Bytes)
   {
      if (Bytes > Limit - Used)
         return false;
      Used += Bytes;
      return true;
   }
   uint64_t documentSize() const { return Size; }
   uint64_t limit() const { return Limit; }

private:
   uint64_t Size = 0;
   uint64_t Limit = UINT64_MAX;
   uint64_t Used = 0;
};
