/*
 * Rebuilds an instance tree from its binary stream and adds the types the stream describes to the
 * namespace. setSource drives the read: the whole source is buffered, then come the root block,
 * the type blocks and the record of the top instance, which recurses through readInstance. The
 * type blocks fill TypeIds, BaseTypeIds and MemberNames, parallel lists indexed by the stream's
 * type id, and the records look their types and members up there. Counts and many indices are
 * checked before use, and a bad stream ends in an exception that rolls the namespace back.
 */
#include "TREsinkBinary.h"

#include "COLbinaryBuffer.h"
#include "COLcheck.h"
#include "COLerror.h"
#include "COLostream.h"
#include "COLsource.h"
#include "COLutf8.h"
#include "LEGerror.h"
#include "TREbinaryIO.h"
#include "TREinstanceComplex.h"
#include "TREinstanceVector.h"
#include "TREnamespace.h"
#include "TRErootInstance.h"
#include "TREsourceBinary.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
COLstring number(unsigned long long Value)
{
   // The largest 64-bit value has 20 digits, so 32 characters leave room to spare; the same holds
   // for the signed form below.
   char Buffer[32];
   snprintf(Buffer, sizeof Buffer, "%llu", Value);
   return COLstring(Buffer);
}

COLstring signedNumber(long long Value)
{
   char Buffer[32];
   snprintf(Buffer, sizeof Buffer, "%lli", Value);
   return COLstring(Buffer);
}

// Never returns, so callers need no else branch or return after a failed check.
[[noreturn]] void corrupt(const COLstring& Text)
{
   throw COLerror("Corrupt binary stream: " + Text, 0, "TREsinkBinary", 0x80000100);
}

// A stored index (read at Offset) into a list of Count items the stream defined before it.
void checkIndex(uint64_t Index, uint64_t Count, const char* What, uint64_t Offset)
{
   if (Index >= Count)
      corrupt(COLstring(What) + " " + number(Index) + " at offset " + number(Offset) +
              " is past the " + number(Count) + " the stream holds");
}
} // namespace

// The instance must already be attached to a root by the time setSource runs, because
// readRootBlock stores the version count there.
TREsinkBinary::TREsinkBinary(TREinstanceComplex* pRoot) : pRootInstance(pRoot) {}

TREsinkBinary::~TREsinkBinary() = default;

// Reads the complete stream before it returns. Failure is reported only by exception, so a
// returned result is true.
bool TREsinkBinary::setSource(COLsource* Source)
{
   COLsinkReading::setSource(Source);
   TREnamespace& Namespace = TREnamespace::instance();
   // Held for the whole read, so that no other thread using this mutex changes the types between
   // the journal's start and its end.
   std::lock_guard<COLmutex> Lock(Namespace.mutex());
   Namespace.beginJournal();
   try
   {
      readAll();
   }
   catch (...)
   {
      // Undoes the changes to the namespace only; instances filled before the failure are not
      // reset here.
      Namespace.rollbackJournal();
      throw;
   }
   Namespace.commitJournal();
   return true;
}

void TREsinkBinary::readAll()
{
   COL_PRE(pSource != NULL);
   // Pull everything first: from then on the bytes left bound every count.
   while (!pSource->isEnd())
   {
      pSource->writeChunk(1024);
      // Checked after each chunk, so an endless source is stopped soon after it passes the limit.
      if (pBuffer->length() > MaxStreamSize)
         corrupt("the stream is larger than " + number(MaxStreamSize) + " bytes");
   }
   readRootBlock();
   readBlocks();
   COL_PRE(pRootInstance != NULL);
   // The type blocks must be complete by now, since the records refer to types by their position
   // in those lists.
   readComplex(*pRootInstance, 0, 0);
}

size_t TREsinkBinary::bytesLeft() const
{
   return pBuffer->length();
}

