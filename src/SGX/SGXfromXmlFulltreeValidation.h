// XML in the "Full Tree Validation" encoding read back into message text. The document is read
// into a DOM; its root element names the message definition; the message grammar and the XML
// tree are walked side by side into a segment list and a parsed tree; the whole tree is
// validated (required items, repeat limits, the segment checks of every segment); and the
// segment list is written as message text. Every problem becomes an SGXerror at the line and
// column of the XML element or text concerned.
//
// Text taken from the XML is escaped before it becomes message text when the configuration asks
// for it, so that a delimiter inside an element never becomes one in the message.
#pragma once

#include "SGXerror.h"

#include "../COL/COLstring.h"

class SGXfromXmlFulltreeValidationPrivate;
class VXMengineInternal;

class SGXfromXmlFulltreeValidation
{
public:
   SGXfromXmlFulltreeValidation();
   ~SGXfromXmlFulltreeValidation();
   SGXfromXmlFulltreeValidation(const SGXfromXmlFulltreeValidation&) = delete;
   SGXfromXmlFulltreeValidation& operator=(const SGXfromXmlFulltreeValidation&) = delete;

   // Converts Xml against the engine's current configuration. Message gets the text whenever
   // the message definition was found, MessageIndex its index. True when no error is fatal.
   bool convert(const COLstring& Xml, VXMengineInternal& Engine, COLstring& Message,
                unsigned& MessageIndex);
   // The errors of the last conversion, sorted by line.
   SGXerrorList& errorList();

private:
   SGXfromXmlFulltreeValidationPrivate* pMember;
};
