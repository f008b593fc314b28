// The definition-editing exports of the engine: messages and the match order, grammars, table
// definitions, configurations and the definition-wide settings of the calling thread's engine.
// Handles handed out point at objects the engine owns.
#include "vxm.h"

#include "VXMIdefinitionText.h"
#include "VXMIframe.h"

#include "../VXF/VXMengineHandle.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMdbInfo.h"
#include "../VXM/VXMdefinitionOwners.h"
#include "../VXM/VXMelementNameClash.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMenumerationGrammar.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMuniqueName.h"

namespace
{
// Leads from the host's engine handle to the model that the exports read and edit. It is called
// inside the VXMIprotect callback, so its errors come back as the export's result.
VXMengineInternal& engine(VXMhandle Engine)
{
   return VXMengineHandle::fromHandle(Engine).engineInternal();
}

// A place of the engine's match order, once the handle is checked.
COLlistPlace place(VXMhandle Place)
{
   // A null place is refused before the lookup, which would let it through as null.
   // _VXMengineMoveMessageInMatchOrder needs that null for its Before and so calls the lookup
   // directly.
   COL_PRE_AT("VXMengineDll", Place != NULL);
   return VXMIdefinitionOrNull<COLvoidListNode>(Place, VXMdefinitionKind::MatchPlace);
}

// The incoming and outgoing configurations name one of the engine's configurations.
void checkConfigIndex(const VXMengineInternal& Model, uint32_t ConfigIndex, const char* Which)
{
   // Indexes start at 0, so the count itself is already refused: with 2 configurations, 0 and 1
   // pass and 2 does not. Which, "incoming" or "outgoing", only completes the message.
   if (ConfigIndex >= Model.countOfConfig())
      throw COLerror(COLstring("Configuration index ") + COLstring::fromNumber(ConfigIndex) +
                         " cannot be the " + Which + " configuration: it names none of the " +
                         COLstring::fromNumber(Model.countOfConfig()) +
                         " configurations of the definition.",
                     __LINE__, "VXMengineDefinitionDll", 0x80000100);
}

// A new segment, composite or table is named after its kind, numbered when the name is taken
// ("Segment", "Segment1", ...), also by a message or a grammar of the other kind: the XML
// encodings and their schemas name elements after these names, and a definition file refers to
// composites and tables by name. Enumeration grammars keep the empty name.
void nameNew(VXMengineInternal& Model, VXMsegmentGrammar& Segment)
{
   // Clashes with the other kinds are looked for in the current configuration, so which one is
   // current at the time of the add can decide the name.
   const int Config = int(Model.currentConfig());
   Segment.setName(VXMuniqueName("Segment",
                                 [&](const COLstring& Name)
                                 {
                                    // segmentByName answers -1 when no segment has the candidate
                                    // name. The candidate is free only if this and the search
                                    // through the other kinds both find nothing.
                                    return Model.segmentByName(Name) != -1 ||
                                           VXMnameOfAnotherKind(Model, Config, Name,
                                                                VXMelementKind::Segment);
                                 }));
}

void nameNew(VXMengineInternal& Model, VXMcompositeGrammar& Composite)
{
   // Works as for a segment, with the kinds swapped: composites are searched by name, and the
   // other kinds through VXMnameOfAnotherKind.
   const int Config = int(Model.currentConfig());
   Composite.setName(VXMuniqueName("Composite",
                                   [&](const COLstring& Name)
                                   {
                                      return Model.compositeByName(Name) != -1 ||
                                             VXMnameOfAnotherKind(Model, Config, Name,
                                                                  VXMelementKind::Composite);
                                   }));
}

void nameNew(VXMengineInternal& Model, VXMtableDefinitionInternal& Table)
{
   Table.setTableName(VXMuniqueName("Table",
                                    [&](const COLstring& Name)
                                    {
                                       // Only table names are compared here. With "Table" and
                                       // "Table1" present, both candidates are taken and the new
                                       // table becomes "Table2".
                                       for (unsigned t = 0; t < Model.countOfTable(); ++t)
                                          if (Model.table(t)->tableName() == Name)
                                             return true;
                                       return false;
                                    }));
}

// A new Date/Time grammar keeps the empty name while no other grammar of its configuration has
// it; after that it is numbered ("DateTime", "DateTime1", ...): a definition file refers to the
// grammars by name, so the save refuses two of one name.
void nameNew(VXMengineInternal& Model, VXMdateTimeGrammar& Grammar)
{
   // The new grammar is already in the model when it is named, so it is left out by address.
   // Otherwise its own empty name would count as taken and no grammar could keep it.
   auto taken = [&](const COLstring& Name)
   {
      for (unsigned g = 0; g < Model.countOfDateTimeGrammar(); ++g)
         if (Model.dateTimeGrammar(g) != &Grammar && Model.dateTimeGrammar(g)->name() == Name)
            return true;
      return false;
   };
   // Of three grammars added in a row and not renamed, the first keeps the empty name, the second
   // finds that taken and becomes "DateTime", and the third becomes "DateTime1".
   if (taken(Grammar.name()))
      Grammar.setName(VXMuniqueName("DateTime", taken));
}

// Does nothing, but has to exist: the shared add export calls nameNew for each collection, and the
// type of the new item picks the overload.
void nameNew(VXMengineInternal&, VXMenumerationGrammar&) {}
} // namespace

