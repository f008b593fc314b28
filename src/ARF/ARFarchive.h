// The element/attribute archive: a document of nested elements, each with at most one
// attribute, whose leaves (properties) carry text. The definition-file reader and writer speak
// only to ARFreader and ARFwriter; ARFXreader and ARFXwriter implement them over XML.
//
// Reading consumes: an element found by beginElement and closed by endElement is not found
// again, and a property that readProperty returned is removed. So a list of like elements is
// read by calling beginElement with the same key until it fails, and endElement after each.
#pragma once

#include "../COL/COLstring.h"

#include <exception>

// An element's attribute; an empty name means "no attribute".
class ARFattribute
{
public:
   ARFattribute() = default;
   explicit ARFattribute(const COLstring& Name) : name(Name) {}
   ARFattribute(const COLstring& Name, const COLstring& Value) : name(Name), value(Value) {}

   COLstring name;
   COLstring value;
};

// The key of an element. On reading, attribute.value receives the element's attribute value.
class ARFelement
{
public:
   ARFelement(const ARFelement* Parent, const COLstring& Name) : parent(Parent), name(Name) {}
   ARFelement(const ARFelement* Parent, const COLstring& Name, const ARFattribute& Attribute)
       : parent(Parent), name(Name), attribute(Attribute)
   {
   }

   const ARFelement* parent;
   COLstring name;
   ARFattribute attribute;
};

// A leaf element with text. On reading, value receives the text and keeps what it held when
// the property is absent. The text is in the engine's text mode, like every name and attribute
// value, unless utf8 is set: the value is then UTF-8 in either mode (a script's characters,
// whose bytes the caller decides).
class ARFproperty
{
public:
   ARFproperty(const ARFelement* Parent, const COLstring& Name) : parent(Parent), name(Name) {}
   ARFproperty(const ARFelement* Parent, const COLstring& Name, const COLstring& Value)
       : parent(Parent), name(Name), value(Value)
   {
   }

   const ARFelement* parent;
   COLstring name;
   COLstring value;
   bool utf8 = false;
};

class ARFreader
{
public:
   ARFreader() = default;
   virtual ~ARFreader() = default;
   ARFreader(const ARFreader&) = delete;
   ARFreader& operator=(const ARFreader&) = delete;

   // Each returns whether it found what it was asked for and keeps that as success().
   bool beginElement(ARFelement& Element) { return Success = doBeginElement(Element); }
   bool endElement(const ARFelement& Element) { return Success = doEndElement(Element); }
   bool readProperty(ARFproperty& Property) { return Success = doReadProperty(Property); }
   // The result of the last operation.
   bool success() const { return Success; }
   // Where in the document the last operation was: the line of the element or property it
   // found, or, when it found nothing, of the element it looked in; 0 when the archive does not
   // know its lines.
   unsigned line() const { return Line; }

protected:
   virtual bool doBeginElement(ARFelement& Element) = 0;
   virtual bool doEndElement(const ARFelement& Element) = 0;
   virtual bool doReadProperty(ARFproperty& Property) = 0;

   unsigned Line = 0;

private:
   bool Success = false;
};

class ARFwriter
{
public:
   ARFwriter() = default;
   virtual ~ARFwriter() = default;
   ARFwriter(const ARFwriter&) = delete;
   ARFwriter& operator=(const ARFwriter&) = delete;

   void beginElement(const ARFelement& Element) { doBeginElement(Element); }
   void endElement(const ARFelement& Element) { doEndElement(Element); }
   // Text, escaped.
   void writeProperty(const ARFproperty& Property) { doWriteProperty(Property); }
   // Text kept byte for byte (scripts, expressions, paths).
   void writePropertyCdata(const ARFproperty& Property) { doWritePropertyCdata(Property); }

protected:
   virtual void doBeginElement(const ARFelement& Element) = 0;
   virtual void doEndElement(const ARFelement& Element) = 0;
   virtual void doWriteProperty(const ARFproperty& Property) = 0;
   virtual void doWritePropertyCdata(const ARFproperty& Property) = 0;
};

// Begins an element for its lifetime; ends it only when the begin succeeded.
class ARFreadScope
{
public:
   ARFreadScope(ARFreader& Reader, const ARFelement& Element)
       : Reader(Reader), Key(Element), Found(Reader.beginElement(Key))
   {
   }
   ~ARFreadScope()
   {
      if (Found)
         Reader.endElement(Key);
   }
   ARFreadScope(const ARFreadScope&) = delete;
   ARFreadScope& operator=(const ARFreadScope&) = delete;

   bool found() const { return Found; }
   // The key with the attribute value read; nested keys name it as their parent.
   const ARFelement& element() const { return Key; }

private:
   ARFreader& Reader;
   ARFelement Key;
   bool Found;
};

// Begins an element for its lifetime. The end is not written when an exception unwinds the
// scope: the output is abandoned then.
class ARFwriteScope
{
public:
   ARFwriteScope(ARFwriter& Writer, const ARFelement& Element) : Writer(Writer), Key(Element)
   {
      Writer.beginElement(Key);
   }
   ~ARFwriteScope() noexcept(false)
   {
      if (std::uncaught_exceptions() == Exceptions)
         Writer.endElement(Key);
   }
   ARFwriteScope(const ARFwriteScope&) = delete;
   ARFwriteScope& operator=(const ARFwriteScope&) = delete;

   const ARFelement& element() const { return Key; }

private:
   ARFwriter& Writer;
   ARFelement Key;
   int Exceptions = std::uncaught_exceptions();
};
