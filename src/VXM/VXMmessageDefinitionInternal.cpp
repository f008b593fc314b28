/*
 * Joins one table grammar tree with one part for each engine configuration (flags, scripts,
 * identifiers, root message grammar). setRootEngine, addConfig and removeConfig change both sides,
 * so that an index means the same configuration in either. The flag and identifier methods take no
 * configuration index: they work on the engine's current configuration, so they need setRootEngine
 * first and may answer differently once another configuration is current. Edits that can affect a
 * mapping report themselves through VXMdefinitionChanged, so that results remembered for a
 * definition version, such as the map address checks, are worked out again.
 */
#include "VXMmessageDefinitionInternal.h"
#include "VXMdefinitionHandle.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAN/LANfunction.h"
#include "../LEG/LEGvector.h"
#include "VXMcleanName.h"
#include "VXMconfig.h"
#include "VXMdefinitionVersion.h"
#include "VXMelementName.h"
#include "VXMelementNameClash.h"
#include "VXMengineInternal.h"
#include "VXMidentifier.h"
#include "VXMmessageConfig.h"
#include "VXMmessageGrammar.h"
#include "VXMmessageNodeAddress.h"
#include "VXMquotedName.h"
#include "VXMsegmentGrammar.h"
#include "VXMtableGrammarInternal.h"

// Part i of Configs and entry i of the table grammar's bindings belong to the same configuration.
// The table grammar only points at the root grammars; the parts own them.
class VXMmessageDefinitionInternalPrivate
{
public:
   COLstring Description;
   VXMtableGrammarInternal TableGrammar;
   LEGvector<VXMmessageConfig> Configs;
   // Null until setRootEngine. The engine is not owned, and is not deleted with the message.
   VXMengineInternal* pRootEngine = nullptr;
};

VXMmessageDefinitionInternal::VXMmessageDefinitionInternal()
    : pMember(new VXMmessageDefinitionInternalPrivate)
{
}

VXMmessageDefinitionInternal::~VXMmessageDefinitionInternal()
{
   VXMdefinitionHandleEnds(this, VXMdefinitionKind::Message);
   // The configuration parts (scripts, identifiers, grammar trees) go first,
   // then the table grammar tree that pointed into them.
   pMember->Configs.clear();
   delete pMember;
}

// ---- engine and configurations

void VXMmessageDefinitionInternal::setRootEngine(VXMengineInternal* pEngine, unsigned)
{
   // The configuration count is taken from the engine; the second argument is not read.
   VXMdefinitionChanged();
   pMember->pRootEngine = pEngine;
   COL_PRE(rootEngine() != NULL);
   const unsigned ConfigCount = pEngine->countOfConfig();
   pMember->TableGrammar.setMessageDefinition(this, ConfigCount);
   LANengine* pPython = pEngine->pythonEngine();
   COL_PRE(pPython != NULL);
   // Brings the parts to the engine's count before the loop binds them. Parts that were already
   // there are bound again along with the new ones.
   pMember->Configs.resize(static_cast<int>(ConfigCount));
   pMember->TableGrammar.resetParentLinks();
   // Gives both scripts of a part the interpreter they run in, tells its grammar which message it
   // belongs to, and points the table grammar's entry for this configuration at the part's root
   // grammar.
   for (unsigned i = 0; i < ConfigCount; ++i)
   {
      VXMmessageConfig& Part = pMember->Configs[static_cast<int>(i)];
      Part.incomingEquation().setEngine(pPython);
      Part.outgoingEquation().setEngine(pPython);
      Part.messageGrammar().setMessage(this);
      pMember->TableGrammar.setMessageGrammarOfConfig(i, &Part.messageGrammar());
   }
}

VXMengineInternal* VXMmessageDefinitionInternal::rootEngine() const
{
   return pMember->pRootEngine;
}

void VXMmessageDefinitionInternal::addConfig()
{
   VXMdefinitionChanged();
   VXMmessageConfig& Part = pMember->Configs.push_back(VXMmessageConfig());
   // A message that has no engine yet can still gain a part; its scripts then get their
   // interpreter when setRootEngine goes over all parts.
   if (pMember->pRootEngine != nullptr)
   {
      LANengine* pPython = pMember->pRootEngine->pythonEngine();
      Part.incomingEquation().setEngine(pPython);
      Part.outgoingEquation().setEngine(pPython);
   }
   Part.messageGrammar().setMessage(this);
   pMember->TableGrammar.addConfig();
   // The table grammar must have its new entry before it is bound. The part was pushed above, so
   // with two configurations before the call the count is now 3 and the new index 2.
   pMember->TableGrammar.setMessageGrammarOfConfig(countOfConfig() - 1, &Part.messageGrammar());
}

