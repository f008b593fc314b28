/*
 * Implements a byte string that keeps short text inside the object and longer text in a malloc
 * block, with _capacity above InlineCapacity marking the heap form. Constructors start from the
 * empty inline string and then take storage of the right size; later growth goes through
 * reallocate or a fresh block. The length is stored apart from the text, and a zero byte is kept
 * at data()[_length] so that C functions can read it. Pattern searches and comparisons work on C
 * text and stop at the first zero byte, while loops bounded by _length pass over it.
 */
#include "COLstring.h"

#include "COLascii.h"
#include "COLcheck.h"
#include "COLerror.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

const COLstring COLstringWhitespaceSet(std::string_view(" \a\b\f\n\r\t\v", 8));

namespace
{
// The same bytes as COLstringWhitespaceSet, usable before static initialisation has run.
constexpr char WhitespaceBytes[] = " \a\b\f\n\r\t\v";
constexpr int32_t WhitespaceCount = 8;

bool isSetWhitespace(char Byte)
{
   return Byte != '\0' && std::memchr(WhitespaceBytes, Byte, WhitespaceCount) != nullptr;
}

int32_t maxOf(int32_t a, int32_t b) { return a > b ? a : b; }
// A heap block past this size and four times the text assigned to it is replaced by a smaller
// one (assignBytes).
constexpr int32_t ShrinkFloor = 64 * 1024;

// Capacities of freshly built strings; 16 means inline.
int32_t capacityForText(int32_t L) { return L <= 14 ? 16 : maxOf(L, 30) + 2; }
// These capacities include the terminator. This one and capacityForCount fill the inline storage
// to the last byte: length 15 gives 16. The other two keep a spare byte, so length 15 already
// gives 32 and length 40 gives 42.
int32_t capacityForWholeCopy(int32_t L) { return L <= 15 ? 16 : maxOf(L + 1, 32); }
int32_t capacityForPair(int32_t L) { return L <= 14 ? 16 : maxOf(L + 2, 32); }
int32_t capacityForCount(int32_t L) { return L <= 15 ? 16 : maxOf(L, 31) + 1; }

// Lets a null C string take part in a comparison as empty text.
const char* safeText(const char* Text) { return Text ? Text : ""; }

// Throws when Length more bytes (and Extra bytes of room) do not fit after the Length0 a string
// holds: its lengths are 32-bit. Called out of line, only when fitsAfter failed.
[[gnu::cold, gnu::noinline]] void checkRoom(int32_t Length0, int32_t Length, int32_t Extra)
{
   // The sum is made in 64 bits, because two valid 32-bit lengths can add up to more than
   // INT32_MAX.
   const int64_t Total = static_cast<int64_t>(Length0) + Length;
   if (Total + Extra <= INT32_MAX)
      return;
   char Text[96];
   std::snprintf(Text, sizeof Text, "A text of %lld bytes is longer than a string can hold",
                 static_cast<long long>(Total));
   throw COLerror(Text, __LINE__, "COLstring", 0x80000500);
}

// The capacity a string of Capacity bytes grows to when it needs Needed: double, where a
// length can still index that.
int32_t grownCapacity(int32_t Capacity, int32_t Needed)
{
   // A capacity of 16 that needs 18 becomes 32, and one that needs 100 becomes 100. Near the top
   // of the range doubling would overflow, so INT32_MAX takes its place.
   const int32_t Doubled = Capacity < INT32_MAX / 2 ? 2 * Capacity : INT32_MAX;
   return Needed > Doubled ? Needed : Doubled;
}

// The test of checkRoom, made inline where a string grows: an append that fits pays no call.
inline bool fitsAfter(int32_t Length0, int32_t Length, int32_t Extra)
{
   return static_cast<int64_t>(Length0) + Length + Extra <= INT32_MAX;
}
} // namespace

// The block must come from malloc, because reallocate passes it to std::realloc and freeBlock to
// std::free.
char* COLstring::allocateBlock(int32_t Capacity)
{
   void* Block = std::malloc(static_cast<size_t>(Capacity));
   if (Block == nullptr)
      throw std::bad_alloc();
   return static_cast<char*>(Block);
}

void COLstring::freeBlock(char* Block) noexcept { std::free(Block); }

// Meant for a string that is still empty and inline, since the old storage is not freed. Capacity
// must exceed L. The L text bytes are left unset for the caller to fill; just the terminator is
// written.
void COLstring::initStorage(int32_t L, int32_t Capacity)
{
   // The block first: when it cannot be had the string stays the empty inline one its
   // constructor delegated to, so that its destructor frees nothing.
   if (Capacity > InlineCapacity)
      _storage.heap = allocateBlock(Capacity);
   // The capacity is what tells a heap string from an inline one, so it is recorded once the block
   // is in place and before data() is used.
   _capacity = Capacity;
   _length = L;
   data()[L] = '\0';
}

void COLstring::initBytes(const char* Bytes, int32_t L, int32_t Capacity)
{
   initStorage(L, Capacity);
   std::memcpy(data(), Bytes, L);
}

COLstring::COLstring(const char* Text) : COLstring()
{
   if (Text == nullptr || Text[0] == '\0')
      return;
   const int32_t L = static_cast<int32_t>(std::strlen(Text));
   initStorage(L, capacityForText(L));
   std::memcpy(data(), Text, L + 1);
}

