// VXMmessageDefinitionInternal: one message type of the loaded definition: its name and
// description, the identifiers that recognise it, its message grammar, its scripts and its
// table grammar. Definitions belong to the whole engine; what differs between configurations
// lives in one VXMmessageConfig per engine configuration, kept aligned with the engine's list
// (the engine calls addConfig and removeConfig). Unless an index is given, an operation works
// on the part of the engine's current configuration.
#pragma once

#include "../COL/COLstring.h"

class COLostream;
class LANfunction;
class VXMengineInternal;
class VXMidentifier;
class VXMmessageConfig;
class VXMmessageGrammar;
class VXMmessageNodeAddress;
class VXMtableGrammarInternal;
class VXMmessageDefinitionInternalPrivate;

class VXMmessageDefinitionInternal
{
public:
   VXMmessageDefinitionInternal();
   ~VXMmessageDefinitionInternal();
   VXMmessageDefinitionInternal(const VXMmessageDefinitionInternal&) = delete;
   VXMmessageDefinitionInternal& operator=(const VXMmessageDefinitionInternal&) = delete;

   // Binds a new definition to its engine: one part per engine configuration, scripts bound to
   // the Python engine, root grammars and the table grammar tied to this definition. The
   // message index is not used.
   void setRootEngine(VXMengineInternal* pEngine, unsigned MessageIndex);
   VXMengineInternal* rootEngine() const;
   // Appends the part of a configuration the engine has just appended.
   void addConfig();
   // Removes the part of configuration ConfigIndex.
   void removeConfig(unsigned ConfigIndex);
   unsigned countOfConfig() const;
   VXMmessageConfig& messageConfig(unsigned ConfigIndex);
   const VXMmessageConfig& messageConfig(unsigned ConfigIndex) const;

   // The name is the root table grammar's name.
   const COLstring& name() const;
   // The name setName stores for Name: Name cleaned (VXMcleanGrammarName), "Message" for an
   // empty result.
   static COLstring cleanedName(const COLstring& Name);
   // Cleans the name (cleanedName).
   void setName(const COLstring& Name);
   // setName for an edit: the cleaned name must be an element name (VXMelementName.h) that no
   // other message definition of the engine has, or nothing changes and the error says why.
   // A root that is a table node takes its table's name: its message is renamed with the table.
   void rename(const COLstring& Name);
   // Throws, saying why, when the message could not be named Name as it stands: the check of
   // rename, for an edit that names the message otherwise (binding a table to the root,
   // renaming the table bound there).
   void refuseName(const COLstring& Name) const;
   const COLstring& description() const;
   void setDescription(const COLstring& Description);
   VXMtableGrammarInternal& tableGrammar();
   const VXMtableGrammarInternal& tableGrammar() const;
   // The definition after this one in the engine's list, or null.
   VXMmessageDefinitionInternal* nextMessage() const;
   // Resets the root table grammar, binds it to this definition again and restores the name.
   void resetTableGrammar();
   // Unbinds, in the current configuration, every table grammar node bound to pGrammar (used
   // when a message grammar node is removed).
   void clearTableGrammarBindings(const VXMmessageGrammar* pGrammar);

   // Current configuration.
   VXMmessageGrammar& messageGrammar();
   const VXMmessageGrammar& messageGrammar() const;
   bool ignoreUnknownSegments() const;
   void setIgnoreUnknownSegments(bool Flag);
   bool ignoreSegmentOrder() const;
   void setIgnoreSegmentOrder(bool Flag);
   const LANfunction& outgoingFunction() const;

   unsigned countOfIdentifier() const;
   VXMidentifier& identifier(unsigned IdentIndex);
   const VXMidentifier& identifier(unsigned IdentIndex) const;
   const COLstring& identSegment(unsigned IdentIndex) const;
   void setIdentSegment(unsigned IdentIndex, const COLstring& Segment);
   const COLstring& identValue(unsigned IdentIndex) const;
   void setIdentValue(unsigned IdentIndex, const COLstring& Expression);
   bool identifierValidRegex(unsigned IdentIndex) const;
   VXMmessageNodeAddress& identAddress(unsigned IdentIndex);
   const VXMmessageNodeAddress& identAddress(unsigned IdentIndex) const;
   // A default identifier ("MSH", empty address, empty expression); used by the loaders.
   void insertIdentifier(unsigned IdentIndex);
   // An identifier whose segment is the header segment, or the first segment grammar when no
   // segment has that name; precondition "Message.rootEngine()->countOfSegment() > 0".
   void addIdentifier();
   void addIdentifierAt(unsigned IdentIndex);
   void removeIdentifier(unsigned IdentIndex);

   // Scripts by configuration index.
   const COLstring& incomingEquation(unsigned ConfigIndex) const;
   void setIncomingEquation(unsigned ConfigIndex, const COLstring& Code);
   const COLstring& outgoingEquation(unsigned ConfigIndex) const;
   void setOutgoingEquation(unsigned ConfigIndex, const COLstring& Code);

private:
   VXMmessageConfig& current();
   const VXMmessageConfig& current() const;

   VXMmessageDefinitionInternalPrivate* pMember;
};

// "Message: <name>   <identifier patterns each followed by ^> <description>", then the bracket
// form of the grammar and the table grammar dump.
COLostream& operator<<(COLostream& Stream, const VXMmessageDefinitionInternal& Message);