// The four exports of each collection the engine owns: its count, the item at an index, a new
// item at the end and the removal of the item at an index (_VXMengineGetCountOf<Name>,
// _VXMengineGet<Name>, _VXMengineAdd<Name>, _VXMengineRemove<Name>).
#define VXMI_ENGINE_COLLECTION(Name, Item, Kind)                                                   \
   VXMhandle _VXMengineGetCountOf##Name(VXMhandle Engine, uint64_t* pCount)                        \
   {                                                                                               \
      return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = engine(Engine).countOf##Name(); });   \
   }                                                                                               \
   VXMhandle _VXMengineGet##Name(VXMhandle Engine, uint32_t Index, VXMhandle* pItem)               \
   {                                                                                               \
      return VXMIprotect(                                                                          \
          VXMIwrites(pItem),                                                                       \
          [&] { *pItem = VXMIhandOut(engine(Engine).Item(Index), VXMdefinitionKind::Kind); });     \
   }                                                                                               \
   VXMhandle _VXMengineAdd##Name(VXMhandle Engine)                                                 \
   {                                                                                               \
      return VXMIprotect([&] {                                                                     \
         VXMengineInternal& Model = engine(Engine);                                                \
         nameNew(Model, *Model.Item(Model.add##Name()));                                           \
      });                                                                                          \
   }                                                                                               \
   VXMhandle _VXMengineRemove##Name(VXMhandle Engine, uint32_t Index)                              \
   {                                                                                               \
      return VXMIprotect([&] { engine(Engine).remove##Name(Index); });                             \
   }

extern "C" {

VXMhandle _VXMengineCountOfMessage(VXMhandle Engine, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = engine(Engine).countOfMessage(); });
}

VXMhandle _VXMengineMessageName(VXMhandle Engine, uint32_t MessageIndex, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName), [&] {
      // The name is handed out without a copy here, so the host should copy it before it renames
      // or removes the message.
      VXMengineInternal& Model = engine(Engine);
      *pName = Model.message(MessageIndex)->name().c_str();
   });
}

VXMhandle _VXMengineMessageByName(VXMhandle Engine, const char* Name, uint64_t* pMessageIndex)
{
   return VXMIprotect(VXMIwrites(pMessageIndex), [&] {
      // The index passes through uint32_t on its way to 64 bits, so a -1 would reach the host as
      // 4294967295, the value _VXMengineSetAckMessageIndex takes for no message.
      VXMengineInternal& Model = engine(Engine);
      *pMessageIndex = uint32_t(Model.messageByName(VXMItext(Name)));
   });
}

VXMhandle _VXMengineGetMessage(VXMhandle Engine, uint32_t MessageIndex, VXMhandle* pMessage)
{
   return VXMIprotect(VXMIwrites(pMessage),
       [&] {
          *pMessage = VXMIhandOut(engine(Engine).message(MessageIndex), VXMdefinitionKind::Message);
       });
}

VXMhandle _VXMengineAddMessage(VXMhandle Engine)
{
   // No nameNew follows, unlike in the adds of the collections below: whatever name the message
   // starts with comes from addMessage.
   return VXMIprotect([&] { engine(Engine).addMessage(); });
}

VXMhandle _VXMengineRemoveMessage(VXMhandle Engine, uint32_t MessageIndex)
{
   return VXMIprotect([&] { engine(Engine).removeMessage(MessageIndex); });
}

// Starts a walk through the match order, which _VXMengineNextMessage continues. What is handed out
// is a place in a list and not a number; _VXMengineMessageIndexFromMatchIndex gives the index of
// the message at it.
VXMhandle _VXMengineFirstMessage(VXMhandle Engine, VXMhandle* pPlace)
{
   return VXMIprotect(VXMIwrites(pPlace),
       [&]
       { *pPlace = VXMIhandOut(engine(Engine).firstMessage(), VXMdefinitionKind::MatchPlace); });
}

VXMhandle _VXMengineNextMessage(VXMhandle Engine, VXMhandle Place, VXMhandle* pNext)
{
   return VXMIprotect(VXMIwrites(pNext), [&] {
      // The engine is looked up before the place is checked. A null place is refused, so a walk
      // has to begin with _VXMengineFirstMessage and cannot begin from null.
      VXMengineInternal& Model = engine(Engine);
      *pNext = VXMIhandOut(Model.nextMessage(place(Place)), VXMdefinitionKind::MatchPlace);
   });
}

// The match index in the name is a place handle, as the walk gives it. The position of a message
// as a number comes from _VXMengineGetMessageMatchOrder.
VXMhandle _VXMengineMessageIndexFromMatchIndex(VXMhandle Engine, VXMhandle Place, uint32_t* pMessageIndex)
{
   return VXMIprotect(VXMIwrites(pMessageIndex), [&] {
      VXMengineInternal& Model = engine(Engine);
      *pMessageIndex = Model.messageIndexFromMatchIndex(place(Place));
   });
}

VXMhandle _VXMengineSetMessageIndexFromMatchIndex(VXMhandle Engine, VXMhandle Place, uint32_t MessageIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      Model.setMessageIndexFromMatchIndex(place(Place), MessageIndex);
   });
}

