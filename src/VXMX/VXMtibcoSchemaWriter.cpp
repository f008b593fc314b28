#include "VXMtibcoSchemaWriter.h"

#include "../COL/COLostream.h"
#include "../COL/COLstring.h"
#include "../VXM/VXMcleanName.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMenumerationGrammar.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"

const char* const VXMtibcoSchemaWriter::NamespaceBase = "urn:varanex:";

class VXMtibcoSchemaWriterPrivate
{
public:
   COLstring clean(const COLstring& Text) const
   {
      const char Extra[2] = {ExtraCharacter, 0};
      COLstring Output;
      VXMcleanXmlTagName(Extra, Text, Output);
      return Output;
   }

   void item(const VXMmessageGrammar& G, COLostream& Out) const
   {
      if (G.isNode())
      {
         Out << "\t\t\t<xsd:element ref=\"" << clean(G.segment()->name()) << "\"  />" << COLendl;
         return;
      }
      Out << "\t\t\t<xsd:sequence minOccurs = \"0\" maxOccurs = \"unbounded\">" << COLendl;
      for (unsigned i = 0; i < G.countOfSubGrammar(); ++i)
         item(*G.subGrammar(i), Out);
      Out << "\t\t\t</xsd:sequence>" << COLendl;
   }

   static void open(const COLstring& Name, COLostream& Out)
   {
      Out << "<xsd:element name=\"" << Name << "\">" << COLendl << "\t<xsd:complexType>" << COLendl
          << "\t\t<xsd:sequence>" << COLendl;
   }
   static void close(COLostream& Out)
   {
      Out << "\t\t</xsd:sequence>" << COLendl << "\t</xsd:complexType>" << COLendl
          << "</xsd:element>" << COLendl;
   }

   char ExtraCharacter = '.';
};

VXMtibcoSchemaWriter::VXMtibcoSchemaWriter() : pMember(new VXMtibcoSchemaWriterPrivate) {}

VXMtibcoSchemaWriter::~VXMtibcoSchemaWriter()
{
   delete pMember;
}