// Rejects a count that the remaining bytes cannot hold, before a loop or an allocation relies on
// it. ItemSize is the least an item can take: 1000 items of 2 bytes need 2000 bytes left. The
// product is formed in 64 bits, so the 16-bit counts passed here cannot overflow it. Position
// still marks the field that held the count.
void TREsinkBinary::requireBytes(uint64_t Count, uint64_t ItemSize, const char* What)
{
   if (Count * ItemSize > bytesLeft())
      corrupt(COLstring(What) + " " + number(Count) + " at offset " + number(Position) +
              " exceeds the " + number(bytesLeft()) + " bytes left");
}

void TREsinkBinary::requireField(unsigned Size)
{
   // Remembers where the field starts, for error texts and for traceField, which takes the field's
   // length from the bytes read since. It is set before the check, so a truncated stream reports
   // the right offset.
   Position = countOfBytesRead();
   if (bytesLeft() < Size)
      corrupt("the stream ends at offset " + number(Position) + " inside a record");
}

uint8_t TREsinkBinary::readU8()
{
   requireField(1);
   return TREreadU8(*this);
}

uint16_t TREsinkBinary::readU16()
{
   requireField(2);
   return TREreadU16(*this);
}

uint32_t TREsinkBinary::readU32()
{
   requireField(4);
   return TREreadU32(*this);
}

COLstring TREsinkBinary::readText()
{
   Position = countOfBytesRead();
   // The terminator must lie within the buffered bytes before readString looks for it. With no
   // bytes left the search fails as well, so an exhausted stream is reported here.
   if (std::memchr(pBuffer->begin(), 0, bytesLeft()) == nullptr)
      corrupt("the text at offset " + number(Position) + " has no end");
   return COLstring(readString());
}

// Writes one trace line, indented three blanks per level. A two-byte field at offset 16 begins
// with "0x00000010 [002]"; a header line has blanks in place of the length, so the texts line up.
// Callers build their text even when no trace is set.
void TREsinkBinary::traceLine(int Level, const COLstring& Text, bool IsField)
{
   if (pTrace == nullptr)
      return;
   char Prefix[40];
   if (IsField)
      snprintf(Prefix, sizeof Prefix, "0x%.8X [%.3u]", Position, countOfBytesRead() - Position);
   else
      snprintf(Prefix, sizeof Prefix, "0x%.8X      ", Position);
   *pTrace << Prefix << COLstring(Level * 3, ' ') << Text << COLendl;
}

void TREsinkBinary::traceField(int Level, const COLstring& Text)
{
   traceLine(Level, Text, true);
}

void TREsinkBinary::traceHeader(int Level, const COLstring& Text)
{
   traceLine(Level, Text, false);
}

void TREsinkBinary::readRootBlock()
{
   const uint8_t Id = readU8();
   traceField(0, COLstring(" BlockId ") + char(Id));
   if (Id != TREsourceBinary::RootBlockId)
      corrupt("the stream does not start with its root block");
   // The block size is traced but not used to find the end of the block; the fields are read one
   // after another.
   const uint16_t BlockSize = readU16();
   traceField(0, " BlockSize " + number(BlockSize));
   const uint16_t CountOfVersion = readU16();
   traceField(0, " Version Count " + number(CountOfVersion));
   const uint16_t NewVersionIndex = readU16();
   traceField(0, " Current Version " + number(NewVersionIndex));
   COL_PRE(pRootInstance != NULL);
   TRErootInstance* pRoot = pRootInstance->root();
   COL_PRE(pRoot != NULL);
   // Checked before anything changes: a root with an invalid current version is unusable.
   if (NewVersionIndex >= CountOfVersion)
      corrupt("the current version " + number(NewVersionIndex) + " is past the " +
              number(CountOfVersion) + " versions of the stream");
   // The count goes first, because setCurrentVersion checks the new index against it.
   pRoot->setCountOfVersion(CountOfVersion);
   pRoot->setCurrentVersion(NewVersionIndex);
   // Kept because each version table further on has one entry per version of the stream and stores
   // no length of its own.
   StreamVersionCount = CountOfVersion;
}

