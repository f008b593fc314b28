/*
 * Streams a whole definition as one XSD in a single pass: messages, then segments with their
 * fields, composites with their components, and last the enumerations. The parts are tied by name
 * and not by nesting: a parent writes element refs, and the elements they point to stand at the
 * top level of the schema. A ref and its declaration must therefore build the name in the same
 * way, which is why the name builder of the "EXPANDED" schema serves segments, fields, composites
 * and components alike. Nothing is kept between calls of write().
 */
#include "VXMtibcoSchemaWriter.h"

#include "../COL/COLostream.h"
#include "../COL/COLstring.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMenumerationGrammar.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "../XML/XMLschema.h"
#include "../XML/XMLtextWriter.h"
#include "VXMexpandedSchemaBuilder.h"

#include <memory>

const char* const VXMtibcoSchemaWriter::NamespaceBase = "urn:varanex:";

class VXMtibcoSchemaWriterPrivate
{
public:
   // The occurrence attributes of a node, as this style writes them.
   static void occurs(const XMLschemaNode& Node, COLostream& Out)
   {
      // An occurrence of 1 is the XSD default for both attributes and is left out. Minimum 0
      // without an upper limit gives minOccurs = "0" maxOccurs = "unbounded"; 1 and 1 give no
      // attribute.
      if (Node.minOccurs != 1)
         Out << " minOccurs = \"" << Node.minOccurs << "\"";
      if (Node.maxOccurs == XMLschemaUnbounded)
         Out << " maxOccurs = \"unbounded\"";
      else if (Node.maxOccurs != 1)
         Out << " maxOccurs = \"" << Node.maxOccurs << "\"";
   }

   // The content of a message element, as the "EXPANDED" schema builds it.
   static void item(const XMLschemaNode& Node, COLostream& Out)
   {
      // A reference ends the recursion. Whatever is not a reference is cast to a sequence below
      // without a further check, so a new node type needs its own branch before that cast.
      if (Node.nodeType() == XMLschemaNode::eReference)
      {
         Out << "\t\t\t<xsd:element ref=\""
             << static_cast<const XMLschemaReference&>(Node).element()->name() << "\"";
         occurs(Node, Out);
         Out << "  />" << COLendl;
         return;
      }
      const XMLschemaSequence& Sequence = static_cast<const XMLschemaSequence&>(Node);
      const char* Kind = Sequence.isChoice() ? "xsd:choice" : "xsd:sequence";
      Out << "\t\t\t<" << Kind;
      occurs(Node, Out);
      Out << ">" << COLendl;
      for (unsigned i = 0; i < Sequence.countOfNodes(); ++i)
         item(*Sequence.node(i), Out);
      Out << "\t\t\t</" << Kind << ">" << COLendl;
   }

   // Mixed: the element holds text where its children are left out.
   static void open(const COLstring& Name, COLostream& Out, bool Mixed = false)
   {
      // Leaves three tags open (element, complexType, sequence), which close() ends in reverse
      // order; the caller writes the particles between the two calls. With Mixed the sequence
      // itself becomes optional, so an element with text alone is valid.
      Out << "<xsd:element name=\"" << Name << "\">" << COLendl << "\t<xsd:complexType"
          << (Mixed ? " mixed=\"true\"" : "") << ">" << COLendl
          << (Mixed ? "\t\t<xsd:sequence minOccurs=\"0\">" : "\t\t<xsd:sequence>") << COLendl;
   }
   static void close(COLostream& Out)
   {
      Out << "\t\t</xsd:sequence>" << COLendl << "\t</xsd:complexType>" << COLendl
          << "</xsd:element>" << COLendl;
   }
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
   // Without this flag the required marks of the grammars are ignored and every field and
   // component is optional, so a document that lacks a required field still validates.
   const bool Strict = Engine.rejectBadSegmentGrammarFlag();
   COLstring Namespace(NamespaceBase);
   Namespace += Config.stubFilePrefix();
   Out << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>" << COLendl;
   // The default namespace equals the target namespace, so the unprefixed refs and type names
   // further down resolve to the declarations of this schema.
   Out << "<xsd:schema xmlns=\"" << Namespace << "\" targetNamespace=\"" << Namespace
       << "\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">" << COLendl;

   // The schema describes the "EXPANDED" documents: their element names and the content of
   // their message elements come from that encoding's schema builder.
   XMLschema Expanded;
   VXMexpandedSchemaBuilder Builder(Engine, Expanded);
   VXMxmlNameBuilder& Names = Builder.names();
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
   {
      const VXMmessageDefinitionInternal& Message = *Engine.message(m);
      // Built anew for each message and released at the end of the turn, so no node of it may be
      // kept.
      std::unique_ptr<XMLschemaCollection> pContent(Builder.messageContent(Message));
      M.open(Builder.messageName(Message), Out);
      const XMLschemaSequence& Main = static_cast<const XMLschemaSequence&>(pContent->mainNode());
      // The main sequence's own tag is not written from its node, as open() has already written
      // one; its children alone are passed on.
      for (unsigned i = 0; i < Main.countOfNodes(); ++i)
         M.item(*Main.node(i), Out);
      M.close(Out);
   }

