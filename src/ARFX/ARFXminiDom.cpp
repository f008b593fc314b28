#include "ARFXminiDom.h"

#include "ARFXnode.h"

#include "../COL/COLerror.h"
#include "../XML/XMLnesting.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// The reader is fed the document in pieces of at least this size, so that its own buffer stays
// small instead of holding a second copy of the whole document.
constexpr int32_t PieceBytes = 64 * 1024;

bool isBlank(char Byte)
{
   return Byte == ' ' || Byte == '\t' || Byte == '\r' || Byte == '\n';
}

void copyInto(COLpageArena& Arena, const char* Bytes, size_t Size, ARFXtext& Into)
{
   Into.pBytes = Arena.copy(Bytes, Size);
   Into.Size = static_cast<int32_t>(Size);
}
} // namespace

void ARFXminiDom::parse(const char* pText, int32_t Size, ARFXnode& Root)
{
   pCurrent = &Root;
   Depth = 0;
   HeldOver = 0;
   Text.clear();
   TextLine = 0;
   parseBegin();
   try
   {
      int32_t Done = 0;
      int32_t Piece = PieceBytes;
      do
      {
         Piece = std::min(Piece, Size - Done);
         parseChunk(pText + Done, static_cast<unsigned>(Piece), Done + Piece == Size);
         Done += Piece;
         // A token not ended yet is held back and read again from its start with the next
         // piece. That piece is at least as long as what is held back, so a long token is
         // read again a bounded number of times over instead of once per fixed-size piece.
         const long long Next = currentByteIndex();
         const int32_t Held = Next >= 0 && Next < Done ? Done - static_cast<int32_t>(Next) : 0;
         if (Done < Size)
            HeldOver += Held;
         Piece = std::max(PieceBytes, Held);
      } while (Done < Size);
   }
   catch (const COLerror& Error)
   {
      parseEnd();
      pCurrent = nullptr;
      throw COLerror(Error);
   }
   catch (...)
   {
      parseEnd();
      pCurrent = nullptr;
      throw;
   }
   parseEnd();
   pCurrent = nullptr;
}

void ARFXminiDom::startElement(const char* Name, const char** Attributes)
{
   if (++Depth > ARFXmaximumDepth)
      throw XMLnestedTooDeepError(ARFXmaximumDepth, currentLineNumber(), currentColumnNumber());
   noteStrayText(*pCurrent);
   Text.clear();
   TextLine = 0;
   ARFXnode* pNode = new (Arena.allocate(sizeof(ARFXnode), alignof(ARFXnode))) ARFXnode;
   const auto copy = [this](const char* Bytes, ARFXtext& Into)
   { copyInto(Arena, Bytes, std::strlen(Bytes), Into); };
   copy(Name, pNode->name);
   pNode->line = currentLineNumber();
   if (Attributes && Attributes[0])
   {
      copy(Attributes[0], pNode->attributeName);
      copy(Attributes[1], pNode->attributeValue);
      if (Attributes[2])
         copy(Attributes[2], pNode->extraAttributeName);
   }
   pCurrent->appendChild(*pNode);
   pCurrent = pNode;
}

void ARFXminiDom::endElement(const char*)
{
   copyInto(Arena, Text.c_str(), static_cast<size_t>(Text.size()), pCurrent->text);
   pCurrent->textLine = TextLine;
   if (pCurrent->firstChild() != nullptr)
      noteStrayText(*pCurrent);
   Text.clear();
   TextLine = 0;
   pCurrent = pCurrent->parent;
   --Depth;
}

void ARFXminiDom::characterData(const char* Data, int Length)
{
   if (TextLine == 0)
   {
      // The reader's line is where the piece starts; the text may start lines below.
      const char* pText = std::find_if_not(Data, Data + Length, isBlank);
      if (pText != Data + Length)
         TextLine = currentLineNumber() + unsigned(std::count(Data, pText, '\n'));
   }
   Text.append(Data, Length);
}

void ARFXminiDom::noteStrayText(ARFXnode& Parent)
{
   if (TextLine == 0 || Parent.strayTextLine != 0)
      return;
   const char* pBegin = Text.c_str();
   const char* pEnd = pBegin + Text.size();
   pBegin = std::find_if_not(pBegin, pEnd, isBlank);
   while (pEnd != pBegin && isBlank(pEnd[-1]))
      --pEnd;
   copyInto(Arena, pBegin, size_t(pEnd - pBegin), Parent.strayText);
   Parent.strayTextLine = TextLine;
}