void VXMtibcoSchemaWriter::write(VXMengineInternal& Engine, COLostream& Out)
{
   const VXMtibcoSchemaWriterPrivate& M = *pMember;
   const VXMconfig& Config = Engine.config();
   const char d = Config.xmlDelimiter();
   const bool Strict = Engine.rejectBadSegmentGrammarFlag();
   COLstring Namespace(NamespaceBase);
   Namespace += Config.stubFilePrefix();
   Out << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>" << COLendl;
   Out << "<xsd:schema xmlns=\"" << Namespace << "\" targetNamespace=\"" << Namespace
       << "\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">" << COLendl;

   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
   {
      VXMmessageDefinitionInternal& Message = *Engine.message(m);
      COLstring Name;
      if (Message.countOfIdentifier() == 0)
         Name = Message.name();
      for (unsigned i = 0; i < Message.countOfIdentifier(); ++i)
      {
         if (i > 0)
            Name += "_";
         Name += Message.identValue(i);
      }
      M.open(Name, Out);
      const VXMmessageGrammar& Root = Message.messageGrammar();
      for (unsigned i = 0; i < Root.countOfSubGrammar(); ++i)
         M.item(*Root.subGrammar(i), Out);
      M.close(Out);
   }

   for (unsigned s = 0; s < Engine.countOfSegment(); ++s)
   {
      const VXMsegmentGrammar& Segment = *Engine.segment(s);
      const auto FieldName = [&](unsigned f)
      {
         COLstring Text(Segment.name());
         Text += COLstring(1, d);
         Text += COLstring::fromNumber(f + 1);
         Text += COLstring(1, d);
         Text += M.clean(Segment.fieldName(f));
         return Text;
      };
      M.open(M.clean(Segment.name()), Out);
      for (unsigned f = 0; f < Segment.countOfField(); ++f)
      {
         const bool Required = Strict && Segment.fieldIsRequired(f);
         const unsigned Repeats = Segment.fieldMaxRepeats(f);
         Out << "\t\t\t<xsd:element ref=\"" << FieldName(f) << "\" ";
         if (Repeats == 0)
            Out << (Required ? "" : "minOccurs=\"0\"");
         else
            Out << (Required ? "minOccurs=\"1\"" : "minOccurs=\"0\"") << " maxOccurs=\"" << Repeats
                << "\"";
         Out << " />" << COLendl;
      }
      M.close(Out);
      for (unsigned f = 0; f < Segment.countOfField(); ++f)
      {
         const VXMcompositeGrammar* pType = Segment.fieldType(f);
         // A field whose type has no fields holds a plain value, like a one-field type; its
         // element is closed like every other.
         if (pType == nullptr || pType->countOfField() <= 1)
         {
            Out << "<xsd:element name=\"" << FieldName(f) << "\" type=\"xsd:string\" />" << COLendl;
            continue;
         }
         M.open(FieldName(f), Out);
         Out << "\t\t\t<xsd:element ref=\"" << M.clean(pType->name()) << "\" />" << COLendl;
         M.close(Out);
      }
   }

   for (unsigned c = 0; c < Engine.countOfComposite(); ++c)
   {
      const VXMcompositeGrammar& Composite = *Engine.composite(c);
      if (Composite.countOfField() <= 1)
         continue;
      const auto ComponentName = [&](unsigned i)
      {
         COLstring Text(Composite.name());
         Text += COLstring(1, d);
         Text += COLstring::fromNumber(i + 1);
         Text += COLstring(1, d);
         Text += M.clean(Composite.fieldName(i));
         return Text;
      };
      const auto Minimum = [&](unsigned i)
      { return Strict && Composite.fieldIsRequired(i) ? "" : "minOccurs=\"0\""; };
      M.open(Composite.name(), Out);
      for (unsigned i = 0; i < Composite.countOfField(); ++i)
         Out << "\t\t\t<xsd:element ref=\"" << ComponentName(i) << "\" " << Minimum(i) << " />"
             << COLendl;
      M.close(Out);
      for (unsigned i = 0; i < Composite.countOfField(); ++i)
      {
         const VXMdataType Type = Composite.fieldDataType(i);
         const VXMcompositeGrammar* pSub =
             Type == VXMcompositeType ? Composite.fieldCompositeType(i) : nullptr;
         if (pSub != nullptr && pSub->countOfField() != 1)
         {
            M.open(ComponentName(i), Out);
            Out << "\t\t\t<xsd:element ref=\"" << pSub->name() << "\" " << Minimum(i) << "/>"
                << COLendl;
            M.close(Out);
         }
         else if (Type == VXMenumerationType && Composite.fieldEnumerationGrammar(i) != nullptr)
            Out << "<xsd:element name=\"" << ComponentName(i) << "\" type=\""
                << Composite.fieldEnumerationGrammar(i)->name() << "\" />" << COLendl;
         else
            Out << "<xsd:element name=\"" << ComponentName(i) << "\" type=\"xsd:string\" />"
                << COLendl;
      }
   }

   for (unsigned e = 0; e < Engine.countOfEnumerationGrammar(); ++e)
   {
      const VXMenumerationGrammar& Enumeration = *Engine.enumerationGrammar(e);
      Out << "<xsd:simpleType name=\"" << Enumeration.name() << "\">" << COLendl;
      Out << "\t<xsd:restriction base=\"xsd:string\">" << COLendl;
      for (unsigned v = 0; v < Enumeration.countOfEnumItem(); ++v)
         Out << "\t\t<xsd:enumeration value=\"" << Enumeration.valueAt(v) << "\"/>" << COLendl;
      Out << "\t</xsd:restriction>" << COLendl;
      Out << "</xsd:simpleType>" << COLendl;
   }
   Out << "</xsd:schema>" << COLendl;
}
