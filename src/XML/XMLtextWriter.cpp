/*
 * Writes indented XML to a stream piece by piece. An element starts with openTag, takes its
 * attributes next, and then ends either with closeEmptyTag or with closeStartTag, its content and
 * endTag. A stack of open names lets endTag write the matching name, and the level sets the
 * indentation. Attribute values pass through XMLwriteAttributeValue, which escapes or refuses what
 * cannot stand there.
 */
#include "XMLtextWriter.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLstring.h"
#include "../COL/COLutf8.h"
#include "../LEG/LEGvector.h"
#include "XMLtextMode.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

class XMLtextWriterPrivate
{
public:
   explicit XMLtextWriterPrivate(COLostream& Out) : Out(Out), Level(0) {}

   void setLevel(unsigned NewLevel)
   {
      // Level and Indentation change together here, so the string always holds one tab per level.
      Level = NewLevel;
      Indentation.clear();
      Indentation.append(static_cast<int>(Level), '\t');
   }

   // A reference, so the stream must outlive the writer.
   COLostream& Out;
   unsigned Level;
   COLstring Indentation;
   LEGvector<COLstring> OpenTags;
};

XMLtextWriter::XMLtextWriter(COLostream& Out) : pMember(new XMLtextWriterPrivate(Out)) {}
XMLtextWriter::~XMLtextWriter()
{
   // Tags still open are not closed here; the caller has to end each one first.
   delete pMember;
}

void XMLtextWriter::declaration(const char* Text)
{
   // Writes neither the closing bracket nor a line end, and Text goes out unescaped.
   pMember->Out << "<!" << Text;
}

void XMLtextWriter::processingInstruction(const char* Target)
{
   pMember->Out << "<?" << Target;
}

void XMLtextWriter::endProcessingInstruction()
{
   pMember->Out << "?>" << COLendl;
}

void XMLtextWriter::xmlDeclaration()
{
   processingInstruction("xml");
   attribute("version", "1.0");
   attribute("encoding", "UTF-8");
   endProcessingInstruction();
}

void XMLtextWriter::openTag(const char* Name)
{
   pMember->Out << pMember->Indentation << "<" << Name;
   // Pushed at once, because both ways of ending the element take the name off again.
   pMember->OpenTags.push_back(COLstring(Name));
}

void XMLtextWriter::openTag(const char* Prefix, const char* Name)
{
   pMember->Out << pMember->Indentation << "<" << Prefix << ":" << Name;
   COLstring Tag(Prefix);
   Tag += ":";
   Tag += Name;
   pMember->OpenTags.push_back(Tag);
}

void XMLtextWriter::closeStartTag()
{
   pMember->Out << ">" << COLendl;
   // Raised after the start tag is out, so that children stand one tab deeper than their parent.
   pMember->setLevel(pMember->Level + 1);
}

void XMLtextWriter::closeEmptyTag()
{
   pMember->Out << "/>" << COLendl;
   // The level was never raised for this element, so just its name is removed.
   pMember->OpenTags.remove(pMember->OpenTags.size() - 1);
}

void XMLtextWriter::endTag()
{
   // An empty stack fails the vector's index check before anything is written.
   const COLstring Name = pMember->OpenTags[pMember->OpenTags.size() - 1];
   // Lowered before writing, so the end tag lines up with its start tag. The test keeps the
   // unsigned level from wrapping below zero.
   pMember->setLevel(pMember->Level > 0 ? pMember->Level - 1 : 0);
   pMember->Out << pMember->Indentation << "</" << Name << ">" << COLendl;
   pMember->OpenTags.remove(pMember->OpenTags.size() - 1);
}

namespace
{
[[noreturn]] void refuseAttributeByte(const char* Value, const char* At, const char* Why)
{
   char Byte[8];
   // The inner cast matters where char is signed: without it byte 0x80 would widen to 0xFFFFFF80
   // and not fit the buffer.
   std::snprintf(Byte, sizeof Byte, "0x%02X",
                 static_cast<unsigned>(static_cast<unsigned char>(*At)));
   COLstring Description("The XML written holds the attribute value '");
   Description += COLquotedStart(COLstring(Value), 64);
   Description += "', whose byte ";
   Description += Byte;
   Description += " at offset ";
   Description += COLstring::fromNumber(static_cast<unsigned>(At - Value));
   Description += Why;
   throw COLerror(Description, 0x80000500);
}
} // namespace

