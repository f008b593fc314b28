/*
 * Decides which message definition a list of segments belongs to, and whether one segment fits a
 * segment grammar. SGCmatchMessage tries the definitions in match order; a definition matches when
 * each of its identifiers finds its segment by name, reads one value through SGCvalueAt and
 * accepts that value. The first definition to pass wins, so the match order decides between
 * definitions that would both fit. No state is kept between calls.
 */
#include "SGCidentify.h"

#include "../SCC/SCCescaper.h"
#include "../SGM/SGMsegment.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMidentifier.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsegmentIdentifier.h"

#include <cstring>

namespace
{
bool nameEquals(const SGMvalue& Name, const COLstring& Text)
{
   // The size test comes first, so memcmp compares equal lengths and is not reached for an empty
   // name, whose data pointer may be null.
   return Name.size() == static_cast<uint32_t>(Text.size()) &&
          (Name.size() == 0 || std::memcmp(Name.data(), Text.c_str(), Name.size()) == 0);
}
} // namespace

const SGMvalue* SGCvalueAt(const SGMsegment& Segment, const VXMmessageNodeAddress& Address)
{
   const unsigned Depth = Address.depth();
   if (Depth == 0)
      return nullptr;
   const unsigned FieldIndex = Address.nodeIndex(0);
   const unsigned RepeatIndex = Address.repeatIndex(0);
   // A short address falls back to the first component and sub-component: depth 1 with node index
   // 4 reads field 4, component 0, sub-component 0. Levels after the third are not read.
   const unsigned ComponentIndex = Depth > 1 ? Address.nodeIndex(1) : 0;
   const unsigned SubComponentIndex = Depth > 2 ? Address.nodeIndex(2) : 0;
   if (FieldIndex >= static_cast<unsigned>(Segment.countOfField()))
      return nullptr;
   const SGMfieldRepeats& Repeats = Segment.fields().at(static_cast<int32_t>(FieldIndex));
   if (RepeatIndex >= static_cast<unsigned>(Repeats.countOfRepeat()))
      return nullptr;
   const SGMfield& Field = Repeats.repeats().at(static_cast<int32_t>(RepeatIndex));
   if (ComponentIndex >= static_cast<unsigned>(Field.countOfSubField()))
      return nullptr;
   const SGMsubField& Component = Field.subFields().at(static_cast<int32_t>(ComponentIndex));
   if (SubComponentIndex >= static_cast<unsigned>(Component.countOfSubSubField()))
      return nullptr;
   return &Component.values().at(static_cast<int32_t>(SubComponentIndex));
}

bool SGCsegmentMatches(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar)
{
   if (!nameEquals(Segment.name(), Grammar.name()))
      return false;
   // A grammar without identifiers matches on the name alone.
   const unsigned Count = Grammar.countOfIdentifier();
   for (unsigned i = 0; i < Count; ++i)
   {
      const VXMsegmentIdentifier& Identifier = Grammar.identifier(i);
      const SGMvalue* pValue = SGCvalueAt(Segment, Identifier.nodeAddress());
      // The pattern gets an empty text rather than a null pointer. An absent value can still match
      // here, through matchesEmpty, while SGCidentifierMatches fails on it.
      const bool Matches =
         pValue ? Identifier.matchesBuffer(pValue->data() ? pValue->data() : "",
                                           static_cast<int>(pValue->size()))
                : Identifier.matchesEmpty();
      if (!Matches)
         return false;
   }
   return true;
}

int32_t SGCfindSegment(const SGMsegmentList& List, const COLstring& Name)
{
   for (int32_t i = 0; i < List.countOfSegment(); ++i)
   {
      if (nameEquals(List.segments().at(i).name(), Name))
         return i;
   }
   return -1;
}

bool SGCidentifierMatches(const SGMsegmentList& List, const VXMidentifier& Identifier,
                          const SCCescaper& Escaper)
{
   // Just the first segment of that name is tested; a later one with a fitting value does not
   // help.
   const int32_t SegmentIndex = SGCfindSegment(List, Identifier.segment());
   if (SegmentIndex < 0)
      return false;
   const SGMvalue* pValue = SGCvalueAt(List.segments().at(SegmentIndex), Identifier.nodeAddress());
   if (!pValue)
      return false;
   const char* pText = pValue->data() ? pValue->data() : "";
   const int Size = static_cast<int>(pValue->size());
   // The pattern is tested on the plain value, as every parser version reads it. A sequence
   // that does not decode stays as received: the escape check of the segment reports it later.
   if (Size == 0 || std::memchr(pText, Escaper.decodingEscapeChar(), pValue->size()) == nullptr)
      return Identifier.matches(pText, Size);
   // Reached only when the value holds the escape character, so other values are matched without
   // building a decoded string.
   COLstring Plain;
   Escaper.unescape(Plain, pText, pValue->size(), false);
   return Identifier.matches(Plain.c_str(), static_cast<int>(Plain.size()));
}

bool SGCmessageMatches(const SGMsegmentList& List, const VXMmessageDefinitionInternal& Message,
                       const SCCescaper& Escaper)
{
   const unsigned Count = Message.countOfIdentifier();
   // Without this test the loop would run zero times and a definition with no identifiers would
   // accept any message. Such a definition can still be chosen by SGCmatchMessage as the last of
   // the order.
   if (Count == 0)
      return false;
   for (unsigned i = 0; i < Count; ++i)
   {
      if (!SGCidentifierMatches(List, Message.identifier(i), Escaper))
         return false;
   }
   return true;
}

uint32_t SGCmatchMessage(const SGMsegmentList& List, const VXMengineInternal& Engine,
                         const SCCescaper& Escaper)
{
   for (COLlistPlace Place = Engine.firstMessage(); Place; Place = Engine.nextMessage(Place))
   {
      // Place is a position in the match order; the definition's own index, which is what callers
      // get, may differ.
      const uint32_t Index = Engine.messageIndexFromMatchIndex(Place);
      if (SGCmessageMatches(List, *Engine.message(Index), Escaper))
         return Index;
   }
   // Tried after the whole order has failed, so the catch-all cannot hide a definition that really
   // matches.
   if (Engine.lastMessageMatchesAll())
   {
      const COLlistPlace Last = Engine.lastMessage();
      if (Last)
         return Engine.messageIndexFromMatchIndex(Last);
   }
   // One past the last valid index means that nothing matched; a caller must test for it before
   // using the result as an index.
   return Engine.countOfMessage();
}
