// The names the XML encodings name elements after, checked where an XML encoding or its schema
// is about to use them. A definition file may hold a name that is no element name, or an XML
// delimiter other than '.', '_' and '-': it loads and parses as ever, and only these roads
// refuse it, naming the object and the call that mends it.
#pragma once

#include <cstdint>

class VXMengineInternal;

// Throws (code 0x80000100) for the first name of the current configuration that the encoding
// cannot write as an element name: for the tree encodings (Table false) those of the message
// definitions, segments and composites, and the configuration's XML delimiter; for the table
// encodings those of the message definitions, their table grammar groups, the tables and their
// columns. A segment or composite without a name is passed over: it names nothing.
void VXMrequireXmlNames(const VXMengineInternal& Engine, bool Table);

// The same check, made once per definition change: what it found is kept with the definition
// version (VXMdefinitionVersion) and the configuration it was made for, so that a road taken
// message after message pays for the walk over the definition only when a definition changed.
// One holder serves one engine, one call at a time (it lives with a parse state).
class VXMxmlNamesCheck
{
public:
   void require(const VXMengineInternal& Engine, bool Table);

private:
   struct Passed
   {
      bool Known = false;
      uint64_t Version = 0;
      unsigned Config = 0;
   };
   Passed Kinds[2]; // tree, table
};