void VXMmessageDefinitionInternal::removeConfig(unsigned ConfigIndex)
{
   VXMdefinitionChanged();
   // The same index leaves both lists; removing it from one alone would pair the later parts with
   // the bindings of another configuration.
   pMember->Configs.remove(static_cast<int>(ConfigIndex));
   pMember->TableGrammar.removeConfig(ConfigIndex);
}

unsigned VXMmessageDefinitionInternal::countOfConfig() const
{
   return static_cast<unsigned>(pMember->Configs.size());
}

VXMmessageConfig& VXMmessageDefinitionInternal::messageConfig(unsigned ConfigIndex)
{
   return pMember->Configs[static_cast<int>(ConfigIndex)];
}

const VXMmessageConfig& VXMmessageDefinitionInternal::messageConfig(unsigned ConfigIndex) const
{
   return pMember->Configs[static_cast<int>(ConfigIndex)];
}

VXMmessageConfig& VXMmessageDefinitionInternal::current()
{
   // The index comes from the engine on each call, so a reference got here goes on naming the old
   // configuration after the engine changes to another.
   COL_PRE(pMember->pRootEngine != NULL);
   return pMember->Configs[static_cast<int>(pMember->pRootEngine->currentConfig())];
}

const VXMmessageConfig& VXMmessageDefinitionInternal::current() const
{
   COL_PRE(pMember->pRootEngine != NULL);
   return pMember->Configs[static_cast<int>(pMember->pRootEngine->currentConfig())];
}

// ---- names and table grammar

const COLstring& VXMmessageDefinitionInternal::name() const
{
   // The message has no name field of its own: the name is that of the table grammar's root, so
   // whatever renames the root renames the message.
   return pMember->TableGrammar.name();
}

COLstring VXMmessageDefinitionInternal::cleanedName(const COLstring& Name)
{
   COLstring Clean(Name);
   VXMcleanGrammarName(Clean);
   // Cleaning may leave nothing of a name; the fallback keeps a message from being stored without
   // one.
   if (Clean.size() == 0)
      Clean = "Message";
   return Clean;
}

// Stores the cleaned name without the checks that rename makes, so a clash with another message is
// not noticed here.
void VXMmessageDefinitionInternal::setName(const COLstring& Name)
{
   VXMdefinitionChanged();
   pMember->TableGrammar.setName(cleanedName(Name));
}

// The checked way to change the name. The checks throw before anything is stored, so a refused
// message keeps its old name.
void VXMmessageDefinitionInternal::rename(const COLstring& Name)
{
   const COLstring What = "Message " + VXMquotedName(this->name());
   // The table's name would stay: the own name of a table node is not shown.
   if (pMember->TableGrammar.isNode())
      throw COLerror(What + " is named by the table bound to its table grammar root: rename "
                            "the table (_VXMtableDefinitionSetTableName), or make the root a "
                            "group first.",
                     __LINE__, "VXMmessageDefinitionInternal", 0x80000100);
   // The check gets the cleaned form because that is what setName stores: two names that differ as
   // typed may be equal once cleaned.
   refuseName(cleanedName(Name));
   setName(Name);
}

// Expects a name already cleaned, and returns only if it may be used. Without an engine there are
// no other elements to compare with, so just the checks of the name itself are made.
void VXMmessageDefinitionInternal::refuseName(const COLstring& Clean) const
{
   const COLstring What = "Message " + VXMquotedName(this->name());
   VXMrequireElementName(Clean, What, "message", "VXMmessageDefinitionInternal");
   VXMrefuseListTagName(Clean, What, "message", "VXMmessageDefinitionInternal");
   if (pMember->pRootEngine)
      VXMrefuseNameOfAnotherKind(*pMember->pRootEngine, -1, Clean, What, VXMelementKind::Message,
                                 "VXMmessageDefinitionInternal");
   // A result below 0 means that no message has the name. Finding this message itself is allowed,
   // so a message can be renamed to the name it already has.
   const int Other = pMember->pRootEngine ? pMember->pRootEngine->messageByName(Clean) : -1;
   // A definition file and the XML encodings find a message by its name: two of one name
   // would read as the first.
   if (Other >= 0 && pMember->pRootEngine->message(unsigned(Other)) != this)
      throw COLerror(What + " cannot be named " + VXMquotedName(Clean) + ": message " +
                         COLstring::fromNumber(Other) + " has that name.",
                     __LINE__, "VXMmessageDefinitionInternal", 0x80000100);
}

