// TREsinkBinary: reads the reflective binary stream (see TREsourceBinary) back into an
// existing top instance. On the way it registers the stream's types and extends registered
// types with members they lack; types, members and member types match by name.
//
// The stream is untrusted input. The reader pulls the whole stream first, so every count is
// checked against the bytes that are left before anything is allocated for it; nesting is
// limited to MaxDepth; a truncated or corrupt stream fails with a COLerror and never waits
// for bytes that cannot come. A failed read leaves the type registry as it was (new types,
// bases and members are undone); what was read into the instance graph stays.
#pragma once

#include "COLsinkReading.h"
#include "COLstring.h"

#include <cstdint>
#include <vector>

class COLostream;
class TREinstance;
class TREinstanceComplex;
class TREinstanceSimple;
class TREinstanceVector;
class TREtypeComplex;
class TREvariant;

class TREsinkBinary : public COLsinkReading
{
public:
   static const unsigned MaxDepth = 200;
   // A stream is a definition body; anything larger is refused rather than buffered.
   static const size_t MaxStreamSize = size_t(1) << 30;

   explicit TREsinkBinary(TREinstanceComplex* pRootInstance);
   ~TREsinkBinary() override;

   // Stores the source, reads the whole stream into the top instance and answers true (the
   // source then pushes nothing).
   bool setSource(COLsource* Source) override;

   // Whether each string value read is made UTF-8: one that is UTF-8 already is kept, any other
   // is read as ISO-8859-1, what an 8-bit tool wrote (the stream names no encoding). Off, a
   // string value is the bytes the stream holds. Type and member names are kept as they are.
   void setUtf8Strings(bool On) { Utf8Strings = On; }

protected:
   void readAll();
   void readRootBlock();
   void readBlocks();
   void readTypeBlock();
   void readInstance(TREinstance& Instance, unsigned Depth, int Level);
   void readComplex(TREinstanceComplex& Instance, unsigned Depth, int Level);
   void readVector(TREinstanceVector& Vector, unsigned Depth, int Level);
   void readSimple(TREinstanceSimple& Simple, int Level);
   const COLstring& memberNameOf(TREtypeComplex* pType, uint16_t StoredTypeId, uint16_t MemberId);

   // Field readers: each notes the position before it reads, and a field the stream does
   // not hold whole fails as corrupt.
   void requireField(unsigned Size);
   uint8_t readU8();
   uint16_t readU16();
   uint32_t readU32();
   COLstring readText();
   size_t bytesLeft() const;
   // Fails unless Count items of at least ItemSize bytes each can still follow.
   void requireBytes(uint64_t Count, uint64_t ItemSize, const char* What);

   // Trace hooks (TREsinkBinaryDebug): a field line after each field, a header line that
   // reads nothing. Without a trace stream they do nothing.
   void traceField(int Level, const COLstring& Text);
   void traceHeader(int Level, const COLstring& Text);

   TREinstanceComplex* pRootInstance;
   COLostream* pTrace = nullptr;
   uint32_t Position = 0;

   std::vector<COLstring> TypeIds;
   std::vector<uint16_t> BaseTypeIds;
   std::vector<std::vector<COLstring>> MemberNames;
   uint16_t StreamVersionCount = 1;

private:
   void traceLine(int Level, const COLstring& Text, bool IsField);
   // A value of a simple instance, of a base type other than null.
   void readValue(TREvariant& Value, uint8_t BaseType);

   bool Utf8Strings = false;
};
