#include "XMLtextWriter.h"

#include "../COL/COLostream.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGvector.h"

#include <cstdio>

class XMLtextWriterPrivate
{
public:
   explicit XMLtextWriterPrivate(COLostream& Out) : Out(Out), Level(0) {}

   void setLevel(unsigned NewLevel)
   {
      Level = NewLevel;
      Indentation.clear();
      Indentation.append(static_cast<int>(Level), '\t');
   }

   COLostream& Out;
   unsigned Level;
   COLstring Indentation;
   LEGvector<COLstring> OpenTags;
};

XMLtextWriter::XMLtextWriter(COLostream& Out) : pMember(new XMLtextWriterPrivate(Out)) {}
XMLtextWriter::~XMLtextWriter()
{
   delete pMember;
}

void XMLtextWriter::declaration(const char* Text)
{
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
   pMember->setLevel(pMember->Level + 1);
}

void XMLtextWriter::closeEmptyTag()
{
   pMember->Out << "/>" << COLendl;
   pMember->OpenTags.remove(pMember->OpenTags.size() - 1);
}

void XMLtextWriter::endTag()
{
   // An empty stack fails the vector's index check before anything is written.
   const COLstring Name = pMember->OpenTags[pMember->OpenTags.size() - 1];
   pMember->setLevel(pMember->Level > 0 ? pMember->Level - 1 : 0);
   pMember->Out << pMember->Indentation << "</" << Name << ">" << COLendl;
   pMember->OpenTags.remove(pMember->OpenTags.size() - 1);
}

// Attribute values come from the definition (enumeration values, names): a '&', '<' or '"'
// written raw would end the document's well-formedness, and a raw tab or line end would come
// back as a space.
void XMLwriteAttributeValue(COLostream& Out, const char* Value)
{
   const char* Run = Value;
   for (const char* p = Value; *p != '\0'; ++p)
   {
      const char* Reference = *p == '&'    ? "&amp;"
                              : *p == '<'  ? "&lt;"
                              : *p == '"'  ? "&quot;"
                              : *p == '\t' ? "&#x9;"
                              : *p == '\n' ? "&#xA;"
                              : *p == '\r' ? "&#xD;"
                                           : nullptr;
      if (Reference == nullptr)
         continue;
      Out.write(Run, static_cast<unsigned>(p - Run));
      Out << Reference;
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
   snprintf(Number, sizeof(Number), "%u", Value);
   attribute(Name, Number);
}

void XMLtextWriter::attribute(const char* Prefix, const char* Name, unsigned Value)
{
   char Number[16];
   snprintf(Number, sizeof(Number), "%u", Value);
   attribute(Prefix, Name, Number);
}
