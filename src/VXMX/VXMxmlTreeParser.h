// VXMxmlTreeParser: reads "EXPANDED" XML into an untyped message tree. Element names carry the
// positions, joined by the configuration's XML delimiter (PID.3.PatientIdentifierList or
// PID.3 address field 3; CX.1.ID component 1); the message definitions are not consulted.
// Values are escaped with the parse context's escaper, so that separator characters in the
// text never become separators of the message.
#pragma once

#include "VXMxmlTreeReader.h"

#include <cstdint>

class VXMengineInternal;
class VXMuntypedMessageTree;
class VXPparseContext;
class VXMxmlTreeParserPrivate;

class VXMxmlTreeParser : public VXMxmlTreeReader
{
public:
   VXMxmlTreeParser();
   ~VXMxmlTreeParser() override;

   void beginTree(VXMengineInternal& Engine, VXPparseContext& Context,
                  VXMuntypedMessageTree& Tree) override;

   void startElement(const char* Name, const char** Attributes) override;
   void endElement(const char* Name) override;
   void characterData(const char* Data, int Length) override;

private:
   uint64_t tagNumber(const COLstring& Tag) const;

   VXMxmlTreeParserPrivate* pMember;
};