// Attribute values come from the definition and the host (enumeration values, names,
// namespaces): a '&', '<' or '"' written raw would end the document's well-formedness, and a
// raw tab or line end would come back as a space. The document is declared UTF-8, so the text
// mode decides what a byte from 0x80 is: in 8-bit text the character of its value, written as
// its UTF-8 bytes; in UTF-8 text part of a character, which must be well-formed.
void XMLwriteAttributeValue(COLostream& Out, const char* Value)
{
   const bool Utf8 = XMLutf8Text();
   // Run marks the first byte not yet written. Plain bytes are passed over and written in one go
   // when a special one turns up: for a&b that is "a", then "&amp;", then "b" after the loop.
   const char* Run = Value;
   for (const char* p = Value; *p != '\0'; ++p)
   {
      const unsigned char Byte = static_cast<unsigned char>(*p);
      const char* Reference = *p == '&'    ? "&amp;"
                              : *p == '<'  ? "&lt;"
                              : *p == '"'  ? "&quot;"
                              : *p == '\t' ? "&#x9;"
                              : *p == '\n' ? "&#xA;"
                              : *p == '\r' ? "&#xD;"
                                           : nullptr;
      if (Reference == nullptr && Byte >= 0x20 && Byte < 0x80)
         continue;
      // Tab, line feed and carriage return are also below 0x20 but have a reference, so they do
      // not get here. A refusal throws after earlier parts of the value may have reached Out.
      if (Reference == nullptr && Byte < 0x20)
         refuseAttributeByte(Value, p, ", a control character, which an XML document cannot hold.");
      if (Reference == nullptr && Utf8)
      {
         uint32_t CodePoint = 0;
         int Length = 0;
         const unsigned char* End = reinterpret_cast<const unsigned char*>(p) + std::strlen(p);
         // U+FFFE and U+FFFF can be encoded in UTF-8 but are not XML characters, so they are
         // refused apart from the decoder's result.
         if (COLutf8decode(reinterpret_cast<const unsigned char*>(p), End, CodePoint, Length) !=
                 COLutf8Ok ||
             CodePoint == 0xFFFE || CodePoint == 0xFFFF)
            refuseAttributeByte(Value, p,
                                ", which is not a UTF-8 character: with _VXMoptimizeForUtf8 on, "
                                "the engine's text is UTF-8.");
         // Skips all but the last byte, which the loop's own step passes: a three-byte character
         // adds 2 here. The character stays in the run and is written unchanged.
         p += Length - 1;
         continue;
      }
      Out.write(Run, static_cast<unsigned>(p - Run));
      if (Reference != nullptr)
         Out << Reference;
      else
      {
         // Reached in 8-bit mode for bytes 0x80 to 0xFF: 0xE9, for example, is written as 0xC3
         // 0xA9.
         unsigned char Encoded[4];
         Out.write(reinterpret_cast<const char*>(Encoded),
                   static_cast<unsigned>(COLutf8encode(Byte, Encoded)));
      }
      Run = p + 1;
   }
   Out << Run;
}

void XMLtextWriter::attribute(const char* Name, const char* Value)
{
   pMember->Out << " " << Name << "=\"";
   XMLwriteAttributeValue(pMember->Out, Value);
   pMember->Out << "\"";
}

void XMLtextWriter::attribute(const char* Prefix, const char* Name, const char* Value)
{
   pMember->Out << " " << Prefix << ":" << Name << "=\"";
   XMLwriteAttributeValue(pMember->Out, Value);
   pMember->Out << "\"";
}

// Decimal whatever number base the stream is set to.
void XMLtextWriter::attribute(const char* Name, unsigned Value)
{
   char Number[16];
   // The largest 32-bit value, 4294967295, has ten digits and fits with its terminator.
   snprintf(Number, sizeof(Number), "%u", Value);
   attribute(Name, Number);
}

void XMLtextWriter::attribute(const char* Prefix, const char* Name, unsigned Value)
{
   char Number[16];
   snprintf(Number, sizeof(Number), "%u", Value);
   attribute(Prefix, Name, Number);
}
