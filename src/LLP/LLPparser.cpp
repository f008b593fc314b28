// Framing works on the whole buffered stream: find the start block, then the end block behind
// it. How far the end block has been searched is remembered, so a large frame that arrives in
// many small writes is scanned once, not from its start at every write.
#include "LLPparser.h"

#include "../COL/COLascii.h"
#include "../COL/COLerror.h"
#include "../COL/COLsimpleBuffer.h"
#include "../LEG/LEGfifoBuffer.h"

#include <cstdio>
#include <cstring>
#include <string>

// Holds the state behind the parser's public methods and turns written bytes into signals. A write
// copies its bytes into the FIFO with NULs made spaces and runs frame(), which loops until the
// bytes left can be neither emitted nor completed. Each pass looks at the front of the FIFO
// afresh, because a slot called in the pass before may have written more bytes or changed the
// blocks. For the same reason bytes are copied out and consumed, and the scan mark cleared, before
// a signal goes out. The two static text functions share none of this state.
class LLPparserPrivate
{
public:
   LLPparserPrivate(LLPparser* pOwner, unsigned MaxMessageSize)
       : Buffer(4096), pOwner(pOwner), MaxMessageSize(MaxMessageSize)
   {
   }

   LLPparserSignal MessageSignal;
   LLPparserSignal IgnoredDataSignal;
   LEGfifoBuffer Buffer;
   LLPparser* pOwner;
   // Compared with all the bytes buffered, start block included, and only while the frame lacks
   // its end block: a longer frame whose end block has arrived is still a message.
   unsigned MaxMessageSize;
   COLsimpleBuffer HeaderBlock;
   COLsimpleBuffer TrailerBlock;
   // Bytes at the front of an incomplete frame (start block included) in which the end block
   // has been sought already; 0 when the buffer does not begin with a frame.
   size_t Scanned = 0;

   void frame();
   void emitFront(LLPparserSignal& Signal, size_t Count);
};

// The text is measured with strlen, so a block given this way stops at its first NUL.
static void setBlock(COLsimpleBuffer& Block, const char* Text, const char* Default)
{
   const char* Bytes = Text ? Text : Default;
   COL_PRE_AT("LLPparser", Bytes[0] != '\0');
   const size_t Length = strlen(Bytes);
   Block.resize(static_cast<unsigned>(Length));
   memcpy(Block.data(), Bytes, Length);
}

LLPparser::LLPparser(const char* HeaderBlock, const char* TrailerBlock, unsigned MaxMessageSize)
    : pMember(new LLPparserPrivate(this, MaxMessageSize))
{
   // The destructor does not run when the constructor throws, so the private part is freed here
   // before the error goes on.
   try
   {
      setBlock(pMember->HeaderBlock, HeaderBlock, "\x0b");
      setBlock(pMember->TrailerBlock, TrailerBlock, "\x1c\r");
   }
   catch (...)
   {
      delete pMember;
      throw;
   }
}

LLPparser::~LLPparser() { delete pMember; }

// Takes Count bytes off the front and emits a copy of them: a slot may write or reset.
void LLPparserPrivate::emitFront(LLPparserSignal& Signal, size_t Count)
{
   // The copy has to come before consume, which gives up the bytes that peek points to.
   COLstring Copy(Buffer.peek(static_cast<int32_t>(Count)), static_cast<int32_t>(Count));
   Buffer.consume(static_cast<int32_t>(Count));
   Scanned = 0;
   Signal.emit(*pOwner, Copy.c_str(), static_cast<unsigned>(Count));
}

static const char* findBytes(const char* Haystack, size_t Length, const COLsimpleBuffer& Needle)
{
   if (Needle.size() == 0 || Length < Needle.size())
      return nullptr;
   return static_cast<const char*>(memmem(Haystack, Length, Needle.data(), Needle.size()));
}

void LLPparserPrivate::frame()
{
   for (;;)
   {
      const size_t n = static_cast<size_t>(Buffer.size());
      if (n == 0)
         return;
      const char* B = Buffer.peek(static_cast<int32_t>(n));
      const size_t h = HeaderBlock.size();
      const size_t t = TrailerBlock.size();
      // A non-zero Scanned means that an earlier pass found the start block at B, so it is not
      // sought again.
      const char* pHeader = Scanned > 0 ? B : findBytes(B, n, HeaderBlock);
      if (pHeader && pHeader != B)
      {
         emitFront(IgnoredDataSignal, static_cast<size_t>(pHeader - B));
         continue;
      }
      if (pHeader)
      {
         // Resume the end-block search where the previous write left it; an end block may
         // straddle the old end, so back up by its length less one.
         size_t From = h;
         // With the default blocks (h = 1, t = 2) and Scanned = 10 the search resumes at 9, so a
         // 0x1C that was the last byte then can pair with a 0x0D that has come since. The
         // condition keeps From at h or beyond, so the end block is not sought inside the start
         // block.
         if (Scanned > h + t - 1)
            From = Scanned - (t - 1);
         const char* pTrailer = findBytes(B + From, n - From, TrailerBlock);
         if (pTrailer)
         {
            // For the bytes 0x0B 'A' 'B' 0x1C 0x0D and the default blocks, q is 3: the content is
            // the 2 bytes at offset 1, and 5 bytes are consumed.
            const size_t q = static_cast<size_t>(pTrailer - B);
            COLstring Content(B + h, static_cast<int32_t>(q - h));
            Buffer.consume(static_cast<int32_t>(q + t));
            Scanned = 0;
            MessageSignal.emit(*pOwner, Content.c_str(), static_cast<unsigned>(q - h));
            continue;
         }
         // The start block goes out with the rest, so later bytes of the same frame count as data
         // outside a frame.
         if (n > MaxMessageSize)
         {
            emitFront(IgnoredDataSignal, n);
            return;
         }
         Scanned = n;
         return;
      }
      // No start block: keep the longest tail that could begin one.
      size_t Keep = h - 1 < n ? h - 1 : n;
      // For a start block "ABC" and the buffer "xxAB", Keep begins at 2, the tail "AB" matches and
      // only "xx" is emitted. A one-byte start block gives Keep = 0, and everything goes out.
      for (; Keep > 0; --Keep)
         if (memcmp(B + n - Keep, HeaderBlock.data(), Keep) == 0)
            break;
      if (n - Keep > 0)
         emitFront(IgnoredDataSignal, n - Keep);
      return;
   }
}

