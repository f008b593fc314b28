/*
 * Converts XML to tables and back with a parser and a formatter kept for the converter's lifetime,
 * and describes that XML as a schema. The schema builder walks a message's table grammar, nesting
 * groups and referring to global table elements, and adds the result under a document element
 * shared by all messages of the schema. A separate routine writes an XDR schema as text for a
 * whole engine. The long tags setting decides whether column names carry their table's name, and
 * must be the same for documents and schema if their names are to match.
 */
#include "VXMxmlTableConverter.h"

#include "../COL/COLostream.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdataType.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../XML/XMLschema.h"
#include "../XML/XMLschemaDeterminism.h"
#include "VXMtableXmlFormatter.h"
#include "VXMxmlNameBuilder.h"
#include "VXMxmlTableParser.h"

// Holds the two workers behind the converter's pointer, so its header need not include them.
class VXMxmlTableConverterPrivate
{
public:
   VXMtableXmlFormatter Formatter;
   VXMxmlTableParser Parser;
};

namespace
{
// The schema of table XML: "Varanex_Import" holding one element per message, which holds its
// groups (message name, delimiter, group name) and tables; a table element holds its columns.
class VXMtableSchemaBuilder
{
public:
   VXMtableSchemaBuilder(XMLschema& Schema, bool LongTags) : Schema(Schema), LongTags(LongTags) {}

   void build(VXMmessageDefinitionInternal& Definition)
   {
      // The first message creates the document element and later ones add to it, so one schema can
      // describe files that hold several kinds of message.
      XMLschemaElement* pDocument = Schema.findElement("Varanex_Import");
      if (pDocument == nullptr)
      {
         pDocument = new XMLschemaElement("Varanex_Import", new XMLschemaCollection, false);
         Schema.addElement(pDocument);
      }
      // The cast relies on the document element having a collection as its type, as the one made
      // above does.
      XMLschemaCollection& Document = static_cast<XMLschemaCollection&>(*pDocument->type());
      // Set before the walk, which puts it in front of group names.
      MessageName = Definition.name();
      XMLschemaCollection* pMessageType = new XMLschemaCollection;
      XMLschemaElement* pMessage =
          new XMLschemaElement(Names.name(MessageName), pMessageType, false);
      pMessage->minOccurs = 0;
      pMessage->maxOccurs = XMLschemaUnbounded;
      Document.addElement(pMessage);
      walk(Definition.tableGrammar(), *pMessageType);
      // Every table and group may be absent or repeat, so a table at two places of one group
      // could be either.
      XMLschemaMakeDeterministic(*pMessageType);
   }

private:
   // Adds the element for one grammar node to C. Tables become references to global elements,
   // groups become local elements filled by recursion.
   void walk(const VXMtableGrammarInternal& T, XMLschemaCollection& C)
   {
      if (T.isNode())
      {
         XMLschemaElement* pTable = tableElement(*T.table());
         XMLschemaReference* pReference = new XMLschemaReference(pTable);
         // The reference takes over the bounds of the table element, 0 to unbounded for those made
         // here, so a table may be missing or repeat wherever it stands.
         pReference->minOccurs = pTable->minOccurs;
         pReference->maxOccurs = pTable->maxOccurs;
         C.addReference(pReference);
         return;
      }
      // A group without children adds nothing, not even an empty element.
      if (T.countOfSubGrammar() == 0)
         return;
      // The top grammar node stands for the message itself, whose element already exists, so its
      // children go straight into that element.
      if (T.parent() == nullptr)
      {
         for (unsigned i = 0; i < T.countOfSubGrammar(); ++i)
            walk(*T.subGrammar(i), C);
         return;
      }
      // The writer always joins message and group names with '.'.
      COLstring Name(MessageName);
      Name += ".";
      Name += T.name();
      XMLschemaCollection* pType = new XMLschemaCollection;
      XMLschemaElement* pGroup = new XMLschemaElement(Names.name(Name), pType, false);
      pGroup->minOccurs = 0;
      pGroup->maxOccurs = XMLschemaUnbounded;
      for (unsigned i = 0; i < T.countOfSubGrammar(); ++i)
         walk(*T.subGrammar(i), *pType);
      C.addElement(pGroup);
   }

