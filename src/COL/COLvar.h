// A self-describing value: null, boolean, integer, double, string, array of values or map
// from string to value. It converts between its kinds on request, grows arrays on indexed
// write, writes itself as JSON-like text and encodes itself in a compact binary form.
//
// Copies are deep. Readers treat a missing element array or member map as empty. Map keys
// are ordered case-insensitively first (apple, Banana, banana, cherry).
#pragma once

#include "COLmap.h"
#include "COLstring.h"
#include "COLvector.h"

class COLvar;

// Orders map keys: byte by byte through toupper, ties broken by strcmp.
struct COLvarKeyCompare
{
   int operator()(const COLstring& Left, const COLstring& Right) const;
};

typedef COLvector<COLvar> COLvarArray;
typedef COLmap<COLstring, COLvar, COLvarKeyCompare> COLvarMap;

class COLvar
{
public:
   enum Type
   {
      Null = 0,
      Bool = 1,
      Int = 2,
      Double = 3,
      String = 4,
      Array = 5,
      Map = 6
   };

   COLvar() : type_(Null) { u_.i_ = 0; }
   COLvar(bool Value) : type_(Bool) { u_.i_ = Value ? 1 : 0; }
   COLvar(int Value) : type_(Int) { u_.i_ = Value; }
   COLvar(double Value) : type_(Double) { u_.d_ = Value; }
   COLvar(const COLstring& Value);
   COLvar(const char* Text);
   COLvar(const char* Text, int Length);
   COLvar(const COLvar& Other);
   COLvar(COLvar&& Other) noexcept;
   ~COLvar() { clear(); }

   COLvar& operator=(bool Value);
   COLvar& operator=(int Value);
   COLvar& operator=(double Value);
   COLvar& operator=(const COLstring& Value);
   COLvar& operator=(const char* Text);
   // Safe when Other is part of this value (one of its own elements, for example).
   COLvar& operator=(const COLvar& Other);
   COLvar& operator=(COLvar&& Other) noexcept;
   void swap(COLvar& Other) noexcept;

   Type type() const { return (Type)type_; }
   // Releases the value and makes it null.
   void clear();
   // Changes the kind: to Map it converts (see convertToMap); to any other kind it clears the
   // value first. No change when the value already has that kind.
   void setType(Type NewType);

   // Turns the value into text (booleans and numbers by their asString text; null, arrays
   // and maps become empty) and appends Text.
   void appendText(const COLstring& Text);
   void appendText(const char* Text, int Length);
   void appendText(const char* Text);

   // Scalar reading; conversions never throw.
   COLstring asString() const;
   bool asBool() const;
   int asInt() const;
   double asDouble() const;
   // This value's string, or a shared empty string for other kinds.
   const COLstring& stringRef() const;

   bool isNull() const { return type_ == Null; }
   bool isBool() const { return type_ == Bool; }
   bool isInt() const { return type_ == Int; }
   bool isDouble() const { return type_ == Double; }
   bool isString() const { return type_ == String; }
   bool isArray() const { return type_ == Array; }
   bool isMap() const { return type_ == Map; }

   // Number of elements of an array or members of a map; 0 for other kinds.
   int size() const;

   // Writing access by index: makes the value an array (or, for a negative or far-away index
   // or a map, a map with the index's decimal text as key) and returns the element.
   COLvar& element(int Index);
   // The element (array) or the member under the index's decimal text (map), or null.
   COLvar* elementOrNull(int Index);
   const COLvar* elementOrNull(int Index) const;
   const COLvar& elementOrNullVar(int Index) const;
   // Appends a copy of Value to an array (a null value becomes one); returns the new element.
   COLvar& append(const COLvar& Value);
   void removeLast();
   void removeElement(int ItemIndex);
   void resize(int Count);
   COLvarArray& array();
   const COLvarArray& array() const;
   bool elementBool(int Index) const;
   int elementInt(int Index) const;
   double elementDouble(int Index) const;
   COLstring elementString(int Index) const;

   // Writing access by key: converts the value to a map and returns the member, inserting a
   // null member when the key is absent.
   COLvar& member(const COLstring& Key);
   COLvar* findMember(const COLstring& Key);
   const COLvar* findMember(const COLstring& Key) const;
   const COLvar& memberOrNullVar(const COLstring& Key) const;
   void removeMember(const COLstring& Key);
   COLvarMap& map();
   const COLvarMap& map() const;
   bool memberBool(const COLstring& Key) const;
   int memberInt(const COLstring& Key) const;
   double memberDouble(const COLstring& Key) const;
   COLstring memberString(const COLstring& Key) const;

   // Negative, 0 or positive: by kind, then by value (strings shorter first, arrays and maps
   // by size, then element by element).
   int compare(const COLvar& Other) const;

   // JSON-like text. Level 0 is compact; from level 1 on, nested values go on lines indented
   // by 4 spaces per level. Escape mode 0 writes other bytes as \xHH, mode 1 keeps
   // well-formed UTF-8 and writes control bytes as \u00HH, mode 2 copies the bytes.
   COLstring toText(int Level = 0, int EscapeMode = 0) const;
   void toText(COLstring& Out, int Level, int EscapeMode) const;
   static COLstring escape(const COLstring& Text, int EscapeMode);
   COLstring escapedString(int EscapeMode) const;

   // Appends the binary encoding of this value to Out.
   void encode(COLstring& Out) const;
   // Decodes one value from Bytes. Returns 0 when a value was decoded (Consumed says how many
   // bytes it used), 1 when the bytes end inside the value, 2 when they are malformed. Value
   // is set to null and Consumed to 0 first.
   static int decodeFrom(COLvar& Value, const char* Bytes, int Size, int& Consumed);

   static const COLvar& nullVar();

private:
   void convertToMap();
   void adopt(COLvar& Other) noexcept;

   unsigned type_;
   union Storage
   {
      Storage() {}
      ~Storage() {}
      int i_;
      double d_;
      COLstring s_;
      COLvarArray* vec_;
      COLvarMap* map_;
   } u_;
};

COLostream& operator<<(COLostream& Stream, const COLvar& Value);