unsigned LLPparser::write(const void* Data, unsigned Size)
{
   // The buffer counts in signed 32 bits.
   COL_PRE(Size <= 0x7FFFFFFFu);
   if (Size > 0 && Data)
   {
      // The enclosing block ends the window's life before frame() reads the buffer.
      LEGfifoBufferWrite Window(pMember->Buffer, static_cast<int32_t>(Size));
      char* Target = Window.data();
      memcpy(Target, Data, Size);
      for (unsigned i = 0; i < Size; ++i)
         if (Target[i] == '\0')
            Target[i] = ' ';
      Window.setAmountWritten(static_cast<int32_t>(Size));
   }
   // Runs even when nothing was added, so a write of size 0 applies changed blocks or a changed
   // limit to the bytes held.
   pMember->frame();
   return Size;
}

LLPparserSignal& LLPparser::messageSignal() { return pMember->MessageSignal; }
LLPparserSignal& LLPparser::ignoredDataSignal() { return pMember->IgnoredDataSignal; }

void LLPparser::setHeaderBlock(const COLsimpleBuffer& Block)
{
   COL_PRE(Block.size() > 0);
   pMember->HeaderBlock = Block;
   // The mark belongs to the old block: left set, it would make frame() take the front of the
   // buffer for a start block without looking.
   pMember->Scanned = 0;
}
const COLsimpleBuffer& LLPparser::headerBlock() const { return pMember->HeaderBlock; }

void LLPparser::setTrailerBlock(const COLsimpleBuffer& Block)
{
   COL_PRE(Block.size() > 0);
   pMember->TrailerBlock = Block;
   // The new end block may lie in bytes already searched for the old one, so the search starts
   // over.
   pMember->Scanned = 0;
}
const COLsimpleBuffer& LLPparser::trailerBlock() const { return pMember->TrailerBlock; }

void LLPparser::setMaxMessageSize(unsigned Size) { pMember->MaxMessageSize = Size; }
unsigned LLPparser::maxMessageSize() const { return pMember->MaxMessageSize; }

COLstring LLPparser::makePrintable(const COLsimpleBuffer& Bytes)
{
   COLstring Text;
   for (unsigned i = 0; i < Bytes.size(); ++i)
   {
      // As an unsigned char, a byte from 0x80 on stays positive, so 0xFF prints as \xFF and fits
      // Hex.
      const unsigned char c = Bytes.data()[i];
      if (c == '"')
         Text.append("\\\"");
      else if (c == '\\')
         Text.append("\\\\");
      else if (COLisAsciiPrint(static_cast<char>(c)))
         Text += static_cast<char>(c);
      else
      {
         char Hex[8];
         snprintf(Hex, sizeof Hex, "\\x%02X", c);
         Text.append(Hex);
      }
   }
   return Text;
}

// Takes either letter case; -1 tells fromPrintable where a hex escape ends.
static int hexValue(char c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
   return -1;
}

// An escape that cannot be read, such as a lone backslash at the end, stays in the output as
// written; no error is reported.
COLsimpleBuffer LLPparser::fromPrintable(const COLstring& Text)
{
   const char* s = Text.c_str();
   const int n = Text.size();
   std::string Out;
   for (int i = 0; i < n; ++i)
   {
      if (s[i] != '\\')
      {
         Out += s[i];
         continue;
      }
      if (++i >= n)
      {
         Out += '\\';
         break;
      }
      const char c = s[i];
      switch (c)
      {
      case '"': case '\'': case '?': case '\\': Out += c; break;
      case 'a': Out += '\x07'; break;
      case 'b': Out += '\x08'; break;
      case 'f': Out += '\x0c'; break;
      case 'n': Out += '\x0a'; break;
      case 'r': Out += '\x0d'; break;
      case 't': Out += '\x09'; break;
      case 'v': Out += '\x0b'; break;
      case 'x':
         if (i + 1 < n && hexValue(s[i + 1]) >= 0)
         {
            // At most two digits are taken, unlike in C, so that makePrintable's output reads
            // back: the byte 0x0B followed by 'A' prints as \x0BA and returns as those two bytes.
            int Value = hexValue(s[++i]);
            if (i + 1 < n && hexValue(s[i + 1]) >= 0)
               Value = Value * 16 + hexValue(s[++i]);
            Out += static_cast<char>(Value);
         }
         else
            Out.append("\\x");
         break;
      default:
         if (c >= '0' && c <= '7')
         {
            // Takes one to three octal digits: \101 gives 65, and \777 gives 511, which the mask
            // cuts to 255.
            int Value = c - '0';
            for (int Digits = 1; Digits < 3 && i + 1 < n && s[i + 1] >= '0' && s[i + 1] <= '7';
                 ++Digits)
               Value = Value * 8 + (s[++i] - '0');
            Out += static_cast<char>(Value & 0xFF);
         }
         else
         {
            Out += '\\';
            Out += c;
         }
      }
   }
   COLsimpleBuffer Bytes(static_cast<unsigned>(Out.size()));
   if (!Out.empty())
      memcpy(Bytes.data(), Out.data(), Out.size());
   return Bytes;
}
