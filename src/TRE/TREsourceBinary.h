// TREsourceBinary: writes one whole instance graph as the reflective binary stream, the body
// of stored definition files. Little-endian, unaligned:
//
//   root block   'R', u16 6, u16 version count, u16 current version
//   type blocks  'T', u16 block size, name, u16 base type id, u32 next object id,
//                u16 member count, then per own member: name, type name, u32 min, u32 max
//   data marker  'D'
//   the record of the top instance, holding the records of all its descendants
//
// The bytes are a contract with stored files: change nothing without a new file format.
#pragma once

#include "COLsource.h"
#include "COLsink.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class TREinstanceComplex;

class TREsourceBinary : public COLsource
{
public:
   static const uint8_t RootBlockId = 'R';
   static const uint8_t TypeBlockId = 'T';
   static const uint8_t DataBlockId = 'D';

   explicit TREsourceBinary(TREinstanceComplex& Top, COLsink* Next = nullptr);
   ~TREsourceBinary() override;

   // Writes the whole stream at the first call, whatever size is asked for, then ends.
   void writeChunk(unsigned MaxSize) override;
   void finish() override {}

   virtual void writeRootBlock();
   virtual void writeTypeBlocks();
   virtual void writeData();

   // Type name to type id, in the order the blocks were written.
   using TypeIdTable = std::unordered_map<std::string, uint16_t>;

protected:
   TREinstanceComplex& Top;
   TypeIdTable TypeIds;
};
