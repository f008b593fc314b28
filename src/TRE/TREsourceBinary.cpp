/*
 * Writes an instance graph in one go by walking it twice. The first walk writes a block for each
 * type it meets and fills TypeIds, from type name to a number counted up from 0. The second writes
 * the instance records, which name their types by those numbers, so the type walk must come first
 * and must reach the same instances. Single fields go straight to the sink; a type block is built
 * in memory first because its size stands at its front. Broken limits and missing types stop at
 * COL_PRE.
 */
#include "TREsourceBinary.h"

#include "COLbinaryBuffer.h"
#include "COLcheck.h"
#include "TREbinaryIO.h"
#include "TREinstanceComplex.h"
#include "TREinstanceIteration.h"
#include "TREinstanceVector.h"
#include "TRErootInstance.h"

namespace
{
// A growable block buffer: the block is assembled whole so its size can be patched in.
void putU16(COLbinaryBuffer& Buffer, uint16_t Value)
{
   // Split by shifts, so the low byte comes first on any host: 0x1234 is written as 34 12.
   const uint8_t Bytes[2] = {uint8_t(Value), uint8_t(Value >> 8)};
   Buffer.append(Bytes, 2);
}

void putU32(COLbinaryBuffer& Buffer, uint32_t Value)
{
   const uint8_t Bytes[4] = {uint8_t(Value), uint8_t(Value >> 8), uint8_t(Value >> 16),
                             uint8_t(Value >> 24)};
   Buffer.append(Bytes, 4);
}

void putText(COLbinaryBuffer& Buffer, const COLstring& Text)
{
   // The terminating zero is written too and marks the end of the text, as no length precedes it.
   Buffer.append(Text.c_str(), size_t(Text.size()) + 1);
}

// Writes the block of one type (its base's first) and answers its id.
uint16_t writeType(TREsourceBinary::TypeIdTable& TypeIds, COLsink& Sink, TRErootInstance& Root,
                   TREtypeComplex& Type)
{
   // A type is known by its name and gets one block per stream; later meetings only answer the id.
   // This also ends the recursion for a base that several types share.
   auto Found = TypeIds.find(Type.name());
   if (Found != TypeIds.end())
      return Found->second;
   // The base goes first, so its block stands before any block that refers to it. With B derived
   // from A and an empty table, A gets id 0, then B gets id 1 and base id 0. The id of B must be
   // taken after the recursion, since that makes the table grow.
   uint16_t BaseId = 0xFFFF;
   if (Type.hasBaseType())
      BaseId = writeType(TypeIds, Sink, Root, *Type.baseType());
   // Ids are u16 and 0xFFFF means "no type": at most 65,535 types fit in one stream.
   COL_PRE(TypeIds.size() < 0xFFFF);
   const uint16_t Id = uint16_t(TypeIds.size());
   TypeIds[Type.name()] = Id;

   COLbinaryBuffer Block(1024, false, 2);
   const uint8_t Chunk = TREsourceBinary::TypeBlockId;
   Block.append(&Chunk, 1);
   // Placeholder for the size, at offsets 1 and 2; it is patched once the block is complete.
   putU16(Block, 0);
   putText(Block, Type.name());
   putU16(Block, BaseId);
   putU32(Block, Root.nextObjectId(Type.name()));
   // The count includes inherited members but only own ones follow. With 3 inherited and 2 own
   // members the block says 5 and then describes members 3 and 4.
   const uint16_t Count = Type.countOfMember();
   putU16(Block, Count);
   for (uint16_t m = Type.firstOwnMemberIndex(); m < Count; ++m)
   {
      const TREtypeComplexMember& Member = Type.member(m);
      putText(Block, Member.Name);
      putText(Block, Member.TypeName);
      putU32(Block, Member.MinOccurs);
      putU32(Block, Member.MaxOccurs);
   }
   // The size counts the block without its chunk byte; it must fit its u16 field.
   COL_PRE(Block.length() - 1 <= 0xFFFF);
   // The size includes its own two bytes. A type named "A" without base and members takes 1 + 2 +
   // 2 + 2 + 4 + 2 = 13 bytes, so 12 is stored, low byte first.
   const size_t Size = Block.length() - 1;
   Block.data()[1] = uint8_t(Size);
   Block.data()[2] = uint8_t(Size >> 8);
   Sink.write(Block.data(), unsigned(Block.length()));
   return Id;
}

// First walk: writes the type blocks. An instance without type adds nothing here and is answered
// with false, just as TaskStreamBinary does, so both walks treat it alike.
class TaskBuildTypeTable : public TREinstanceTask
{
public:
   TaskBuildTypeTable(TREsourceBinary::TypeIdTable& TypeIds, COLsink& Sink, TRErootInstance& Root)
       : TypeIds(TypeIds), Sink(Sink), Root(Root)
   {
   }
   bool enterComplex(TREinstance& Instance, TREinstanceIterationParameters&) override
   {
      TREinstanceComplex& Complex = static_cast<TREinstanceComplex&>(Instance);
      if (!Complex.hasType())
         return false;
      // An instance with version entries can have a different type in different versions, and each
      // of them needs a block. type() is not written separately then, so it has to be among the
      // types written by the end of the walk, or typeId fails in the second walk.
      const uint16_t Entries = Complex.countOfVersionType();
      if (Entries == 0)
         writeType(TypeIds, Sink, Root, *Complex.type());
      for (uint16_t e = 0; e < Entries; ++e)
         writeType(TypeIds, Sink, Root, *Complex.versionType(e));
      return true;
   }

private:
   TREsourceBinary::TypeIdTable& TypeIds;
   COLsink& Sink;
   TRErootInstance& Root;
};

// Second walk: writes one record per instance, a parent's fields before those of its descendants.
// Records carry no length, so a reader has to follow the same counts and conditions field by
// field.
class TaskStreamBinary : public TREinstanceTask
{
public:
   TaskStreamBinary(TREsourceBinary::TypeIdTable& TypeIds, COLsink& Sink, TREinstanceComplex& Top)
       : TypeIds(TypeIds), Sink(Sink), Top(Top), Root(*Top.root())
   {
   }

