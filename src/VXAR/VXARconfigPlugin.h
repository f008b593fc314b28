// VXARconfigPlugin: one configuration of the archive model: its name, its settings, its
// composite, segment, date-time and enumeration grammars, its message match order with the
// last-message-matches-all flag, and its acknowledgement and ignore message indexes. Two kinds
// that hold and do the same: 0 "Complete" and 1 "Passthru", made through the plug-in factory.
#pragma once

#include "VXARclassFactory.h"
#include "VXARcompositeGrammar.h"
#include "VXARconfig.h"
#include "VXARdateTimeGrammar.h"
#include "VXARenumerationGrammar.h"
#include "VXARsegmentGrammar.h"

#include "../COL/COLref.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"
#include "../LEG/LEGvector.h"

class VXARengineInternal;
class VXARconfigPlugin;

using VXARconfigPluginClassObject = VXARclassObject<VXARconfigPlugin>;
using VXARconfigPluginFactory = VXARclassFactory<VXARconfigPluginClassObject>;

VXARconfigPluginFactory& VXARconfigPluginFactoryInstance();
const VXARfactoryClassObject& VXARconfigPluginFactoryClassObject();

// A reference-counted base whose kinds differ only in the class object they return. After
// construction the engine pointer and the settings are null; init supplies both, so it has to come
// before any use of config().
class VXARconfigPlugin : public COLrefCounted
{
public:
   ~VXARconfigPlugin() override = default;
   virtual const VXARconfigPluginClassObject* classObject() const = 0;

   // Binds the plug-in to its engine under Name and gives it new default settings.
   void init(VXARengineInternal* pEngineInternal, const COLstring& Name);
   // Null until init has run. The engine is not owned by the plug-in, so the pointer must not be
   // released by the caller.
   VXARengineInternal* engine() const { return EngineInternal; }

   VXARconfig* config() const { return Config.get(); }
   // The writable form lets the engine rename a configuration by assigning through the reference.
   COLstring& configName() { return ConfigName; }
   const COLstring& configName() const { return ConfigName; }

   uint32_t countOfComposite() const { return static_cast<uint32_t>(Composite.size()); }
   uint32_t countOfSegment() const { return static_cast<uint32_t>(Segment.size()); }
   uint32_t countOfDateTimeGrammar() const { return static_cast<uint32_t>(DateTimeGrammar.size()); }
   uint32_t countOfEnumerationGrammar() const { return static_cast<uint32_t>(EnumerationGrammar.size()); }
   // The list keeps its own reference; a caller that needs the grammar after it is removed must
   // hold one too. The index must be below the matching count, and after a failed read the result
   // may be null.
   VXARcompositeGrammar* composite(uint32_t Index) const { return Composite[Index].get(); }
   VXARsegmentGrammar* segment(uint32_t Index) const { return Segment[Index].get(); }
   VXARdateTimeGrammar* dateTimeGrammar(uint32_t Index) const { return DateTimeGrammar[Index].get(); }
   VXARenumerationGrammar* enumerationGrammar(uint32_t Index) const { return EnumerationGrammar[Index].get(); }
   // Index 0xFFFFFFFF appends; any other index inserts before that position.
   void addComposite(VXARcompositeGrammar* pGrammar, uint32_t Index);
   void addSegment(VXARsegmentGrammar* pGrammar, uint32_t Index);
   void addDateTimeGrammar(VXARdateTimeGrammar* pGrammar, uint32_t Index);
   void addEnumerationGrammar(VXARenumerationGrammar* pGrammar, uint32_t Index);
   void removeComposite(uint32_t Index) { Composite.remove(Index); }
   void removeSegment(uint32_t Index) { Segment.remove(Index); }
   void removeDateTimeGrammar(uint32_t Index) { DateTimeGrammar.remove(Index); }
   void removeEnumerationGrammar(uint32_t Index) { EnumerationGrammar.remove(Index); }

   // The writable form lets removeMessage correct the stored index in place when messages move
   // down.
   unsigned long& ackMessageIndex() { return AckMessageIndex; }
   unsigned long ackMessageIndex() const { return AckMessageIndex; }
   void setAckMessageIndex(unsigned long Index) { AckMessageIndex = Index; }
   unsigned long& ignoreMessageIndex() { return IgnoreMessageIndex; }
   unsigned long ignoreMessageIndex() const { return IgnoreMessageIndex; }
   void setIgnoreMessageIndex(unsigned long Index) { IgnoreMessageIndex = Index; }

   uint32_t countOfMatch() const { return static_cast<uint32_t>(MatchOrder.size()); }
   // Sets only the number of places. Code that enlarges the list should then give each new place
   // its message with setMatch.
   void setCountOfMatch(uint32_t Count) { MatchOrder.resize(static_cast<int>(Count)); }
   // The place is the rank in the match order and the result is a message index: match(0) == 3
   // means that message 3 has the first place. The casts are there because the vector is indexed
   // by int.
   uint32_t match(uint32_t Place) const { return MatchOrder[static_cast<int>(Place)]; }
   void setMatch(uint32_t Place, uint32_t MessageIndex) { MatchOrder[static_cast<int>(Place)] = MessageIndex; }
   bool lastMessageMatchesAll() const { return LastMessageMatchesAll; }
   void setLastMessageMatchesAll(bool Flag) { LastMessageMatchesAll = Flag; }

   // These four calls both read and write, depending on the direction of the archive, so the order
   // in which they are called must be the same for both.
   void serializeComposites(VXARarchive& Archive);
   void serializeSegments(VXARarchive& Archive);
   void serializeDateTimeGrammars(VXARarchive& Archive);
   void serializeEnumerationGrammars(VXARarchive& Archive);

private:
   // A plain pointer on purpose of ownership: the engine holds its plug-ins by counted reference,
   // and a counted reference back would form a cycle that keeps both alive.
   VXARengineInternal* EngineInternal = nullptr;
   COLstring ConfigName;
   COLref<VXARconfig> Config;
   LEGrefVect<COLref<VXARcompositeGrammar>> Composite;
   LEGrefVect<COLref<VXARsegmentGrammar>> Segment;
   LEGrefVect<COLref<VXARdateTimeGrammar>> DateTimeGrammar;
   LEGrefVect<COLref<VXARenumerationGrammar>> EnumerationGrammar;
   LEGvector<unsigned int> MatchOrder;
   // Independent of MatchOrder: resizing or refilling the order does not change this flag.
   bool LastMessageMatchesAll = false;
   // 0xFFFFFFFF means that no message is chosen. removeMessage sets an index back to this value
   // when its message is removed, and must not count it down like an ordinary index.
   unsigned long AckMessageIndex = 0xFFFFFFFF;
   unsigned long IgnoreMessageIndex = 0xFFFFFFFF;
};

class VXARconfigPluginHL7 : public VXARconfigPlugin
{
public:
   const VXARconfigPluginClassObject* classObject() const override;
};

class VXARconfigPluginPassthru : public VXARconfigPlugin
{
public:
   const VXARconfigPluginClassObject* classObject() const override;
};
