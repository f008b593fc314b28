/*
 * Keeps a message definition as one table grammar plus a list of configs, each with its own
 * message grammar, identifiers, flags and function texts, and moves it to and from an archive.
 * Config indexes are meant to match those of the table grammar, so adding or removing a config is
 * passed on to it. The name is stored in the table grammar, which must therefore exist before the
 * name is read or set. serialize handles the shared part and config 0, while serializeConfig
 * handles one config in a fuller layout. When reading, serialize has to come first, then the
 * configs in ascending order.
 */
#include "VXARmessageDefinitionInternal.h"

#include "VXARarchive.h"
#include "VXARarchiveVector.h"
#include "VXARcheck.h"

#include "../COL/COLerror.h"

// In the initializer, the outer Value is the member and the inner one the parameter. A null
// address is refused because the archive routines below use an identifier's address without
// testing it.
VXARidentifier::VXARidentifier(const COLstring& Value, VXARmessageNodeAddress* pMap) : Value(Value)
{
   COL_PRE(pMap != NULL);
   pNodeAddress = pMap;
}

void VXARidentifier::setNodeAddress(VXARmessageNodeAddress* pAddress)
{
   COL_PRE(pAddress != NULL);
   pNodeAddress = pAddress;
}

// A config starts with a root grammar named "Message" that is already linked to its message, so
// messageGrammar works before any grammar is set or read.
VXARmessageConfig::VXARmessageConfig(VXARmessageDefinitionInternal* pMessage)
{
   COL_PRE(pMessage != NULL);
   pMessageGrammar = new VXARmessageGrammar(pMessage);
   pMessageGrammar->setGrammarName("Message");
}

// Makes only the configs. The table grammar comes later, from createTableGrammar or from reading
// an archive, and with a count of 0 the list stays empty.
VXARmessageDefinitionInternal::VXARmessageDefinitionInternal(unsigned long CountOfConfig)
{
   for (unsigned long i = 0; i < CountOfConfig; ++i)
      Configs.push_back(COLref<VXARmessageConfig>(new VXARmessageConfig(this)));
   VXAR_POST(CountOfConfig == Configs.size(), "CountOfConfig == pMember->Configs.size()");
}

VXARmessageDefinitionInternal::~VXARmessageDefinitionInternal()
{
   // Roots keep a plain pointer to their message: unlink those that others still hold.
   for (uint64_t i = 0; i < Configs.size(); ++i)
      if (Configs[i].get() && Configs[i]->pMessageGrammar.get())
         Configs[i]->pMessageGrammar->setMessage(nullptr);
   // The table grammar is unlinked only if it still names this message; a link to another message
   // is left alone.
   if (pTableGrammar.get() && pTableGrammar->ownMessage() == this)
      pTableGrammar->setMessage(nullptr);
}

void VXARmessageDefinitionInternal::createTableGrammar()
{
   // Sized to the current configs so that both sides share indexes: three configs here mean three
   // in the new table grammar.
   pTableGrammar = new VXARtableGrammarInternal(Configs.size());
   pTableGrammar->setMessage(this);
}

// Replaces the table grammar by a fresh one but keeps the name. One must already exist, because
// name() checks for it.
void VXARmessageDefinitionInternal::resetTableGrammar()
{
   // This has to be a copy, since the name lives in the object that createTableGrammar is about to
   // replace.
   const COLstring Kept = name();
   createTableGrammar();
   setName(Kept);
}

VXARtableGrammarInternal* VXARmessageDefinitionInternal::tableGrammar() const
{
   VXAR_PRE(pTableGrammar.get() != NULL, "pMember->pTableGrammar.get() != NULL");
   return pTableGrammar.get();
}

COLstring VXARmessageDefinitionInternal::name() const
{
   return tableGrammar()->name();
}

// The name passes through VXARcleanName first, so name() may return something other than the text
// given here.
void VXARmessageDefinitionInternal::setName(const COLstring& Name)
{
   tableGrammar()->setName(VXARcleanName(Name));
}

// Returns the index of the new config: with two configs present, the result is 2. Without a table
// grammar only the local list grows, and createTableGrammar later picks up the full count.
unsigned long VXARmessageDefinitionInternal::addConfig()
{
   Configs.push_back(COLref<VXARmessageConfig>(new VXARmessageConfig(this)));
   if (pTableGrammar.get())
      pTableGrammar->addConfig(0xFFFFFFFF);
   return Configs.size() - 1;
}

