/*
 * Extends the base error with a sorted map of text parameters. Construction from a plain COLerror
 * starts with an empty map, while construction or assignment from another LEGerror copies its map.
 * Comparison, lookup by index and printing walk the map from its first place to a null one.
 */
#include "LEGerror.h"

#include "../COL/COLostream.h"

#include <cstring>

LEGerror::LEGerror(const COLstring& Description, uint32_t Code) : COLerror(Description, Code) {}

LEGerror::LEGerror(const COLerror& Error) : COLerror(Error) {}

LEGerror::LEGerror(const COLerror& Error, uint32_t Code) : COLerror(Error, Code) {}

LEGerror::LEGerror(const LEGerror& Other) : COLerror(Other), m_Parameters(Other.m_Parameters) {}

LEGerror::LEGerror(const LEGerror& Other, uint32_t Code)
    : COLerror(Other, Code), m_Parameters(Other.m_Parameters)
{
}

LEGerror::~LEGerror() = default;

LEGerror& LEGerror::assign(const LEGerror& Other)
{
   if (this != &Other)
   {
      COLerror::operator=(Other);
      m_Parameters = Other.m_Parameters;
   }
   return *this;
}

bool LEGerror::isEqual(const LEGerror& Other) const
{
   // With equal counts, the paired walk below reaches the end of both maps together, so no
   // parameter is left uncompared.
   if (!COLerror::isEqual(Other) || m_Parameters.size() != Other.m_Parameters.size())
      return false;
   COLmapPlace Mine = m_Parameters.first();
   COLmapPlace Theirs = Other.m_Parameters.first();
   for (; Mine != nullptr && Theirs != nullptr;
        Mine = m_Parameters.next(Mine), Theirs = Other.m_Parameters.next(Theirs))
   {
      // Both maps are sorted, so equal ones agree at each step: {a:1, b:2} and {a:1, c:2} differ
      // at the second key.
      if (std::strcmp(m_Parameters.key(Mine).c_str(), Other.m_Parameters.key(Theirs).c_str()) != 0 ||
          std::strcmp(m_Parameters.value(Mine).c_str(),
                      Other.m_Parameters.value(Theirs).c_str()) != 0)
         return false;
   }
   return true;
}

void LEGerror::setParameter(const COLstring& Key, const COLstring& Value)
{
   m_Parameters[Key] = Value;
}

void LEGerror::setParameter(const COLstring& Key, uint32_t Number)
{
   m_Parameters[Key] = COLstring::fromNumber(Number);
}

bool LEGerror::hasParameter(const COLstring& Key) const
{
   // Looks up without inserting, unlike parameter().
   return m_Parameters.find(Key) != nullptr;
}

int32_t LEGerror::countOfParameter() const { return static_cast<int32_t>(m_Parameters.size()); }

const COLstring& LEGerror::key(int32_t Index) const
{
   const int32_t Count = countOfParameter();
   // With three parameters, 0 to 2 pass, while -1 and 3 throw. An empty map rejects every index.
   if (Index < 0 || Index >= Count)
   {
      COLstring Description;
      COLostream Stream(Description);
      Stream << "Invalid parameter index " << Index << ".  Should be no greater than "
             << Count - 1;
      throw COLerror(Description, 0x80000100);
   }
   COLmapPlace Place = m_Parameters.first();
   // Steps from the start on each call, so first() and next() are cheaper for visiting all keys.
   for (int32_t i = 0; i < Index; ++i)
      Place = m_Parameters.next(Place);
   return m_Parameters.key(Place);
}

COLstring& LEGerror::parameter(const COLstring& Key) { return m_Parameters[Key]; }

COLostream& operator<<(COLostream& Stream, const LEGerror& Error)
{
   // The cast selects the base class's operator; without it this one would call itself.
   Stream << static_cast<const COLerror&>(Error);
   for (COLmapPlace Place = Error.first(); Place != nullptr; Place = Error.next(Place))
      Stream << Error.key(Place) << ": " << Error.value(Place) << COLendl;
   return Stream;
}
