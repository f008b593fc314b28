/*
 * Implements a string whose storage rules can change at run time. The string forwards its reads,
 * copies and destruction to its current kind, a shared object without data of its own that works
 * on the string's pointer. Assignment runs on the target's kind, which compares itself with the
 * source's: equal kinds copy in place, while differing kinds release the target's content, switch
 * it to the source's kind and then fill the pointer to suit.
 */
#include "XMLexpatAnsiTranscodedString.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"

#include <cstring>

using ConstCharKind = XMLexpatAnsiTranscodedStringTypeConstChar;
using ColStringKind = XMLexpatAnsiTranscodedStringTypeColString;

// assign tells kinds apart by address, so one shared object has to serve all strings of this kind;
// a second instance would be taken for a different kind.
const ConstCharKind& ConstCharKind::instance()
{
   static const ConstCharKind Kind;
   return Kind;
}

void ConstCharKind::init(XMLexpatAnsiTranscodedString& String, const char* Text) const
{
   String.m_pText = Text;
}

void ConstCharKind::assign(XMLexpatAnsiTranscodedString& Target,
                           const XMLexpatAnsiTranscodedString& Source) const
{
   if (Source.m_pKind == this)
   {
      Target.m_pText = Source.m_pText;
      return;
   }
   // The converted copy is taken whole, zero bytes included.
   destroy(Target);
   // The kind must change together with the pointer, since it alone tells later calls that the
   // union now holds a string to delete.
   Target.m_pKind = Source.m_pKind;
   Target.m_pString = new COLstring(Source.colString());
}

void ConstCharKind::destroy(XMLexpatAnsiTranscodedString& String) const
{
   String.m_pText = nullptr;
}

const char* ConstCharKind::c_str(const XMLexpatAnsiTranscodedString& String) const
{
   return String.m_pText;
}

COLstring& ConstCharKind::colString(const XMLexpatAnsiTranscodedString&) const
{
   // Borrowed text has no COLstring to refer to, so this call is valid only where isTranscoded()
   // is true.
   throw COLerror("Invalid Call", __LINE__, "XMLexpatAnsiParser", 0);
}

bool ConstCharKind::isTranscoded(const XMLexpatAnsiTranscodedString&) const
{
   return false;
}

unsigned ConstCharKind::length(const XMLexpatAnsiTranscodedString& String) const
{
   // Counts up to the first zero byte, and gives 0 for the null text of a default-constructed
   // string.
   return String.m_pText ? static_cast<unsigned>(strlen(String.m_pText)) : 0;
}

const ColStringKind& ColStringKind::instance()
{
   static const ColStringKind Kind;
   return Kind;
}

void ColStringKind::init(XMLexpatAnsiTranscodedString& String, const char* Text) const
{
   String.m_pString = new COLstring(Text);
}

void ColStringKind::assign(XMLexpatAnsiTranscodedString& Target,
                           const XMLexpatAnsiTranscodedString& Source) const
{
   if (Source.m_pKind == this)
   {
      *Target.m_pString = *Source.m_pString;
      return;
   }
   // The source borrows text, which may not outlive it: the target borrows it too.
   const char* Text = Source.c_str();
   destroy(Target);
   Target.m_pKind = Source.m_pKind;
   Target.m_pKind->init(Target, Text);
}

void ColStringKind::destroy(XMLexpatAnsiTranscodedString& String) const
{
   delete String.m_pString;
   String.m_pString = nullptr;
}

const char* ColStringKind::c_str(const XMLexpatAnsiTranscodedString& String) const
{
   return String.m_pString->c_str();
}

COLstring& ColStringKind::colString(const XMLexpatAnsiTranscodedString& String) const
{
   return *String.m_pString;
}

bool ColStringKind::isTranscoded(const XMLexpatAnsiTranscodedString&) const
{
   return true;
}

unsigned ColStringKind::length(const XMLexpatAnsiTranscodedString& String) const
{
   // Zero bytes inside the converted text count too: the bytes 'a', 0x00, 'b' give 3, where strlen
   // would give 1.
   return static_cast<unsigned>(String.m_pString->size());
}

XMLexpatAnsiTranscodedString::XMLexpatAnsiTranscodedString()
    : m_pKind(&ConstCharKind::instance()), m_pText(nullptr)
{
}

XMLexpatAnsiTranscodedString::XMLexpatAnsiTranscodedString(
    const XMLexpatAnsiTranscodedStringType& Kind, const char* Text)
    : m_pKind(&Kind), m_pText(nullptr)
{
   m_pKind->init(*this, Text);
}

XMLexpatAnsiTranscodedString::XMLexpatAnsiTranscodedString(COLstring* Converted)
    : m_pKind(&ColStringKind::instance()), m_pString(Converted)
{
}

// Begins as an empty borrowed string because assign works through the target's kind and may
// destroy what the target holds; with the members unset it would act on a stray pointer.
XMLexpatAnsiTranscodedString::XMLexpatAnsiTranscodedString(
    const XMLexpatAnsiTranscodedString& Other)
    : m_pKind(&ConstCharKind::instance()), m_pText(nullptr)
{
   m_pKind->assign(*this, Other);
}

XMLexpatAnsiTranscodedString&
XMLexpatAnsiTranscodedString::operator=(const XMLexpatAnsiTranscodedString& Other)
{
   if (this != &Other)
      m_pKind->assign(*this, Other);
   return *this;
}

XMLexpatAnsiTranscodedString::~XMLexpatAnsiTranscodedString()
{
   m_pKind->destroy(*this);
}
