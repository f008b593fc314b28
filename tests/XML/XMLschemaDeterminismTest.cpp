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

   // Appends the items of Text to the content of Collection.
   void fill(XMLschemaCollection& Collection, const std::string& Text)
   {
      size_t At = 0;
      readInto(static_cast<XMLschemaSequence&>(Collection.mainNode()), Text, At, '\0');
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
            while (At < Text.size() && isalnum(static_cast<unsigned char>(Text[At])))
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

// A model in the compact notation of Models::parse; local elements are written like
// references.
std::string compact(const XMLschemaNode& Node)
{
   std::string Text;
   if (Node.nodeType() == XMLschemaNode::eSequence)
   {
      const XMLschemaSequence& Sequence = static_cast<const XMLschemaSequence&>(Node);
      for (unsigned i = 0; i < Sequence.countOfNodes(); ++i)
         Text += (i > 0 ? " " : "") + compact(*Sequence.node(i));
      Text = (Sequence.isChoice() ? "[" : "(") + Text + (Sequence.isChoice() ? "]" : ")");
   }
   else
   {
      const XMLschemaElement* pElement =
          Node.nodeType() == XMLschemaNode::eReference
              ? static_cast<const XMLschemaReference&>(Node).element()
              : static_cast<const XMLschemaElement*>(&Node);
      Text = pElement->name().c_str();
   }
   if (Node.minOccurs == 0)
      Text += Node.maxOccurs == 1 ? "?" : "*";
   else if (Node.maxOccurs > 1)
      Text += "+";
   return Text;
}

// The content written without the parentheses of the outermost sequence.
std::string rewritten(const std::string& Model)
{
   Models All;
   std::unique_ptr<XMLschemaSequence> pContent(All.parse(Model));
   XMLschemaMakeDeterministic(*pContent);
   EXPECT_TRUE(XMLschemaIsDeterministic(*pContent)) << Model;
   const std::string Text = compact(*pContent);
   return Text.substr(1, Text.size() - 2);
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

// Where two particles clash, the items from the one to the other become one choice of their
// elements; what comes before and after keeps its order. The cases are the shapes of HL7
// structures: a segment before and after optional ones, the same segments twice, notes in
// nested groups that are all optional.
TEST(XMLschemaDeterminism, ClashingItemsBecomeOneChoice)
{
   const struct
   {
      const char* Model;
      const char* Rewritten;
   } Cases[] = {
       {"MSH PID (OBR NTE* (OBX NTE*)+)+", "MSH PID (OBR NTE* (OBX NTE*)+)+"},
       {"MSH ROL* NK1* PV1 PV2? ROL* DB1*", "MSH ROL* NK1* PV1 PV2? ROL* DB1*"},
       // Without strict grammar checking, or with an optional visit.
       {"MSH PD1? ROL* PV1? PV2? ROL* DB1*", "MSH PD1? [ROL PV1 PV2]* DB1*"},
       {"EVN? PID? PD1? PV1? PID? PD1? PV1?", "EVN? [PID PD1 PV1]*"},
       // The notes of the order and of its results; a merge that takes a whole group leaves
       // the choice in its place.
       {"MSH? PID? (OBR? NTE* (OBX? NTE*)*)*", "MSH? PID? (OBR? [NTE OBX]*)*"},
       {"MSH (NTE? NTE?) PID", "MSH [NTE]* PID"},
       // A clash inside one repeated group: the group's own repeat brings A after A.
       {"MSH (A? B A?)*", "MSH [A B]*"},
       {"[A (A B)]", "[A B]*"},
       {"NTE* NTE", "[NTE]*"},
       {"", ""},
   };
   for (const auto& Case : Cases)
      EXPECT_EQ(Case.Rewritten, rewritten(Case.Model)) << Case.Model;
}

// In a collection, local elements (the group elements of an encoding) move into the choice
// with their own content, which is made deterministic too.
TEST(XMLschemaDeterminism, CollectionsAndTheirLocalElements)
{
   Models All;
   XMLschemaCollection* pProcedureType = new XMLschemaCollection;
   All.fill(*pProcedureType, "PR1? PR1? ROL*");
   XMLschemaElement* pProcedure = new XMLschemaElement(COLstring("PROCEDURE"), pProcedureType, false);
   pProcedure->minOccurs = 0;
   pProcedure->maxOccurs = XMLschemaUnbounded;
   XMLschemaCollection* pAdt = new XMLschemaCollection;
   All.fill(*pAdt, "MSH ROL*");
   pAdt->addElement(pProcedure);
   All.fill(*pAdt, "PV1? ROL* DG1*");
   All.Schema.addElement(new XMLschemaElement(COLstring("ADT"), pAdt, false));
   XMLschemaMakeDeterministic(*pAdt);
   EXPECT_EQ("(MSH [ROL PROCEDURE PV1]* DG1*)", compact(pAdt->mainNode()));
   EXPECT_EQ("([PR1]* ROL*)", compact(pProcedureType->mainNode()));
}

// The rewritten model is written as a choice in XSD and as alternatives in a DTD.
TEST(XMLschemaDeterminism, ChoicesInXsdAndDtd)
{
   Models All;
   XMLschemaCollection* pCollection = new XMLschemaCollection;
   All.fill(*pCollection, "MSH? (OBR? NTE* (OBX? NTE*)*)*");
   All.Schema.addElement(new XMLschemaElement(COLstring("ORU"), pCollection, false));
   XMLschemaMakeDeterministic(*pCollection);
   COLstring Dtd;
   {
      COLostream Out(Dtd);
      XMLdtdSchemaFormatter().write(All.Schema, Out, XMLschemaNamespaceSettings());
   }
   EXPECT_NE(std::string::npos,
             std::string(Dtd.c_str()).find("<!ELEMENT ORU (MSH?,  (OBR?,  (NTE | OBX)*)*)>\n"))
       << Dtd.c_str();
   COLstring Xsd;
   {
      COLostream Out(Xsd);
      XMLxsdSchemaFormatter().write(All.Schema, Out, XMLschemaNamespaceSettings());
   }
   EXPECT_NE(std::string::npos,
             std::string(Xsd.c_str())
                 .find("\t\t\t\t\t<xsd:choice minOccurs=\"0\" maxOccurs=\"unbounded\">\n"
                       "\t\t\t\t\t\t<xsd:element ref=\"NTE\"/>\n"
                       "\t\t\t\t\t\t<xsd:element ref=\"OBX\"/>\n"
                       "\t\t\t\t\t</xsd:choice>\n"))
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