void VXARmessageDefinitionInternal::removeConfig(unsigned long ConfigIndex)
{
   VXAR_PRE(ConfigIndex < Configs.size(), "ConfigIndex < pMember->Configs.size()");
   // The last config must stay, because serialize always writes config 0.
   VXAR_PRE(Configs.size() > 1, "pMember->Configs.size() > 1");
   Configs.remove(ConfigIndex);
   // The same index goes from the table grammar, so later configs move down together: after
   // removing 1 of 0 to 2, the old config 2 is config 1 on both sides.
   if (pTableGrammar.get())
      pTableGrammar->removeConfig(ConfigIndex);
}

VXARmessageGrammar* VXARmessageDefinitionInternal::messageGrammar(unsigned long ConfigIndex) const
{
   VXAR_PRE(Configs[ConfigIndex]->pMessageGrammar.get() != NULL,
            "pMember->Configs[ConfigIndex]->pMessageGrammar.get() != NULL");
   return Configs[ConfigIndex]->pMessageGrammar.get();
}

// Puts a grammar into a config and links it to this message. The grammar it replaces loses its
// link if nothing else accounts for it.
void VXARmessageDefinitionInternal::setMessageGrammar(unsigned long ConfigIndex,
                                                      VXARmessageGrammar* pNewGrammar)
{
   COL_PRE(pNewGrammar != NULL);
   VXARmessageConfig& Part = *Configs[ConfigIndex];
   // The old grammar is unlinked only if it is a different object, still names this message and is
   // a root. This must precede the assignment, which may release the last reference to it.
   if (Part.pMessageGrammar.get() && Part.pMessageGrammar.get() != pNewGrammar &&
       Part.pMessageGrammar->message() == this && !Part.pMessageGrammar->parent())
      Part.pMessageGrammar->setMessage(nullptr);
   Part.pMessageGrammar = pNewGrammar;
   pNewGrammar->setMessage(this);
}

// Together with setIgnoreSegmentOrder this keeps one rule: ignoring the order implies ignoring
// unknown segments. Clearing this flag therefore clears the other, while setting it leaves the
// other as it was.
void VXARmessageDefinitionInternal::setIgnoreUnknownSegments(unsigned long ConfigIndex, bool Flag)
{
   VXARmessageConfig& Part = *Configs[ConfigIndex];
   Part.IgnoreUnknownSegments = Flag;
   if (!Flag)
      Part.IgnoreSegmentOrder = false;
}

// The other half of the rule: turning this on also turns on IgnoreUnknownSegments, and turning it
// off leaves that flag alone. Starting with both off, true here gives both on.
void VXARmessageDefinitionInternal::setIgnoreSegmentOrder(unsigned long ConfigIndex, bool Flag)
{
   VXARmessageConfig& Part = *Configs[ConfigIndex];
   Part.IgnoreSegmentOrder = Flag;
   if (Flag)
      Part.IgnoreUnknownSegments = true;
}

void VXARmessageDefinitionInternal::setIncomingFunction(unsigned long ConfigIndex,
                                                        const COLstring& Text)
{
   COLstring& Target = Configs[ConfigIndex]->IncomingFunction;
   // Line ends are normalized in the stored copy, so the caller's text stays as it was.
   Target = Text;
   VXARnormalizeLineEnds(Target);
}

void VXARmessageDefinitionInternal::setOutgoingFunction(unsigned long ConfigIndex,
                                                        const COLstring& Text)
{
   COLstring& Target = Configs[ConfigIndex]->OutgoingFunction;
   Target = Text;
   VXARnormalizeLineEnds(Target);
}

unsigned long VXARmessageDefinitionInternal::countOfIdentifier(unsigned long ConfigIndex) const
{
   VXAR_PRE(Configs.size() > ConfigIndex, "pMember->Configs.size() > ConfigIndex");
   return Configs[ConfigIndex]->Identification.size();
}

// Inserts a new identifier before IdentIndex; its value, segment and address are filled in
// afterwards through the ident methods.
void VXARmessageDefinitionInternal::insertIdentifier(unsigned long ConfigIndex,
                                                     unsigned long IdentIndex)
{
   Configs[ConfigIndex]->Identification.insert(COLref<VXARidentifier>(new VXARidentifier),
                                               IdentIndex);
}

void VXARmessageDefinitionInternal::removeIdentifier(unsigned long ConfigIndex,
                                                     unsigned long IdentIndex)
{
   Configs[ConfigIndex]->Identification.remove(IdentIndex);
}

const COLstring& VXARmessageDefinitionInternal::identValue(unsigned long ConfigIndex,
                                                           unsigned long IdentIndex) const
{
   return Configs[ConfigIndex]->Identification[IdentIndex]->value();
}