void TREsinkBinary::readBlocks()
{
   traceHeader(0, "readBlocks()");
   while (true)
   {
      const uint8_t Chunk = readU8();
      traceField(1, COLstring("ChunkType : ") + char(Chunk));
      // The byte that ends the list is consumed here, so the next read starts at the record of the
      // top instance.
      if (Chunk != TREsourceBinary::TypeBlockId)
         break;
      readTypeBlock();
   }
   traceHeader(0, "readBlocks() end");
}

void TREsinkBinary::readTypeBlock()
{
   TREnamespace& Namespace = TREnamespace::instance();
   const uint16_t BlockSize = readU16();
   traceField(1, "BlockSize : " + number(BlockSize));
   // Type ids are u16 and 0xFFFF means "none".
   if (TypeIds.size() >= 0xFFFF)
      corrupt("more than 65534 type blocks");
   const COLstring TypeName = readText();
   TypeIds.push_back(TypeName);
   // A type's id is not stored in the stream; it is the position of its block, counted from 0.
   const uint16_t Id = uint16_t(TypeIds.size() - 1);
   traceField(1, "TypeName : " + TypeName + " id : " + number(Id));
   TREtypeComplex* pType = Namespace.complexType(TypeName.c_str(), nullptr, nullptr);

   const uint16_t BaseTypeId = readU16();
   traceField(1, "BaseTypeId : " + number(BaseTypeId));
   // Added even when it is 0xFFFF, so that BaseTypeIds keeps the same indices as TypeIds.
   BaseTypeIds.push_back(BaseTypeId);
   if (BaseTypeId != 0xFFFF)
   {
      // A base type's block precedes the blocks of the types derived from it.
      checkIndex(BaseTypeId, Id, "the base type id", Position);
      TREtypeComplex* pBase = Namespace.complexType(TypeIds[BaseTypeId].c_str(), nullptr, nullptr);
      // A type that already has a base keeps it, even if the stream names another. Only a base set
      // here is noted for the journal, so a rollback leaves older ones alone.
      if (!pType->hasBaseType())
      {
         pType->setBaseType(pBase);
         Namespace.noteBaseSet(pType);
      }
   }
   // The stored member count includes inherited members, but only the type's own are listed. With
   // 3 in the base and a count of 5, the loop below reads two records, for members 3 and 4.
   const uint16_t First = pType->hasBaseType() ? pType->baseType()->countOfMember() : 0;

   const uint32_t NextObjectId = readU32();
   traceField(1, "NextObjectId : " + number(NextObjectId));
   TRErootInstance* pRoot = pRootInstance->root();
   // The counter only moves forward. At 4 with 10 stored, the call yields 5 and the counter is set
   // to 10; at 12 it yields 13 and stays there. The comparison itself uses up an id, which leaves
   // a gap but no duplicate.
   if (pRoot->nextObjectId(TypeName.c_str()) < NextObjectId)
      pRoot->setLastObjectId(TypeName.c_str(), NextObjectId);

   const uint16_t CountOfMember = readU16();
   traceField(1, "CountOfMember : " + number(CountOfMember));
   // Done for a type without members of its own too, or the later lists would no longer match
   // their type ids.
   MemberNames.emplace_back();
   if (CountOfMember > First)
      requireBytes(CountOfMember - First, 10, "member count");
   for (uint32_t m = First; m < CountOfMember; ++m)
   {
      const COLstring MemberName = readText();
      traceField(2, number(m - First) + " : " + MemberName);
      const COLstring MemberTypeName = readText();
      const uint32_t MinOccurs = readU32();
      // Shown as signed, so 0xFFFFFFFF appears as -1 in the trace; the unsigned value is what
      // addMember receives.
      traceField(2, "   Min : " + signedNumber(int32_t(MinOccurs)));
      const uint32_t MaxOccurs = readU32();
      traceField(2, "   Max : " + signedNumber(int32_t(MaxOccurs)));
      // Recorded before the test below, because the stream's member ids count every listed member,
      // including those the type already has.
      MemberNames.back().push_back(MemberName);
      // A member already known to the namespace keeps its definition; the occurrence limits and
      // type from the stream are ignored for it.
      if (pType->findMember(MemberName.c_str()) != nullptr)
         continue;
      TREtype* pMemberType = Namespace.findType(MemberTypeName.c_str());
      if (pMemberType == nullptr)
         pMemberType = Namespace.complexType(MemberTypeName.c_str(), nullptr, nullptr);
      pType->addMember(MemberName, MinOccurs, MaxOccurs, pMemberType, false, false);
      Namespace.noteMemberAdded(pType);
   }
}