// A Size of -1 means that Text is C text to be measured; other sizes below 1 give an empty string.
// With an explicit size the bytes may include zeros and need no terminator.
COLstring::COLstring(const char* Text, int32_t Size) : COLstring()
{
   if (Text != nullptr && Size == -1)
      Size = static_cast<int32_t>(std::strlen(Text));
   if (Text == nullptr || Size < 1)
      return;
   initBytes(Text, Size, capacityForText(Size));
}

COLstring::COLstring(const COLstring& Other) : COLstring()
{
   if (Other._capacity <= InlineCapacity)
   {
      // An inline source is copied whole, even at length 15.
      std::memcpy(&_storage, &Other._storage, InlineCapacity);
      _length = Other._length;
      return;
   }
   // Storage is chosen from the length and not from the source's capacity, so a copy of a 5-byte
   // text held in a large block is inline again.
   const int32_t L = Other._length;
   initStorage(L, capacityForText(L));
   std::memcpy(data(), Other.c_str(), L + 1);
}

// Swapping with the fresh empty string takes over the block without allocating, and leaves Other
// empty and usable.
COLstring::COLstring(COLstring&& Other) noexcept : COLstring() { swap(Other); }

// A Position outside the text gives an empty string. A Length of -1, or one past the end, is cut
// to what is left: "abcdef" from 2 for 10 gives "cdef". Other lengths below 1 give an empty
// string.
COLstring::COLstring(const COLstring& Source, int32_t Position, int32_t Length) : COLstring()
{
   if (Position < 0 || Position >= Source._length)
      return;
   const int32_t Rest = Source._length - Position;
   if (Length == -1 || Length > Rest)
      Length = Rest;
   if (Length < 1)
      return;
   initBytes(Source.c_str() + Position, Length, capacityForWholeCopy(Length));
}

COLstring::COLstring(const COLstring& Source, int32_t Start) : COLstring()
{
   if (Start < 0 || Start >= Source._length)
      return;
   const int32_t L = Source._length - Start;
   initBytes(Source.c_str() + Start, L, capacityForWholeCopy(L));
}

COLstring::COLstring(int32_t Count, char Byte) : COLstring()
{
   if (Count < 1)
      return;
   initStorage(Count, capacityForCount(Count));
   std::memset(data(), Byte, Count);
}

// A view need not end in a zero byte, so the copy takes exactly L bytes and initBytes supplies the
// terminator.
COLstring::COLstring(std::string_view Bytes) : COLstring()
{
   const int32_t L = static_cast<int32_t>(Bytes.size());
   if (L < 1)
      return;
   initBytes(Bytes.data(), L, capacityForPair(L));
}

COLstring::COLstring(const wchar_t* Text) : COLstring()
{
   if (Text == nullptr)
      return;
   // The first call, with a null target, just measures the multibyte form in the current locale.
   // Text that cannot be converted leaves the string empty here, whereas assignWide throws.
   const size_t Measured = std::wcstombs(nullptr, Text, 0);
   if (Measured == static_cast<size_t>(-1))
      return;
   const int32_t newCount = static_cast<int32_t>(Measured);
   // Up to 12 bytes stay inline. With 13, 16 <= 16 holds, and the string grows to a heap block of
   // 32.
   if (_capacity <= newCount + 3)
      reallocate(grownCapacity(_capacity, newCount + 4));
   COL_ASSERT(newCount < capacity());
   if (std::wcstombs(data(), Text, newCount + 1) == static_cast<size_t>(-1))
   {
      clear();
      return;
   }
   _length = newCount;
   data()[newCount] = '\0';
}

// The 32-byte buffer is enough for each of these overloads: the lowest 64-bit value takes 20
// characters with its sign, plus the terminator.
COLstring COLstring::fromNumber(int Value)
{
   char Buffer[32];
   std::snprintf(Buffer, sizeof Buffer, "%d", Value);
   return COLstring(Buffer);
}

COLstring COLstring::fromNumber(unsigned int Value)
{
   char Buffer[32];
   std::snprintf(Buffer, sizeof Buffer, "%u", Value);
   return COLstring(Buffer);
}

COLstring COLstring::fromNumber(long Value)
{
   char Buffer[32];
   std::snprintf(Buffer, sizeof Buffer, "%ld", Value);
   return COLstring(Buffer);
}

COLstring COLstring::fromNumber(unsigned long Value)
{
   char Buffer[32];
   std::snprintf(Buffer, sizeof Buffer, "%lu", Value);
   return COLstring(Buffer);
}

COLstring COLstring::fromNumber(long long Value)
{
   char Buffer[32];
   std::snprintf(Buffer, sizeof Buffer, "%lld", Value);
   return COLstring(Buffer);
}

COLstring COLstring::fromNumber(unsigned long long Value)
{
   char Buffer[32];
   std::snprintf(Buffer, sizeof Buffer, "%llu", Value);
   return COLstring(Buffer);
}

