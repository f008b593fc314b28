// One pass over the held bytes cuts every complete part; the bytes behind the last cut move to
// the front once per call, so a long stream of small frames costs linear time.
#include "LLPframeSplitter.h"

#include "../COL/COLerror.h"
#include "../COL/COLsimpleBuffer.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string>

// Pending holds the received bytes not yet cut, and InMessage tells which block ends them.
// PartIsMessage[i] gives the kind of Parts[i], so the two deques must grow and shrink together.
class LLPframeSplitterPrivate
{
public:
   bool InMessage = false;
   COLsimpleBuffer HeaderBlock;
   COLsimpleBuffer TrailerBlock;
   std::string Pending;
   COLsimpleBuffer PendingView;
   std::deque<bool> PartIsMessage;
   std::deque<std::unique_ptr<COLsimpleBuffer>> Parts;
   unsigned MaxPendingSize = 0xA00000;

   // Copies the bytes into a new part, turning each NUL byte into a space.
   void addPart(bool IsMessage, const char* Bytes, size_t Size)
   {
      std::unique_ptr<COLsimpleBuffer> Part(new COLsimpleBuffer(static_cast<unsigned>(Size)));
      unsigned char* Target = Part->data();
      for (size_t i = 0; i < Size; ++i)
         Target[i] = Bytes[i] == '\0' ? ' ' : static_cast<unsigned char>(Bytes[i]);
      Parts.push_back(std::move(Part));
      PartIsMessage.push_back(IsMessage);
   }
};

static void setBytes(COLsimpleBuffer& Block, const char* Bytes, unsigned Size)
{
   Block.resize(Size);
   if (Size > 0)
      memcpy(Block.data(), Bytes, Size);
}

LLPframeSplitter::LLPframeSplitter() : pMember(new LLPframeSplitterPrivate)
{
   setBytes(pMember->HeaderBlock, "\x0b", 1);
   setBytes(pMember->TrailerBlock, "\x1c\r", 2);
}

LLPframeSplitter::~LLPframeSplitter() { delete pMember; }

// Null Data appends nothing and makes the search start again from the first pending byte.
void LLPframeSplitter::parse(const void* Data, unsigned Size)
{
   LLPframeSplitterPrivate& m = *pMember;
   const size_t Before = m.Pending.size();
   if (Data)
      m.Pending.append(static_cast<const char*>(Data), Size);
   const char* Bytes = m.Pending.data();
   const size_t n = m.Pending.size();
   size_t Base = 0; // first byte not yet cut
   size_t From = 0; // where the next search starts
   {
      // Bytes from earlier calls were already searched, except that the last k - 1 may begin a
      // block completed by the new data. With a 2-byte trailer and 5 bytes held, the search starts
      // at 4.
      const size_t k = (m.InMessage ? m.TrailerBlock : m.HeaderBlock).size();
      if (Data && Before > k - 1)
         From = Before - (k - 1);
   }
   for (;;)
   {
      const COLsimpleBuffer& Block = m.InMessage ? m.TrailerBlock : m.HeaderBlock;
      const size_t k = Block.size();
      if (k == 0 || n - From < k)
         break;
      const void* Found = memmem(Bytes + From, n - From, Block.data(), k);
      if (!Found)
         break;
      const size_t f = static_cast<size_t>(static_cast<const char*>(Found) - Bytes);
      // An empty message still becomes a part, but two adjacent frames give no empty ignored part
      // between them.
      if (m.InMessage || f > Base)
         m.addPart(m.InMessage, Bytes + Base, f - Base);
      Base = f + k;
      From = Base;
      // The next round looks for the other block. From "a", 0B, "b", 1C 0D, "c" come the ignored
      // part "a" and the message "b", and Base ends at 5 with "c" still pending.
      m.InMessage = !m.InMessage;
   }
   // Bytes points into Pending, so the erase has to wait until the loop is done.
   m.Pending.erase(0, Base);
   // The cap applies only to what is left after cutting, so a larger message that is already
   // complete is still delivered whole.
   if (m.Pending.size() > m.MaxPendingSize)
   {
      // Give up what exceeds the cap; outside a message keep a tail that may begin a start block.
      const size_t Keep = m.InMessage ? 0 : m.HeaderBlock.size() - 1;
      const size_t Cut = m.Pending.size() > Keep ? m.Pending.size() - Keep : 0;
      m.addPart(false, m.Pending.data(), Cut);
      m.Pending.erase(0, Cut);
      // The start of an oversized message was given up as ignored data, so its remaining bytes
      // count as ignored too, until the next start block.
      m.InMessage = false;
   }
}

int LLPframeSplitter::countOfPart() const { return static_cast<int>(pMember->Parts.size()); }

// The splitter keeps ownership; the pointer is valid until the part is removed or reset() is
// called.
COLsimpleBuffer* LLPframeSplitter::part(int n)
{
   const int size_ = countOfPart();
   COL_PRE(n >= 0 && n < size_);
   return pMember->Parts[static_cast<size_t>(n)].get();
}

bool LLPframeSplitter::isMessage(int n) const
{
   const int size_ = countOfPart();
   COL_PRE(n >= 0 && n < size_);
   return pMember->PartIsMessage[static_cast<size_t>(n)];
}

void LLPframeSplitter::removeFirstPart()
{
   const int ItemIndex = 0;
   const int size_ = countOfPart();
   COL_PRE(ItemIndex >= 0 && ItemIndex < size_);
   pMember->Parts.pop_front();
   pMember->PartIsMessage.pop_front();
}

bool LLPframeSplitter::isInMessage() const { return pMember->InMessage; }

// Returns a copy that is refreshed at each call, so changing it does not affect the bytes still to
// be parsed.
COLsimpleBuffer* LLPframeSplitter::pendingBytes()
{
   setBytes(pMember->PendingView, pMember->Pending.data(), static_cast<unsigned>(pMember->Pending.size()));
   return &pMember->PendingView;
}

void LLPframeSplitter::setHeaderBlock(const COLsimpleBuffer& Block)
{
   // parse() subtracts 1 from the block size, which needs at least one byte.
   COL_PRE(Block.size() > 0);
   pMember->HeaderBlock = Block;
}
const COLsimpleBuffer& LLPframeSplitter::headerBlock() const { return pMember->HeaderBlock; }

void LLPframeSplitter::setTrailerBlock(const COLsimpleBuffer& Block)
{
   COL_PRE(Block.size() > 0);
   pMember->TrailerBlock = Block;
}
const COLsimpleBuffer& LLPframeSplitter::trailerBlock() const { return pMember->TrailerBlock; }

void LLPframeSplitter::setMaxPendingSize(unsigned Size) { pMember->MaxPendingSize = Size; }
unsigned LLPframeSplitter::maxPendingSize() const { return pMember->MaxPendingSize; }

// Drops the held bytes and all parts not yet removed, but keeps the configured blocks and the size
// cap.
void LLPframeSplitter::reset()
{
   pMember->InMessage = false;
   pMember->Pending.clear();
   pMember->Parts.clear();
   pMember->PartIsMessage.clear();
}