// Turns a member id from a record into the name the stream gave it. Ids count inherited members
// first, so the search climbs while the id falls within the base, moving the stored type id up in
// step. With 3 base members, id 4 is the type's own name 1, and id 1 is name 1 of the base. The
// reference stays valid because no type blocks are read after the records begin.
const COLstring& TREsinkBinary::memberNameOf(TREtypeComplex* pType, uint16_t StoredTypeId,
                                             uint16_t MemberId)
{
   uint16_t Offset = 0;
   while (pType->hasBaseType())
   {
      TREtypeComplex* pBase = pType->baseType();
      const uint16_t BaseCount = pBase->countOfMember();
      if (MemberId >= BaseCount)
      {
         Offset = BaseCount;
         break;
      }
      pType = pBase;
      if (StoredTypeId != 0xFFFF)
      {
         checkIndex(StoredTypeId, BaseTypeIds.size(), "the type id", Position);
         StoredTypeId = BaseTypeIds[StoredTypeId];
      }
   }
   // Reached when the namespace has a base type that the stream's type did not record.
   if (StoredTypeId == 0xFFFF)
      corrupt("member " + number(MemberId) + " at offset " + number(Position) +
              " belongs to no stored type");
   checkIndex(StoredTypeId, MemberNames.size(), "the type id", Position);
   const std::vector<COLstring>& Names = MemberNames[StoredTypeId];
   // MemberId is at least Offset here, since the loop stops only when the id is not below the base
   // count or when Offset is still 0, so the subtraction cannot go negative.
   checkIndex(uint16_t(MemberId - Offset), Names.size(), "the member id", Position);
   return Names[MemberId - Offset];
}

void TREsinkBinary::readInstance(TREinstance& Instance, unsigned Depth, int Level)
{
   // Each level of nesting is a level of recursion, so the limit keeps a deeply nested stream from
   // exhausting the stack.
   if (Depth > MaxDepth)
      corrupt("records nested deeper than " + number(MaxDepth) + " levels");
   switch (Instance.classType())
   {
   case TREinstance::eComplex:
      readComplex(static_cast<TREinstanceComplex&>(Instance), Depth, Level);
      break;
   case TREinstance::eVector:
      readVector(static_cast<TREinstanceVector&>(Instance), Depth, Level);
      break;
   // A simple value prints no header line, so it gets the level that the other kinds use for their
   // fields.
   default: readSimple(static_cast<TREinstanceSimple&>(Instance), Level + 1); break;
   }
}