// Moves the text to a heap block of NewCapacity bytes. The result is a heap block even if the text
// would fit inline, so NewCapacity must be above InlineCapacity, and it must exceed _length to
// keep the terminator.
void COLstring::reallocate(int32_t NewCapacity)
{
   char* Block = nullptr;
   if (_capacity > InlineCapacity)
   {
      // On failure the old block stays the string's.
      Block = static_cast<char*>(std::realloc(_storage.heap, static_cast<size_t>(NewCapacity)));
      if (Block == nullptr)
         throw std::bad_alloc();
   }
   else
   {
      // The inline text is copied out, terminator included, before the block's address is stored
      // in _storage.
      Block = allocateBlock(NewCapacity);
      std::memcpy(Block, _storage.text, _length + 1);
   }
   _storage.heap = Block;
   _capacity = NewCapacity;
}

// Copies L bytes (followed by a terminator at Bytes[L]) into the string. The bytes may lie
// inside this string: they are copied before the old block is released.
void COLstring::assignBytes(const char* Bytes, int32_t L, bool FromCText)
{
   // C text asks for one spare byte beyond the terminator. With capacity 16 and 15 bytes, a
   // COLstring source still fits, while C text grows the string to 32.
   const bool MustGrow = FromCText ? _capacity <= L + 1 : _capacity <= L;
   if (MustGrow)
   {
      const int32_t Wanted = FromCText ? L + 2 : L + 1;
      // At least doubling keeps a string that is assigned slowly growing texts from allocating
      // each time.
      const int32_t NewCapacity = maxOf(Wanted, 2 * _capacity);
      char* Block = allocateBlock(NewCapacity);
      std::memcpy(Block, Bytes, L + 1);
      if (_capacity > InlineCapacity)
         freeBlock(_storage.heap);
      _storage.heap = Block;
      _capacity = NewCapacity;
   }
   else if (_capacity > ShrinkFloor && _capacity / 4 > L + 1) [[unlikely]]
   {
      // A string that held a large text and is given a small one lets the large block go.
      const int32_t NewCapacity = maxOf(L + 2, 32);
      // For example, a block of 100000 bytes given 100 bytes of text qualifies, as 25000 is more
      // than 101, and is replaced by one of 102.
      char* Block = allocateBlock(NewCapacity);
      std::memcpy(Block, Bytes, L + 1);
      freeBlock(_storage.heap);
      _storage.heap = Block;
      _capacity = NewCapacity;
   }
   else
   {
      // Source and target may overlap when the text comes from this string, which memcpy does not
      // allow.
      std::memmove(data(), Bytes, L + 1);
   }
   _length = L;
}

COLstring& COLstring::operator=(const COLstring& Other)
{
   // Assigning a string to itself changes nothing, so the copying is skipped.
   if (this != &Other)
      assignBytes(Other.c_str(), Other._length, false);
   return *this;
}

COLstring& COLstring::operator=(const char* Text)
{
   if (Text == nullptr || Text[0] == '\0')
   {
      clear();
      return *this;
   }
   assignBytes(Text, static_cast<int32_t>(std::strlen(Text)), true);
   return *this;
}

COLstring& COLstring::assign(const char* Text, int32_t Size)
{
   // The common case: the bytes fit the storage as it is (moved, as they may lie inside it).
   if (Text != nullptr && Size >= 0 && Size + 1 < _capacity)
   {
      char* Target = data();
      std::memmove(Target, Text, static_cast<size_t>(Size));
      Target[Size] = '\0';
      _length = Size;
      return *this;
   }
   // This point is reached with a null Text, a negative Size or more bytes than the storage takes.
   // A Size of -1 has the text measured by the calls below; other negative sizes leave the string
   // empty.
   const char* Own = c_str();
   if (Text != nullptr && Text >= Own && Text < Own + _length)
   {
      // Emptying first would overwrite the bytes to be assigned; copy them out first.
      const COLstring Copy(Text, Size);
      clear();
      return append(Copy);
   }
   clear();
   return append(Text, Size);
}

COLstring& COLstring::assign(int32_t Count, char Byte)
{
   // A count below 1 gives an empty string and also hands back the heap block.
   if (Count < 1)
   {
      reset();
      return *this;
   }
   // The old text is not needed, so a fresh block is taken instead of paying realloc to copy it.
   // It is allocated before the old one is freed, so a failed allocation leaves the string as it
   // was.
   if (_capacity <= Count)
   {
      const int32_t NewCapacity = maxOf(Count + 1, 2 * _capacity);
      char* Block = allocateBlock(NewCapacity);
      if (_capacity > InlineCapacity)
         freeBlock(_storage.heap);
      _storage.heap = Block;
      _capacity = NewCapacity;
   }
   std::memset(data(), Byte, Count);
   data()[Count] = '\0';
   _length = Count;
   return *this;
}

COLstring& COLstring::assignWide(const wchar_t* Text)
{
   if (Text == nullptr)
   {
      clear();
      return *this;
   }
   const size_t Measured = std::wcstombs(nullptr, Text, 0);
   if (Measured == static_cast<size_t>(-1))
      throw COLerror("Unable to convert wide char string to multibyte string, locale may be "
                     "incorrect.",
                     __LINE__, "COLstring", 0x80000500);
   const int32_t Count = static_cast<int32_t>(Measured);
   // This sizes the string and writes its terminator at Count. The conversion below is limited to
   // Count bytes and so adds no terminator of its own.
   assign(Count, '\0');
   if (Count > 0 && std::wcstombs(data(), Text, Count) == static_cast<size_t>(-1))
   {
      clear();
      throw COLerror("Unable to convert wide char string to multibyte string, locale may be "
                     "incorrect.",
                     __LINE__, "COLstring", 0x80000500);
   }
   return *this;
}