const COLstring& VXMmessageDefinitionInternal::description() const
{
   return pMember->Description;
}

void VXMmessageDefinitionInternal::setDescription(const COLstring& Description)
{
   pMember->Description = Description;
}

VXMtableGrammarInternal& VXMmessageDefinitionInternal::tableGrammar()
{
   return pMember->TableGrammar;
}

const VXMtableGrammarInternal& VXMmessageDefinitionInternal::tableGrammar() const
{
   return pMember->TableGrammar;
}

VXMmessageDefinitionInternal* VXMmessageDefinitionInternal::nextMessage() const
{
   VXMengineInternal* pEngine = pMember->pRootEngine;
   if (pEngine == nullptr)
      return nullptr;
   const unsigned Count = pEngine->countOfMessage();
   // Comparing i + 1 with the count, instead of i with the count less 1, keeps an engine without
   // messages from wrapping the unsigned number. With 3 messages i takes 0 and 1; message 2 is the
   // last and gets null.
   for (unsigned i = 0; i + 1 < Count; ++i)
   {
      if (pEngine->message(i) == this)
         return pEngine->message(i + 1);
   }
   return nullptr;
}

void VXMmessageDefinitionInternal::resetTableGrammar()
{
   VXMdefinitionChanged();
   // Has to be a copy: name() returns a reference into the table grammar, which the reset is about
   // to change.
   const COLstring Name = name();
   pMember->TableGrammar.reset();
   // The reset tree is set up again in the order used for a new message: first its owner and the
   // count of configurations, then the binding of each configuration's root grammar, then the
   // saved name.
   pMember->TableGrammar.setMessageDefinition(this, countOfConfig());
   for (unsigned i = 0; i < countOfConfig(); ++i)
      pMember->TableGrammar.setMessageGrammarOfConfig(
          i, &pMember->Configs[static_cast<int>(i)].messageGrammar());
   setName(Name);
}

void VXMmessageDefinitionInternal::clearTableGrammarBindings(const VXMmessageGrammar* pGrammar)
{
   VXMdefinitionChanged();
   // Without an engine the bindings are left as they are.
   if (pMember->pRootEngine != nullptr)
      pMember->TableGrammar.clearMessageGrammarBindings(pGrammar);
}

// ---- current configuration

VXMmessageGrammar& VXMmessageDefinitionInternal::messageGrammar()
{
   return current().messageGrammar();
}
const VXMmessageGrammar& VXMmessageDefinitionInternal::messageGrammar() const
{
   return current().messageGrammar();
}
bool VXMmessageDefinitionInternal::ignoreUnknownSegments() const
{
   return current().ignoreUnknownSegments();
}
void VXMmessageDefinitionInternal::setIgnoreUnknownSegments(bool Flag)
{
   current().setIgnoreUnknownSegments(Flag);
}
bool VXMmessageDefinitionInternal::ignoreSegmentOrder() const
{
   return current().ignoreSegmentOrder();
}
void VXMmessageDefinitionInternal::setIgnoreSegmentOrder(bool Flag)
{
   VXMdefinitionChanged();
   current().setIgnoreSegmentOrder(Flag);
}
const LANfunction& VXMmessageDefinitionInternal::outgoingFunction() const
{
   return current().outgoingEquation();
}

