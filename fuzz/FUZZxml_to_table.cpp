// Table XML read into a result table of the fixed definition of the message-text targets. A
// document that reads writes table XML that reads again, and rewriting it comes to rest within
// a few rounds: a read may normalise (values converted to the column types, empty cells left
// out, a group that holds no value dropped, one level of nesting per round), never grow. An
// input may be the recipe of a deep, wide or oversize document (FUZZxmlShapes.h).
#include "FUZZdefinition.h"
#include "FUZZinputError.h"
#include "FUZZsupport.h"
#include "FUZZxmlShapes.h"

#include "../src/COL/COLerror.h"
#include "../src/VXMX/VXMtableXmlFormatter.h"
#include "../src/VXMX/VXMxmlLimits.h"
#include "../src/VXMX/VXMxmlTableParser.h"

#include <string>

namespace
{
// True when Xml read into Table; a failure must be an error of the input.
bool readTable(const COLstring& Xml, VXMengineInternal& Engine, COLref<VXMtableInternal>& pTable)
{
   pTable = COLref<VXMtableInternal>(new VXMtableInternal);
   uint64_t MessageIndex = 0;
   try
   {
      VXMxmlTableParser Parser;
      Parser.parse(Xml, &Engine, MessageIndex, pTable.get());
   }
   catch (const COLerror& Error)
   {
      FUZZcheckInputError(Error, std::string_view(Xml.c_str(), Xml.size()));
      return false;
   }
   FUZZ_CHECK(MessageIndex < Engine.countOfMessage(), "the document names no loaded message");
   return true;
}

COLstring writeTable(VXMtableInternal& Table)
{
   VXMtableXmlFormatter Formatter;
   COLstring Xml;
   Formatter.tableToXml(Xml, Table, true);
   return Xml;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   static FUZZdefinition* pDef = new FUZZdefinition;
   const COLstring Xml(FUZZexpandXml(std::string_view(reinterpret_cast<const char*>(Data), Size),
                                     {1u << 20, VXMmaximumXmlDocumentSize}));
   COLref<VXMtableInternal> pTable;
   if (!readTable(Xml, pDef->Engine, pTable))
      return 0;
   COLstring Written = writeTable(*pTable);
   for (int Round = 0;; ++Round)
   {
      FUZZ_CHECK(Round < 8, "rewriting table XML does not come to rest");
      COLref<VXMtableInternal> pAgain;
      if (!readTable(Written, pDef->Engine, pAgain))
      {
         std::fprintf(stderr, "written XML:\n%s\n", Written.c_str());
         FUZZ_CHECK(false, "written table XML does not read again");
      }
      const COLstring Again = writeTable(*pAgain);
      if (Again == Written)
         break;
      FUZZ_CHECK(Again.size() <= Written.size(), "rewritten table XML grows");
      Written = Again;
   }
   return 0;
}
