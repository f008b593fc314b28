// LLPframeSplitter: cuts the bytes written into it into parts, each a message (the content of a
// frame) or a run of ignored data that a start block ended. The caller reads the parts in
// stream order and removes them from the front. NUL bytes become spaces in the parts; blocks are
// sought in the raw bytes.
//
// The bytes awaiting a block are capped (10 MiB by default): past the cap they are given up as
// ignored data, so a stream that never sends the awaited block cannot grow without bound.
#pragma once

class COLsimpleBuffer;
class LLPframeSplitterPrivate;

class LLPframeSplitter
{
public:
   LLPframeSplitter();
   ~LLPframeSplitter();
   LLPframeSplitter(const LLPframeSplitter&) = delete;
   LLPframeSplitter& operator=(const LLPframeSplitter&) = delete;

   // Appends the bytes and cuts every part now complete. Null data continues with the bytes
   // held.
   void parse(const void* Data, unsigned Size);

   int countOfPart() const;
   // The part's bytes, owned by the splitter (precondition on the index).
   COLsimpleBuffer* part(int n);
   bool isMessage(int n) const;
   // Removes the oldest part (precondition: there is one).
   void removeFirstPart();
   bool isInMessage() const;
   // The bytes not yet cut into a part.
   COLsimpleBuffer* pendingBytes();

   // Blocks must not be empty (precondition).
   void setHeaderBlock(const COLsimpleBuffer& Block);
   const COLsimpleBuffer& headerBlock() const;
   void setTrailerBlock(const COLsimpleBuffer& Block);
   const COLsimpleBuffer& trailerBlock() const;
   void setMaxPendingSize(unsigned Size);
   unsigned maxPendingSize() const;
   // Back to awaiting a start block, with nothing pending and no parts; blocks stay.
   void reset();

private:
   LLPframeSplitterPrivate* pMember;
};
