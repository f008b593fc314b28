// COLstring: the 8-bit byte string of the whole system, with value semantics and a 16-byte
// inline buffer so that short texts (segment and field names, separators) need no heap block.
//
// The string carries no encoding. Operations that work by length (copies, appends of a
// COLstring, substrings, write, replaceChar) keep embedded zero bytes; the ones that go through
// the C text functions (construction from C text, searches, comparisons, remove, the tails of
// insert/replace/erase) see the text only up to its first zero byte.
//
// Storage: while the capacity is 16 the text (at most 15 bytes plus terminator) is inline,
// otherwise it lives in a heap block of `capacity` bytes. Positions, lengths and counts are
// signed 32-bit; -1 as a result means "not found", as an argument "to the end".
#pragma once

#include <cstdint>
#include <string_view>

class COLstring
{
public:
   COLstring() noexcept : _length(0), _capacity(InlineCapacity) { _storage.text[0] = '\0'; }
   COLstring(const char* Text);
   COLstring(const char* Text, int32_t Size);
   COLstring(const COLstring& Other);
   COLstring(COLstring&& Other) noexcept;
   COLstring(const COLstring& Source, int32_t Position, int32_t Length);
   COLstring(const COLstring& Source, int32_t Start);
   COLstring(int32_t Count, char Byte);
   // A known pointer-and-length pair (for example a literal); the bytes are copied as they are.
   explicit COLstring(std::string_view Bytes);
   // The multibyte form of a wide text under the current locale; empty when it cannot convert.
   explicit COLstring(const wchar_t* Text);
   ~COLstring()
   {
      if (_capacity > InlineCapacity)
         freeBlock(_storage.heap);
   }

   static COLstring fromNumber(int Value);
   static COLstring fromNumber(unsigned int Value);
   static COLstring fromNumber(long Value);
   static COLstring fromNumber(unsigned long Value);
   static COLstring fromNumber(long long Value);
   static COLstring fromNumber(unsigned long long Value);

   COLstring& operator=(const COLstring& Other);
   COLstring& operator=(const char* Text);
   COLstring& assign(const char* Text, int32_t Size);
   COLstring& assign(int32_t Count, char Byte);
   // Throws COLerror 0x80000500 when the text cannot be converted.
   COLstring& assignWide(const wchar_t* Text);

   void reserve(int32_t n);
   void shrink(int32_t n);
   void clear()
   {
      _length = 0;
      data()[0] = '\0';
   }
   void reset();
   void setSize(int32_t NewSize);
   // Sets the length field alone; the caller has written the bytes and the terminator.
   void setLength(int32_t n)
   {
      if (n >= 0 && n < _capacity)
         _length = n;
   }
   void swap(COLstring& Other) noexcept;

   int32_t size() const { return _length; }
   bool is_null() const { return _length == 0; }
   int32_t capacity() const { return _capacity; }
   const char* c_str() const { return _capacity > InlineCapacity ? _storage.heap : _storage.text; }
   char* c_str() { return data(); }
   char operator[](int32_t pos) const;
   char& operator[](int32_t CharIndex);
   bool isWhitespace() const;

   // Searches: the plain forms return the position or -1; the reporting forms store it (or all
   // bits set) in Position and return whether something was found.
   int32_t findChar(char Byte, int32_t Start = 0) const;
   bool findChar(uint32_t& Position, char Byte, int32_t Start = 0) const;
   int32_t find(const char* Pattern) const { return find(Pattern, 0); }
   int32_t find(const char* Pattern, int32_t Start) const;
   int32_t find(const COLstring& Pattern) const { return find(Pattern.c_str(), 0); }
   int32_t find(const COLstring& Pattern, int32_t Start) const { return find(Pattern.c_str(), Start); }
   bool find(uint32_t& Position, const char* Pattern, int32_t Start = 0) const;
   bool find(uint32_t& Position, const COLstring& Pattern, int32_t Start = 0) const;
   int32_t rfind(const COLstring& Pattern, int32_t Start = -1) const;
   bool rfind(uint32_t& Position, const COLstring& Pattern, int32_t Start = -1) const;
   int32_t findLastOf(const COLstring& Set, int32_t Start = -1) const;
   bool findLastOf(uint32_t& Position, const COLstring& Set, int32_t Start = -1) const;

   COLstring& append(const char* Text, int32_t Size);
   COLstring& append(const char* Text) { return append(Text, -1); }
   COLstring& append(const COLstring& Other) { return append(Other.c_str(), Other._length); }
   COLstring& append(int32_t Count, char Byte);
   COLstring& operator+=(const char* Text) { return append(Text, -1); }
   COLstring& operator+=(const COLstring& Other) { return append(Other.c_str(), Other._length); }
   COLstring& operator+=(char Byte)
   {
      if (_capacity <= _length + 1) // the growth rule of append (Count, Byte)
         return append(1, Byte);
      char* Text = data();
      Text[_length++] = Byte;
      Text[_length] = '\0';
      return *this;
   }
   // The string as a byte target: appends Size bytes and returns Size.
   int32_t write(const void* Data, int32_t Size)
   {
      append(static_cast<const char*>(Data), Size);
      return Size;
   }
   void insert(int32_t Position, const char* Text);
   void replace(int32_t Position, int32_t Count, const COLstring& Source, int32_t SourceStart = 0,
                int32_t SourceLength = -1);
   void erase(int32_t Position, int32_t Count = -1);
   void eraseFront(int32_t n);
   void remove(char Byte);
   void replaceChar(char From, char To);
   int32_t replaceAll(const COLstring& Find, const COLstring& Replacement);
   void toUpper();
   void toLower();
   int32_t collapseWhitespace(char Replacement);