   bool visitSimple(TREinstance& Instance, TREinstanceIterationParameters& Parameters) override
   {
      writeMemberId(Instance, Parameters);
      TREinstanceSimple& Simple = static_cast<TREinstanceSimple&>(Instance);
      // The base value is written even when version values exist. Its type byte stands before the
      // count, while each version value has its type byte directly before it.
      const TREvariant& Base = Simple.baseValue();
      TREwriteU8(Sink, uint8_t(Base.baseType()));
      const uint16_t Values = Simple.countOfVersionValue();
      TREwriteU16(Sink, Values);
      Base.writeBinary(Sink);
      for (uint16_t i = 0; i < Values; ++i)
      {
         const TREvariant& Value = Simple.versionValue(i);
         TREwriteU8(Sink, uint8_t(Value.baseType()));
         Value.writeBinary(Sink);
      }
      // One index per version of the root, not per value: 2 values in a root of 3 versions give 2
      // values and then 3 indexes. Without values the table is left out, and a reader knows its
      // length only from the version count in the root block.
      if (Values > 0)
         for (uint16_t v = 0; v < Root.countOfVersion(); ++v)
            TREwriteU16(Sink, Simple.versionValueIndex(v));
      return true;
   }

   bool enterComplex(TREinstance& Instance, TREinstanceIterationParameters& Parameters) override
   {
      writeMemberId(Instance, Parameters);
      TREinstanceComplex& Complex = static_cast<TREinstanceComplex&>(Instance);
      if (!Complex.hasType())
      {
         // The record without type ends here: 0xFFFF, the object id and a slot count of 0, 8 bytes
         // in all. The version entry count that a typed record has next is not written.
         TREwriteU16(Sink, 0xFFFF);
         TREwriteU32(Sink, Complex.objectId());
         TREwriteU16(Sink, 0);
         return false;
      }
      const uint16_t Entries = Complex.countOfVersionType();
      TREwriteU16(Sink, typeId(Complex.type()));
      TREwriteU32(Sink, Complex.objectId());
      TREwriteU16(Sink, Complex.countOfChildSlot());
      // Each entry is a type id, the number of that type's own members and one slot number per own
      // member. As with simple values, the table from version to entry follows only if there are
      // entries.
      TREwriteU16(Sink, Entries);
      for (uint16_t e = 0; e < Entries; ++e)
      {
         TREtypeComplex* pEntryType = Complex.versionType(e);
         TREwriteU16(Sink, typeId(pEntryType));
         const uint16_t Own = pEntryType->countOfOwnMember();
         TREwriteU16(Sink, Own);
         for (uint16_t j = 0; j < Own; ++j)
            TREwriteU16(Sink, Complex.memberSlot(e, j));
      }
      if (Entries > 0)
         for (uint16_t v = 0; v < Root.countOfVersion(); ++v)
            TREwriteU16(Sink, Complex.versionTypeIndex(v));
      return true;
   }

