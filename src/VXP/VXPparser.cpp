#include "VXPparser.h"

#include "../COL/COLerror.h"
#include "../COL/COLrepeatLimit.h"
#include "../SCC/SCCescaper.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdefinitionOwners.h"
#include "../VXM/VXMsepInfo.h"
#include "VXPdelimiterScanner.h"
#include "VXPmessageBuffer.h"
#include "VXPrepeatedDelimiter.h"
#include "VXPuntypedMessageTree.h"

#include <cstring>

#define PARSER_PRE(Cond, Text) COL_CHECK_IMPL_(0, (Cond), Text, nullptr, __FILE__)

namespace
{
// A level added to the configuration and not yet given its separator cannot split a message:
// an error of the definition, not of the message or the parser.
void checkSeparatorDefined(const VXMconfig& Config, unsigned Level)
{
   if (Config.sepInfo(Level).SepChar == 0)
      throw COLerror("Separator level " + COLstring::fromNumber(Level) + " of " +
                         VXMconfigDescription(Config) + " has no separator character.",
                     __LINE__, "VXPparser", 0x80000800);
}
} // namespace
#define BUILDER_PRE(Cond, Text) COL_CHECK_IMPL_(0, (Cond), Text, nullptr, "VXPbuilder")
#define PARSER_POST(Cond, Text) COL_CHECK_IMPL_(1, (Cond), Text, nullptr, __FILE__)

VXPparser::VXPparser(const VXMconfig& Config) : EscapeChar(0), pConfig(&Config)
{
}

VXPparser::~VXPparser()
{
   if (pBuffer)
      pBuffer->release();
}

void VXPparser::holdBuffer(VXPmessageBuffer* pNewBuffer)
{
   pNewBuffer->addRef();
   if (pBuffer)
      pBuffer->release();
   pBuffer = pNewBuffer;
}

unsigned VXPparser::countOfLevel() const
{
   return static_cast<unsigned>(SepChar.size());
}

int VXPparser::sepChar(unsigned Level) const
{
   return SepChar[Level];
}

int VXPparser::repeatChar(unsigned Level) const
{
   return RepChar[Level];
}

void VXPparser::useDefaultSeparators()
{
   SepChar = LEGrefVect<char>();
   RepChar = LEGrefVect<char>();
   for (unsigned Level = 0; Level < pConfig->countOfLevel(); ++Level)
   {
      const VXMsepInfo& Info = pConfig->sepInfo(Level);
      checkSeparatorDefined(*pConfig, Level);
      SepChar.push_back(Info.SepChar);
      RepChar.push_back(Info.RepeatChar);
   }
   PARSER_POST(SepChar.size() == RepChar.size(), "SepChar.size() == RepChar.size()");
   PARSER_POST(SepChar.size() == pConfig->countOfLevel(),
               "SepChar.size() == pConfig->countOfLevel()");
}

void VXPparser::readSeparatorsFromMessage(const COLstring& Message, SCCescaper& Escaper)
{
   const unsigned MinimumSize = pConfig->minimumMessageSize();
   if (static_cast<unsigned>(Message.size()) < MinimumSize)
   {
      COLstring Text("Message is too short.  It needs to be at least ");
      Text += COLstring::fromNumber(MinimumSize);
      Text += " characters to fit the header segment and encoding characters.";
      throw COLerror(Text, 0x80001100);
   }
   const COLstring& Header = pConfig->headerSegment();
   if (std::memcmp(Message.c_str(), Header.c_str(), static_cast<size_t>(Header.size())) != 0)
      throw COLerror("Header segment '" + Header + "' not present in message.", 0x80001200);

   // Every position below lies inside the minimum size, so inside the message.
   EscapeChar = static_cast<char>(pConfig->escapeChar());
   if (pConfig->escapeCharPosition() != VXMsepInfo::npos)
      EscapeChar = Message[static_cast<int32_t>(pConfig->escapeCharPosition())];
   SepChar = LEGrefVect<char>();
   RepChar = LEGrefVect<char>();
   for (unsigned Level = 0; Level < pConfig->countOfLevel(); ++Level)
   {
      const VXMsepInfo& Info = pConfig->sepInfo(Level);
      checkSeparatorDefined(*pConfig, Level);
      SepChar.push_back(Info.SepCharPosition != VXMsepInfo::npos
                           ? Message[static_cast<int32_t>(Info.SepCharPosition)]
                           : Info.SepChar);
      char Repeat = 0;
      if (Info.RepeatChar != 0)
         Repeat = Info.RepeatCharPosition != VXMsepInfo::npos
                     ? Message[static_cast<int32_t>(Info.RepeatCharPosition)]
                     : Info.RepeatChar;
      RepChar.push_back(Repeat);
   }
   PARSER_POST(SepChar.size() == RepChar.size(), "SepChar.size() == RepChar.size()");
   PARSER_POST(SepChar.size() == pConfig->countOfLevel(),
               "SepChar.size() == pConfig->countOfLevel()");
   // The scan would give a character of two delimiters to one of them and read the other's
   // text wrongly: the message is refused, as parser version 2 refuses it.
   if (delimiterRepeated())
      throwRepeatedDelimiter();
   Escaper.reconfigure(SepChar, RepChar, EscapeChar, *pConfig);
}