void VXARmessageDefinitionInternal::setIdentValue(unsigned long ConfigIndex,
                                                  unsigned long IdentIndex, const COLstring& Text)
{
   Configs[ConfigIndex]->Identification[IdentIndex]->setValue(Text);
}

const COLstring& VXARmessageDefinitionInternal::identSegment(unsigned long ConfigIndex,
                                                             unsigned long IdentIndex) const
{
   return Configs[ConfigIndex]->Identification[IdentIndex]->segment();
}

void VXARmessageDefinitionInternal::setIdentSegment(unsigned long ConfigIndex,
                                                    unsigned long IdentIndex,
                                                    const COLstring& Text)
{
   Configs[ConfigIndex]->Identification[IdentIndex]->setSegment(Text);
}

// Returns the identifier's own address object, so a change made through the pointer changes the
// identifier.
VXARmessageNodeAddress* VXARmessageDefinitionInternal::identAddress(unsigned long ConfigIndex,
                                                                    unsigned long IdentIndex) const
{
   return Configs[ConfigIndex]->Identification[IdentIndex]->nodeAddress();
}

// Replaces the config's identifiers with those in the archive. WithSegment must match the flag
// used for writing, since the data itself does not tell whether segments follow: serialize passes
// false, serializeConfig true.
void VXARmessageDefinitionInternal::readIdentifiers(VXARarchive& Archive,
                                                    unsigned long ConfigIndex, bool WithSegment)
{
   LEGrefVect<COLref<VXARidentifier>>& List = Configs[ConfigIndex]->Identification;
   // Each identifier takes at least its value length and its address header and count.
   const unsigned long Count = Archive.readCount(16);
   VXARresize(List, Count);
   for (unsigned long i = 0; i < Count; ++i)
   {
      COLref<VXARidentifier> Identifier(new VXARidentifier);
      COLstring Value;
      Archive.readString(Value);
      Identifier->setValue(Value);
      Identifier->nodeAddress()->serializeObject(Archive);
      if (WithSegment)
      {
         COLstring Segment;
         Archive.readString(Segment);
         Identifier->setSegment(Segment);
      }
      // The slot is filled once the identifier has been read completely.
      List[i] = Identifier;
   }
}

// Writes the count, then value, address and optional segment for each identifier. readIdentifiers
// expects exactly this order.
void VXARmessageDefinitionInternal::writeIdentifiers(VXARarchive& Archive,
                                                     unsigned long ConfigIndex, bool WithSegment)
{
   LEGrefVect<COLref<VXARidentifier>>& List = Configs[ConfigIndex]->Identification;
   Archive.writeUnsignedLong(List.size());
   for (uint64_t i = 0; i < List.size(); ++i)
   {
      Archive.writeString(List[i]->value());
      List[i]->nodeAddress()->serializeObject(Archive);
      if (WithSegment)
         Archive.writeString(List[i]->segment());
   }
}