   bool enterVector(TREinstance& Instance, TREinstanceIterationParameters& Parameters) override
   {
      writeMemberId(Instance, Parameters);
      TREinstanceVector& Vector = static_cast<TREinstanceVector&>(Instance);
      TREwriteU16(Sink, uint16_t(Vector.storageSize()));
      // Each list holds its size and then its entries, so lists may differ in length. The table
      // after them says for each version of the root which list it uses, and is left out when
      // there are no lists.
      const uint16_t Lists = Vector.countOfElementList();
      TREwriteU16(Sink, Lists);
      for (uint16_t l = 0; l < Lists; ++l)
      {
         const uint16_t Size = Vector.elementListSize(l);
         TREwriteU16(Sink, Size);
         for (uint16_t i = 0; i < Size; ++i)
            TREwriteU16(Sink, Vector.elementListEntry(l, i));
      }
      if (Lists > 0)
         for (uint16_t v = 0; v < Root.countOfVersion(); ++v)
            TREwriteU16(Sink, Vector.elementListOfVersion(v));
      return true;
   }

private:
   uint16_t typeId(TREtypeComplex* pType)
   {
      auto Found = TypeIds.find(pType->name());
      // The first walk must have written this type; an unknown name means that the two walks did
      // not see the same types.
      COL_PRE(Found != TypeIds.end());
      return Found->second;
   }

   void writeMemberId(TREinstance& Instance, TREinstanceIterationParameters& Parameters)
   {
      // The top record starts without a member id, whatever the top's parent is. Elements of a
      // vector have none either: their place follows from the order of the records. Only a child
      // of a complex instance says which member it is.
      if (&Instance == &Top)
         return;
      COL_PRE(Instance.parent() != NULL);
      if (Instance.parent()->classType() == TREinstance::eComplex)
         TREwriteU16(Sink, uint16_t(Parameters.Index));
   }

   TREsourceBinary::TypeIdTable& TypeIds;
   COLsink& Sink;
   TREinstanceComplex& Top;
   TRErootInstance& Root;
};
} // namespace

TREsourceBinary::TREsourceBinary(TREinstanceComplex& TopInstance, COLsink* Next)
    : COLsource(Next), Top(TopInstance)
{
}

TREsourceBinary::~TREsourceBinary() = default;

void TREsourceBinary::writeChunk(unsigned)
{
   if (isEnd())
      return;
   COL_PRE(Top.root() != NULL);
   // Ids count from 0 in each stream, so names left from an earlier run must go, or their blocks
   // would be missing from this one.
   TypeIds.clear();
   writeRootBlock();
   writeTypeBlocks();
   writeData();
   // Everything is out after one call; the end flag makes further calls return without writing.
   setEnd(true);
}

void TREsourceBinary::writeRootBlock()
{
   COLsink& Sink = *next();
   TREwriteU8(Sink, RootBlockId);
   // The size counts itself and the two fields after it: 2 + 2 + 2 = 6, the same way of counting
   // as in a type block.
   TREwriteU16(Sink, 6);
   TREwriteU16(Sink, Top.root()->countOfVersion());
   TREwriteU16(Sink, Top.root()->currentVersion());
}

void TREsourceBinary::writeTypeBlocks()
{
   TaskBuildTypeTable Task(TypeIds, *next(), *Top.root());
   TREinstanceIterationDepthFirstDefault Iteration;
   // Must match the setting in writeData: an instance met only by the data walk could have a type
   // without an id.
   Iteration.IncludeDefaults = true;
   Iteration.iterate(Top, Task);
}

void TREsourceBinary::writeData()
{
   COLsink& Sink = *next();
   // Unlike the other blocks, the data marker has no size after it.
   TREwriteU8(Sink, DataBlockId);
   TaskStreamBinary Task(TypeIds, Sink, Top);
   TREinstanceIterationDepthFirstDefault Iteration;
   Iteration.IncludeDefaults = true;
   Iteration.iterate(Top, Task);
}
