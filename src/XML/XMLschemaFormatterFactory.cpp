/*
 * Creates one formatter per format number on first use and hands out references to them. The
 * lookups are static and go through instance(), which builds the table. Callers must not delete
 * what they receive, since the table's destructor does that.
 */
#include "XMLschemaFormatterFactory.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "XMLbiztalkSchemaFormatter.h"
#include "XMLdtdSchemaFormatter.h"
#include "XMLxsdSchemaFormatter.h"

XMLschemaFormatterFactory::XMLschemaFormatterFactory() : LEGrefHashTable(10)
{
   set(1, new XMLdtdSchemaFormatter);
   set(0, new XMLxsdSchemaFormatter);
   set(2, new XMLbiztalkSchemaFormatter);
}

XMLschemaFormatterFactory::~XMLschemaFormatterFactory()
{
   // The table holds plain pointers, so the formatters are deleted here, one by one.
   LEGrefHashTableIterator<unsigned, XMLschemaFormatter*> Entry(*this);
   while (Entry.next())
      delete Entry.value();
}

XMLschemaFormatterFactory& XMLschemaFormatterFactory::instance()
{
   static XMLschemaFormatterFactory Factory;
   return Factory;
}

const XMLschemaFormatter& XMLschemaFormatterFactory::formatter(unsigned Number)
{
   // The result points at the table's entry, itself a pointer: null here means an unknown number,
   // while a null entry is caught by the precondition below.
   XMLschemaFormatter** Entry = instance().findValue(Number);
   if (!Entry)
   {
      COLstring Text;
      COLostream(Text) << "Unknown schema format " << Number
                       << " requested from schema formatter factory.";
      throw COLerror(Text, 0x80000100);
   }
   XMLschemaFormatter* pFormatter = *Entry;
   COL_PRE(pFormatter != NULL);
   return *pFormatter;
}

unsigned XMLschemaFormatterFactory::countOfFormatters()
{
   return static_cast<unsigned>(instance().size());
}

const XMLschemaFormatter& XMLschemaFormatterFactory::formatterAt(unsigned Index)
{
   LEGrefHashTableIterator<unsigned, XMLschemaFormatter*> Entry(instance());
   unsigned Position = 0;
   while (Entry.next())
   {
      // Position advances on every entry, matched or not; an index past the last entry ends the
      // loop and throws.
      if (Position++ == Index && Entry.value())
         return *Entry.value();
   }
   throw COLerror("Unknown schema format requested from schema formatter factory.", 0x80000100);
}
