/*
 * Ties the configurations, the message definitions and the Python engine together under one
 * object. Messages are shared by the configurations, while each configuration has its own
 * grammars, match order and acknowledgement message. Calls without a configuration index go to the
 * current configuration, so their result depends on the last setCurrentConfig. Adding or removing
 * a message therefore walks through the configurations to keep their stored message indexes in
 * step. Grammar removals look for remaining users before they pass the request on to the
 * configuration.
 */
#include "VXMengineInternal.h"

#include "../COL/COLerror.h"
#include "../LAN/LANpythonLibraryPath.h"
#include "VXMcompositeGrammar.h"
#include "VXMconfig.h"
#include "VXMdateTimeGrammar.h"
#include "VXMdefinitionUsers.h"
#include "VXMdefinitionVersion.h"
#include "VXMengineConfig.h"
#include "VXMheaderFieldsToSkip.h"
#include "VXMengineInternalPrivate.h"
#include "VXMenumerationGrammar.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMsegmentGrammar.h"

#include <exception>

namespace
{
int asIndex(unsigned Index)
{
   // An index too large for int becomes -1 instead of whatever the conversion would give:
   // 0x7FFFFFFF passes through, 0x80000000 turns into -1.
   return Index > 0x7FFFFFFFu ? -1 : static_cast<int>(Index);
}

// " of configuration `Name'" for the current configuration, in error texts.
COLstring inConfig(const VXMengineInternal& Engine)
{
   // Names the configuration that is current when the text is built, so call it before switching
   // to another one.
   return " of configuration " + VXMquotedName(Engine.configName(Engine.currentConfig()));
}

// A start of the Python engine that failed becomes the engine's error, whoever started it.
void checkPythonStart(bool Started, const COLstring& ErrorText)
{
   if (!Started)
      throw COLerror(ErrorText, __LINE__, "VXMengineInternal", 0x80000100);
}
} // namespace

// On success the engine has Python started and one empty configuration, so the calls that use the
// current configuration work from the start.
VXMengineInternal::VXMengineInternal() : pMember(new VXMengineInternalPrivate)
{
   try
   {
      // Must be set before initPythonEngine, which passes this path to the start.
      pMember->PythonLibraryPath = LANpythonLibraryPath();
      initPythonEngine();
      clear();
   }
   catch (...)
   {
      // The destructor does not run for an object whose constructor threw, so the private part is
      // deleted here before the error goes on.
      delete pMember;
      throw;
   }
}

VXMengineInternal::~VXMengineInternal()
{
   delete pMember;
}

// Brings the engine back to a single configuration named "default", with the current, incoming and
// outgoing indexes at 0. References and pointers obtained from the former configurations are no
// longer valid afterwards.
void VXMengineInternal::clear()
{
   VXMdefinitionChanged();
   // Assigned directly, because setCurrentConfig checks the index against the present list, which
   // is about to be emptied.
   pMember->CurrentConfig = 0;
   pMember->OutgoingConfig = 0;
   pMember->IncomingConfig = 0;
   pMember->UseMachineDoubleTypeInJavaGeneration = false;
   pMember->RejectBadSegmentGrammar = false;
   pMember->IsUsingPassthruMapping = false;
   pMember->UseDotNetProperties = true;

   // Taken from the back, so that no remaining entry has to move. Until the new configuration is
   // pushed there is no current one, and nothing in between may ask for it.
   while (pMember->Configs.size() > 0)
      pMember->Configs.remove(pMember->Configs.size() - 1);
   pMember->clearDefinitions();

   VXMengineConfig* pConfig = new VXMengineConfig;
   // The list owns the configuration before it is set up, so an error in the steps below does not
   // leak it.
   pMember->Configs.push_back(COLauto<VXMengineConfig>()).reset(pConfig);
   pConfig->setRootEngine(this);
   pConfig->setName("default");
}

void VXMengineInternal::initPythonEngine()
{
   COLstring ErrorText;
   // ErrorText is passed on by reference, so the check sees what the start wrote into it, in
   // whatever order the two arguments are evaluated.
   checkPythonStart(pMember->PythonEngine.start(pMember->PythonLibraryPath, ErrorText), ErrorText);
}