// Makes room for n bytes of text plus the terminator, and does nothing if they already fit. From
// capacity 16, reserving 20 gives 32 and reserving 100 gives 101.
void COLstring::reserve(int32_t n)
{
   if (_capacity <= n)
      reallocate(grownCapacity(_capacity, n + 1));
}

// Here n is a capacity, terminator included, and not a text length. The block is cut to the
// largest of n, _length + 1 and 32, so the text survives and a heap string stays on the heap.
void COLstring::shrink(int32_t n)
{
   if (_capacity <= InlineCapacity)
      return;
   const int32_t Target = maxOf(maxOf(n, _length + 1), 32);
   if (Target < _capacity)
      reallocate(Target);
   COL_ASSERT(_capacity > _length);
}

void COLstring::reset()
{
   if (_capacity > InlineCapacity)
      freeBlock(_storage.heap);
   _capacity = InlineCapacity;
   _length = 0;
   _storage.text[0] = '\0';
}

// For callers that have written bytes through data() and now set the length. It does not grow the
// storage: NewSize must be below _capacity so that the terminator fits. When lengthening, the
// added bytes are whatever the storage holds.
void COLstring::setSize(int32_t NewSize)
{
   if (NewSize < 0 || NewSize >= _capacity)
      COLassertionFailed("NewSize < _capacity", __LINE__, __FILE__);
   data()[NewSize] = '\0';
   _length = NewSize;
}

// Copying the members is enough for both forms: _storage carries either the text itself or the
// block's address, and ownership of a block moves with that address.
void COLstring::swap(COLstring& Other) noexcept
{
   if (this == &Other)
      return;
   const int32_t Length = _length;
   const int32_t Capacity = _capacity;
   const auto Storage = _storage;
   _length = Other._length;
   _capacity = Other._capacity;
   _storage = Other._storage;
   Other._length = Length;
   Other._capacity = Capacity;
   Other._storage = Storage;
}

char COLstring::operator[](int32_t pos) const
{
   // The position of the terminator, pos == _length, is refused too.
   COL_ASSERT(pos >= 0 && pos < _length);
   return c_str()[pos];
}

char& COLstring::operator[](int32_t CharIndex)
{
   COL_ASSERT(CharIndex >= 0 && CharIndex < size());
   return data()[CharIndex];
}

// Accepts just four bytes, fewer than the eight of COLstringWhitespaceSet: a form feed makes the
// result false. An empty string counts as white space.
bool COLstring::isWhitespace() const
{
   const char* Text = c_str();
   for (int32_t i = 0; i < _length; ++i)
   {
      const char c = Text[i];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
         return false;
   }
   return true;
}

// --- Searching --------------------------------------------------------------------------------

namespace
{
// Turns an index result into the bool form. When nothing was found, Position is overwritten as
// well: -1 becomes 4294967295.
bool report(uint32_t& Position, int32_t Found)
{
   Position = static_cast<uint32_t>(Found);
   return Found != -1;
}
} // namespace

int32_t COLstring::findChar(char Byte, int32_t Start) const
{
   if (Start < 0)
      Start = 0;
   if (Start >= _length)
      return -1;
   const char* Text = c_str();
   const char* Hit = std::strchr(Text + Start, Byte);
   // strchr also matches the terminator when Byte is zero; that hit lies at _length and is not
   // part of the text. The search ends at the first zero byte, so characters behind one are not
   // found.
   if (Hit == nullptr || Hit - Text >= _length)
      return -1;
   return static_cast<int32_t>(Hit - Text);
}

bool COLstring::findChar(uint32_t& Position, char Byte, int32_t Start) const
{
   return report(Position, findChar(Byte, Start));
}

int32_t COLstring::find(const char* Pattern, int32_t Start) const
{
   // An empty pattern is never found. Start may equal _length, which searches the empty rest, but
   // a larger one would put the pointer beyond the terminator.
   if (Pattern == nullptr || Pattern[0] == '\0' || Start > _length)
      return -1;
   if (Start < 0)
      Start = 0;
   const char* Text = c_str();
   const char* Hit = std::strstr(Text + Start, Pattern);
   return Hit ? static_cast<int32_t>(Hit - Text) : -1;
}

bool COLstring::find(uint32_t& Position, const char* Pattern, int32_t Start) const
{
   return report(Position, find(Pattern, Start));
}

bool COLstring::find(uint32_t& Position, const COLstring& Pattern, int32_t Start) const
{
   return report(Position, find(Pattern.c_str(), Start));
}

// Start is the last position at which a match may begin; a negative or too large one means the end
// of the text. In "abcabc" the pattern "abc" is found at 3, or at 0 with Start 2.
int32_t COLstring::rfind(const COLstring& Pattern, int32_t Start) const
{
   const char* Needle = Pattern.c_str();
   const int32_t NeedleLength = static_cast<int32_t>(std::strlen(Needle));
   if (NeedleLength == 0 || _length == 0)
      return -1;
   if (Start < 0 || Start >= _length)
      Start = _length - 1;
   const char* Text = c_str();
   const int32_t TextLength = static_cast<int32_t>(std::strlen(Text));
   for (int32_t Pos = Start; Pos >= 0; --Pos)
   {
      // The length test comes first, so that memcmp does not read past the text when Pos is close
      // to the end.
      if (Pos + NeedleLength <= TextLength && std::memcmp(Text + Pos, Needle, NeedleLength) == 0)
         return Pos;
   }
   return -1;
}