// Writing uses the newest layout whatever Version says; only reading looks at Version. The order
// is table grammar, message grammar of config 0, identifiers without segments, name, description.
void VXARmessageDefinitionInternal::serialize(VXARarchive& Archive, unsigned long Version)
{
   if (!Archive.isReading())
   {
      // The checks stand before the first write, so a definition that fails them has put nothing
      // of its body into the archive.
      VXAR_PRE(pTableGrammar.get() != NULL, "pMember->pTableGrammar.get() != NULL");
      VXAR_PRE(Configs.size() > 0, "pMember->Configs.size() > 0");
      VXAR_PRE(Configs[0]->pMessageGrammar.get() != NULL,
               "pMember->Configs[0]->pMessageGrammar.get() != NULL");
      Archive.writeObjectReference(pTableGrammar.get());
      Archive.writeObjectReference(Configs[0]->pMessageGrammar.get());
      writeIdentifiers(Archive, 0, false);
      Archive.writeString(pTableGrammar->name());
      Archive.writeString(Description);
      return;
   }
   VXARserializable* pRestored = nullptr;
   Archive.readObjectReference(pRestored);
   VXAR_POST(pRestored != NULL, "pRestoredTableGrammar != NULL");
   // The class id is tested first because static_cast does not check the type of the restored
   // object.
   VXAR_POST(pRestored->isA() == VXAR_CLASS_TABLE_GRAMMAR,
             "pRestoredTableGrammar->isA() == __CVXAR_TABLE_GRAMMAR");
   VXARtableGrammarInternal* pRestoredTableGrammar = static_cast<VXARtableGrammarInternal*>(pRestored);
   // One table grammar belongs to one message and is nobody's sub grammar.
   if (pRestoredTableGrammar->parent() ||
       (pRestoredTableGrammar->ownMessage() && pRestoredTableGrammar->ownMessage() != this))
      throw COLerror("Invalid definition file format.", __LINE__,
                     "VXARmessageDefinitionInternal", 0x80001000);
   // Must be set before the name is read, since setName stores the name in this table grammar.
   pTableGrammar = pRestoredTableGrammar;
   // Configs from before are dropped, so reading into a used object also ends with exactly one
   // config. The new config brings its own grammar, which setMessageGrammar then replaces with the
   // restored one.
   VXARresize(Configs, 0);
   Configs.push_back(COLref<VXARmessageConfig>(new VXARmessageConfig(this)));

   Archive.readObjectReference(pRestored);
   VXAR_POST(pRestored != NULL, "pRestoredMessageGrammar != NULL");
   VXAR_POST(pRestored->isA() == VXAR_CLASS_MESSAGE_GRAMMAR,
             "pRestoredMessageGrammar->isA() == __CVXAR_MESSAGE_GRAMMAR");
   setMessageGrammar(0, static_cast<VXARmessageGrammar*>(pRestored));
   readIdentifiers(Archive, 0, false);
   // Version 2 added the name and version 3 the description. A version 2 archive therefore leaves
   // Description as it was.
   if (Version >= 2)
   {
      COLstring Name;
      Archive.readString(Name);
      setName(Name);
   }
   else
   {
      // Without a stored name, one is made by joining the identifier values in order: "AB" and
      // "C1" give "ABC1", which setName then cleans. The identifiers must have been read by this
      // point.
      COLstring Name;
      for (uint64_t i = 0; i < Configs[0]->Identification.size(); ++i)
         Name += Configs[0]->Identification[i]->value();
      setName(Name);
   }
   if (Version >= 3)
      Archive.readString(Description);
   VXAR_POST(pTableGrammar.get() != NULL, "pMember->pTableGrammar.get() != NULL");
   // The link back is made last, once name, identifiers and description have been read.
   pTableGrammar->setMessage(this);
}

// Handles a single config: the table grammar's part, the two flags, identifiers with segments,
// then the message grammar. Both directions must keep this order.
void VXARmessageDefinitionInternal::serializeConfig(VXARarchive& Archive,
                                                    unsigned long ConfigIndex)
{
   if (!Archive.isReading())
   {
      VXARmessageConfig& Part = *Configs[ConfigIndex];
      tableGrammar()->serializeConfig(Archive, ConfigIndex);
      Archive.writeBool(Part.IgnoreUnknownSegments);
      Archive.writeBool(Part.IgnoreSegmentOrder);
      writeIdentifiers(Archive, ConfigIndex, true);
      VXAR_PRE(Part.pMessageGrammar.get() != NULL,
               "pMember->Configs[ConfigIndex]->pMessageGrammar.get() != NULL");
      Archive.writeObjectReference(Part.pMessageGrammar.get());
      return;
   }
   // Reading adds at most one config per call. After serialize has left one, index 1 appends a
   // second, whereas going straight to index 2 would fail the check below.
   if (ConfigIndex >= Configs.size())
      Configs.push_back(COLref<VXARmessageConfig>(new VXARmessageConfig(this)));
   VXAR_POST(ConfigIndex < Configs.size(), "ConfigIndex < pMember->Configs.size()");
   tableGrammar()->serializeConfig(Archive, ConfigIndex);
   VXARmessageConfig& Part = *Configs[ConfigIndex];
   Archive.readBool(&Part.IgnoreUnknownSegments);
   Archive.readBool(&Part.IgnoreSegmentOrder);
   if (Part.IgnoreSegmentOrder)
      Part.pMessageGrammar->setIgnoreSegmentOrder(true);
   // For config 0 this replaces the list that serialize read, this time with the segments
   // included.
   readIdentifiers(Archive, ConfigIndex, true);
   VXARserializable* pRestored = nullptr;
   Archive.readObjectReference(pRestored);
   VXAR_POST(pRestored != NULL, "pRestoredMessageGrammar != NULL");
   VXAR_POST(pRestored->isA() == VXAR_CLASS_MESSAGE_GRAMMAR,
             "pRestoredMessageGrammar->isA() == __CVXAR_MESSAGE_GRAMMAR");
   // Swaps the restored grammar in for the current one and links it to this message.
   setMessageGrammar(ConfigIndex, static_cast<VXARmessageGrammar*>(pRestored));
}
