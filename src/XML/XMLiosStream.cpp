/*
 * Turns text and manipulators into XML on a sink. Each insert method ends in write, which sends
 * the characters to the filter chosen by the current state. Tag names and raw text collect in
 * PendingText, while data, attribute values and unescaped text go on towards the output at once. A
 * manipulator first writes what is pending in the form of the old state, then sets the new one, so
 * a start tag stays open for addAttribute until the next manipulator.
 */
#include "XMLiosStream.h"

#include "../COL/COLdoubleText.h"
#include "../COL/COLerror.h"
#include "../COL/COLsinkString.h"
#include "../COL/COLstring.h"
#include "XMLiosFilter.h"

#include <charconv>
#include <cstdio>
#include <cstring>

class XMLiosStreamPrivate
{
public:
   enum EState
   {
      eInStartTag = 0,
      eInEndTag = 1,
      eRaw = 2,
      eInData = 3,
      eInAttributeValue = 4,
      eUnescaped = 5
   };

   XMLiosStreamPrivate(char Delimiter, COLsink* pOutput, bool Owns)
       : pTagFilter(nullptr), pDataFilter(new XMLiosDataFilter(pOutput)),
         pAttributeFilter(new XMLiosAttributeDataFilter(pOutput)), pOutput(pOutput),
         OwnsOutput(Owns), NameSink(PendingText), State(eInData), Newline("\n"),
         Delimiter(Delimiter)
   {
      // Built in the body because pTagFilter is declared before NameSink, so NameSink does not
      // exist yet when the initializer of pTagFilter runs.
      pTagFilter = new XMLiosTagFilter(Delimiter, &NameSink);
   }

   virtual ~XMLiosStreamPrivate()
   {
      delete pTagFilter;
      delete pDataFilter;
      delete pAttributeFilter;
      if (OwnsOutput)
         delete pOutput;
   }

   // Where text written in the current state goes.
   COLsink& target()
   {
      switch (State)
      {
      case eInStartTag:
      case eInEndTag:
      // Raw text is cleaned and held back like a tag name; it differs only in writePending, which
      // adds no brackets.
      case eRaw:
         return *pTagFilter;
      case eInData:
         return *pDataFilter;
      case eInAttributeValue:
         return *pAttributeFilter;
      case eUnescaped:
         break;
      }
      return *pOutput;
   }

   void writeOutput(const char* Text, unsigned Length)
   {
      COL_PRE(pOutput != NULL);
      pOutput->write(Text, Length);
   }

   // Writes the pending tag or raw text in the form the state asks for, then clears it.
   void writePending()
   {
      // Without a name nothing is written, not even "<>", and Depth stays as it is.
      if (PendingText.size() == 0)
         return;
      char* Text = PendingText.c_str();
      // An XML name cannot start with a digit. The digit is replaced, not prefixed: "3PID" becomes
      // "_PID".
      if (Text[0] >= '0' && Text[0] <= '9')
         Text[0] = '_';
      const unsigned Length = static_cast<unsigned>(PendingText.size());
      switch (State)
      {
      case eInStartTag:
         writeOutput("<", 1);
         writeOutput(Text, Length);
         writeOutput(">", 1);
         // Writing <a><b></b><c> takes Depth through 1, 2, 1, 2 and leaves DeepestLevel at 2.
         if (++Depth > DeepestLevel)
            DeepestLevel = Depth;
         break;
      case eInEndTag:
         writeOutput("</", 2);
         writeOutput(Text, Length);
         writeOutput(">", 1);
         // An end tag without an open element must not wrap the unsigned count around.
         if (Depth > 0)
            --Depth;
         break;
      case eRaw:
      case eUnescaped:
         writeOutput(Text, Length);
         break;
      case eInData:
      case eInAttributeValue:
         throw COLerror("Invalid State", __LINE__, "XMLiosStream", 0);
      }
      PendingText.clear();
   }

   XMLiosTagFilter* pTagFilter;
   XMLiosDataFilter* pDataFilter;
   XMLiosAttributeDataFilter* pAttributeFilter;
   COLsink* pOutput;
   bool OwnsOutput;
   // Must stay declared before NameSink, which is constructed from it.
   COLstring PendingText;
   COLsinkString NameSink; // appends to PendingText
   EState State;
   COLstring Newline;
   char Delimiter;
   // Elements open at this point of the output, and the most that were open at once.
   unsigned Depth = 0;
   unsigned DeepestLevel = 0;
};