void VXMengineInternal::resetPythonEngine()
{
   COLstring ErrorText;
   // Uses the path stored at construction, and a failed restart is reported as a COLerror just
   // like a failed first start.
   checkPythonStart(pMember->PythonEngine.restart(pMember->PythonLibraryPath, ErrorText),
                    ErrorText);
}

// The Python engine is a member of the private part: the pointer is never null, stays valid as
// long as this object lives and must not be deleted.
LANengine* VXMengineInternal::pythonEngine()
{
   return &pMember->PythonEngine;
}

void VXMengineInternal::endPythonEngine()
{
   pMember->PythonEngine.end();
}

VXMdefinitionHold* VXMengineInternal::definitionHold() const
{
   return pMember->pHold;
}

COLref<VXMdefinitionHold> VXMengineInternal::releaseDefinitionHold()
{
   // The local reference is taken before the member is emptied, so the hold is handed to the
   // caller instead of being dropped here. A second call returns an empty reference unless the
   // member has been filled again.
   COLref<VXMdefinitionHold> Own = pMember->OwnHold;
   pMember->OwnHold = nullptr;
   return Own;
}
const COLstring& VXMengineInternal::pythonLibraryPath() const
{
   return pMember->PythonLibraryPath;
}

// --- Configurations ------------------------------------------------------------------------

unsigned VXMengineInternal::countOfConfig() const
{
   return pMember->Configs.size();
}
unsigned VXMengineInternal::currentConfig() const
{
   return pMember->CurrentConfig;
}

// Switching changes no definition: what a parse keeps is found per configuration.
void VXMengineInternal::setCurrentConfig(unsigned ConfigIndex)
{
   // An index out of range leaves the current configuration as it was and throws.
   if (ConfigIndex < countOfConfig())
   {
      pMember->CurrentConfig = ConfigIndex;
      return;
   }
   COLstring Text;
   COLostream Stream(Text);
   // The count is made signed before the subtraction, so an engine without configurations reports
   // a maximum of -1 and not 4294967295. With two configurations, index 5 is reported with a
   // maximum of 1.
   Stream << "Config Index of '" << ConfigIndex << "' is not a valid index. Maximum index is '"
          << static_cast<int>(countOfConfig()) - 1 << "' and minimum index is 0";
   throw COLerror(Text, __LINE__, "VXMengineInternal", 0x80000100);
}

// The new configuration goes to the end and does not become the current one. Its match order is
// not filled here even if messages exist; initEmptyMatchOrders does that.
void VXMengineInternal::addConfig(const COLstring& Name)
{
   VXMdefinitionChanged();
   VXMengineConfig* pConfig = new VXMengineConfig;
   pMember->Configs.push_back(COLauto<VXMengineConfig>()).reset(pConfig);
   pConfig->setRootEngine(this);
   pConfig->setName(Name);
   // The message definitions hold a part for each configuration, reached by the same index, so
   // they have to grow along with the list.
   pMember->addConfigToDefinitions();
}

// Keeps the current configuration the same one where possible. With current 3, deleting 1 makes it
// 2, because the later entries move down. Deleting the current one in the middle leaves the index
// alone, and it then names the configuration that followed.
void VXMengineInternal::deleteConfig(unsigned ConfigIndex)
{
   VXMdefinitionChanged();
   pMember->Configs.remove(asIndex(ConfigIndex));
   // Takes the same position out of the message definitions, so that their configuration indexes
   // keep matching the list.
   pMember->removeConfigFromDefinitions(ConfigIndex);
   if (pMember->CurrentConfig > ConfigIndex)
      setCurrentConfig(pMember->CurrentConfig - 1);
   else if (pMember->CurrentConfig >= countOfConfig() && countOfConfig() > 0)
      // The current configuration was the last one: the one before it becomes current, so
      // that the current index stays valid.
      setCurrentConfig(countOfConfig() - 1);
}

const COLstring& VXMengineInternal::configName(unsigned ConfigIndex) const
{
   return engineConfig(ConfigIndex).name();
}

void VXMengineInternal::renameConfig(unsigned ConfigIndex, const COLstring& Name)
{
   VXMdefinitionChanged();
   engineConfig(ConfigIndex).setName(Name);
}