   for (unsigned s = 0; s < Engine.countOfSegment(); ++s)
   {
      const VXMsegmentGrammar& Segment = *Engine.segment(s);
      // Grammar indexes start at 0 and the numbers in names at 1, so f = 4 is named with 5. The
      // refs and the declarations below share this function and so cannot drift apart.
      const auto FieldName = [&](unsigned f)
      { return Names.name(Segment.name(), f + 1, Segment.fieldName(f)); };
      M.open(Names.name(Segment.name()), Out);
      for (unsigned f = 0; f < Segment.countOfField(); ++f)
      {
         const bool Required = Strict && Segment.fieldIsRequired(f);
         const unsigned Repeats = Segment.fieldMaxRepeats(f);
         Out << "\t\t\t<xsd:element ref=\"" << FieldName(f) << "\" ";
         // A count of 0 marks a field that does not repeat: maxOccurs is left out and stays at 1.
         // A required one then has no attribute at all, while an optional field with count 3 gets
         // minOccurs="0" maxOccurs="3".
         if (Repeats == 0)
            Out << (Required ? "" : "minOccurs=\"0\"");
         else
         {
            Out << (Required ? "minOccurs=\"1\"" : "minOccurs=\"0\"") << " maxOccurs=\"";
            // All bits set is the count of a field without a limit.
            if (Repeats == 0xFFFFFFFFu)
               Out << "unbounded";
            else
               Out << Repeats;
            Out << "\"";
         }
         Out << " />" << COLendl;
      }
      M.close(Out);
      // A second pass, because the field elements are declared at the top level and can start only
      // after the segment's own element is closed.
      for (unsigned f = 0; f < Segment.countOfField(); ++f)
      {
         const VXMcompositeGrammar* pType = Segment.fieldType(f);
         // A field whose type has no fields holds a plain value, like a one-field type; its
         // element is closed like every other.
         if (VXMisSimpleComposite(pType))
         {
            Out << "<xsd:element name=\"" << FieldName(f) << "\" type=\"xsd:string\" />" << COLendl;
            continue;
         }
         // An empty repeat of the field is written as an empty element.
         M.open(FieldName(f), Out);
         Out << "\t\t\t<xsd:element ref=\"" << Names.name(pType->name()) << "\" minOccurs=\"0\" />"
             << COLendl;
         M.close(Out);
      }
   }

   for (unsigned c = 0; c < Engine.countOfComposite(); ++c)
   {
      const VXMcompositeGrammar& Composite = *Engine.composite(c);
      // No element is declared for a simple composite, since the fields and components that use
      // one are typed xsd:string instead. The same test has to decide in all three places, or a
      // ref would point to nothing.
      if (VXMisSimpleComposite(&Composite))
         continue;
      const COLstring CompositeName = Names.name(Composite.name());
      const auto ComponentName = [&](unsigned i)
      { return Names.name(CompositeName, i + 1, Composite.fieldName(i)); };
      // An empty text leaves minOccurs at its default of 1, which makes the component required.
      const auto Minimum = [&](unsigned i)
      { return Strict && Composite.fieldIsRequired(i) ? "" : "minOccurs=\"0\""; };
      M.open(CompositeName, Out);
      for (unsigned i = 0; i < Composite.countOfField(); ++i)
         Out << "\t\t\t<xsd:element ref=\"" << ComponentName(i) << "\" " << Minimum(i) << " />"
             << COLendl;
      M.close(Out);
      for (unsigned i = 0; i < Composite.countOfField(); ++i)
      {
         const VXMdataType Type = Composite.fieldDataType(i);
         const VXMcompositeGrammar* pSub =
             Type == VXMcompositeType ? Composite.fieldCompositeType(i) : nullptr;
         if (pSub != nullptr && !VXMisSimpleComposite(pSub))
         {
            // A nested composite may be sent as a plain value, so this element accepts text as
            // well as the ref to the composite.
            M.open(ComponentName(i), Out, true);
            Out << "\t\t\t<xsd:element ref=\"" << Names.name(pSub->name()) << "\" " << Minimum(i)
                << "/>" << COLendl;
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

   // Components above already name these types; XSD allows a type to be used ahead of its
   // declaration, so the order does no harm.
   for (unsigned e = 0; e < Engine.countOfEnumerationGrammar(); ++e)
   {
      const VXMenumerationGrammar& Enumeration = *Engine.enumerationGrammar(e);
      Out << "<xsd:simpleType name=\"";
      XMLwriteAttributeValue(Out, Enumeration.name().c_str());
      Out << "\">" << COLendl;
      Out << "\t<xsd:restriction base=\"xsd:string\">" << COLendl;
      for (unsigned v = 0; v < Enumeration.countOfEnumItem(); ++v)
      {
         Out << "\t\t<xsd:enumeration value=\"";
         XMLwriteAttributeValue(Out, Enumeration.valueAt(v).c_str());
         Out << "\"/>" << COLendl;
      }
      Out << "\t</xsd:restriction>" << COLendl;
      Out << "</xsd:simpleType>" << COLendl;
   }
   Out << "</xsd:schema>" << COLendl;
}