// Reads type id, object id and member count, then the number of version types. With 0 of these,
// one type serves all versions and the member records follow at once. Otherwise come the version
// types with their member slots and a table from version to type, and only then the member
// records.
void TREsinkBinary::readComplex(TREinstanceComplex& Instance, unsigned Depth, int Level)
{
   TREnamespace& Namespace = TREnamespace::instance();
   traceHeader(Level, "readComplex()");
   const int Fields = Level + 1;
   const uint16_t TypeId = readU16();
   if (TypeId != 0xFFFF)
   {
      const size_t Count = TypeIds.size();
      // Traces the bad id before checkIndex throws, so the trace shows the field that caused the
      // error.
      if (!(TypeId < Count))
         traceField(Fields, "TypeId : " + number(TypeId));
      checkIndex(TypeId, Count, "the type id", Position);
      traceField(Fields, "Type : " + TypeIds[TypeId] + " TypeId : " + number(TypeId));
   }
   else
      traceField(Fields, "TypeId : " + number(TypeId));
   const uint32_t ObjectId = readU32();
   traceField(Fields, "ObjectId : " + number(ObjectId));
   const uint16_t CountOfMember = readU16();
   traceField(Fields, "Count Of Member " + number(CountOfMember));
   if (TypeId == 0xFFFF)
   {
      // An untyped instance: the writer puts nothing after its (empty) member count.
      if (CountOfMember != 0 || ObjectId != 0)
         corrupt("an untyped record at offset " + number(Position) + " has content");
      // Leaves the instance as it was; no type count follows in the stream, so reading on would
      // take bytes of the next record.
      return;
   }
   const uint16_t CountOfType = readU16();
   if (CountOfType != 0)
      traceField(Fields, "Count Of Type " + number(CountOfType));
   // Each member record begins with a 16-bit member id, so two bytes is the least it can take.
   requireBytes(CountOfMember, 2, "member count");

   std::vector<uint16_t> EntryOf;      // stream entry -> the instance's entry
   std::vector<uint16_t> EntryTypeIds; // stream entry -> stored type id
   // The record gives the instance's type in every version: a slot made for the member's
   // declared type must not keep that type in the versions other than the current one.
   if (CountOfType == 0)
      Instance.setTypeInEveryVersion(Namespace.complexType(TypeIds[TypeId].c_str(), nullptr, nullptr));
   else
   {
      requireBytes(CountOfType, 4, "version type count");
      for (uint16_t e = 0; e < CountOfType; ++e)
      {
         traceHeader(Fields + 1, "TypeIndex : " + number(e));
         const uint16_t EntryTypeId = readU16();
         traceField(Fields + 2, "Typeid " + number(EntryTypeId));
         checkIndex(EntryTypeId, TypeIds.size(), "the type id", Position);
         EntryTypeIds.push_back(EntryTypeId);
         TREtypeComplex* pEntryType =
             Namespace.complexType(TypeIds[EntryTypeId].c_str(), nullptr, nullptr);
         // The first entry replaces the slot's declared type, which is no entry of the record.
         if (e == 0 && Instance.countOfVersionType() == 0)
            Instance.setTypeInEveryVersion(pEntryType);
         // The instance may number its entries differently from the stream, so later stream
         // indices go through EntryOf.
         EntryOf.push_back(Instance.addVersionType(pEntryType));
         const uint16_t Own = readU16();
         traceField(Fields + 3, "TypeCountOfMembers " + number(Own));
         requireBytes(Own, 2, "member slot count");
         for (uint16_t j = 0; j < Own; ++j)
         {
            const uint16_t Slot = readU16();
            traceField(Fields + 3, "TypeMember Index : " + number(j) + " value index : " + number(Slot));
            Instance.setMemberSlot(EntryOf.back(), j, Slot);
         }
      }
      requireBytes(StreamVersionCount, 2, "version count");
      for (uint16_t v = 0; v < StreamVersionCount; ++v)
      {
         const uint16_t Entry = readU16();
         traceField(Fields + 1, "Version Index : " + number(v) + " type index : " + number(Entry));
         checkIndex(Entry, EntryOf.size(), "the version type index", Position);
         Instance.setVersionTypeIndex(v, EntryOf[Entry]);
      }
      // The slots are only ever increased here, and before the first child is read.
      if (CountOfMember > Instance.countOfChildSlot())
         Instance.setCountOfChild(CountOfMember);
   }
   // Set after the type, because the root's tables file an instance under its type name as well as
   // its id.
   Instance.setObjectId(ObjectId);

   uint16_t Entry = 0;
   uint16_t ReadInEntry = 0;
   for (uint16_t i = 0; i < CountOfMember; ++i)
   {
      TREtypeComplex* pCurrent;
      uint16_t StoredTypeId;
      if (CountOfType == 0)
      {
         pCurrent = Instance.type();
         StoredTypeId = TypeId;
      }
      else
      {
         // Member records are grouped by version type, in entry order. With 2, 0 and 3 own
         // members, records 0 and 1 go to entry 0 and records 2 to 4 to entry 2; a sixth record is
         // an error. A loop is needed, not a single test, to pass over entries without members.
         while (ReadInEntry >= Instance.versionType(EntryOf[Entry])->countOfOwnMember())
         {
            ++Entry;
            ReadInEntry = 0;
            if (Entry >= CountOfType)
               corrupt("more member records than the version types hold at offset " +
                       number(Position));
         }
         pCurrent = Instance.versionType(EntryOf[Entry]);
         StoredTypeId = EntryTypeIds[Entry];
         ++ReadInEntry;
      }
      const uint16_t MemberId = readU16();
      // The child is found by name rather than by id, so the namespace's type may order its
      // members differently from the stream.
      const COLstring& Name = memberNameOf(pCurrent, StoredTypeId, MemberId);
      if (pTrace != nullptr)
      {
         const TREtypeComplexMember* pMember = pCurrent->findMember(Name.c_str());
         COLstring Text = " MemberId : " + number(MemberId) + " (Member : " + Name + " Type : ";
         // The member can be absent from this type, in which case the trace shows the name without
         // a type.
         if (pMember != nullptr)
         {
            Text += pMember->TypeName;
            if (pMember->MaxOccurs > 1)
               Text += " - Vector";
         }
         traceField(Fields, Text + ")");
      }
      TREinstance* pChild = CountOfType == 0 ? Instance.child(Name.c_str())
                                             : Instance.childOfVersionType(EntryOf[Entry], Name.c_str());
      readInstance(*pChild, Depth + 1, Fields);
   }
}