bool VXPparser::delimiterRepeated() const
{
   bool Seen[256] = {};
   auto seenBefore = [&Seen](char C)
   {
      const unsigned char B = static_cast<unsigned char>(C);
      if (B == 0)
         return false;
      const bool Before = Seen[B];
      Seen[B] = true;
      return Before;
   };
   bool Repeated = seenBefore(EscapeChar);
   for (unsigned Level = 0; Level < SepChar.size(); ++Level)
      Repeated = seenBefore(SepChar[Level]) | seenBefore(RepChar[Level]) | Repeated;
   return Repeated;
}

void VXPparser::throwRepeatedDelimiter() const
{
   // Where each delimiter came from, in level order and the escape character last.
   LEGrefVect<VXPdelimiterSource> Sources;
   for (unsigned Level = 0; Level < SepChar.size(); ++Level)
   {
      const VXMsepInfo& Info = pConfig->sepInfo(Level);
      Sources.push_back(
          {VXPdelimiterSource::Separator, Level, Info.SepCharPosition, SepChar[Level]});
      Sources.push_back(
          {VXPdelimiterSource::Repeat, Level, Info.RepeatCharPosition, RepChar[Level]});
   }
   Sources.push_back({VXPdelimiterSource::Escape, 0, pConfig->escapeCharPosition(), EscapeChar});
   throw COLerror(VXPrepeatedDelimiterText(&Sources[0], Sources.size()), 0x80001201);
}

void VXPparser::parse(const COLstring& Message, VXMuntypedMessageTree& Result, SCCescaper& Escaper)
{
   PARSER_PRE(Result.countOfSubNode() == 0, "Result.countOfSubNode() == 0");
   PARSER_PRE(Result.countOfRepeat() == 1, "Result.countOfRepeat() == 1");
   if (pConfig->parseSeparatorChars())
      readSeparatorsFromMessage(Message, Escaper);
   else
      useDefaultSeparators();

   const size_t Length = static_cast<size_t>(Message.size());
   const unsigned HeaderFieldsToSkip = pConfig->countOfHeaderFieldToSkip();
   const bool HeaderHandling = HeaderFieldsToSkip >= 3;
   size_t EndOfEncoding = 0;
   if (HeaderHandling)
   {
      const char FieldSeparator = SepChar[1];
      const char* Text = Message.c_str();
      const void* pFirst = std::memchr(Text, FieldSeparator, Length);
      const void* pSecond = nullptr;
      if (pFirst)
      {
         const size_t First = static_cast<const char*>(pFirst) - Text;
         pSecond = std::memchr(Text + First + 1, FieldSeparator, Length - First - 1);
      }
      if (!pSecond)
         throw COLerror("Couldn't find the end of the encoding character segment.", 0x80001201);
      EndOfEncoding = static_cast<const char*>(pSecond) - Text;
   }

   auto* pCopy = new VXPmessageBuffer(Message.c_str(), Length);
   Result.setBuffer(pCopy);
   holdBuffer(pCopy);
   char* Buffer = pCopy->text();

   // The fixed header part holds the delimiters themselves: it is never scanned, nor is an
   // encoding-characters field longer than that part when the delimiters were read from it
   // (its extra bytes may be delimiters).
   // Without the header checks the message may be shorter than that part; the scan is then
   // empty.
   size_t ScanStart = 0;
   if (HeaderHandling)
   {
      ScanStart = pConfig->minimumMessageSize();
      if (pConfig->parseSeparatorChars() && ScanStart < EndOfEncoding)
         ScanStart = EndOfEncoding;
      if (ScanStart > Length)
         ScanStart = Length;
   }
   VXPdelimiterScanner Scanner;
   Scanner.init(Buffer + ScanStart, SepChar, RepChar);
   VXPbuilder Builder;
   Builder.run(Result, Scanner, HeaderFieldsToSkip, pConfig->headerSegment());

   if (HeaderHandling)
   {
      size_t NameEnd = static_cast<size_t>(pConfig->headerSegment().size());
      if (NameEnd < Length)
         Buffer[NameEnd] = '\0';
      Buffer[EndOfEncoding] = '\0';
      VXMuntypedMessageTree& Header = Result.node(0, 0);
      Header.node(0, 0).setValue(Buffer);
      Header.node(1, 0).setStringValue(COLstring(1, SepChar[1]));
      const size_t EncodingStart = NameEnd + 1 < Length ? NameEnd + 1 : Length;
      // The encoding characters are one plain value. When the configured field separator is
      // not the one the message was written with, the scan puts text holding component and
      // repeat delimiters into this field: its parts go, or the field would be a value and a
      // composite at once.
      VXMuntypedMessageTree& Encoding = Header.node(2, 0);
      Encoding.setCountOfSubNode(0);
      Encoding.setCountOfRepeat(1);
      Encoding.setValue(Buffer + EncodingStart);
   }
}

