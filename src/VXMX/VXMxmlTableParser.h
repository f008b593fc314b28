// VXMxmlTableParser: reads table XML (the document the table XML formatter writes) back into
// the result table of one message. The element below the document root names the message
// definition; inside it, elements named after tables (or message name '.' group name) open a
// row of that table or group when their first child opens, and elements named after columns
// (optionally table name '.' column name) hold the cell values, converted to the column type.
//
// Untrusted input: no external entities, a size and a nesting limit, syntax errors located by
// line and column. A column prefix must be the table's own name, and a date-time value must be
// a well-formed YYYY-MM-DD[Thh:mm:ss[+hhmm]] text.
#pragma once

#include "../XML/XMLexpatParser.h"

#include <cstdint>

class VXMdateTimeInternal;
class VXMengineInternal;
class VXMtableInternal;
class VXMxmlTableParserPrivate;

class VXMxmlTableParser : public XMLexpatParser
{
public:
   VXMxmlTableParser();
   ~VXMxmlTableParser() override;

   // Parses the whole of Xml into pTable with the definitions of pEngine; MessageIndex receives
   // the index of the message named by the document (0 when none is named). The parser can be
   // used for any number of documents.
   void parse(const COLstring& Xml, VXMengineInternal* pEngine, uint64_t& MessageIndex,
              VXMtableInternal* pTable);
   // The same for a document read in pieces: beginTable, then parseBegin, parseChunk ... and
   // parseEnd of the base; messageIndex afterwards.
   void beginTable(VXMengineInternal* pEngine, VXMtableInternal* pTable);
   uint64_t messageIndex() const;

   // YYYY-MM-DD, optionally followed by a separator and hh:mm:ss, optionally followed by a
   // zone +hhmm or -hhmm; anything else fails with Text + " is not a valid date/time format.".
   static void parseDateTime(const COLstring& Text, VXMdateTimeInternal& Value);

   void startElement(const char* Name, const char** Attributes) override;
   void endElement(const char* Name) override;
   void characterData(const char* Data, int Length) override;

private:
   void enterTag(const COLstring& Tag);
   unsigned messageIndexFromName(const COLstring& Tag);
   unsigned enterSubGrammar(const COLstring& Tag);
   void storeCharacterData();
   void storeNumber(const COLstring& Text, uint64_t Row);
   void addRow();
   void charge(uint64_t Bytes);

   VXMxmlTableParserPrivate* pMember;
};
