// LEGerror: a COLerror with named text parameters, the error object the exported interface hands
// to the host. The parameters are ordered by strcmp of their keys; a key is read by its index in
// that order. Assigning through a COLerror reference copies only the COLerror part.
#pragma once

#include "../COL/COLerror.h"
#include "../COL/COLmap.h"
#include "../COL/COLstring.h"

#include <cstdint>

class LEGerror : public COLerror
{
public:
   LEGerror(const COLstring& Description, uint32_t Code);
   LEGerror(const COLerror& Error);
   LEGerror(const COLerror& Error, uint32_t Code);
   LEGerror(const LEGerror& Other);
   LEGerror(const LEGerror& Other, uint32_t Code);
   ~LEGerror() override;

   using COLerror::operator=;
   LEGerror& operator=(const LEGerror& Other) { return assign(Other); }
   // Copies the COLerror fields and replaces every parameter by a copy of the other's.
   virtual LEGerror& assign(const LEGerror& Other);
   using COLerror::isEqual;
   // The COLerror test, then the same parameters pair by pair in key order.
   virtual bool isEqual(const LEGerror& Other) const;

   // Inserts the pair, or replaces the value of a present key.
   void setParameter(const COLstring& Key, const COLstring& Value);
   void setParameter(const COLstring& Key, uint32_t Number);
   bool hasParameter(const COLstring& Key) const;
   int32_t countOfParameter() const;
   // The key at Index in key order; a bad index throws "Invalid parameter index ..." (0x80000100).
   const COLstring& key(int32_t Index) const;
   // The value of Key; a missing key is inserted with an empty value first.
   COLstring& parameter(const COLstring& Key);

   // Iteration in key order.
   COLmapPlace first() const { return m_Parameters.first(); }
   COLmapPlace next(COLmapPlace Place) const { return m_Parameters.next(Place); }
   const COLstring& key(COLmapPlace Place) const { return m_Parameters.key(Place); }
   const COLstring& value(COLmapPlace Place) const { return m_Parameters.value(Place); }

private:
   COLmap<COLstring, COLstring> m_Parameters;
};

// The COLerror form, then one "key: value" line per parameter in key order.
COLostream& operator<<(COLostream& Stream, const LEGerror& Error);