bool COLstring::rfind(uint32_t& Position, const COLstring& Pattern, int32_t Start) const
{
   return report(Position, rfind(Pattern, Start));
}

int32_t COLstring::findLastOf(const COLstring& Set, int32_t Start) const
{
   if (_length == 0 || Set._length == 0)
      return -1;
   if (Start < 0 || Start >= _length)
      Start = _length - 1;
   const char* Text = c_str();
   for (int32_t Pos = Start; Pos >= 0; --Pos)
   {
      // The set is searched by its length, so it may contain a zero byte.
      if (std::memchr(Set.c_str(), Text[Pos], Set._length) != nullptr)
         return Pos;
   }
   return -1;
}

bool COLstring::findLastOf(uint32_t& Position, const COLstring& Set, int32_t Start) const
{
   return report(Position, findLastOf(Set, Start));
}

// --- Modification -----------------------------------------------------------------------------

COLstring& COLstring::append(const char* Text, int32_t Size)
{
   if (Size == -1)
   {
      if (Text == nullptr || Text[0] == '\0')
         return *this;
      Size = static_cast<int32_t>(std::strlen(Text));
   }
   if (Text == nullptr || Size < 1)
      return *this;
   const char* Own = c_str();
   if (Text >= Own && Text < Own + _length)
   {
      // The bytes come from this string: growing would pull them away.
      COLstring Temporary(*this);
      // Text still points into this string, which stays untouched until the assignment on the next
      // line.
      Temporary.append(Text, Size);
      return *this = Temporary;
   }
   if (!fitsAfter(_length, Size, 2))
      checkRoom(_length, Size, 2);
   // One spare byte is kept after the terminator: length 10 plus 5 bytes in capacity 16 grows to
   // 32. The overload that repeats a byte keeps no spare and would stay at 16.
   if (_capacity <= _length + Size + 1)
      reallocate(grownCapacity(_capacity, _length + Size + 2));
   char* Text0 = data();
   std::memcpy(Text0 + _length, Text, Size);
   _length += Size;
   Text0[_length] = '\0';
   return *this;
}

COLstring& COLstring::append(int32_t Count, char Byte)
{
   if (Count < 1)
      return *this;
   if (!fitsAfter(_length, Count, 1))
      checkRoom(_length, Count, 1);
   if (_capacity <= _length + Count)
      reallocate(grownCapacity(_capacity, _length + Count + 1));
   char* Text = data();
   std::memset(Text + _length, Byte, Count);
   _length += Count;
   Text[_length] = '\0';
   return *this;
}

void COLstring::insert(int32_t Position, const char* Text)
{
   if (Text == nullptr || Position < 0 || Position > _length)
      return;
   // The result is built apart from this string, so Text may point into it. A null Text or a
   // Position outside the text changes nothing.
   COLstring Result(*this, 0, Position);
   Result.append(Text, -1);
   // The tail is appended as C text, up to its first zero byte.
   Result.append(c_str() + Position, -1);
   *this = Result;
}

void COLstring::replace(int32_t Position, int32_t Count, const COLstring& Source,
                        int32_t SourceStart, int32_t SourceLength)
{
   if (Position < 0 || Position > _length)
      return;
   // The new text is put together in its own string, so Source may be this one. Replacing 2 bytes
   // at 1 of "abcdef" by "XY" joins "a", "XY" and "def".
   COLstring Result(*this, 0, Position);
   // A SourceStart outside Source inserts nothing, which makes the call a plain removal. A
   // negative SourceLength takes the rest of Source.
   if (SourceStart >= 0 && SourceStart < Source._length)
   {
      const int32_t Rest = Source._length - SourceStart;
      if (SourceLength < 0 || SourceLength > Rest)
         SourceLength = Rest;
      Result.append(Source.c_str() + SourceStart, SourceLength);
   }
   // A negative Count, or one that reaches the end, drops the whole tail.
   if (Count >= 0 && Count < _length - Position)
      Result.append(c_str() + Position + Count, -1);
   *this = Result;
}

void COLstring::erase(int32_t Position, int32_t Count)
{
   if (Position < 0 || Position > _length)
      return;
   char* Text = data();
   // Comparing Count with the bytes left avoids the sum Position + Count, which could overflow for
   // a large Count.
   if (Count < 0 || Count >= _length - Position)
   {
      Text[Position] = '\0';
      _length = Position;
      return;
   }
   // The tail is taken as C text, up to its first zero byte.
   const char* Tail = Text + Position + Count;
   const int32_t TailLength = static_cast<int32_t>(std::strlen(Tail));
   std::memmove(Text + Position, Tail, TailLength + 1);
   _length = Position + TailLength;
}

void COLstring::eraseFront(int32_t n)
{
   COL_ASSERT(n >= 0);
   COL_ASSERT(n <= _length);
   char* Text = data();
   // The extra byte moves the terminator along. The move goes by _length, so zero bytes in the
   // remaining text are kept, unlike in erase.
   std::memmove(Text, Text + n, _length - n + 1);
   _length -= n;
}

