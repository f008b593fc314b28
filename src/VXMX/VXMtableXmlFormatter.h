// VXMtableXmlFormatter: writes a result table as table XML, the writer of the "TABLE - Short
// Tags" and "TABLE - Long Tags" encodings:
//
//   <Varanex_Import>
//   <ADT_A01>
//      <Patient>
//         <PatientId>1234</PatientId>
//      </Patient>
//      <ADT_A01.Visit>
//      ...
//   </ADT_A01>
//   </Varanex_Import>
//
// One element per row of every table, named after its table, or after the message and the
// group for a group below the root; one element per non-empty cell, named after the column
// (with long tags: table name, '.', column). Lines end with CR LF.
#pragma once

class COLostream;
class COLstring;
class VXMtableGrammarInternal;
class VXMtableInternal;
class XMLiosStream;

class VXMtableXmlFormatter
{
public:
   VXMtableXmlFormatter();
   virtual ~VXMtableXmlFormatter();
   VXMtableXmlFormatter(const VXMtableXmlFormatter&) = delete;
   VXMtableXmlFormatter& operator=(const VXMtableXmlFormatter&) = delete;

   // Xml receives the whole document (replaced).
   virtual COLstring& tableToXml(COLstring& Xml, VXMtableInternal& Table, bool LongTags);

   // Writes the BizTalk XDR element types of the groups below Grammar (children before their
   // parents); true when Grammar has content an element type can refer to: a table with
   // columns, or a group holding such content.
   bool writeBizTalkElementTypes(const VXMtableGrammarInternal& Grammar, COLostream& Out);

private:
   void writeTable(const COLstring& Indentation, VXMtableInternal& Table, bool LongTags,
                   bool Force);

   XMLiosStream* pStream;
};