VXMhandle _VXMengineGetMessageMatchOrder(VXMhandle Engine, uint32_t MessageIndex, uint32_t* pMatchIndex)
{
   return VXMIprotect(VXMIwrites(pMatchIndex), [&] {
      // Goes from the message's index in the definition to the message object, and from that to
      // its position in the match order. The two numbers differ as soon as the messages are
      // matched in another order than they are stored.
      VXMengineInternal& Model = engine(Engine);
      *pMatchIndex = Model.matchIndexOfMessage(Model.message(MessageIndex));
   });
}

VXMhandle _VXMengineMoveMessageInMatchOrder(VXMhandle Engine, VXMhandle Place, VXMhandle Before)
{
   return VXMIprotect(
       [&]
       {
          VXMengineInternal& Model = engine(Engine);
          // A message moved before itself stays where it is.
          if (Place == Before)
             return;
          // Both places are looked up before anything is removed, so a bad handle for either
          // leaves the match order as it was. Before may be null, and is then passed on as a null
          // Next.
          COLlistPlace Moved = place(Place);
          COLlistPlace Next =
              VXMIdefinitionOrNull<COLvoidListNode>(Before, VXMdefinitionKind::MatchPlace);
          // The message leaves the order and comes back by its index, not as the same place: the
          // host should take its places afresh after a move. With the order 4, 7, 9, moving 9
          // before 4 gives 9, 4, 7.
          const uint32_t MessageIndex = Model.removeFromMatchOrder(Moved);
          Model.insertMessageInMatchOrder(Next, MessageIndex);
       });
}

VXMhandle _VXMengineSetLastMessageMatchesAll(VXMhandle Engine, unsigned char Flag)
{
   return VXMIprotect([&] { engine(Engine).setLastMessageMatchesAll(Flag != 0); });
}

VXMhandle _VXMengineGetLastMessageMatchesAll(VXMhandle Engine, unsigned char* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = engine(Engine).lastMessageMatchesAll() ? 1 : 0; });
}

VXMhandle _VXMengineGetIgnoreMessageIndex(VXMhandle Engine, uint64_t* pMessageIndex)
{
   return VXMIprotect(VXMIwrites(pMessageIndex),
                      [&] { *pMessageIndex = engine(Engine).ignoreMessageIndex(); });
}

VXMhandle _VXMengineSetIgnoreMessageIndex(VXMhandle Engine, uint32_t MessageIndex)
{
   return VXMIprotect([&] { engine(Engine).setIgnoreMessageIndex(MessageIndex); });
}