   // Returns the global element of a table, making it with its columns on first use. The lookup
   // uses the filtered name, so a table met again, in this message or an earlier one, is not
   // described twice.
   XMLschemaElement* tableElement(const VXMtableDefinitionInternal& D)
   {
      const COLstring TableName = Names.name(D.tableName());
      if (XMLschemaElement* pExisting = Schema.findElement(TableName))
         return pExisting;
      XMLschemaCollection* pCollection = new XMLschemaCollection;
      XMLschemaElement* pElement = new XMLschemaElement(TableName, pCollection, false);
      pElement->minOccurs = 0;
      pElement->maxOccurs = XMLschemaUnbounded;
      Schema.addElement(pElement);
      for (unsigned c = 0; c < D.countOfColumn(); ++c)
      {
         COLstring Name;
         // Column Id of table Patient is "Patient.Id" with long tags and "Id" without.
         if (LongTags)
         {
            Name = D.tableName();
            Name += ".";
         }
         Name += D.columnName(c);
         // String is the starting choice, and it stays for column types that have no case below.
         XMLschemaSimple* pType = &XMLschemaSimple::String;
         switch (D.columnType(c))
         {
         case VXMintegerType:
            pType = &XMLschemaSimple::Integer;
            break;
         case VXMdoubleType:
            pType = &XMLschemaSimple::Double;
            break;
         case VXMdateTimeType:
            pType = &XMLschemaSimple::DateTime;
            break;
         default:
            break;
         }
         XMLschemaElement* pColumn = new XMLschemaElement(Names.name(Name), pType, true);
         // Columns are optional and single, so a row may leave some out.
         pColumn->minOccurs = 0;
         pColumn->maxOccurs = 1;
         pCollection->addElement(pColumn);
      }
      return pElement;
   }

   XMLschema& Schema;
   bool LongTags;
   COLstring MessageName;
   // Names as the table XML writer writes them.
   VXMxmlNameBuilder Names{'.', true};
};
} // namespace

// The converter owns the private object and its destructor deletes it.
VXMxmlTableConverter::VXMxmlTableConverter() : pMember(new VXMxmlTableConverterPrivate) {}

VXMxmlTableConverter::~VXMxmlTableConverter()
{
   delete pMember;
}

// Trees are not this converter's business: this leaves Tree and MessageIndex alone, and the two
// writers below return Xml as it came.
void VXMxmlTableConverter::xmlToTree(const COLstring&, VXMengineInternal&, VXPparseContext&,
                                     uint64_t&, VXMuntypedMessageTree&)
{
}

COLstring& VXMxmlTableConverter::treeToXml(VXMuntypedMessageTree&, COLstring& Xml, SCCescaper&,
                                           char)
{
   return Xml;
}

COLstring& VXMxmlTableConverter::typedTreeToXml(VXMtypedMessageTree&, VXMmessageDefinitionInternal&,
                                                unsigned, COLstring& Xml, char)
{
   return Xml;
}

void VXMxmlTableConverter::xmlToTable(const COLstring& Xml, VXMengineInternal& Engine,
                                      uint64_t& MessageIndex, VXMtableInternal& Table)
{
   pMember->Parser.parse(Xml, &Engine, MessageIndex, &Table);
}

COLstring& VXMxmlTableConverter::tableToXml(COLstring& Xml, VXMtableInternal& Table)
{
   // The same long tags setting is passed to the schema builder in addSchema, which keeps column
   // names in documents and schema alike.
   return pMember->Formatter.tableToXml(Xml, Table, isLongTags());
}

void VXMxmlTableConverter::addSchema(VXMengineInternal&,
                                     VXMmessageDefinitionInternal& MessageDefinition,
                                     XMLschema& Schema)
{
   VXMtableSchemaBuilder(Schema, isLongTags()).build(MessageDefinition);
}

