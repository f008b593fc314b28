// VXMmessageConfig: the part of a message definition that belongs to one engine configuration:
// its flags, incoming and outgoing equations, identifiers and root message grammar.
#pragma once

class LANfunction;
class VXMidentifier;
class VXMmessageGrammar;
class VXMmessageConfigPrivate;

class VXMmessageConfig
{
public:
   // IgnoreUnknownSegments true, IgnoreSegmentOrder false, no scripts, no identifiers, a root
   // grammar named "Message".
   VXMmessageConfig();
   // A deep copy (the root grammar's subtree is copied).
   VXMmessageConfig(const VXMmessageConfig& Other);
   VXMmessageConfig(VXMmessageConfig&& Other) noexcept;
   VXMmessageConfig& operator=(const VXMmessageConfig& Other);
   ~VXMmessageConfig();

   bool ignoreUnknownSegments() const;
   void setIgnoreUnknownSegments(bool Flag);
   bool ignoreSegmentOrder() const;
   void setIgnoreSegmentOrder(bool Flag);
   LANfunction& incomingEquation();
   const LANfunction& incomingEquation() const;
   LANfunction& outgoingEquation();
   const LANfunction& outgoingEquation() const;

   unsigned countOfIdentifier() const;
   VXMidentifier& identifier(unsigned IdentIndex);
   const VXMidentifier& identifier(unsigned IdentIndex) const;
   // Stores a copy of a default identifier at IdentIndex (which may equal the count).
   VXMidentifier& insertIdentifier(unsigned IdentIndex);
   void removeIdentifier(unsigned IdentIndex);

   VXMmessageGrammar& messageGrammar();
   const VXMmessageGrammar& messageGrammar() const;

private:
   VXMmessageConfigPrivate* pMember;
};
