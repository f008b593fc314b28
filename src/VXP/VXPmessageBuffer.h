// VXPmessageBuffer: the copy of a message text that the values of a tokenized untyped tree point
// into. The tokenizer writes zero bytes over the delimiters, so each value is a zero-terminated
// text inside it. Shared by the label nodes that hold it and by the parser that made it: each
// holder counts it up, and the last one to let go frees it (release). The count is atomic: a
// tree may be released on one thread while the engine's next parse lets go of it on another.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class VXPmessageBuffer
{
public:
   // A heap copy of the zero-terminated Text.
   explicit VXPmessageBuffer(const char* Text);
   // A copy of Size bytes of Text, zero-terminated after them.
   VXPmessageBuffer(const char* Text, size_t Size);
   // Size bytes, zero-filled, and a terminating zero after them.
   explicit VXPmessageBuffer(size_t Size);
   ~VXPmessageBuffer();
   VXPmessageBuffer(const VXPmessageBuffer&) = delete;
   VXPmessageBuffer& operator=(const VXPmessageBuffer&) = delete;

   char* text() { return pText; }
   const char* text() const { return pText; }
   int32_t length() const { return Length; }

   int32_t referenceCount() const { return CountOfRef.load(std::memory_order_relaxed); }
   void addRef() { CountOfRef.fetch_add(1, std::memory_order_relaxed); }
   // Counts down; at 0 the buffer deletes itself.
   void release();

private:
   int32_t Length;
   char* pText;
   std::atomic<int32_t> CountOfRef{0};
};