// Elements are stored once and versions share them through lists of storage indices. With three
// elements and the lists 0, 1 and 0, 2, two versions can each use their own list while element 0
// exists a single time. The stream gives the lists first, then the list of each version, then the
// elements.
void TREsinkBinary::readVector(TREinstanceVector& Vector, unsigned Depth, int Level)
{
   traceHeader(Level, "readVector()");
   const int Fields = Level + 1;
   const uint16_t CountOfChildren = readU16();
   traceField(Fields, "CountOfChildren " + number(CountOfChildren));
   const uint16_t CountOfVector = readU16();
   traceField(Fields, "CountOfVector " + number(CountOfVector));
   // Every element record takes at least three bytes, every list at least two.
   requireBytes(CountOfChildren, 3, "element count");
   requireBytes(CountOfVector, 2, "element list count");
   // Creates the storage before the element records are read, since the last loop fills existing
   // elements in place.
   Vector.setStorageSize(CountOfChildren);
   std::vector<uint16_t> ListOf;
   for (uint16_t l = 0; l < CountOfVector; ++l)
   {
      traceHeader(Fields + 1, "VectorIndex " + number(l));
      // The vector hands out its own list index, so the stream's numbers are translated through
      // ListOf, as EntryOf does for version types.
      ListOf.push_back(Vector.addElementList());
      const uint16_t Size = readU16();
      traceField(Fields + 1, "SizeOfVector " + number(Size));
      requireBytes(Size, 2, "element list size");
      for (uint16_t j = 0; j < Size; ++j)
      {
         const uint16_t Index = readU16();
         traceField(Fields + 2, "SubVectorIndex " + number(j) + " value index " + number(Index));
         Vector.appendToElementList(ListOf.back(), Index);
      }
   }
   // Without lists the stream has no version table, and reading one would consume the element
   // records.
   if (CountOfVector > 0)
   {
      requireBytes(StreamVersionCount, 2, "version count");
      for (uint16_t v = 0; v < StreamVersionCount; ++v)
      {
         const uint16_t List = readU16();
         traceField(Fields, "VersionIndex " + number(v) + " vector index " + number(List));
         checkIndex(List, ListOf.size(), "the element list index", Position);
         Vector.setElementListOfVersion(v, ListOf[List]);
      }
   }
   for (uint16_t s = 0; s < CountOfChildren; ++s)
      readInstance(*Vector.storageElement(s), Depth + 1, Fields);
}