// The answer belongs to the current configuration, so it can change when
// _VXMengineSetCurrentConfig selects another one.
VXMhandle _VXMengineGetAckMessageIndex(VXMhandle Engine, uint64_t* pMessageIndex)
{
   return VXMIprotect(VXMIwrites(pMessageIndex),
                      [&] { *pMessageIndex = engine(Engine).currentAckMessageIndex(); });
}

VXMhandle _VXMengineSetAckMessageIndex(VXMhandle Engine, uint32_t MessageIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      // The definition file names the acknowledgement message, so only a message or none
      // (0xFFFFFFFF) is kept: an index past the messages would read back and then be lost.
      if (MessageIndex != 0xFFFFFFFF && MessageIndex >= Model.countOfMessage())
         throw COLerror("Message index " + COLstring::fromNumber(MessageIndex) +
                            " cannot be the acknowledgement message of configuration " +
                            VXMquotedName(Model.configName(Model.currentConfig())) +
                            ": it names none of the " +
                            COLstring::fromNumber(Model.countOfMessage()) +
                            " messages of the definition, and 4294967295 names none.",
                        __LINE__, "VXMengineDefinitionDll", 0x80000100);
      // Only the current configuration is changed, the one the getter reads and the message above
      // names. To set the acknowledgement of another, the host makes that one current first.
      Model.setAckMessageIndex(Model.currentConfig(), MessageIndex);
   });
}

VXMhandle _VXMengineCountOfSegment(VXMhandle Engine, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = engine(Engine).countOfSegment(); });
}

VXMhandle _VXMengineSegmentByName(VXMhandle Engine, const char* Name, uint64_t* pSegmentIndex)
{
   return VXMIprotect(VXMIwrites(pSegmentIndex), [&] {
      // No match is -1 in the model. Through uint32_t it reaches the host as 4294967295 and not as
      // a 64-bit number of all ones, so that is the value to compare with.
      VXMengineInternal& Model = engine(Engine);
      *pSegmentIndex = uint32_t(Model.segmentByName(VXMItext(Name)));
   });
}

// The second argument is the model's accessor and the third the kind its handles carry, which for
// tables is TableDefinition. Each add puts the item into the model first and then names it. For
// segments the count made here and _VXMengineCountOfSegment give the same number.
VXMI_ENGINE_COLLECTION(Segment, segment, Segment)
VXMI_ENGINE_COLLECTION(Composite, composite, Composite)
VXMI_ENGINE_COLLECTION(DateTimeGrammar, dateTimeGrammar, DateTimeGrammar)
VXMI_ENGINE_COLLECTION(EnumerationGrammar, enumerationGrammar, EnumerationGrammar)
VXMI_ENGINE_COLLECTION(Table, table, TableDefinition)

VXMhandle _VXMengineClear(VXMhandle Engine)
{
   // Handles and texts taken from the definition earlier lead to objects the engine owns, so the
   // host should take them again after this call.
   return VXMIprotect([&] { engine(Engine).clear(); });
}

VXMhandle _VXMengineCountOfConfig(VXMhandle Engine, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = engine(Engine).countOfConfig(); });
}

VXMhandle _VXMengineConfigName(VXMhandle Engine, uint32_t ConfigIndex, const char** pName)
{
   // The text is not copied here; the host should copy it before it renames or deletes a
   // configuration.
   return VXMIprotect(VXMIwrites(pName),
                      [&] { *pName = engine(Engine).configName(ConfigIndex).c_str(); });
}

VXMhandle _VXMengineRenameConfig(VXMhandle Engine, uint32_t ConfigIndex, const char* Name)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      const COLstring NewName =
          VXMIdefinitionText(Name,
                             [&]
                             {
                                // The index has not been checked when this text is built, so an
                                // index past the configurations is given as a number instead of
                                // being used to read a name.
                                return "the name of configuration " +
                                       (ConfigIndex < Model.countOfConfig()
                                            ? VXMquotedName(Model.configName(ConfigIndex))
                                            : COLstring::fromNumber(ConfigIndex));
                             });
      // A definition file names each configuration once: a second one of the name would not
      // save.
      for (unsigned Other = 0; Other < Model.countOfConfig(); ++Other)
         if (Other != ConfigIndex && ConfigIndex < Model.countOfConfig() &&
             Model.configName(Other) == NewName)
            throw COLerror("Configuration " + VXMquotedName(Model.configName(ConfigIndex)) +
                               " cannot be renamed " + VXMquotedName(NewName) +
                               ": configuration " + COLstring::fromNumber(Other) +
                               " has that name.",
                           __LINE__, "VXMengineDefinitionDll", 0x80000100);
      // A configuration may be given the name it already has, as the search skips its own index.
      // An index past the configurations is not searched for a clash, whose message would quote
      // its old name, but reaches renameConfig as it is.
      Model.renameConfig(ConfigIndex, NewName);
   });
}

