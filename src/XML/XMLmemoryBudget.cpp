/*
 * Words the refusal of a document that needs too much memory and throws it. Limit should come from
 * XMLmemoryLimit, since the text explains it by the same factor and allowance: 1000 bytes give 16
 * * 1000 + 4194304 = 4210304.
 */
#include "XMLmemoryBudget.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

void XMLrefuseMemory(uint64_t DocumentSize, uint64_t Limit, unsigned Line, unsigned Column)
{
   COLstring Description;
   {
      COLostream Stream(Description);
      Stream << "xml error on line " << Line << " column " << Column
             << ". Reading the XML document of " << static_cast<unsigned long long>(DocumentSize)
             << " bytes would take more than " << static_cast<unsigned long long>(Limit)
             << " bytes of memory (" << static_cast<unsigned long long>(XMLmemoryFactor)
             << " times its size and " << static_cast<unsigned long long>(XMLmemoryAllowance)
             << " bytes): it holds more elements, or elements at higher positions, than a "
                "message of its size can have.";
   }
   throw COLerror(Description, 0x80000500);
}
