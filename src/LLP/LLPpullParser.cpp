/*
 * Turns the signals of an LLPparser into a queue that the caller empties at its own pace. The
 * private part receives both signals; its slots run inside the parser's write and append one
 * record per emission. The constructor calls reset, so a parser exists from then on and the other
 * methods use it without a check. Starting afresh replaces the parser instead of emptying it.
 */
#include "LLPpullParser.h"

#include "LLPparser.h"

#include <cstring>
#include <memory>
#include "../COL/COLerror.h"
#include "../COL/COLsimpleBuffer.h"
#include "../SIG/SIGsignalReceiver.h"

#include <deque>

static const COLstring LLPdefaultHeader("\x0b");
static const COLstring LLPdefaultTrailer("\x1c\r");
static const unsigned LLPpullParserLimit = 0xA00000;

class LLPpullParserPrivate : public SIGsignalReceiver
{
public:
   // Destroys the parser, and the signals in it, while the receiver they are connected to is still
   // whole.
   ~LLPpullParserPrivate() override
   {
      Records.clear();
      Parser.reset();
   }

   std::unique_ptr<LLPparser> Parser;
   std::deque<LLPparserRecord> Records;

   void initialise(const COLsimpleBuffer& Header, const COLsimpleBuffer& Trailer)
   {
      // The new parser is set up fully before it takes the old one's place: if a step throws, the
      // old parser and the queue stay as they were. The null texts give default blocks, which the
      // next two calls replace.
      std::unique_ptr<LLPparser> Fresh(new LLPparser(nullptr, nullptr, LLPpullParserLimit));
      Fresh->setHeaderBlock(Header);
      Fresh->setTrailerBlock(Trailer);
      Fresh->messageSignal().connect(this, &LLPpullParserPrivate::onMessage);
      Fresh->ignoredDataSignal().connect(this, &LLPpullParserPrivate::onIgnoredData);
      Parser = std::move(Fresh);
      Records.clear();
   }

   void onMessage(LLPparser&, const char* Data, unsigned Size) { add(LLPrecordMessage, Data, Size); }
   void onIgnoredData(LLPparser&, const char* Data, unsigned Size)
   {
      add(LLPrecordIgnoredData, Data, Size);
   }
   void add(uint8_t Type, const char* Data, unsigned Size)
   {
      LLPparserRecord Record;
      Record.Type = Type;
      // The pointer is valid only during the emission, so the record gets a string of its own.
      Record.Data = COLstring(Data, static_cast<int32_t>(Size));
      Records.push_back(std::move(Record));
   }
};

static COLsimpleBuffer blockOf(const COLstring& Text)
{
   COLsimpleBuffer Block(static_cast<unsigned>(Text.size()));
   memcpy(Block.data(), Text.c_str(), static_cast<size_t>(Text.size()));
   return Block;
}

LLPpullParser::LLPpullParser() : pMember(new LLPpullParserPrivate) { reset(); }

LLPpullParser::~LLPpullParser() { delete pMember; }

unsigned LLPpullParser::write(const void* Data, unsigned Size)
{
   // Only a COLerror becomes a record; other exceptions pass to the caller. Records queued before
   // the error stay in front of it.
   try
   {
      const unsigned ReturnValue = pMember->Parser->write(Data, Size);
      const unsigned SizeOfBuffer = Size;
      COL_POST(ReturnValue == SizeOfBuffer);
   }
   catch (const COLerror& Error)
   {
      LLPparserRecord Record;
      Record.Type = LLPrecordError;
      Record.Data = Error.description();
      pMember->Records.push_back(std::move(Record));
   }
   return Size;
}

bool LLPpullParser::pull(LLPparserRecord& Record)
{
   if (pMember->Records.empty())
      return false;
   Record = std::move(pMember->Records.front());
   pMember->Records.pop_front();
   return true;
}

bool LLPpullParser::hasRecord() const { return !pMember->Records.empty(); }

void LLPpullParser::reset() { pMember->initialise(blockOf(LLPdefaultHeader), blockOf(LLPdefaultTrailer)); }

void LLPpullParser::clear()
{
   // Copies, because headerBlock() and trailerBlock() refer into the parser that initialise
   // replaces.
   const COLsimpleBuffer Header(pMember->Parser->headerBlock());
   const COLsimpleBuffer Trailer(pMember->Parser->trailerBlock());
   pMember->initialise(Header, Trailer);
}

void LLPpullParser::setHeaderBlock(const COLsimpleBuffer& Block) { pMember->Parser->setHeaderBlock(Block); }
const COLsimpleBuffer& LLPpullParser::headerBlock() const { return pMember->Parser->headerBlock(); }
void LLPpullParser::setTrailerBlock(const COLsimpleBuffer& Block) { pMember->Parser->setTrailerBlock(Block); }
const COLsimpleBuffer& LLPpullParser::trailerBlock() const { return pMember->Parser->trailerBlock(); }
// Reaches the current parser only: after reset or clear the limit is LLPpullParserLimit again.
void LLPpullParser::setMaxMessageSize(unsigned Size) { pMember->Parser->setMaxMessageSize(Size); }
unsigned LLPpullParser::maxMessageSize() const { return pMember->Parser->maxMessageSize(); }