void COLstring::remove(char Byte)
{
   char* Text = data();
   // The text is taken up to its first zero byte, and the string ends there afterwards.
   const int32_t TextLength = static_cast<int32_t>(std::strlen(Text));
   int32_t Out = 0;
   for (int32_t In = 0; In < TextLength; ++In)
   {
      // Out does not overtake In, so the kept bytes can be moved down within the same storage.
      if (Text[In] != Byte)
         Text[Out++] = Text[In];
   }
   Text[Out] = '\0';
   _length = Out;
}

void COLstring::replaceChar(char From, char To)
{
   char* Text = data();
   for (int32_t i = 0; i < _length; ++i)
   {
      if (Text[i] == From)
         Text[i] = To;
   }
}

int32_t COLstring::replaceAll(const COLstring& Find, const COLstring& Replacement)
{
   const char* Needle = Find.c_str();
   const int32_t NeedleLength = static_cast<int32_t>(std::strlen(Needle));
   if (NeedleLength == 0)
      return 0;
   const char* Text = c_str();
   int32_t Count = 0;
   // The first pass counts the matches, so that the result can be allocated once at its exact
   // size. Matches do not overlap: "aa" occurs once in "aaa".
   for (const char* Hit = std::strstr(Text, Needle); Hit != nullptr;
        Hit = std::strstr(Hit + NeedleLength, Needle))
      ++Count;
   if (Count == 0)
      return 0;

   // Replacing "-" by "--" in "a-b-c" gives 5 + 2 * (2 - 1) = 7.
   const int32_t NewLength = _length + Count * (Replacement._length - NeedleLength);
   // The text is read from this string while the result is written elsewhere, so Find and
   // Replacement may be this very string.
   COLstring Buffer(NewLength, '\0');
   char* Out = Buffer.data();
   const char* Pos = Text;
   for (const char* Hit = std::strstr(Text, Needle); Hit != nullptr;
        Hit = std::strstr(Pos, Needle))
   {
      std::memcpy(Out, Pos, Hit - Pos);
      Out += Hit - Pos;
      std::memcpy(Out, Replacement.c_str(), Replacement._length);
      Out += Replacement._length;
      Pos = Hit + NeedleLength;
   }
   // The rest is copied by length, so bytes behind a zero byte are kept even though matches there
   // are not found.
   std::memcpy(Out, Pos, Text + _length - Pos);
   *this = Buffer;
   return Count;
}

void COLstring::toUpper()
{
   char* Text = data();
   for (int32_t i = 0; i < _length; ++i)
      Text[i] = COLasciiUpper(Text[i]);
}

void COLstring::toLower()
{
   char* Text = data();
   for (int32_t i = 0; i < _length; ++i)
      Text[i] = COLasciiLower(Text[i]);
}

// Turns each run of white space, even of one byte, into a single Replacement and returns the
// number of runs. Runs at the ends are replaced, not removed: " a \t b" with '_' gives "_a_b" and
// 2.
int32_t COLstring::collapseWhitespace(char Replacement)
{
   char* Text = data();
   int32_t Out = 0;
   int32_t Runs = 0;
   for (int32_t In = 0; In < _length;)
   {
      if (isSetWhitespace(Text[In]))
      {
         while (In < _length && isSetWhitespace(Text[In]))
            ++In;
         Text[Out++] = Replacement;
         ++Runs;
      }
      else
      {
         Text[Out++] = Text[In++];
      }
   }
   Text[Out] = '\0';
   _length = Out;
   return Runs;
}

// --- New strings ------------------------------------------------------------------------------

COLstring COLstring::stripped(int Mode, char Byte) const
{
   const char* Text = c_str();
   int32_t Begin = 0;
   int32_t End = _length;
   // Bit 1 of Mode strips the front and bit 2 the back, so 3 strips both: "xxaxx" with 2 gives
   // "xxa".
   if (Mode & 1)
   {
      while (Begin < End && Text[Begin] == Byte)
         ++Begin;
   }
   if (Mode & 2)
   {
      while (End > Begin && Text[End - 1] == Byte)
         --End;
   }
   // End does not fall below Begin, even if the text is nothing but Byte. That matters because a
   // size of -1 would make the constructor measure the text instead.
   return COLstring(Text + Begin, End - Begin);
}

// Trims by COLisAsciiSpace, not by the eight-byte set that the collapsing and removing methods
// use.
COLstring COLstring::trimmed(bool Leading, bool Trailing) const
{
   const char* Text = c_str();
   int32_t Begin = 0;
   int32_t End = _length;
   if (Leading)
   {
      while (Begin < End && COLisAsciiSpace(Text[Begin]))
         ++Begin;
   }
   if (Trailing)
   {
      while (End > Begin && COLisAsciiSpace(Text[End - 1]))
         --End;
   }
   return COLstring(Text + Begin, End - Begin);
}

namespace
{
// An empty string whose storage is sized for a source of length L.
COLstring emptyForCount(int32_t L)
{
   // Filling with L spaces is a way to obtain room for L bytes and a terminator. The callers then
   // write through data() without growing the string.
   COLstring Result(L, ' ');
   Result.clear();
   return Result;
}
} // namespace