   // Mode bit 1 strips the leading run of Byte, bit 2 the trailing run.
   COLstring stripped(int Mode, char Byte) const;
   COLstring trimmed(bool Leading = true, bool Trailing = true) const;
   COLstring withoutWhitespace() const;
   COLstring collapsedWhitespace(char Replacement) const;
   COLstring withoutChars(const COLstring& Set) const;
   COLstring escapedNonPrintable(char Escape) const;
   COLstring toUpperCopy() const;
   COLstring toLowerCopy() const;
   COLstring substr(int32_t Position, int32_t Length = -1) const
   {
      return COLstring(*this, Position, Length);
   }

   bool split(COLstring& Before, COLstring& After, const char* Separator) const;
   bool splitLast(COLstring& Before, COLstring& After, const char* Separator) const;
   bool splitAt(COLstring& Before, COLstring& After, int32_t Position) const;

private:
   static constexpr int32_t InlineCapacity = 16;

   char* data() { return _capacity > InlineCapacity ? _storage.heap : _storage.text; }
   // Heap blocks come from malloc, so that a long text grows with realloc: a large block is then
   // remapped instead of copied, and the old and the new block are never held at once.
   static char* allocateBlock(int32_t Capacity);
   static void freeBlock(char* Block) noexcept;
   // Sets up fresh storage (on an object without storage) for L bytes of text.
   void initStorage(int32_t L, int32_t Capacity);
   void initBytes(const char* Bytes, int32_t L, int32_t Capacity);
   // Moves the text into a block of NewCapacity bytes.
   void reallocate(int32_t NewCapacity);
   void growTo(int32_t NewCapacity)
   {
      reallocate(NewCapacity > 2 * _capacity ? NewCapacity : 2 * _capacity);
   }
   void assignBytes(const char* Bytes, int32_t L, bool FromCText);

   int32_t _length;
   int32_t _capacity;
   union
   {
      char text[InlineCapacity];
      char* heap;
   } _storage;
};

// The process-wide white-space set: space, BEL, backspace, form feed, line feed, carriage
// return, tab, vertical tab.
extern const COLstring COLstringWhitespaceSet;

// Comparisons go through strcmp (up to the first zero byte); a null C text counts as empty.
bool operator==(const COLstring& Left, const COLstring& Right);
bool operator==(const char* Left, const COLstring& Right);
bool operator==(const COLstring& Left, const char* Right);
bool operator!=(const COLstring& Left, const COLstring& Right);
bool operator!=(const char* Left, const COLstring& Right);
bool operator!=(const COLstring& Left, const char* Right);
bool operator<(const COLstring& Left, const COLstring& Right);
bool operator<(const char* Left, const COLstring& Right);
bool operator<(const COLstring& Left, const char* Right);
bool operator>(const COLstring& Left, const COLstring& Right);
bool operator>(const char* Left, const COLstring& Right);
bool operator>(const COLstring& Left, const char* Right);
bool operator<=(const COLstring& Left, const COLstring& Right);
bool operator<=(const char* Left, const COLstring& Right);
bool operator<=(const COLstring& Left, const char* Right);
bool operator>=(const COLstring& Left, const COLstring& Right);
bool operator>=(const char* Left, const COLstring& Right);
bool operator>=(const COLstring& Left, const char* Right);

bool COLequal(const COLstring& Left, const COLstring& Right);
bool COLequal(const COLstring& Left, const char* Right);
int COLcompareNoCase(const char* Left, const char* Right);
int COLcompareNoCase(const COLstring& Left, const COLstring& Right);
int COLcompareNoCase(const COLstring& Left, const char* Right);
bool COLequalNoCase(const COLstring& Left, const COLstring& Right);
bool COLequalNoCase(const COLstring& Left, const char* Right);

COLstring operator+(const char* Left, const COLstring& Right);
COLstring operator+(const COLstring& Left, const char* Right);
COLstring operator+(char Left, const COLstring& Right);
COLstring operator+(const COLstring& Left, char Right);
COLstring operator+(const COLstring& Left, const COLstring& Right);

bool COLhasPrefix(const COLstring& String, const COLstring& Prefix);
// Throws the failed precondition (0x80000100) when String does not begin with Prefix.
COLstring COLremovePrefix(const COLstring& String, const COLstring& Prefix);
// An error's quote of a text from outside: the text, or its first Length bytes and "..." when
// it is longer, so that a refusal of a large value stays short.
COLstring COLquotedStart(const COLstring& Text, int32_t Length);
