#include "../../src/XML/XMLschemaDeterminism.h"
#include "../../src/COL/COLostream.h"
#include "../../src/XML/XMLdtdSchemaFormatter.h"
#include "../../src/XML/XMLschema.h"
#include "../../src/XML/XMLxsdSchemaFormatter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Content models written compactly: a name is a reference to the global element of that name,
// "(" ... ")" a sequence, "[" ... "]" a choice, and a mark after a particle its occurrences:
// "?" 0..1, "*" 0..unbounded, "+" 1..unbounded.
class Models
{
public:
   XMLschemaSequence* parse(const std::string& Text)
   {
      size_t At = 0;
      XMLschemaSequence* pContent = new XMLschemaSequence;
      readInto(*pContent, Text, At, '\0');
      return pContent;
   }

   XMLschema Schema;

private:
   void readInto(XMLschemaSequence& Into, const std::string& Text, size_t& At, char End)
   {
      while (At < Text.size() && Text[At] != End)
      {
         XMLschemaNode* pNode;
         if (Text[At] == '(' || Text[At] == '[')
         {
            XMLschemaSequence* pNested = new XMLschemaSequence;
            pNested->setChoice(Text[At] == '[');
            const char Close = Text[At] == '(' ? ')' : ']';
            ++At;
            readInto(*pNested, Text, At, Close);
            ++At;
            pNode = pNested;
         }
         else
         {
            const size_t Start = At;
            while (At < Text.size() && isalpha(static_cast<unsigned char>(Text[At])))
               ++At;
            const COLstring Name(Text.substr(Start, At - Start).c_str());
            XMLschemaElement* pElement = Schema.findElement(Name);
            if (pElement == nullptr)
            {
               pElement = new XMLschemaElement(Name, &XMLschemaSimple::String, true);
               Schema.addElement(pElement);
            }
            pNode = new XMLschemaReference(pElement);
         }
         if (At < Text.size() && (Text[At] == '?' || Text[At] == '*' || Text[At] == '+'))
         {
            pNode->minOccurs = Text[At] == '+' ? 1 : 0;
            pNode->maxOccurs = Text[At] == '?' ? 1 : XMLschemaUnbounded;
            ++At;
         }
         XMLschemaPointer<XMLschemaNode> Owner(pNode, true);
         Into.addNode(Owner);
         while (At < Text.size() && Text[At] == ' ')
            ++At;
      }
   }
};

bool deterministic(const std::string& Model)
{
   Models All;
   std::unique_ptr<XMLschemaSequence> pContent(All.parse(Model));
   return XMLschemaIsDeterministic(*pContent);
}
} // namespace

TEST(XMLschemaDeterminism, ModelsAValidatorCanFollow)
{
   const struct
   {
      const char* Model;
      bool Deterministic;
   } Cases[] = {
       {"MSH PID (OBR NTE* (OBX NTE*)+)+", true},
       // Every item optional: a second NTE may belong to the order or to a result.
       {"MSH? PID? (OBR? NTE* (OBX? NTE*)*)*", false},
       {"NTE* NTE", false},
       {"NTE NTE", true},
       {"NTE? NTE?", false},
       {"(A? B)*", true},
       {"(A B? )* B", false},
       {"[A B]* C", true},
       {"[A (B A)]", true},
       {"[A (A B)]", false},
       {"[A B A]", false},
       {"", true},
   };
   for (const auto& Case : Cases)
      EXPECT_EQ(Case.Deterministic, deterministic(Case.Model)) << Case.Model;
}

// The looser model takes the referenced elements in any order and number; it is written as a
// choice in XSD and as alternatives in a DTD.
TEST(XMLschemaDeterminism, AnyOrderContentNamesEveryElementOnce)
{
   Models All;
   std::unique_ptr<XMLschemaSequence> pContent(All.parse("MSH? (OBR? NTE* (OBX? NTE*)*)*"));
   XMLschemaCollection* pLoose = XMLschemaAnyOrderContent(*pContent);
   All.Schema.addElement(new XMLschemaElement(COLstring("ORU"), pLoose, false));
   const XMLschemaSequence& Main = static_cast<const XMLschemaSequence&>(pLoose->mainNode());
   EXPECT_TRUE(XMLschemaIsDeterministic(Main));
   COLstring Dtd;
   {
      COLostream Out(Dtd);
      XMLdtdSchemaFormatter().write(All.Schema, Out, XMLschemaNamespaceSettings());
   }
   EXPECT_NE(std::string::npos,
             std::string(Dtd.c_str()).find("<!ELEMENT ORU ( (MSH | OBR | NTE | OBX)*)>\n"))
       << Dtd.c_str();
   COLstring Xsd;
   {
      COLostream Out(Xsd);
      XMLxsdSchemaFormatter().write(All.Schema, Out, XMLschemaNamespaceSettings());
   }
   EXPECT_NE(std::string::npos,
             std::string(Xsd.c_str())
                 .find("\t\t\t\t<xsd:choice minOccurs=\"0\" maxOccurs=\"unbounded\">\n"
                       "\t\t\t\t\t<xsd:element ref=\"MSH\"/>\n"))
       << Xsd.c_str();
}

// A DTD declares a name once: two local elements of one name with different contents become
// one declaration that takes the children of both in any order.
TEST(XMLschemaDeterminism, DtdDeclaresEachNameOnce)
{
   XMLschema Schema;
   const auto text = [](const char* Name)
   { return new XMLschemaElement(COLstring(Name), &XMLschemaSimple::String, true); };
   const auto group = [&](const char* Name, std::vector<const char*> Children)
   {
      XMLschemaCollection* pType = new XMLschemaCollection;
      for (const char* Child : Children)
         pType->addElement(text(Child));
      return new XMLschemaElement(COLstring(Name), pType, false);
   };
   XMLschemaCollection* pFirst = new XMLschemaCollection;
   pFirst->addElement(group("PATIENT", {"PID", "PV1"}));
   Schema.addElement(new XMLschemaElement(COLstring("ADT"), pFirst, false));
   XMLschemaCollection* pSecond = new XMLschemaCollection;
   pSecond->addElement(group("PATIENT", {"PID", "NTE"}));
   pSecond->addElement(group("EMPTY", {}));
   Schema.addElement(new XMLschemaElement(COLstring("ORM"), pSecond, false));
   XMLschemaCollection* pThird = new XMLschemaCollection;
   pThird->addElement(group("PATIENT", {"PID", "PV1"}));
   Schema.addElement(new XMLschemaElement(COLstring("ORU"), pThird, false));
   COLstring Dtd;
   {
      COLostream Out(Dtd);
      XMLdtdSchemaFormatter().write(Schema, Out, XMLschemaNamespaceSettings());
   }
   EXPECT_EQ("<!ELEMENT ADT (PATIENT)>\n"
             "<!ELEMENT PATIENT (PID | PV1 | NTE)*>\n"
             "<!ELEMENT PID (#PCDATA)>\n"
             "<!ELEMENT PV1 (#PCDATA)>\n"
             "<!ELEMENT ORM (PATIENT, EMPTY)>\n"
             "<!ELEMENT NTE (#PCDATA)>\n"
             "<!ELEMENT EMPTY (#PCDATA)>\n"
             "<!ELEMENT ORU (PATIENT)>\n",
             std::string(Dtd.c_str()));
}