COLstring COLstring::withoutWhitespace() const
{
   COLstring Result = emptyForCount(_length);
   const char* Text = c_str();
   char* Out = Result.data();
   int32_t n = 0;
   for (int32_t i = 0; i < _length; ++i)
   {
      if (!isSetWhitespace(Text[i]))
         Out[n++] = Text[i];
   }
   Out[n] = '\0';
   // Writing through data() does not touch the length, so it has to be set by hand.
   Result._length = n;
   return Result;
}

COLstring COLstring::collapsedWhitespace(char Replacement) const
{
   COLstring Result = emptyForCount(_length);
   std::memcpy(Result.data(), c_str(), _length + 1);
   Result._length = _length;
   Result.collapseWhitespace(Replacement);
   return Result;
}

COLstring COLstring::withoutChars(const COLstring& Set) const
{
   COLstring Result = emptyForCount(_length);
   const char* Text = c_str();
   char* Out = Result.data();
   int32_t n = 0;
   for (int32_t i = 0; i < _length; ++i)
   {
      // An empty set keeps the whole text. A zero byte in the set counts as a member, as its
      // length is used.
      if (Set._length == 0 || std::memchr(Set.c_str(), Text[i], Set._length) == nullptr)
         Out[n++] = Text[i];
   }
   Out[n] = '\0';
   Result._length = n;
   return Result;
}

COLstring COLstring::escapedNonPrintable(char Escape) const
{
   COLstring Result;
   const char* Text = c_str();
   for (int32_t i = 0; i < _length; ++i)
   {
      // Without the unsigned type, bytes from 0x80 up could turn negative and print as more than
      // two hex digits. A tab with Escape '%' becomes "%09".
      const unsigned char Byte = static_cast<unsigned char>(Text[i]);
      if (Byte >= 0x20 && Byte <= 0x7E)
      {
         Result.append(1, static_cast<char>(Byte));
      }
      else
      {
         char Hex[4];
         std::snprintf(Hex, sizeof Hex, "%02X", Byte);
         Result.append(1, Escape);
         Result.append(Hex, 2);
      }
   }
   return Result;
}

COLstring COLstring::toUpperCopy() const
{
   COLstring Result(*this);
   Result.toUpper();
   return Result;
}

COLstring COLstring::toLowerCopy() const
{
   COLstring Result(*this);
   Result.toLower();
   return Result;
}

// --- Splitting --------------------------------------------------------------------------------

bool COLstring::split(COLstring& Before, COLstring& After, const char* Separator) const
{
   COL_PRE(Separator != nullptr);
   const char* Text = c_str();
   const char* Hit = std::strstr(Text, Separator);
   if (Hit == nullptr)
   {
      // Before or After may be this string, so its text is copied before either is assigned. With
      // no match everything goes to Before; splitLast puts it in After.
      COLstring Whole(*this);
      After = COLstring();
      Before = Whole;
      return false;
   }
   const int32_t Pos = static_cast<int32_t>(Hit - Text);
   COLstring Front(*this, 0, Pos);
   // The separator itself is dropped: "k=v" at "=" gives "k" and "v". If it ends the text, the
   // start equals the length and the constructor gives an empty string.
   COLstring Back(*this, Pos + static_cast<int32_t>(std::strlen(Separator)));
   Before = Front;
   After = Back;
   return true;
}

bool COLstring::splitLast(COLstring& Before, COLstring& After, const char* Separator) const
{
   COL_PRE(Separator != nullptr);
   const char* Text = c_str();
   const size_t SeparatorLength = std::strlen(Separator);
   const char* Last = nullptr;
   // An empty separator counts as not found here; stepping on by zero bytes would keep the loop at
   // the same hit forever.
   if (SeparatorLength > 0)
   {
      // The last hit is found by stepping through the text from the left, past each whole
      // separator: "a.b.c" at "." gives "a.b" and "c", but "aaa" at "aa" is cut at 0, giving ""
      // and "a".
      for (const char* Hit = std::strstr(Text, Separator); Hit != nullptr;
           Hit = std::strstr(Hit + SeparatorLength, Separator))
         Last = Hit;
   }
   if (Last == nullptr)
   {
      COLstring Whole(*this);
      Before = COLstring();
      After = Whole;
      return false;
   }
   const int32_t Pos = static_cast<int32_t>(Last - Text);
   COLstring Front(*this, 0, Pos);
   COLstring Back(*this, Pos + static_cast<int32_t>(SeparatorLength));
   Before = Front;
   After = Back;
   return true;
}

bool COLstring::splitAt(COLstring& Before, COLstring& After, int32_t Position) const
{
   // A Position equal to the length is valid and leaves After empty. Outside the range the whole
   // text goes to Before and the result is false.
   if (Position < 0 || Position > _length)
   {
      COLstring Whole(*this);
      After = COLstring();
      Before = Whole;
      return false;
   }
   COLstring Front(*this, 0, Position);
   COLstring Back(*this, Position);
   Before = Front;
   After = Back;
   return true;
}

// --- Free functions ---------------------------------------------------------------------------

namespace
{
// The comparison operators below rest on this. Order is by unsigned byte value and ends at the
// first zero byte, so strings that differ only behind one are equal. A null pointer equals an
// empty string.
int compare(const char* Left, const char* Right)
{
   return std::strcmp(safeText(Left), safeText(Right));
}
} // namespace