VXMhandle _VXMengineDeleteConfig(VXMhandle Engine, uint32_t ConfigIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      // Without a configuration the engine could neither parse nor save a file that loads.
      if (Model.countOfConfig() == 1 && ConfigIndex == 0)
         throw COLerror("Configuration " + VXMquotedName(Model.configName(0)) +
                            " is the only one and cannot be deleted.",
                        __LINE__, "VXMengineDefinitionDll", 0x80000100);
      // The deletion comes before the two indexes are moved, because follow reads the count as it
      // is afterwards.
      Model.deleteConfig(ConfigIndex);
      // The incoming and outgoing indexes follow their configurations as the current one
      // does: past the deleted one they move down, and the last one's index stays valid.
      auto follow = [&](unsigned Index)
      {
         // With four configurations and index 1 deleted, 3 becomes 2 and 0 stays 0. An index of 1
         // also stays, and now names the configuration that was at 2.
         if (Index > ConfigIndex)
            --Index;
         // Catches an index that named the last configuration when that was deleted: of four, 3
         // stays 3 above, is no longer below the count of 3 and becomes 2. The only configuration
         // is refused above, so there is one left to name.
         return Index < Model.countOfConfig() ? Index : Model.countOfConfig() - 1;
      };
      Model.setIncomingConfigIndex(follow(Model.incomingConfigIndex()));
      Model.setOutgoingConfigIndex(follow(Model.outgoingConfigIndex()));
   });
}

VXMhandle _VXMengineAddConfiguration(VXMhandle, const char*, uint32_t)
{
   return VXMIprotect([] {
      throw COLerror(COLstring("Copying engine configurations is only implemented on windows"),
                     0x80000100u);
   });
}

VXMhandle _VXMengineGetCurrentConfig(VXMhandle Engine, uint64_t* pConfigIndex)
{
   return VXMIprotect(VXMIwrites(pConfigIndex),
                      [&] { *pConfigIndex = engine(Engine).currentConfig(); });
}

// Other exports depend on this choice: the acknowledgement message is read and written in the
// current configuration, and a new segment or composite is checked there for names of the other
// kinds.
VXMhandle _VXMengineSetCurrentConfig(VXMhandle Engine, uint32_t ConfigIndex)
{
   return VXMIprotect([&] { engine(Engine).setCurrentConfig(ConfigIndex); });
}

VXMhandle _VXMengineGetIncomingConfigIndex(VXMhandle Engine, uint64_t* pConfigIndex)
{
   return VXMIprotect(VXMIwrites(pConfigIndex),
                      [&] { *pConfigIndex = engine(Engine).incomingConfigIndex(); });
}

VXMhandle _VXMengineSetIncomingConfigIndex(VXMhandle Engine, uint32_t ConfigIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      // Checked before the setter runs, so a refused index leaves the earlier incoming
      // configuration in place.
      checkConfigIndex(Model, ConfigIndex, "incoming");
      Model.setIncomingConfigIndex(ConfigIndex);
   });
}

VXMhandle _VXMengineGetOutgoingConfigIndex(VXMhandle Engine, uint64_t* pConfigIndex)
{
   return VXMIprotect(VXMIwrites(pConfigIndex),
                      [&] { *pConfigIndex = engine(Engine).outgoingConfigIndex(); });
}

VXMhandle _VXMengineSetOutgoingConfigIndex(VXMhandle Engine, uint32_t ConfigIndex)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      // The same bounds apply as for the incoming one. The two are checked separately, so both may
      // name the same configuration.
      checkConfigIndex(Model, ConfigIndex, "outgoing");
      Model.setOutgoingConfigIndex(ConfigIndex);
   });
}

VXMhandle _VXMengineConfig(VXMhandle Engine, VXMhandle* pConfig)
{
   // The handle points at the object config() refers to and not at a copy, so changes made through
   // it are changes to the engine's definition.
   return VXMIprotect(VXMIwrites(pConfig),
       [&] { *pConfig = VXMIhandOut(&engine(Engine).config(), VXMdefinitionKind::Configuration); });
}

