// VXARmessageDefinitionInternal: one message definition of the archive model: a description,
// the root table grammar (whose name is the message's name), and one configuration part per
// configuration with the message grammar root, the identifiers, two segment flags and the
// incoming and outgoing script texts.
#pragma once

#include "VXARmessageGrammar.h"
#include "VXARmessageNodeAddress.h"
#include "VXARserializable.h"
#include "VXARtableGrammarInternal.h"

#include "../COL/COLref.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

// Ties a segment name and a value to a node address. Objects are reference counted because a
// configuration's Identification list holds them through COLref.
class VXARidentifier : public COLrefCounted
{
public:
   // A default identifier starts with segment MSH, an empty value and a newly allocated address of
   // its own, so nodeAddress() has an object to return before setNodeAddress() is called.
   VXARidentifier() : Segment("MSH"), pNodeAddress(new VXARmessageNodeAddress) {}
   VXARidentifier(const COLstring& Value, VXARmessageNodeAddress* pMap);

   const COLstring& value() const { return Value; }
   void setValue(const COLstring& Text) { Value = Text; }
   const COLstring& segment() const { return Segment; }
   void setSegment(const COLstring& Text) { Segment = Text; }
   // The pointer is borrowed: the COLref member keeps the reference. A caller that needs the
   // address beyond the life of this identifier, or past a setNodeAddress(), has to take a
   // reference itself.
   VXARmessageNodeAddress* nodeAddress() const { return pNodeAddress.get(); }
   void setNodeAddress(VXARmessageNodeAddress* pAddress);

private:
   COLstring Segment;
   COLstring Value;
   COLref<VXARmessageNodeAddress> pNodeAddress;
};

// The per-configuration state of one message. The members are public, and the definition's inline
// getters read them directly by configuration index.
class VXARmessageConfig : public COLrefCounted
{
public:
   explicit VXARmessageConfig(VXARmessageDefinitionInternal* pMessage);

   // The root of this configuration's tree. VXARmessageGrammar::message() climbs from a node
   // towards this root to find the definition, so the root has to carry the message pointer.
   COLref<VXARmessageGrammar> pMessageGrammar;
   bool IgnoreUnknownSegments = true;
   bool IgnoreSegmentOrder = false;
   LEGrefVect<COLref<VXARidentifier>> Identification;
   COLstring IncomingFunction;
   COLstring OutgoingFunction;
};

class VXARmessageDefinitionInternal : public VXARserializable
{
public:
   explicit VXARmessageDefinitionInternal(unsigned long CountOfConfig);
   ~VXARmessageDefinitionInternal() override;

   unsigned long isA() const override { return VXAR_CLASS_MESSAGE_DEFINITION; }
   unsigned long version() const override { return 3; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;
   void serializeConfig(VXARarchive& Archive, unsigned long ConfigIndex);

   void createTableGrammar();
   void resetTableGrammar();
   VXARtableGrammarInternal* tableGrammar() const;
   // The COLref member takes a reference to the new grammar and drops the one to the old. The
   // message's name lives in the table grammar, so it changes with this call.
   void setTableGrammar(VXARtableGrammarInternal* pGrammar) { pTableGrammar = pGrammar; }
   COLstring name() const;
   // Without outer spaces, inner spaces replaced by "_", stored as the table grammar's name.
   void setName(const COLstring& Name);
   const COLstring& description() const { return Description; }
   void setDescription(const COLstring& Text) { Description = Text; }

   // Valid configuration indexes run from 0 to this count minus 1.
   unsigned long countOfConfig() const { return Configs.size(); }
   unsigned long addConfig();
   void removeConfig(unsigned long ConfigIndex);

   VXARmessageGrammar* messageGrammar(unsigned long ConfigIndex) const;
   void setMessageGrammar(unsigned long ConfigIndex, VXARmessageGrammar* pNewGrammar);
   // ConfigIndex must be below countOfConfig(); it is used here as given. The same holds for the
   // other inline getters that take a ConfigIndex.
   bool ignoreUnknownSegments(unsigned long ConfigIndex) const { return Configs[ConfigIndex]->IgnoreUnknownSegments; }
   void setIgnoreUnknownSegments(unsigned long ConfigIndex, bool Flag);
   bool ignoreSegmentOrder(unsigned long ConfigIndex) const { return Configs[ConfigIndex]->IgnoreSegmentOrder; }
   void setIgnoreSegmentOrder(unsigned long ConfigIndex, bool Flag);
   // The reference points into the configuration object, so a later change of the text shows
   // through it, and it must not be used once that object is gone. Copy the string to keep it.
   const COLstring& incomingFunction(unsigned long ConfigIndex) const { return Configs[ConfigIndex]->IncomingFunction; }
   void setIncomingFunction(unsigned long ConfigIndex, const COLstring& Text);
   const COLstring& outgoingFunction(unsigned long ConfigIndex) const { return Configs[ConfigIndex]->OutgoingFunction; }
   void setOutgoingFunction(unsigned long ConfigIndex, const COLstring& Text);
   unsigned long countOfIdentifier(unsigned long ConfigIndex) const;
   void insertIdentifier(unsigned long ConfigIndex, unsigned long IdentIndex);
   void removeIdentifier(unsigned long ConfigIndex, unsigned long IdentIndex);
   const COLstring& identValue(unsigned long ConfigIndex, unsigned long IdentIndex) const;
   void setIdentValue(unsigned long ConfigIndex, unsigned long IdentIndex, const COLstring& Text);
   const COLstring& identSegment(unsigned long ConfigIndex, unsigned long IdentIndex) const;
   void setIdentSegment(unsigned long ConfigIndex, unsigned long IdentIndex, const COLstring& Text);
   VXARmessageNodeAddress* identAddress(unsigned long ConfigIndex, unsigned long IdentIndex) const;

private:
   void readIdentifiers(VXARarchive& Archive, unsigned long ConfigIndex, bool WithSegment);
   void writeIdentifiers(VXARarchive& Archive, unsigned long ConfigIndex, bool WithSegment);

   COLstring Description;
   // The position in this vector is the ConfigIndex that the accessors take.
   LEGrefVect<COLref<VXARmessageConfig>> Configs;
   COLref<VXARtableGrammarInternal> pTableGrammar;
};