unsigned VXMmessageDefinitionInternal::countOfIdentifier() const
{
   return current().countOfIdentifier();
}
VXMidentifier& VXMmessageDefinitionInternal::identifier(unsigned IdentIndex)
{
   return current().identifier(IdentIndex);
}
const VXMidentifier& VXMmessageDefinitionInternal::identifier(unsigned IdentIndex) const
{
   return current().identifier(IdentIndex);
}
const COLstring& VXMmessageDefinitionInternal::identSegment(unsigned IdentIndex) const
{
   return identifier(IdentIndex).segment();
}
void VXMmessageDefinitionInternal::setIdentSegment(unsigned IdentIndex, const COLstring& Segment)
{
   VXMdefinitionChanged();
   identifier(IdentIndex).setSegment(Segment);
}
const COLstring& VXMmessageDefinitionInternal::identValue(unsigned IdentIndex) const
{
   return identifier(IdentIndex).value();
}
void VXMmessageDefinitionInternal::setIdentValue(unsigned IdentIndex, const COLstring& Expression)
{
   VXMdefinitionChanged();
   identifier(IdentIndex).setValue(Expression);
}
bool VXMmessageDefinitionInternal::identifierValidRegex(unsigned IdentIndex) const
{
   return identifier(IdentIndex).isValid();
}
VXMmessageNodeAddress& VXMmessageDefinitionInternal::identAddress(unsigned IdentIndex)
{
   return identifier(IdentIndex).nodeAddress();
}
const VXMmessageNodeAddress& VXMmessageDefinitionInternal::identAddress(unsigned IdentIndex) const
{
   return identifier(IdentIndex).nodeAddress();
}

// Leaves the new identifier with its default segment, \"MSH\"; addIdentifierAt picks a segment
// from the engine instead.
void VXMmessageDefinitionInternal::insertIdentifier(unsigned IdentIndex)
{
   VXMdefinitionChanged();
   current().insertIdentifier(IdentIndex);
}

void VXMmessageDefinitionInternal::addIdentifier()
{
   VXMdefinitionChanged();
   // The count is the index just past the last identifier, so the new one is appended.
   addIdentifierAt(countOfIdentifier());
}

void VXMmessageDefinitionInternal::addIdentifierAt(unsigned IdentIndex)
{
   VXMdefinitionChanged();
   const VXMmessageDefinitionInternal& Message = *this;
   // An engine with at least one segment is needed, since segment 0 is the fallback below. Both
   // conditions stand before the insertion, so that they are tested while the list is still
   // unchanged.
   COL_PRE(Message.rootEngine() != NULL);
   COL_PRE(Message.rootEngine()->countOfSegment() > 0);
   VXMengineInternal& Engine = *rootEngine();
   VXMidentifier& Identifier = current().insertIdentifier(IdentIndex);
   // The segment named like the header segment, otherwise the first one.
   unsigned SegmentIndex = 0;
   // The first match ends the search: if the header segment's name is that of segment 2, the index
   // becomes 2, and if no segment has the name it stays 0.
   for (unsigned i = 0; i < Engine.countOfSegment(); ++i)
   {
      if (Engine.segment(i)->name() == Engine.config().headerSegment())
      {
         SegmentIndex = i;
         break;
      }
   }
   Identifier.setSegment(Engine.segment(SegmentIndex)->name());
}

void VXMmessageDefinitionInternal::removeIdentifier(unsigned IdentIndex)
{
   VXMdefinitionChanged();
   current().removeIdentifier(IdentIndex);
}

// ---- scripts by configuration

const COLstring& VXMmessageDefinitionInternal::incomingEquation(unsigned ConfigIndex) const
{
   // The script methods take the configuration from the caller, so they reach a configuration that
   // is not current and work without asking the engine which one is.
   return messageConfig(ConfigIndex).incomingEquation().code();
}

void VXMmessageDefinitionInternal::setIncomingEquation(unsigned ConfigIndex, const COLstring& Code)
{
   VXMdefinitionChanged();
   messageConfig(ConfigIndex).incomingEquation().setCode(Code);
}

const COLstring& VXMmessageDefinitionInternal::outgoingEquation(unsigned ConfigIndex) const
{
   return messageConfig(ConfigIndex).outgoingEquation().code();
}

void VXMmessageDefinitionInternal::setOutgoingEquation(unsigned ConfigIndex, const COLstring& Code)
{
   VXMdefinitionChanged();
   messageConfig(ConfigIndex).outgoingEquation().setCode(Code);
}

COLostream& operator<<(COLostream& Stream, const VXMmessageDefinitionInternal& Message)
{
   Stream << "Message: " << Message.name() << "   ";
   // Each expression is followed by a caret, the last one too: `ADT' and `A01' print as
   // `ADT^A01^'. The identifiers and the segment grammar are those of the current configuration,
   // so a message without an engine cannot be printed.
   for (unsigned i = 0; i < Message.countOfIdentifier(); ++i)
      Stream << Message.identValue(i) << "^";
   Stream << " " << Message.description() << COLendl;
   Stream << "Segment Grammar: " << Message.messageGrammar() << COLendl;
   Stream << "Table Grammar  : " << Message.tableGrammar() << COLendl;
   return Stream;
}