void VXPparseToUntypedTree(const COLstring& Message, VXPparser& Parser, SCCescaper& Escaper,
                           VXMuntypedMessageTree& Tree)
{
   Tree.clear();
   Parser.parse(Message, Tree, Escaper);
   // A tree that held a large message keeps no more than this one needs, once smaller messages
   // alone have come for a second (COLkeptRoom).
   if (Parser.decideRoomFor(static_cast<uint64_t>(Message.size())))
      Tree.trimKept();
}

// ---------------------------------------------------------------------------------------------

void VXPbuilder::run(VXMuntypedMessageTree& Tree, VXPdelimiterScanner& Scanner,
                     unsigned HeaderFieldsToSkip, const COLstring& HeaderName)
{
   pTree = &Tree;
   pHeaderName = HeaderFieldsToSkip >= 3 ? &HeaderName : nullptr;
   const unsigned long Skip = HeaderFieldsToSkip == 0 ? 0 : HeaderFieldsToSkip - 1;
   const unsigned Levels = Scanner.highestLevel() > 2 ? Scanner.highestLevel() : 2;
   m_FieldCount = LEGrefVect<unsigned long>();
   m_RepeatCount = LEGrefVect<unsigned long>();
   Path = LEGrefVect<VXMuntypedMessageTree*>();
   ValidPathDepth = 0;
   for (unsigned Level = 0; Level < Levels; ++Level)
   {
      m_FieldCount.push_back(Level == 1 ? Skip : 0);
      m_RepeatCount.push_back(0);
      Path.push_back(nullptr);
   }
   BUILDER_PRE(m_FieldCount.size() == m_RepeatCount.size(),
               "m_FieldCount.size() == m_RepeatCount.size()");
   CurrentLevel = Skip != 0 ? 1 : 0;

   bool SawDelimiter = false;
   bool LastIsRepeat = false;
   unsigned LastLevel = static_cast<unsigned>(CurrentLevel);
   bool IsRepeat = false;
   unsigned Level = 0;
   while (Scanner.nextToken(pCurrentToken, IsRepeat, Level))
   {
      SawDelimiter = true;
      LastIsRepeat = IsRepeat;
      LastLevel = Level;
      if (IsRepeat)
         repeat(Level);
      else
         separator(Level);
   }
   // The rest of the text ends as the last delimiter did: after a repeat it is stored in the
   // repeat that delimiter opened, and no further repeat is counted.
   if (SawDelimiter && LastIsRepeat)
      storeToken();
   else
      separator(LastLevel);
}