XMLiosStream::XMLiosStream(char Delimiter, COLsink* Output, bool OwnsOutput)
    : pMember(new XMLiosStreamPrivate(Delimiter, Output, OwnsOutput))
{
}

XMLiosStream::~XMLiosStream()
{
   // Only an owned output gets the pending text here. With a borrowed one, a tag still pending is
   // dropped, so the caller ends with a manipulator such as XMLiosFlush.
   if (pMember->OwnsOutput)
   {
      try
      {
         pMember->writePending();
         pMember->pOutput->flush();
      }
      catch (...)
      {
         // A destructor must not throw; what could not be written is lost.
      }
   }
   delete pMember;
}

XMLiosStream& XMLiosStream::insertManipulator(Manipulator Manip)
{
   return Manip(*this);
}

XMLiosStream& XMLiosStream::insertChar(char Character)
{
   return write(&Character, 1);
}

XMLiosStream& XMLiosStream::insertCString(const char* Text)
{
   // A null text writes nothing.
   if (Text)
      write(Text, static_cast<unsigned>(strlen(Text)));
   return *this;
}

XMLiosStream& XMLiosStream::insertString(const COLstring& Text)
{
   return write(Text.c_str(), static_cast<unsigned>(Text.size()));
}

namespace
{
// Integers are written in decimal without the format parser of snprintf: element names carry
// numbers (PID.3.1), so a document writes one or more per element.
template <class Integer> XMLiosStream& XMLwriteInteger(XMLiosStream& Stream, Integer Value)
{
   // The longest values, -9223372036854775808 and 18446744073709551615, take 20 characters, so
   // to_chars cannot run out of room. It adds no null byte, hence the length taken from End.ptr.
   char Text[24];
   const std::to_chars_result End = std::to_chars(Text, Text + sizeof(Text), Value);
   return Stream.write(Text, static_cast<unsigned>(End.ptr - Text));
}
} // namespace

XMLiosStream& XMLiosStream::insertLong(long long Value)
{
   return XMLwriteInteger(*this, Value);
}

XMLiosStream& XMLiosStream::insertLong(unsigned long long Value)
{
   return XMLwriteInteger(*this, Value);
}

XMLiosStream& XMLiosStream::insertUnsigned(unsigned Value)
{
   return XMLwriteInteger(*this, Value);
}

XMLiosStream& XMLiosStream::insertDouble(double Value)
{
   char Text[COLdoubleTextCapacity];
   return write(Text, static_cast<unsigned>(COLwriteDouble(Value, Text)));
}

XMLiosStream& XMLiosStream::write(const char* Data, unsigned Length)
{
   if (Length > 0)
      pMember->target().write(Data, Length);
   return *this;
}

// Appends to the pending tag directly, past the tag filter: "PID" with type and CX becomes PID
// type="CX", which writePending later puts in brackets. The element name must therefore be written
// first. A null Value gives an empty attribute.
void XMLiosStream::addAttribute(const char* Name, const char* Value)
{
   COL_PRE(pMember->State == XMLiosStreamPrivate::eInStartTag);
   COLstring& Pending = pMember->PendingText;
   Pending += " ";
   Pending += Name;
   Pending += "=\"";
   // A filter of its own, because pAttributeFilter writes to the output and the value would land
   // ahead of the tag still pending.
   XMLiosAttributeDataFilter Escaper(&pMember->NameSink);
   if (Value)
      Escaper.write(Value, static_cast<unsigned>(strlen(Value)));
   Pending += "\"";
}

// Filter must be a new object and not null: the old filter is deleted first, then the new one is
// tied to NameSink and given the stream's current delimiter.
void XMLiosStream::setTagFilter(XMLiosTagFilter* Filter)
{
   delete pMember->pTagFilter;
   pMember->pTagFilter = Filter;
   Filter->m_pSink = &pMember->NameSink;
   setDelimiter(pMember->Delimiter);
}

void XMLiosStream::setDelimiter(char Delimiter)
{
   COL_PRE(pMember->pTagFilter != 0);
   pMember->pTagFilter->setDelimiter(Delimiter);
   pMember->Delimiter = Delimiter;
}

