#pragma once
// The process-wide registry of schema formatters by format number: 0 XSD, 1 DTD, 2 BizTalk
// XDR. It owns the formatters; they live from the first use to process exit. They are handed
// out const: every engine and thread writes with them at once, and a write keeps its state in a
// formatter of its own (XMLschemaFormatter::write).

#include "../LEG/LEGrefHashTable.h"

class XMLschemaFormatter;

class XMLschemaFormatterFactory : public LEGrefHashTable<unsigned, XMLschemaFormatter*>
{
public:
   ~XMLschemaFormatterFactory() override;

   // The formatter of a format number; an unknown number throws "Unknown schema format <n>
   // requested from schema formatter factory."
   static const XMLschemaFormatter& formatter(unsigned Number);
   static unsigned countOfFormatters();
   // The formatter at a position of the table's order (bucket by bucket): 0 XSD, 1 DTD,
   // 2 BizTalk.
   static const XMLschemaFormatter& formatterAt(unsigned Index);

private:
   XMLschemaFormatterFactory();
   static XMLschemaFormatterFactory& instance();
};