namespace
{
// Line ends and blanks alone, as a file's line ends leave them between segments.
bool isLayout(const char* pToken)
{
   for (; *pToken != '\0'; ++pToken)
      if (*pToken != '\n' && *pToken != '\r' && *pToken != ' ' && *pToken != '\t')
         return false;
   return true;
}
} // namespace

void VXPbuilder::separator(unsigned Level)
{
   const unsigned long long L = Level;
   if (CurrentLevel == 0 && L == 0)
   {
      // An empty line, or line layout alone, adds no segment. A segment of its name alone (no
      // field separator) is a segment without fields, as the second-generation parser reads
      // it: its name is its field 0, and nothing of the message is lost.
      if (isLayout(pCurrentToken))
         return;
      separator(1);
      static char NoText[] = "";
      pCurrentToken = NoText;
      separator(0);
      return;
   }
   if (CurrentLevel >= L)
   {
      storeToken();
      ++m_FieldCount[L];
      m_RepeatCount[L] = 0;
      invalidatePathFrom(L);
      CurrentLevel = L;
      return;
   }
   const unsigned long long LowLevel = CurrentLevel + 1;
   const unsigned long long HighLevel = L;
   BUILDER_PRE(LowLevel < m_FieldCount.size(), "LowLevel < (int)m_FieldCount.size()");
   BUILDER_PRE(HighLevel < m_FieldCount.size(), "HighLevel < (int)m_FieldCount.size()");
   for (unsigned long long l = LowLevel; l <= HighLevel; ++l)
   {
      m_FieldCount[l] = 0;
      m_RepeatCount[l] = 0;
   }
   invalidatePathFrom(LowLevel);
   CurrentLevel = L;
   storeToken();
   m_FieldCount[L] = 1;
   invalidatePathFrom(L);
}

void VXPbuilder::repeat(unsigned Level)
{
   if (Level > CurrentLevel)
   {
      COLstring Text("A Repeat character for level ");
      Text += COLstring::fromNumber(Level);
      Text += " was in the message when the level being parsed was ";
      Text += COLstring::fromNumber(CurrentLevel);
      Text += ".";
      throw COLerror(Text, 0x80000700);
   }
   storeToken();
   CurrentLevel = Level;
   // Every repeat costs a tree node for one byte of text: past the limit no real message
   // reaches, the message is refused before it takes hundreds of megabytes.
   if (++m_RepeatCount[Level] >= COLmaximumRepeats) [[unlikely]]
      throwTooManyRepeats();
   invalidatePathFrom(Level);
}

void VXPbuilder::throwTooManyRepeats() const
{
   const unsigned long Segment = m_FieldCount[0];
   const unsigned long Field = CurrentLevel >= 1 ? m_FieldCount[1] : 0;
   // The name is in the tree once the segment's first field separator was read; the scan of a
   // header whose fixed part is skipped starts after it.
   COLstring Name;
   if (Segment < pTree->countOfSubNode())
   {
      const VXMuntypedMessageTree& Node = pTree->constNode(static_cast<unsigned>(Segment), 0);
      if (Node.countOfSubNode() > 0 && !Node.constNode(0, 0).isNull())
         Name = Node.constNode(0, 0).getValue();
   }
   if (Name.size() == 0 && Segment == 0 && pHeaderName)
      Name = *pHeaderName;
   throw COLerror(COLtooManyRepeatsText(static_cast<uint32_t>(Field),
                                        static_cast<uint32_t>(Segment + 1), Name),
                  COLtooManyRepeatsCode);
}

void VXPbuilder::storeToken()
{
   if (*pCurrentToken == '\0')
      return;
   unsigned long long l = ValidPathDepth < CurrentLevel + 1 ? ValidPathDepth : CurrentLevel + 1;
   VXMuntypedMessageTree* pNode = l == 0 ? pTree : Path[l - 1];
   for (; l <= CurrentLevel; ++l)
   {
      pNode = &pNode->node(static_cast<unsigned>(m_FieldCount[l]),
                           static_cast<unsigned>(m_RepeatCount[l]));
      Path[l] = pNode;
   }
   if (ValidPathDepth < CurrentLevel + 1)
      ValidPathDepth = CurrentLevel + 1;
   pNode->setValue(pCurrentToken);
}
