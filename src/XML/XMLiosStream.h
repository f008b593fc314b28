#pragma once
// The XML writer behind every XML output of the system, driven like a formatted stream:
//
//   Xml << XMLiosOpenStartTag << "PID" << XMLiosTagDelimiter << 3;
//   Xml.addAttribute("type", "CX");
//   Xml << XMLiosCloseTag << Value << XMLiosOpenEndTag << "PID" << XMLiosTagDelimiter << 3
//       << XMLiosCloseTagNewline;
//
// Manipulators switch what written text means (tag name, element data, attribute value, raw
// or unescaped text); the text goes through the matching filter of XMLiosFilter.h. A start
// tag is held back until the next manipulator, so attributes can still be added to it.

class COLsink;
class COLstring;
class XMLiosDataFilter;
class XMLiosTagFilter;
class XMLiosStreamPrivate;

class XMLiosStream
{
public:
   using Manipulator = XMLiosStream& (*)(XMLiosStream&);

   // The stream writes to Output and deletes it at the end when OwnsOutput is set.
   XMLiosStream(char Delimiter, COLsink* Output, bool OwnsOutput);
   virtual ~XMLiosStream();
   XMLiosStream(const XMLiosStream&) = delete;
   XMLiosStream& operator=(const XMLiosStream&) = delete;

   XMLiosStream& insertManipulator(Manipulator Manip);
   XMLiosStream& insertChar(char Character);
   XMLiosStream& insertCString(const char* Text);
   XMLiosStream& insertString(const COLstring& Text);
   XMLiosStream& insertLong(long long Value);
   XMLiosStream& insertLong(unsigned long long Value);
   XMLiosStream& insertUnsigned(unsigned Value);
   XMLiosStream& insertDouble(double Value);
   XMLiosStream& write(const char* Data, unsigned Length);

   XMLiosStream& operator<<(Manipulator Manip) { return insertManipulator(Manip); }
   XMLiosStream& operator<<(char Character) { return insertChar(Character); }
   XMLiosStream& operator<<(const char* Text) { return insertCString(Text); }
   XMLiosStream& operator<<(const COLstring& Text) { return insertString(Text); }
   XMLiosStream& operator<<(int Value) { return insertLong(static_cast<long long>(Value)); }
   XMLiosStream& operator<<(long Value) { return insertLong(static_cast<long long>(Value)); }
   XMLiosStream& operator<<(long long Value) { return insertLong(Value); }
   XMLiosStream& operator<<(unsigned Value) { return insertUnsigned(Value); }
   XMLiosStream& operator<<(unsigned long Value)
   {
      return insertLong(static_cast<unsigned long long>(Value));
   }
   XMLiosStream& operator<<(unsigned long long Value) { return insertLong(Value); }
   XMLiosStream& operator<<(double Value) { return insertDouble(Value); }

   // Adds Name="Value" to the pending start tag; the name is taken as it is.
   void addAttribute(const char* Name, const char* Value);

   // The stream takes ownership of the new filter.
   void setTagFilter(XMLiosTagFilter* Filter);
   void setDataFilter(XMLiosDataFilter* Filter);
   void setDelimiter(char Delimiter);
   // Discards the pending text and starts again in element data.
   void setOutput(COLsink* Output, bool OwnsOutput);
   void setNewline(const char* Newline);
   // Discards the pending text; the levels below start again at 0 (as after setOutput).
   void reset();
   // The most elements that stood open at once in what was written since the output was set:
   // the depth a reader meets (1 for a root element without child elements).
   unsigned deepestLevel() const;

private:
   friend XMLiosStream& XMLiosOpenStartTag(XMLiosStream&);
   friend XMLiosStream& XMLiosOpenEndTag(XMLiosStream&);
   friend XMLiosStream& XMLiosCloseTag(XMLiosStream&);
   friend XMLiosStream& XMLiosCloseTagNewline(XMLiosStream&);
   friend XMLiosStream& XMLiosRaw(XMLiosStream&);
   friend XMLiosStream& XMLiosAttributeValue(XMLiosStream&);
   friend XMLiosStream& XMLiosUnescaped(XMLiosStream&);
   friend XMLiosStream& XMLiosFlush(XMLiosStream&);
   friend XMLiosStream& XMLiosTagDelimiter(XMLiosStream&);
   XMLiosStreamPrivate* pMember;
};

// Each writes the pending text, then switches the meaning of what follows.
XMLiosStream& XMLiosOpenStartTag(XMLiosStream& _outs);    // a start tag's name and attributes
XMLiosStream& XMLiosOpenEndTag(XMLiosStream& _outs);      // an end tag's name
XMLiosStream& XMLiosCloseTag(XMLiosStream& _outs);        // element data
XMLiosStream& XMLiosCloseTagNewline(XMLiosStream& _outs); // the newline text, then element data
XMLiosStream& XMLiosRaw(XMLiosStream& _outs);             // a cleaned name without brackets
XMLiosStream& XMLiosAttributeValue(XMLiosStream& _outs);  // an escaped attribute value
XMLiosStream& XMLiosUnescaped(XMLiosStream& _outs);       // text written as it is
// Writes the pending text and flushes the output; the state is unchanged.
XMLiosStream& XMLiosFlush(XMLiosStream& _outs);
// Appends the delimiter to a tag name being written (the tag filter drops it from text).
XMLiosStream& XMLiosTagDelimiter(XMLiosStream& _outs);
