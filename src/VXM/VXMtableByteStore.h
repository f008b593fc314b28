// VXMtableByteStore: the texts of a result table's flat cells, one after the other, and the
// flat value a cell without an object holds (VXMtableFlatValue). The mapping fills cells flat;
// a cell gets an object (VXMtableItem) only when a caller asks for it or sets it another way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// A cell without an object holds its value flat in its slot: a text as a stretch of the
// table's byte store, an integer in place. Reading a cell's text takes it from there; once a
// cell has an object, the object is the cell's value.
struct VXMtableFlatValue
{
   enum Kind : uint8_t
   {
      Empty,
      Text,
      Integer,
      Invalid
   };
   union
   {
      struct
      {
         uint32_t Offset;
         uint32_t Size;
      } Bytes;
      int64_t Number;
   };
   Kind What = Empty;
};

// The texts of a table's flat cells, one after the other; emptying keeps the room.
class VXMtableByteStore
{
public:
   const char* data() const { return m_Data.get(); }
   size_t size() const { return m_Size; }
   void clear() { m_Size = 0; }
   // Gives back the room past twice the bytes held when more than four times those and 64 KB
   // are kept (the room stays when a smaller block cannot be had).
   void trimRoom() noexcept;
   // Appends Size bytes; returns where they start.
   size_t append(const char* Bytes, size_t Size)
   {
      const size_t Offset = m_Size;
      if (m_Capacity - m_Size < Size)
         grow(m_Size + Size);
      if (Size > 0)
         std::memcpy(m_Data.get() + m_Size, Bytes, Size);
      m_Size += Size;
      return Offset;
   }

private:
   void grow(size_t Needed);

   static constexpr size_t FirstCapacity = 64;
   std::unique_ptr<char[]> m_Data;
   size_t m_Size = 0;
   size_t m_Capacity = 0;
};