namespace
{
// A stored value type byte (at Offset in the stream), checked against the types a value can
// have before it is taken as one; the error is the variant's own for such a type, with the
// place in the stream.
uint8_t valueTypeOf(uint8_t Stored, uint64_t Offset)
{
   if (Stored > TREvariantTypeEnum::eBinary)
   {
      LEGerror Error("Unknown Type", 0x80000100);
      Error.setParameter("Offset", number(Offset));
      throw Error;
   }
   return Stored;
}
} // namespace

void TREsinkBinary::readValue(TREvariant& Value, uint8_t BaseType)
{
   Value.readBinary(*this, TREvariantTypeEnum::EBaseType(BaseType));
   // Converts the text in place after reading; other value types are left as read.
   if (Utf8Strings && BaseType == TREvariantTypeEnum::eString)
      COLutf8fromUtf8OrLatin1(*Value.Value.pString);
}

// Reads the type of the base value, the number of version values, the base value, then each
// version value with its own type byte. A table that assigns a value to each version follows only
// if there are version values.
void TREsinkBinary::readSimple(TREinstanceSimple& Simple, int Level)
{
   const uint8_t StoredBaseType = readU8();
   const uint8_t BaseType = valueTypeOf(StoredBaseType, Position);
   traceField(Level, "BaseType " + signedNumber(BaseType));
   const uint16_t CountOfVersion = readU16();
   traceField(Level, "CountOfVersion : " + number(CountOfVersion));
   // Each version value has at least its type byte, so one byte apiece is the lower bound.
   requireBytes(CountOfVersion, 1, "version value count");
   TREvariant& Value = Simple.value();
   // The value is read without requireField, so its start is noted here for the trace and error
   // texts. A null value takes no bytes.
   Position = countOfBytesRead();
   if (BaseType == TREvariantTypeEnum::eNull)
   {
      if (Value.baseType() != TREvariantTypeEnum::eNull)
         Value.setNull();
   }
   else
      readValue(Value, BaseType);
   traceField(Level, "Value : [" + Value.asString() + "]");
   // New values are appended after those the instance already has, so the stream's indices are
   // shifted: with 2 present, stream index 1 becomes 3.
   const uint16_t Offset = Simple.countOfVersionValue();
   // Keeps every shifted index below 0xFFFF, which is reserved as a marker in the table below.
   if (uint32_t(Offset) + CountOfVersion >= 0xFFFF)
      corrupt("too many version values at offset " + number(Position));
   for (uint16_t i = 0; i < CountOfVersion; ++i)
   {
      const uint8_t StoredValueType = readU8();
      const uint8_t ValueType = valueTypeOf(StoredValueType, Position);
      traceField(Level + 1, "VersionIndex " + number(i) + " ValueBaseType " + signedNumber(ValueType));
      TREvariant& Stored = Simple.appendVersionValue();
      Position = countOfBytesRead();
      if (ValueType == TREvariantTypeEnum::eNull)
         Stored.setNull();
      else
         readValue(Stored, ValueType);
      traceField(Level + 2, " Value : [" + Stored.asString() + "]");
   }
   if (CountOfVersion > 0)
   {
      requireBytes(StreamVersionCount, 2, "version count");
      for (uint16_t v = 0; v < StreamVersionCount; ++v)
      {
         const uint16_t Index = readU16();
         traceField(Level, "  VersionIndex " + number(v) + " ValueIndex " + number(Index));
         // 0xFFFF marks a version without an entry in the list; it is neither checked nor shifted
         // but stored as it is.
         if (Index != 0xFFFF)
            checkIndex(Index, CountOfVersion, "the value index", Position);
         Simple.setVersionValueIndex(v, Index == 0xFFFF ? Index : uint16_t(Offset + Index));
      }
   }
}