void XMLiosStream::setDataFilter(XMLiosDataFilter* Filter)
{
   delete pMember->pDataFilter;
   pMember->pDataFilter = Filter;
   // Data is not held back, so this filter writes to the output itself and not to NameSink.
   Filter->m_pSink = pMember->pOutput;
}

void XMLiosStream::setOutput(COLsink* Output, bool OwnsOutput)
{
   pMember->PendingText.clear();
   pMember->State = XMLiosStreamPrivate::eInData;
   pMember->Depth = pMember->DeepestLevel = 0;
   // Passing the current output again keeps it alive and changes only who owns it.
   if (pMember->OwnsOutput && pMember->pOutput != Output)
      delete pMember->pOutput;
   pMember->pOutput = Output;
   pMember->OwnsOutput = OwnsOutput;
   // Both filters keep their own pointer to the output and would otherwise still write to the old
   // one. The tag filter needs no change, as it writes to NameSink.
   pMember->pDataFilter->m_pSink = Output;
   pMember->pAttributeFilter->m_pSink = Output;
}

void XMLiosStream::setNewline(const char* Newline)
{
   pMember->Newline = Newline;
}

// Output, filters, delimiter and newline text are kept, and what has already reached the output
// stays there.
void XMLiosStream::reset()
{
   pMember->PendingText.clear();
   pMember->State = XMLiosStreamPrivate::eInData;
   pMember->Depth = pMember->DeepestLevel = 0;
}

unsigned XMLiosStream::deepestLevel() const
{
   return pMember->DeepestLevel;
}

namespace
{
XMLiosStream& switchState(XMLiosStream& Stream, XMLiosStreamPrivate& Member,
                          XMLiosStreamPrivate::EState NewState)
{
   // Must come before the state changes, since writePending picks the brackets by State: a pending
   // "PID" becomes <PID> only while the state is still eInStartTag. Under eInData it would throw.
   Member.writePending();
   Member.State = NewState;
   return Stream;
}
} // namespace

XMLiosStream& XMLiosOpenStartTag(XMLiosStream& _outs)
{
   return switchState(_outs, *_outs.pMember, XMLiosStreamPrivate::eInStartTag);
}

XMLiosStream& XMLiosOpenEndTag(XMLiosStream& _outs)
{
   return switchState(_outs, *_outs.pMember, XMLiosStreamPrivate::eInEndTag);
}

XMLiosStream& XMLiosCloseTag(XMLiosStream& _outs)
{
   return switchState(_outs, *_outs.pMember, XMLiosStreamPrivate::eInData);
}

XMLiosStream& XMLiosCloseTagNewline(XMLiosStream& _outs)
{
   XMLiosStreamPrivate& Member = *_outs.pMember;
   Member.writePending();
   // Goes straight to the output, so the data filter does not see the newline text.
   Member.writeOutput(Member.Newline.c_str(), static_cast<unsigned>(Member.Newline.size()));
   Member.State = XMLiosStreamPrivate::eInData;
   return _outs;
}

XMLiosStream& XMLiosRaw(XMLiosStream& _outs)
{
   return switchState(_outs, *_outs.pMember, XMLiosStreamPrivate::eRaw);
}

XMLiosStream& XMLiosAttributeValue(XMLiosStream& _outs)
{
   return switchState(_outs, *_outs.pMember, XMLiosStreamPrivate::eInAttributeValue);
}

XMLiosStream& XMLiosUnescaped(XMLiosStream& _outs)
{
   return switchState(_outs, *_outs.pMember, XMLiosStreamPrivate::eUnescaped);
}

XMLiosStream& XMLiosFlush(XMLiosStream& _outs)
{
   // The state stays, but the pending name is finished: "PI", a flush and "D" in a start tag give
   // <PI> and later <D>. Flush between tags, not within a name.
   _outs.pMember->writePending();
   _outs.pMember->pOutput->flush();
   return _outs;
}

XMLiosStream& XMLiosTagDelimiter(XMLiosStream& _outs)
{
   // In these two states text does not pass through PendingText, so a delimiter put there would be
   // cut off from the text around it.
   COL_PRE(_outs.pMember->State != XMLiosStreamPrivate::eUnescaped);
   COL_PRE(_outs.pMember->State != XMLiosStreamPrivate::eInData);
   _outs.pMember->PendingText.append(1, _outs.pMember->Delimiter);
   return _outs;
}
