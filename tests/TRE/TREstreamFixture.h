// Trees and streams shared by the binary stream tests.
#pragma once

#include "TREinstanceComplex.h"
#include "TREinstanceVector.h"
#include "TREnamespace.h"
#include "TRErootInstance.h"
#include "TREsinkBinary.h"
#include "TREsourceBinary.h"
#include "TREtestSupport.h"

#include <string>

inline TREtype* simpleType(TREvariantTypeEnum::EBaseType Type)
{
   return TREtypeSimple::forBaseType(Type);
}

// Root { Child: Item }, Item { Text: string (1,1), Count: integer (0,1) }.
inline TREtypeComplex* rootItemTypes()
{
   // The lock spans the count test and the last addMember, so two threads that call this function
   // cannot both find Root empty and add its members twice.
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   TREtypeComplex* pRoot = TREtypeComplex::lookup("Root");
   // The namespace is shared by the whole process, so the types outlive the test that built them,
   // and a member count of 0 marks the first call. Child is added to Root last, so a Root with
   // members also means that Item is complete.
   if (pRoot->countOfMember() == 0)
   {
      TREtypeComplex* pItem = TREtypeComplex::lookup("Item");
      pItem->addMember("Text", 1, 1, simpleType(TREvariantTypeEnum::eString), false, false);
      pItem->addMember("Count", 0, 1, simpleType(TREvariantTypeEnum::eInteger), false, false);
      pRoot->addMember("Child", 1, 1, pItem, false, false);
   }
   return pRoot;
}

// Both casts are unchecked: pInstance must be a complex instance and Name one of its simple
// members.
inline TREinstanceSimple* simpleChild(TREinstance* pInstance, const char* Name)
{
   return static_cast<TREinstanceSimple*>(static_cast<TREinstanceComplex*>(pInstance)->child(Name));
}

inline void fillRootItem(TRErootInstance& Root)
{
   // The type comes first, since child() finds Child, Text and Count by the names the type
   // declares.
   Root.instance().setType(rootItemTypes());
   TREinstance* pItem = Root.instance().child("Child");
   simpleChild(pItem, "Text")->setValue(TREvariant("ab"));
   simpleChild(pItem, "Count")->setValue(TREvariant(7));
}

inline std::string writeStream(TREinstanceComplex& Top)
{
   TREtestStringSink Sink;
   TREsourceBinary Source(Top, &Sink);
   Source.pumpAll(1024);
   return Sink.Bytes;
}

inline void readStream(TREinstanceComplex& Top, const std::string& Bytes, unsigned Chunk = 1024)
{
   // The smaller of Chunk and the 1024 of pumpAll bounds each write. A Chunk of 1 hands the sink
   // single bytes, so every number and name longer than that arrives in pieces.
   TREtestSource Source(Bytes, Chunk);
   TREsinkBinary Sink(&Top);
   Source.setNext(&Sink);
   Source.pumpAll(1024);
}

inline std::string fromHex(const char* Hex)
{
   std::string Bytes;
   // Setting bit 0x20 lowers a letter, so both cases work: 'F' (0x46) becomes 'f' (0x66), and 'f'
   // - 'a' + 10 is 15. Other characters are not rejected.
   auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
   // Spaces and newlines may stand between bytes but not inside one, because two digits are taken
   // at a time.
   for (const char* p = Hex; *p != 0;)
   {
      if (*p == ' ' || *p == '\n')
      {
         ++p;
         continue;
      }
      Bytes += char(digit(p[0]) * 16 + digit(p[1]));
      p += 2;
   }
   return Bytes;
}

// The worked 140-byte stream of Root/Item with Text "ab" and Count 7.
inline std::string rootItemGolden()
{
   // Numbers stand low byte first: Count's 7 is 07000000. The 2200 after the first 54 is 34, the
   // count of bytes from itself to the end of that record; 3900 is 57 in the same way. Texts carry
   // a closing zero, so "ab" is 616200. A change to a name changes these counts too.
   return fromHex("52 0600 0100 0000"
                  "54 2200 526F6F7400 FFFF 01000000 0100"
                  "4368696C6400 4974656D00 01000000 01000000"
                  "54 3900 4974656D00 FFFF 01000000 0200"
                  "5465787400 737472696E6700 01000000 01000000"
                  "436F756E7400 696E746567657200 00000000 01000000"
                  "44"
                  "0000 00000000 0100 0000"
                  "0000 0100 00000000 0200 0000"
                  "0000 01 0000 616200"
                  "0100 05 0000 07000000");
}
