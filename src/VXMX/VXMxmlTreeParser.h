// VXMxmlTreeParser: reads "EXPANDED" XML into an untyped message tree. Element names carry the
// positions, joined by the configuration's XML delimiter (PID.3.PatientIdentifierList or
// PID.3 address field 3; CX.1.ID component 1); the message definitions are not consulted.
// Values are escaped with the parse context's escaper, so that separator characters in the
// text never become separators of the message.
#pragma once

#include "../XML/XMLexpatParser.h"

#include <cstdint>

class VXMengineInternal;
class VXMuntypedMessageTree;
class VXPparseContext;
class VXMxmlTreeParserPrivate;

class VXMxmlTreeParser : public XMLexpatParser
{
public:
   VXMxmlTreeParser();
   ~VXMxmlTreeParser() override;

   // Reads Xml into Tree (segments appended); MessageIndex receives 0, which is returned.
   // Resets the reader for a document read in pieces with parseBegin, parseChunk and parseEnd.
   void beginTree(VXMengineInternal& Engine, VXPparseContext& Context, VXMuntypedMessageTree& Tree);
   uint64_t parseTree(const COLstring& Xml, VXMengineInternal& Engine, VXPparseContext& Context,
                      uint64_t& MessageIndex, VXMuntypedMessageTree& Tree);

   void startElement(const char* Name, const char** Attributes) override;
   void endElement(const char* Name) override;
   void characterData(const char* Data, int Length) override;

private:
   uint64_t tagNumber(const COLstring& Tag) const;

   VXMxmlTreeParserPrivate* pMember;
};