// The reference is to an object the list owns: it ends when that configuration is deleted or the
// engine is cleared.
VXMengineConfig& VXMengineInternal::engineConfig(unsigned ConfigIndex)
{
   return *pMember->Configs[asIndex(ConfigIndex)];
}

const VXMengineConfig& VXMengineInternal::engineConfig(unsigned ConfigIndex) const
{
   return *pMember->Configs[asIndex(ConfigIndex)];
}

// Resolved at the time of the call: a reference kept across setCurrentConfig still belongs to the
// earlier configuration.
VXMconfig& VXMengineInternal::config()
{
   return engineConfig(currentConfig()).config();
}
const VXMconfig& VXMengineInternal::config() const
{
   return engineConfig(currentConfig()).config();
}

unsigned VXMengineInternal::incomingConfigIndex() const
{
   return pMember->IncomingConfig;
}
void VXMengineInternal::setIncomingConfigIndex(unsigned ConfigIndex)
{
   VXMdefinitionChanged();
   pMember->IncomingConfig = ConfigIndex;
}
unsigned VXMengineInternal::outgoingConfigIndex() const
{
   return pMember->OutgoingConfig;
}
void VXMengineInternal::setOutgoingConfigIndex(unsigned ConfigIndex)
{
   VXMdefinitionChanged();
   pMember->OutgoingConfig = ConfigIndex;
}

// The index counts message definitions, not places of the match order; 0xFFFFFFFF stands for no
// acknowledgement message.
uint32_t VXMengineInternal::ackMessageIndex(unsigned ConfigIndex) const
{
   return engineConfig(ConfigIndex).ackMessageIndex();
}

void VXMengineInternal::setAckMessageIndex(unsigned ConfigIndex, uint32_t MessageIndex)
{
   engineConfig(ConfigIndex).setAckMessageIndex(MessageIndex);
}

uint32_t VXMengineInternal::currentAckMessageIndex() const
{
   return ackMessageIndex(currentConfig());
}

// --- Messages and the match order ----------------------------------------------------------

unsigned VXMengineInternal::addMessage()
{
   VXMdefinitionChanged();
   const unsigned Index = appendMessage();
   // The name an empty one becomes (setName), made unique: a definition file refers to
   // messages by name, and an empty name would read back as another.
   message(Index)->setName(uniqueMessageName("Message"));
   // The message is shared, so it is entered in the match order of every configuration, not just
   // the current one.
   for (unsigned i = 0; i < countOfConfig(); ++i)
   {
      VXMengineConfig& Config = engineConfig(i);
      // A catch-all has to stay last, or the messages behind it would take over its role. With the
      // order 0, 1, 2 and the flag set, new message 3 goes in before 2 and gives 0, 1, 3, 2; with
      // the flag clear it is appended.
      if (Config.lastMessageMatchesAll() && Config.lastMessage())
         Config.insertMessageInMatchOrder(Config.lastMessage(), Index);
      else
         Config.insertMessageInMatchOrder(nullptr, Index);
   }
   return Index;
}

// Message indexes are positions, so removing one shifts the later ones down. The acknowledgement
// index and the match order of each configuration are corrected to fit before the definition
// itself goes.
void VXMengineInternal::removeMessage(unsigned MessageIndex)
{
   VXMdefinitionChanged();
   for (unsigned i = 0; i < countOfConfig(); ++i)
   {
      VXMengineConfig& Config = engineConfig(i);
      // Removing message 2 turns an acknowledgement index of 4 into 3, and one of 2 into none. The
      // value for none is excluded from the second test because it is larger than any index and
      // would otherwise be counted down to 0xFFFFFFFE.
      const uint32_t Ack = Config.ackMessageIndex();
      if (Ack == MessageIndex)
         Config.setAckMessageIndex(0xFFFFFFFF);
      else if (Ack != 0xFFFFFFFF && Ack > MessageIndex)
         Config.setAckMessageIndex(Ack - 1);

      // A host may have entered the message more than once, or taken it out of the order:
      // every entry of it goes, and entries of later messages move down.
      for (COLlistPlace Place = Config.firstMessage(); Place;)
      {
         // Fetched first, because removing the entry frees the node from which the next place is
         // read.
         const COLlistPlace Next = Config.nextMessage(Place);
         const uint32_t Index = Config.messageIndexFromMatchIndex(Place);
         if (Index == MessageIndex)
         {
            // Tested before the removal, while the place can still be compared with the last one.
            // If the flag stayed set, the entry before it would become the catch-all. Removing
            // message 1 from the order 2, 0, 1 leaves 1, 0 with the flag clear.
            if (Place == Config.lastMessage())
               Config.setLastMessageMatchesAll(false);
            Config.removeFromMatchOrder(Place);
         }
         else if (Index > MessageIndex)
            Config.setMessageIndexFromMatchIndex(Place, Index - 1);
         Place = Next;
      }
   }
   pMember->removeMessageDefinition(MessageIndex);
}