bool operator==(const COLstring& L, const COLstring& R) { return compare(L.c_str(), R.c_str()) == 0; }
bool operator==(const char* L, const COLstring& R) { return compare(L, R.c_str()) == 0; }
bool operator==(const COLstring& L, const char* R) { return compare(L.c_str(), R) == 0; }
bool operator!=(const COLstring& L, const COLstring& R) { return compare(L.c_str(), R.c_str()) != 0; }
bool operator!=(const char* L, const COLstring& R) { return compare(L, R.c_str()) != 0; }
bool operator!=(const COLstring& L, const char* R) { return compare(L.c_str(), R) != 0; }
bool operator<(const COLstring& L, const COLstring& R) { return compare(L.c_str(), R.c_str()) < 0; }
bool operator<(const char* L, const COLstring& R) { return compare(L, R.c_str()) < 0; }
bool operator<(const COLstring& L, const char* R) { return compare(L.c_str(), R) < 0; }
bool operator>(const COLstring& L, const COLstring& R) { return compare(L.c_str(), R.c_str()) > 0; }
bool operator>(const char* L, const COLstring& R) { return compare(L, R.c_str()) > 0; }
bool operator>(const COLstring& L, const char* R) { return compare(L.c_str(), R) > 0; }
bool operator<=(const COLstring& L, const COLstring& R) { return compare(L.c_str(), R.c_str()) <= 0; }
bool operator<=(const char* L, const COLstring& R) { return compare(L, R.c_str()) <= 0; }
bool operator<=(const COLstring& L, const char* R) { return compare(L.c_str(), R) <= 0; }
bool operator>=(const COLstring& L, const COLstring& R) { return compare(L.c_str(), R.c_str()) >= 0; }
bool operator>=(const char* L, const COLstring& R) { return compare(L, R.c_str()) >= 0; }
bool operator>=(const COLstring& L, const char* R) { return compare(L.c_str(), R) >= 0; }

bool COLequal(const COLstring& Left, const COLstring& Right) { return Left == Right; }
bool COLequal(const COLstring& Left, const char* Right) { return Left == Right; }

int COLcompareNoCase(const char* Left, const char* Right)
{
   const unsigned char* a = reinterpret_cast<const unsigned char*>(safeText(Left));
   const unsigned char* b = reinterpret_cast<const unsigned char*>(safeText(Right));
   for (;; ++a, ++b)
   {
      // The bytes are subtracted as unsigned values, so those from 0x80 up sort after ASCII.
      const int Difference = static_cast<unsigned char>(COLasciiUpper(static_cast<char>(*a))) -
                             static_cast<unsigned char>(COLasciiUpper(static_cast<char>(*b)));
      // With no difference, a zero in Left means that both texts have ended. "abc" against "ABD"
      // stops at the third byte with 'C' - 'D' = -1.
      if (Difference != 0 || *a == '\0')
         return Difference;
   }
}

int COLcompareNoCase(const COLstring& Left, const COLstring& Right)
{
   return COLcompareNoCase(Left.c_str(), Right.c_str());
}

int COLcompareNoCase(const COLstring& Left, const char* Right)
{
   return COLcompareNoCase(Left.c_str(), Right);
}

bool COLequalNoCase(const COLstring& Left, const COLstring& Right)
{
   return COLcompareNoCase(Left.c_str(), Right.c_str()) == 0;
}

bool COLequalNoCase(const COLstring& Left, const char* Right)
{
   return COLcompareNoCase(Left.c_str(), Right) == 0;
}

COLstring operator+(const char* Left, const COLstring& Right)
{
   // A null Left gives an empty string here, and the append in the overload below skips a null
   // Right, so either one adds nothing.
   COLstring Result(Left);
   Result += Right;
   return Result;
}

COLstring operator+(const COLstring& Left, const char* Right)
{
   COLstring Result(Left);
   Result.append(Right, -1);
   return Result;
}

COLstring operator+(char Left, const COLstring& Right)
{
   COLstring Result(1, Left);
   Result += Right;
   return Result;
}

COLstring operator+(const COLstring& Left, char Right)
{
   COLstring Result(Left);
   Result.append(1, Right);
   return Result;
}

COLstring operator+(const COLstring& Left, const COLstring& Right)
{
   COLstring Result(Left);
   Result += Right;
   return Result;
}

bool COLhasPrefix(const COLstring& String, const COLstring& Prefix)
{
   // The sizes are compared first, so that memcmp stays within String. An empty prefix matches any
   // string, and zero bytes are compared like others.
   return String.size() >= Prefix.size() &&
          std::memcmp(String.c_str(), Prefix.c_str(), Prefix.size()) == 0;
}

COLstring COLremovePrefix(const COLstring& String, const COLstring& Prefix)
{
   // Callers must have established the prefix beforehand, for instance with COLhasPrefix. If it is
   // the whole string, the result is empty.
   COL_PRE(String.size() >= Prefix.size() && String.substr(0, Prefix.size()) == Prefix);
   return COLstring(String, Prefix.size());
}

COLstring COLquotedStart(const COLstring& Text, int32_t Length)
{
   // The dots come on top of Length: "abcdef" with 4 gives "abcd...", 7 bytes. Text that fits is
   // returned without them.
   if (Text.size() <= Length)
      return Text;
   return COLstring(Text, 0, Length) + "...";
}
