// VXMengineConfig: one named configuration of an engine. It owns the grammars that vary between
// configurations (date-time, composite, enumeration and segment grammars), the message match
// order that message identification walks, the last-message-matches-all flag, the
// acknowledgement message index and the settings (VXMconfig). The engine's operations on the
// current configuration forward to these primitives.
#pragma once

#include "../COL/COLlist.h"
#include "../COL/COLstring.h"

#include <cstdint>

class VXMconfig;
class VXMengineInternal;
class VXMdateTimeGrammar;
class VXMcompositeGrammar;
class VXMenumerationGrammar;
class VXMsegmentGrammar;
class VXMengineConfigPrivate;

class VXMengineConfig
{
public:
   VXMengineConfig();
   ~VXMengineConfig();
   VXMengineConfig(const VXMengineConfig&) = delete;
   VXMengineConfig& operator=(const VXMengineConfig&) = delete;

   const COLstring& name() const;
   void setName(const COLstring& Name);
   VXMengineInternal* rootEngine() const;
   // Stores the engine and binds the settings to it (scripts, default separator levels).
   void setRootEngine(VXMengineInternal* pEngine);
   VXMconfig& config();
   const VXMconfig& config() const;
   uint32_t ackMessageIndex() const;
   void setAckMessageIndex(uint32_t MessageIndex);

   // Grammar families: add appends a new empty grammar (bound to the root engine, except
   // enumeration grammars) and returns its index; remove deletes it.
   unsigned countOfDateTimeGrammar() const;
   VXMdateTimeGrammar* dateTimeGrammar(unsigned DateTimeIndex) const;
   unsigned addDateTimeGrammar();
   void removeDateTimeGrammar(unsigned DateTimeIndex);

   unsigned countOfComposite() const;
   VXMcompositeGrammar* composite(unsigned CompositeIndex) const;
   unsigned addComposite();
   void removeComposite(unsigned CompositeIndex);

   unsigned countOfEnumerationGrammar() const;
   VXMenumerationGrammar* enumerationGrammar(unsigned EnumIndex) const;
   unsigned addEnumerationGrammar();
   void removeEnumerationGrammar(unsigned EnumIndex);

   unsigned countOfSegment() const;
   VXMsegmentGrammar* segment(unsigned SegmentIndex) const;
   unsigned addSegment();
   void removeSegment(unsigned SegmentIndex);

   // Match order: places are list nodes; a null place is "none".
   COLlistPlace firstMessage() const;
   COLlistPlace nextMessage(COLlistPlace Place) const;
   COLlistPlace lastMessage() const;
   unsigned countOfMatchOrder() const;
   uint32_t messageIndexFromMatchIndex(COLlistPlace Place) const;
   void setMessageIndexFromMatchIndex(COLlistPlace Place, uint32_t MessageIndex);
   // Inserts before Place; a null Place appends.
   COLlistPlace insertMessageInMatchOrder(COLlistPlace Place, uint32_t MessageIndex);
   uint32_t removeFromMatchOrder(COLlistPlace Place);
   void clearMatchOrder();
   // 0 .. the engine's message count - 1.
   void resetMatchOrder();
   bool lastMessageMatchesAll() const;
   void setLastMessageMatchesAll(bool Flag);
   // The catch-all message: -1 when the flag is clear, else the last entry's index.
   uint32_t ignoreMessageIndex() const;
   // Makes a message the catch-all; an index at or above the message count switches it off.
   void setIgnoreMessageIndex(uint32_t MessageIndex);

private:
   VXMengineConfigPrivate* pMember;
};