COLlistPlace VXMengineInternal::firstMessage() const
{
   return engineConfig(currentConfig()).firstMessage();
}
COLlistPlace VXMengineInternal::nextMessage(COLlistPlace Place) const
{
   return engineConfig(currentConfig()).nextMessage(Place);
}
COLlistPlace VXMengineInternal::lastMessage() const
{
   return engineConfig(currentConfig()).lastMessage();
}
uint32_t VXMengineInternal::messageIndexFromMatchIndex(COLlistPlace Place) const
{
   return engineConfig(currentConfig()).messageIndexFromMatchIndex(Place);
}
void VXMengineInternal::setMessageIndexFromMatchIndex(COLlistPlace Place, uint32_t MessageIndex)
{
   // The place is tested first (reading it fails for none), then the index: an entry past the
   // messages would make every identification, parse and save fail.
   engineConfig(currentConfig()).messageIndexFromMatchIndex(Place);
   // The highest index allowed is the count less one: with three messages 2 is accepted and 3
   // throws. The entry is unchanged after an error.
   if (MessageIndex >= countOfMessage())
      throw COLerror("Message index " + COLstring::fromNumber(MessageIndex) +
                         " names no message definition (there are " +
                         COLstring::fromNumber(countOfMessage()) + "); the match order" +
                         inConfig(*this) + " can hold only existing messages.",
                     __LINE__, "VXMengineInternal", 0x80000100);
   engineConfig(currentConfig()).setMessageIndexFromMatchIndex(Place, MessageIndex);
}
COLlistPlace VXMengineInternal::insertMessageInMatchOrder(COLlistPlace Place, uint32_t MessageIndex)
{
   VXMdefinitionChanged();
   return engineConfig(currentConfig()).insertMessageInMatchOrder(Place, MessageIndex);
}
// Returns the message index the entry held. Place is gone afterwards, so a caller walking the
// order must fetch the next place first.
uint32_t VXMengineInternal::removeFromMatchOrder(COLlistPlace Place)
{
   VXMdefinitionChanged();
   return engineConfig(currentConfig()).removeFromMatchOrder(Place);
}
void VXMengineInternal::clearMatchOrder()
{
   VXMdefinitionChanged();
   engineConfig(currentConfig()).clearMatchOrder();
}
void VXMengineInternal::resetMatchOrder()
{
   VXMdefinitionChanged();
   engineConfig(currentConfig()).resetMatchOrder();
}
bool VXMengineInternal::lastMessageMatchesAll() const
{
   return engineConfig(currentConfig()).lastMessageMatchesAll();
}
void VXMengineInternal::setLastMessageMatchesAll(bool Flag)
{
   engineConfig(currentConfig()).setLastMessageMatchesAll(Flag);
}
// Gives 0xFFFFFFFF when the current configuration has no catch-all message.
uint32_t VXMengineInternal::ignoreMessageIndex() const
{
   return engineConfig(currentConfig()).ignoreMessageIndex();
}
void VXMengineInternal::setIgnoreMessageIndex(uint32_t MessageIndex)
{
   engineConfig(currentConfig()).setIgnoreMessageIndex(MessageIndex);
}
// Works on the given configuration directly, without switching the current one.
void VXMengineInternal::setIgnoreMessageIndex(unsigned ConfigIndex, uint32_t MessageIndex)
{
   engineConfig(ConfigIndex).setIgnoreMessageIndex(MessageIndex);
}