// Writes the parts from the inside out: the columns of a table, then the table, then the messages,
// then the root. An element type of a table or column is thus declared before the element that
// refers to it. LongTags is the caller's choice here, not the converter's own setting.
void VXMxmlTableConverter::writeXdrSchema(VXMengineInternal& Engine, COLostream& Out, bool LongTags)
{
   Out << "<?xml version=\"1.0\"?>\n"
          "<Schema name=\"Varanex_Import\"\n"
          "        b:BizTalkServerEditorTool_Version=\"1.0\"\n"
          "        b:root_reference=\"Varanex_Import\"\n"
          "        b:standard=\"XML\"\n"
          "        xmlns=\"urn:schemas-microsoft-com:xml-data\"\n"
          "        xmlns:b=\"urn:schemas-microsoft-com:BizTalkServer\"\n"
          "        xmlns:d=\"urn:schemas-microsoft-com:datatypes\">\n"
          "<b:SelectionFields/>\n";
   // An empty text writes nothing, so no empty description elements appear.
   const auto Description = [&Out](const COLstring& Text)
   {
      if (Text.size() > 0)
         Out << "      <description>" << Text << "</description>\n";
   };
   for (unsigned t = 0; t < Engine.countOfTable(); ++t)
   {
      const VXMtableDefinitionInternal& Table = *Engine.table(t);
      // A table without columns gets no element type at all.
      if (Table.countOfColumn() == 0)
         continue;
      // Used for the declaration of a column and again for the table's reference to it; the two
      // must give the same text or the reference would point at nothing.
      const auto ColumnName = [&](unsigned c)
      {
         COLstring Name;
         if (LongTags)
         {
            Name = Table.tableName();
            Name += ".";
         }
         Name += Table.columnName(c);
         return Name;
      };
      for (unsigned c = 0; c < Table.countOfColumn(); ++c)
      {
         const char* pType = "";
         switch (Table.columnType(c))
         {
         case VXMstringType:
            pType = "string";
            break;
         case VXMintegerType:
            pType = "int";
            break;
         case VXMdoubleType:
            pType = "float";
            break;
         case VXMdateTimeType:
            // The zone is written +hhmm, which XDR's date types do not take.
            pType = "string";
            break;
         default:
            break;
         }
         Out << "   <ElementType name=\"" << ColumnName(c)
             << "\" content=\"textOnly\" model=\"closed\" d:type=\"" << pType << "\">\n";
         Description(Table.columnDescription(c));
         Out << "      <b:FieldInfo/>\n   </ElementType>\n";
      }
      // The order "seq" fixes the sequence of the columns to that of the table definition, which
      // the loop below follows.
      Out << "   <ElementType name=\"" << Table.tableName()
          << "\" model=\"closed\" content=\"eltOnly\" order=\"seq\">\n";
      Description(Table.description());
      Out << "      <b:RecordInfo/>\n";
      for (unsigned c = 0; c < Table.countOfColumn(); ++c)
         Out << "      <element type=\"" << ColumnName(c)
             << "\" minOccurs=\"0\" maxOccurs=\"1\"/>\n";
      Out << "   </ElementType>\n";
   }
   VXMtableXmlFormatter Formatter;
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
   {
      const VXMmessageDefinitionInternal& Message = *Engine.message(m);
      // When the formatter returns true, nothing more is written for the message. Otherwise a
      // text-only element type is declared under the message's name, so that the root's reference
      // to it has a target.
      if (Formatter.writeBizTalkElementTypes(Engine.message(m)->tableGrammar(), Out))
         continue;
      Out << "   <ElementType name=\"" << Message.name()
          << "\" content=\"textOnly\" model=\"closed\">\n";
      Description(Message.description());
      Out << "      <b:FieldInfo/>\n   </ElementType>\n";
   }
   // The order "one" makes the root a choice: a document holds one of the messages listed below,
   // where the other schema lets messages repeat.
   Out << "   <ElementType name=\"Varanex_Import\" content=\"eltOnly\" order=\"one\" "
          "model=\"closed\">\n"
          "      <b:RecordInfo/>\n";
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
      Out << "      <element type=\"" << Engine.message(m)->name()
          << "\" maxOccurs=\"1\" minOccurs=\"0\"/>\n";
   Out << "    </ElementType>\n</Schema>\n";
}
