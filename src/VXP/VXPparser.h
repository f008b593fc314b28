// VXPparser: the tokenizer of parser versions 0 and 1. It settles the separator and repeat
// character of every separator level (read from the message header, or the configuration's
// defaults), checks the header, copies the message into a buffer owned by the untyped tree and
// cuts that copy in place into the tree: the tree's values point into the buffer.
//
// After a parse it holds the separators the message used; the writers of segment text read
// them through countOfLevel, sepChar and repeatChar.
#pragma once

#include "../COL/COLkeptRoom.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

class SCCescaper;
class VXMconfig;
class VXMuntypedMessageTree;
class VXPdelimiterScanner;
class VXPmessageBuffer;

class VXPparser
{
public:
   // Config: the settings of the current configuration; not owned, must outlive the parser.
   explicit VXPparser(const VXMconfig& Config);
   ~VXPparser();
   VXPparser(const VXPparser&) = delete;
   VXPparser& operator=(const VXPparser&) = delete;

   // Fills the empty tree Result from Message; with separators read from the message the
   // escaper's decoding side is re-pointed to them. Errors: message too short (0x80001100),
   // header segment missing (0x80001200), a header that gives one character to two delimiters
   // (0x80001201, VXPrepeatedDelimiter.h), end of the encoding characters not found
   // (0x80001201), a repeat character deeper than the level being parsed (0x80000700).
   void parse(const COLstring& Message, VXMuntypedMessageTree& Result, SCCescaper& Escaper);

   unsigned countOfLevel() const;
   int sepChar(unsigned Level) const;
   int repeatChar(unsigned Level) const;
   // The escape character read from the message (the configuration's until then).
   char escapeChar() const { return EscapeChar; }
   const VXMconfig& config() const { return *pConfig; }
   // The copy of the last message parsed (null before the first parse). The parser holds a
   // reference of its own: the header's encoding characters can be read back from it after
   // the checks have blanked them in the tree.
   const VXPmessageBuffer* buffer() const { return pBuffer; }
   // Whether the trees and tables the message being parsed fills may let go of a larger
   // message's room (COLkeptRoom), decided as its parse starts.
   bool roomMayGo() const { return RoomMayGo; }
   bool decideRoomFor(uint64_t Bytes) { return RoomMayGo = pKeptRoom->mayLetGo(Bytes); }
   // Decides with Room, which outlives the parser (a parse context makes a parser per message),
   // rather than a room of its own.
   void shareKeptRoom(COLkeptRoom& Room) { pKeptRoom = &Room; }

private:
   void useDefaultSeparators();
   void readSeparatorsFromMessage(const COLstring& Message, SCCescaper& Escaper);
   // Whether one character stands for two of the delimiters read; checked without a text.
   bool delimiterRepeated() const;
   // Refuses the header naming the two delimiters (VXPrepeatedDelimiterText).
   [[noreturn]] void throwRepeatedDelimiter() const;
   void holdBuffer(VXPmessageBuffer* pNewBuffer);

   LEGrefVect<char> SepChar;
   LEGrefVect<char> RepChar;
   char EscapeChar;
   const VXMconfig* pConfig;
   VXPmessageBuffer* pBuffer = nullptr;
   COLkeptRoom OwnKeptRoom;
   COLkeptRoom* pKeptRoom = &OwnKeptRoom;
   bool RoomMayGo = true;
};

// Clears Tree, then parses Message into it.
void VXPparseToUntypedTree(const COLstring& Message, VXPparser& Parser, SCCescaper& Escaper,
                           VXMuntypedMessageTree& Tree);

// Places the tokens of a scanner in an untyped tree by their delimiters' levels and kinds; lives
// for one parse.
class VXPbuilder
{
public:
   VXPbuilder() = default;
   // HeaderFieldsToSkip: 0 or 1 start at field 0 of segment 0; n >= 2 starts at field n - 1.
   // HeaderName names segment 0 in errors when the header's fixed part is skipped. A field
   // repeated more than COLmaximumRepeats times ends the run with error 0x80001206.
   void run(VXMuntypedMessageTree& Tree, VXPdelimiterScanner& Scanner,
            unsigned HeaderFieldsToSkip, const COLstring& HeaderName);

private:
   void separator(unsigned Level);
   void repeat(unsigned Level);
   [[noreturn]] void throwTooManyRepeats() const;
   void storeToken();
   // The counters of Level changed: the cached path below it no longer holds.
   void invalidatePathFrom(unsigned long long Level)
   {
      if (ValidPathDepth > Level)
         ValidPathDepth = Level;
   }

   LEGrefVect<unsigned long> m_FieldCount;
   LEGrefVect<unsigned long> m_RepeatCount;
   char* pCurrentToken = nullptr;
   VXMuntypedMessageTree* pTree = nullptr;
   unsigned long long CurrentLevel = 0;
   // Path[l]: the node addressed by the counters of levels 0 to l; the first ValidPathDepth
   // entries are current, so a token needs only the steps below them.
   LEGrefVect<VXMuntypedMessageTree*> Path;
   unsigned long long ValidPathDepth = 0;
   const COLstring* pHeaderName = nullptr;
};