// Turns a message into its position in the current match order, counted from 0: in the order 2, 0,
// 1, message 0 is at position 1. A message entered more than once gives its first position, and
// one that is not entered throws.
unsigned VXMengineInternal::matchIndexOfMessage(const VXMmessageDefinitionInternal* pMessage) const
{
   unsigned MatchIndex = 0;
   for (COLlistPlace Place = firstMessage(); Place; Place = nextMessage(Place), ++MatchIndex)
   {
      const uint32_t Index = messageIndexFromMatchIndex(Place);
      // The bound is tested first, so an entry that names no message is passed over but still
      // counts as a position.
      if (Index < countOfMessage() && message(Index) == pMessage)
         return MatchIndex;
   }
   throw COLerror("Message not in matching order.", 0x80000100);
}

// Gives each configuration with an empty match order the default one, 0 up to the message count
// less one; orders that already have entries are kept.
void VXMengineInternal::initEmptyMatchOrders()
{
   const unsigned Remembered = currentConfig();
   for (unsigned i = 0; i < countOfConfig(); ++i)
   {
      if (engineConfig(i).firstMessage() == nullptr)
      {
         // resetMatchOrder works on the current configuration, so each one to be filled is made
         // current for the moment.
         setCurrentConfig(i);
         resetMatchOrder();
      }
   }
   // Without configurations there is nothing to go back to, and setCurrentConfig would throw.
   if (Remembered < countOfConfig())
      setCurrentConfig(Remembered);
}

// --- Grammars of the current configuration -------------------------------------------------

unsigned VXMengineInternal::countOfComposite() const
{
   return engineConfig(currentConfig()).countOfComposite();
}
VXMcompositeGrammar* VXMengineInternal::composite(unsigned CompositeIndex)
{
   return engineConfig(currentConfig()).composite(CompositeIndex);
}
const VXMcompositeGrammar* VXMengineInternal::composite(unsigned CompositeIndex) const
{
   return engineConfig(currentConfig()).composite(CompositeIndex);
}
unsigned VXMengineInternal::addComposite()
{
   VXMdefinitionChanged();
   return engineConfig(currentConfig()).addComposite();
}
void VXMengineInternal::removeComposite(unsigned CompositeIndex)
{
   VXMdefinitionChanged();
   // The index has to be valid here, because the composite's name and its users are looked up
   // before the removal.
   COL_PRE(CompositeIndex < countOfComposite());
   const VXMcompositeGrammar* pComposite = composite(CompositeIndex);
   // The search for a user needs the composite alive, so it comes before the removal. Calling the
   // configuration's own removeComposite skips this check.
   VXMrefuseRemovalWhileUsed("Composite " + VXMquotedName(pComposite->name()) + inConfig(*this),
                             VXMfirstUserOfComposite(*this, pComposite));
   engineConfig(currentConfig()).removeComposite(CompositeIndex);
}
// Compares the names in index order, so the first of two equal names wins. The result is signed
// because -1 means not found: test it before using it as an index.
int VXMengineInternal::compositeByName(const COLstring& Name) const
{
   for (unsigned i = 0; i < countOfComposite(); ++i)
      if (composite(i)->name() == Name)
         return static_cast<int>(i);
   return -1;
}