VXMhandle _VXMengineSetDefaultDatabase(VXMhandle Engine, const char* Api, const char* DatabaseName, const char* UserName, const char* Password)
{
   return VXMIprotect([&] {
      VXMengineInternal& Model = engine(Engine);
      // One check serves the three plain texts; Which only tells the reader of an error which of
      // them was refused.
      const auto Text = [&](const char* Value, const char* Which)
      {
         return VXMIdefinitionText(Value,
                                   [&]
                                   {
                                      return COLstring("the ") + Which +
                                             " of the default database of " +
                                             VXMconfigDescription(Model.config());
                                   });
      };
      // These three are checked before the password is copied, so an error in any of them leaves
      // no copy behind to wipe. Nothing is stored until all four texts have passed.
      const COLstring ApiText = Text(Api, "API");
      const COLstring NameText = Text(DatabaseName, "database name");
      const COLstring UserText = Text(UserName, "user name");
      // The copy of the password is wiped, as the password setter wipes its own.
      COLstring Secret = VXMItext(Password);
      // From here until the wipe each way out has to clear Secret: a string that is merely
      // destroyed would leave the password's characters in freed memory.
      try
      {
         // The password is checked in place. The function used for the other texts returns a
         // string, which would be a second copy to wipe.
         VXMIrequireDefinitionText(Secret,
                                   [&] {
                                      return "the password of the default database of " +
                                             VXMconfigDescription(Model.config());
                                   });
         Model.config().setDefaultDatabase(ApiText.c_str(), NameText.c_str(), UserText.c_str(),
                                           Secret.c_str());
      }
      catch (...)
      {
         // Wiped before the error goes on, whether the check or the setter raised it.
         VXMdbInfo::wipe(Secret);
         // A bare throw passes on the same exception object, so the host still gets the original
         // message and code.
         throw;
      }
      // The wipe for the path without an error, after the setter has finished reading the text
      // through c_str.
      VXMdbInfo::wipe(Secret);
   });
}

VXMhandle _VXMengineGetVmdDescription(VXMhandle Engine, const char** pDescription)
{
   return VXMIprotect(VXMIwrites(pDescription),
                      [&] { *pDescription = engine(Engine).vmdDescription().c_str(); });
}

VXMhandle _VXMengineSetVmdDescription(VXMhandle Engine, const char* Description)
{
   return VXMIprotect(
       [&]
       {
          VXMengineInternal& Model = engine(Engine);
          // The text is checked before the setter is called, so a refused description leaves the
          // old one in place.
          Model.setVmdDescription(VXMIdefinitionText(
              Description, [] { return COLstring("the definition's description"); }));
       });
}

VXMhandle _VXMengineGetUseMachineDoubleTypeInJavaGeneration(VXMhandle Engine, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag), [&] {
      VXMengineInternal& Model = engine(Engine);
      *pFlag = Model.useMachineDoubleTypeInJavaGeneration() ? 1 : 0;
   });
}

VXMhandle _VXMengineSetUseMachineDoubleTypeInJavaGeneration(VXMhandle Engine, uint64_t Flag)
{
   // Only 1 turns the setting on; any other number, 2 included, turns it off. The getter answers 1
   // or 0, so its result can be written back as it is.
   return VXMIprotect([&] { engine(Engine).setUseMachineDoubleTypeInJavaGeneration(Flag == 1); });
}

VXMhandle _VXMengineGetUseDotNetProperties(VXMhandle Engine, uint64_t* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = engine(Engine).useDotNetProperties() ? 1 : 0; });
}

VXMhandle _VXMengineSetUseDotNetProperties(VXMhandle Engine, uint64_t Flag)
{
   // Follows the same rule as the Java setting above: 1 is on and everything else is off.
   return VXMIprotect([&] { engine(Engine).setUseDotNetProperties(Flag == 1); });
}

VXMhandle _VXMengineIsUsingPassthruMapping(VXMhandle Engine, unsigned char* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag),
                      [&] { *pFlag = engine(Engine).isUsingPassthruMapping() ? 1 : 0; });
}

VXMhandle _VXMengineSetIsUsingPassthruMapping(VXMhandle Engine, unsigned char Flag)
{
   // This flag is a byte and any nonzero value turns it on, unlike the two 64-bit settings before
   // it, where only 1 does.
   return VXMIprotect([&] { engine(Engine).setIsUsingPassthruMapping(Flag != 0); });
}

} // extern "C"
