/*
 * Gives error codes their names and keeps lists of owned errors, which the sort reorders by moving
 * the owners through a second list.
 */
#include "SGXerror.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLmap.h"
#include "../COL/COLostream.h"

const char* SGXerror::errorCodeName(ErrorCode Code)
{
   static const char* const Names[] = {"XML00001", "XML00002", "XML00003", "XML00004",
                                       "XML00005", "XML00006", "XML00007"};
   if (Code > eSegmentGrammarError)
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "Unknown SGXerror::ErrorCode " << static_cast<int>(Code);
      }
      throw COLerror(Text, __LINE__, "SGXerror", 0x80000100);
   }
   return Names[Code];
}

SGXerrorList::~SGXerrorList()
{
   while (size() > 0)
      remove(size() - 1);
}

SGXerror& SGXerrorList::add(SGXerror* pError)
{
   push_back(COLauto<SGXerror>(pError));
   return *pError;
}

void SGXsortErrorList(SGXerrorList& ErrorList)
{
   COLmap<unsigned int, unsigned int, COLmapCompare<unsigned int> > ByLine;
   // The map holds indexes, not errors, so ownership stays in ErrorList until the order is known.
   for (int i = 0; i < ErrorList.size(); ++i)
      ByLine.insert(ErrorList[i]->line(), static_cast<unsigned>(i));
   SGXerrorList TempErrorList;
   for (COLmapPlace Place = ByLine.first(); Place; Place = ByLine.next(Place))
      TempErrorList.push_back(std::move(ErrorList[static_cast<int>(ByLine.value(Place))]));
   // If the map had dropped an entry with an equal line, an error would be lost, so the counts
   // must agree before the original list is cleared.
   COL_PRE_AT("SGXerrorList", TempErrorList.size() == ErrorList.size());
   ErrorList.clear();
   for (int i = 0; i < TempErrorList.size(); ++i)
      ErrorList.push_back(std::move(TempErrorList[i]));
}