unsigned VXMengineInternal::countOfSegment() const
{
   return engineConfig(currentConfig()).countOfSegment();
}
VXMsegmentGrammar* VXMengineInternal::segment(unsigned SegmentIndex)
{
   return engineConfig(currentConfig()).segment(SegmentIndex);
}
const VXMsegmentGrammar* VXMengineInternal::segment(unsigned SegmentIndex) const
{
   return engineConfig(currentConfig()).segment(SegmentIndex);
}
unsigned VXMengineInternal::addSegment()
{
   VXMdefinitionChanged();
   return engineConfig(currentConfig()).addSegment();
}
void VXMengineInternal::removeSegment(unsigned SegmentIndex)
{
   VXMdefinitionChanged();
   COL_PRE(SegmentIndex < countOfSegment());
   const VXMsegmentGrammar* pSegment = segment(SegmentIndex);
   VXMrefuseRemovalWhileUsed("Segment " + VXMquotedName(pSegment->name()) + inConfig(*this),
                             VXMfirstUserOfSegment(*this, pSegment));
   // Describes the removal as an edit still to come, so its effect on the header fields to skip
   // can be checked while the segment is in place.
   VXMsegmentEdit Removal;
   Removal.pSegment = pSegment;
   Removal.Removed = true;
   const VXMengineConfig& Owner = engineConfig(currentConfig());
   // The text is passed as a callable, so it is put together only if the check asks for it. The
   // lambda refers to pSegment and must be used before the segment is removed.
   VXMrefuseHeaderFieldsToSkipPast(Owner, Owner.config().headerSegment(), Removal,
                                   [&]
                                   {
                                      return "Removing segment " +
                                             VXMquotedName(pSegment->name()) + inConfig(*this);
                                   });
   // Comes after both checks: the configuration also takes the segment's nodes out of its message
   // grammars, which cannot be undone here.
   engineConfig(currentConfig()).removeSegment(SegmentIndex);
}

unsigned VXMengineInternal::countOfDateTimeGrammar() const
{
   return engineConfig(currentConfig()).countOfDateTimeGrammar();
}
VXMdateTimeGrammar* VXMengineInternal::dateTimeGrammar(unsigned DateTimeIndex)
{
   return engineConfig(currentConfig()).dateTimeGrammar(DateTimeIndex);
}
const VXMdateTimeGrammar* VXMengineInternal::dateTimeGrammar(unsigned DateTimeIndex) const
{
   return engineConfig(currentConfig()).dateTimeGrammar(DateTimeIndex);
}
unsigned VXMengineInternal::addDateTimeGrammar()
{
   VXMdefinitionChanged();
   return engineConfig(currentConfig()).addDateTimeGrammar();
}
void VXMengineInternal::removeDateTimeGrammar(unsigned DateTimeIndex)
{
   VXMdefinitionChanged();
   // An index out of range has no grammar to look up users for, so the check is left out and the
   // index goes on to the configuration as it is.
   if (DateTimeIndex < countOfDateTimeGrammar())
   {
      const VXMdateTimeGrammar* pGrammar = dateTimeGrammar(DateTimeIndex);
      VXMrefuseRemovalWhileUsed("Date/Time grammar " + VXMquotedName(pGrammar->name()) +
                                    inConfig(*this),
                                VXMfirstUserOfDateTimeGrammar(*this, pGrammar));
   }
   engineConfig(currentConfig()).removeDateTimeGrammar(DateTimeIndex);
}
// Searches the current configuration alone; a grammar of the same name in another configuration
// has its own index there.
int VXMengineInternal::dateTimeGrammarByName(const COLstring& Name) const
{
   for (unsigned i = 0; i < countOfDateTimeGrammar(); ++i)
      if (dateTimeGrammar(i)->name() == Name)
         return static_cast<int>(i);
   return -1;
}

unsigned VXMengineInternal::countOfEnumerationGrammar() const
{
   return engineConfig(currentConfig()).countOfEnumerationGrammar();
}
VXMenumerationGrammar* VXMengineInternal::enumerationGrammar(unsigned EnumIndex)
{
   return engineConfig(currentConfig()).enumerationGrammar(EnumIndex);
}
const VXMenumerationGrammar* VXMengineInternal::enumerationGrammar(unsigned EnumIndex) const
{
   return engineConfig(currentConfig()).enumerationGrammar(EnumIndex);
}
unsigned VXMengineInternal::addEnumerationGrammar()
{
   VXMdefinitionChanged();
   return engineConfig(currentConfig()).addEnumerationGrammar();
}
void VXMengineInternal::removeEnumerationGrammar(unsigned EnumIndex)
{
   VXMdefinitionChanged();
   if (EnumIndex < countOfEnumerationGrammar())
   {
      // The pointer belongs to the configuration and is used for the name and the user search; it
      // must not be used after the removal below.
      const VXMenumerationGrammar* pGrammar = enumerationGrammar(EnumIndex);
      VXMrefuseRemovalWhileUsed("Enumeration grammar " + VXMquotedName(pGrammar->name()) +
                                    inConfig(*this),
                                VXMfirstUserOfEnumerationGrammar(*this, pGrammar));
   }
   engineConfig(currentConfig()).removeEnumerationGrammar(EnumIndex);
}

