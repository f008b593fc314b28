/*
 * Splits a text into the string, which is just a kind pointer and one union slot, and the kinds,
 * which hold no data and receive the string as an argument. Copying a string copies a pointer when
 * the text is borrowed, but allocates a new COLstring when it is converted. Borrowed text must
 * therefore stay alive for as long as the string or a copy of it is read.
 */
#pragma once
// A text handed to a Latin-1 reader's handlers: either expat's own bytes, borrowed when they
// needed no conversion, or an owned converted copy. The kind object decides which.

class COLstring;
class XMLexpatAnsiTranscodedString;

// The operations that depend on who owns the text. A call must go to the kind stored in the string
// it acts on (for assign, the target), as the implementations use their own union member
// unchecked.
class XMLexpatAnsiTranscodedStringType
{
public:
   virtual ~XMLexpatAnsiTranscodedStringType() = default;
   // Overwrites the pointer without releasing it, so the string must be new or just destroyed.
   virtual void init(XMLexpatAnsiTranscodedString& String, const char* Text) const = 0;
   virtual void assign(XMLexpatAnsiTranscodedString& Target,
                       const XMLexpatAnsiTranscodedString& Source) const = 0;
   // Leaves the pointer null and the kind unchanged.
   virtual void destroy(XMLexpatAnsiTranscodedString& String) const = 0;
   virtual const char* c_str(const XMLexpatAnsiTranscodedString& String) const = 0;
   virtual COLstring& colString(const XMLexpatAnsiTranscodedString& String) const = 0;
   virtual bool isTranscoded(const XMLexpatAnsiTranscodedString& String) const = 0;
   virtual unsigned length(const XMLexpatAnsiTranscodedString& String) const = 0;
};

// Borrows constant characters (expat's own, unconverted).
class XMLexpatAnsiTranscodedStringTypeConstChar : public XMLexpatAnsiTranscodedStringType
{
public:
   static const XMLexpatAnsiTranscodedStringTypeConstChar& instance();
   void init(XMLexpatAnsiTranscodedString& String, const char* Text) const override;
   void assign(XMLexpatAnsiTranscodedString& Target,
               const XMLexpatAnsiTranscodedString& Source) const override;
   void destroy(XMLexpatAnsiTranscodedString& String) const override;
   const char* c_str(const XMLexpatAnsiTranscodedString& String) const override;
   COLstring& colString(const XMLexpatAnsiTranscodedString& String) const override;
   bool isTranscoded(const XMLexpatAnsiTranscodedString& String) const override;
   unsigned length(const XMLexpatAnsiTranscodedString& String) const override;
};

// Owns a converted copy in a COLstring.
class XMLexpatAnsiTranscodedStringTypeColString : public XMLexpatAnsiTranscodedStringType
{
public:
   static const XMLexpatAnsiTranscodedStringTypeColString& instance();
   void init(XMLexpatAnsiTranscodedString& String, const char* Text) const override;
   void assign(XMLexpatAnsiTranscodedString& Target,
               const XMLexpatAnsiTranscodedString& Source) const override;
   void destroy(XMLexpatAnsiTranscodedString& String) const override;
   const char* c_str(const XMLexpatAnsiTranscodedString& String) const override;
   COLstring& colString(const XMLexpatAnsiTranscodedString& String) const override;
   bool isTranscoded(const XMLexpatAnsiTranscodedString& String) const override;
   unsigned length(const XMLexpatAnsiTranscodedString& String) const override;
};

class XMLexpatAnsiTranscodedString
{
public:
   XMLexpatAnsiTranscodedString();
   XMLexpatAnsiTranscodedString(const XMLexpatAnsiTranscodedStringType& Kind, const char* Text);
   // Takes over a converted string that the caller allocated.
   explicit XMLexpatAnsiTranscodedString(COLstring* Converted);
   XMLexpatAnsiTranscodedString(const XMLexpatAnsiTranscodedString& Other);
   XMLexpatAnsiTranscodedString& operator=(const XMLexpatAnsiTranscodedString& Other);
   ~XMLexpatAnsiTranscodedString();

   // Null for a default-constructed string. For a converted one the pointer is into the owned
   // COLstring, so it must not be used after this object is destroyed or assigned to.
   const char* c_str() const { return m_pKind->c_str(*this); }
   // The reference is writable even through a const string; a change made by it stays in this
   // object, as copies hold their own COLstring.
   COLstring& colString() const { return m_pKind->colString(*this); }
   bool isTranscoded() const { return m_pKind->isTranscoded(*this); }
   unsigned length() const { return m_pKind->length(*this); }

private:
   friend class XMLexpatAnsiTranscodedStringTypeConstChar;
   friend class XMLexpatAnsiTranscodedStringTypeColString;
   // Set by each constructor and never null; it says which union member is current, so the two may
   // only change together.
   const XMLexpatAnsiTranscodedStringType* m_pKind;
   union
   {
      const char* m_pText;
      COLstring* m_pString;
   };
};
