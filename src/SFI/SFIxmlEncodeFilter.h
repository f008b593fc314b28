// Filters that make text safe inside XML: character data, attribute values and names. Bytes
// from 0x80 pass unchanged (data, attributes) or are dropped (names); there is no character
// set handling.
#pragma once

#include "../COL/COLfilter.h"

class COLstring;

// "&lt;", "&gt;", "&amp;", "&apos;" and "&quot;" for the five special characters.
class SFIxmlDataEncodeFilter : public COLfilter
{
public:
   explicit SFIxmlDataEncodeFilter(COLsink* Next = nullptr) : COLfilter(Next) {}
   ~SFIxmlDataEncodeFilter() override;

   unsigned write(const void* Data, unsigned Size) override;
};

// As the data filter, except that ">" stays, and tab, line feed and carriage return become
// "&#x9;", "&#xA;" and "&#xD;" so that attribute normalisation keeps them.
class SFIxmlAttributeDataEncodeFilter : public COLfilter
{
public:
   explicit SFIxmlAttributeDataEncodeFilter(COLsink* Next = nullptr) : COLfilter(Next) {}
   ~SFIxmlAttributeDataEncodeFilter() override;

   unsigned write(const void* Data, unsigned Size) override;
};

// Keeps the name characters (ASCII letters, digits, "-", ".", ":" and "_") and drops every
// other byte. A digit, "-" or "." that would start the name is written as "_". reset starts a
// new name.
class SFIxmlTagEncodeFilter : public COLfilter
{
public:
   explicit SFIxmlTagEncodeFilter(COLsink* Next = nullptr) : COLfilter(Next), AtStart(true) {}
   ~SFIxmlTagEncodeFilter() override;

   unsigned write(const void* Data, unsigned Size) override;
   void reset() override { AtStart = true; }

private:
   // True until the first name character has been written.
   bool AtStart;
};

// Append Input, escaped by the filters above, to Output.
void SFIxmlDataEncode(const COLstring& Input, COLstring& Output);
void SFIxmlAttributeDataEncode(const COLstring& Input, COLstring& Output);