// --- Flags, log and lock -------------------------------------------------------------------

bool VXMengineInternal::useMachineDoubleTypeInJavaGeneration() const
{
   // This flag and the three after it belong to the whole engine, not to a configuration, so
   // switching configurations does not change them; clear() resets them.
   return pMember->UseMachineDoubleTypeInJavaGeneration;
}
void VXMengineInternal::setUseMachineDoubleTypeInJavaGeneration(bool Flag)
{
   pMember->UseMachineDoubleTypeInJavaGeneration = Flag;
}
bool VXMengineInternal::rejectBadSegmentGrammarFlag() const
{
   return pMember->RejectBadSegmentGrammar;
}
void VXMengineInternal::setRejectBadSegmentGrammarFlag(bool Flag)
{
   pMember->RejectBadSegmentGrammar = Flag;
}
bool VXMengineInternal::isUsingPassthruMapping() const
{
   return pMember->IsUsingPassthruMapping;
}
void VXMengineInternal::setIsUsingPassthruMapping(bool Flag)
{
   pMember->IsUsingPassthruMapping = Flag;
}
bool VXMengineInternal::useDotNetProperties() const
{
   // Unlike the other three flags, this one is set to true by clear(), and so for a new engine.
   return pMember->UseDotNetProperties;
}
void VXMengineInternal::setUseDotNetProperties(bool Flag)
{
   pMember->UseDotNetProperties = Flag;
}
const COLstring& VXMengineInternal::vmdDescription() const
{
   return pMember->VmdDescription;
}
void VXMengineInternal::setVmdDescription(const COLstring& Text)
{
   pMember->VmdDescription = Text;
}
const COLstring& VXMengineInternal::newLine() const
{
   return pMember->NewLine;
}

COLostream& VXMengineInternal::logStream()
{
   return pMember->LogStream;
}

void VXMengineInternal::setLogCallBack(COLsink* pSink, bool Owns)
{
   // A null sink is ruled out by the precondition, so this call cannot be used to detach the log.
   COL_PRE(pSink != NULL);
   // The engine's own sink object stays and is given a new target. Owns is handed on with it, to
   // say who is responsible for the sink.
   pMember->pLogSink->setTarget(pSink, Owns);
}

// Handed out for callers to lock; the accessors and edits here do not take it themselves.
COLmutex& VXMengineInternal::mutex()
{
   return pMember->Mutex;
}

bool VXMengineInternal::runsCall() const
{
   // The counter covers calls into the engine, and the second test covers a Python engine in use
   // while the counter is 0. The relaxed load gives a momentary value and orders no other memory.
   return pMember->CountOfRunningCall.load(std::memory_order_relaxed) > 0 ||
          pMember->PythonEngine.isInUse();
}

bool VXMengineInternal::runsCallOfAnotherThread() const
{
   // The library calls the host back on the thread of the call that runs (a thread a script
   // started reaches no callback), so a call from another thread is not a callback's.
   return pMember->CountOfRunningCall.load(std::memory_order_relaxed) > 0 &&
          pMember->RunningThread.load(std::memory_order_relaxed) != std::this_thread::get_id();
}

// Destructors are noexcept by default, and an error leaving one would end the program;
// noexcept(false) lets a failed restore reach the caller. It fails if the remembered index is out
// of range by then, for example 2 when two configurations are left.
VXMcurrentConfigRestorer::~VXMcurrentConfigRestorer() noexcept(false)
{
   // A count above zero means an exception is already in flight, probably unwinding this scope. A
   // second one leaving the destructor during unwinding would call std::terminate.
   if (std::uncaught_exceptions() > 0)
   {
      // An error of the restore must not replace the one already on its way.
      try
      {
         Engine.setCurrentConfig(ConfigIndex);
      }
      catch (const COLerror&)
      {
      }
      return;
   }
   // No error is under way here, so a failed restore is reported instead of leaving another
   // configuration current unnoticed.
   Engine.setCurrentConfig(ConfigIndex);
}
