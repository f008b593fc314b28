/*
 * Turns untyped message trees into XML and back by passing the work to a formatter and a reader
 * that live as long as the converter. The typed-tree and table operations do nothing, since this
 * converter is neither standard nor a table converter. addSchema works apart from both helpers and
 * fills the caller's schema through a builder made for that one call.
 */
#include "VXMxmlHl7ConverterOracle.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../XML/XMLschema.h"
#include "VXMexpandedSchemaBuilder.h"
#include "VXMtreeXmlFormatter.h"
#include "VXMxmlTreeParser.h"

class VXMxmlHl7ConverterOraclePrivate
{
public:
   VXMtreeXmlFormatter Formatter;
   VXMxmlTreeParser Reader;
};

VXMxmlHl7ConverterOracle::VXMxmlHl7ConverterOracle() : pMember(new VXMxmlHl7ConverterOraclePrivate)
{
}

VXMxmlHl7ConverterOracle::~VXMxmlHl7ConverterOracle()
{
   delete pMember;
}

void VXMxmlHl7ConverterOracle::xmlToTree(const COLstring& Xml, VXMengineInternal& Engine,
                                         VXPparseContext& Context, uint64_t& MessageIndex,
                                         VXMuntypedMessageTree& Tree)
{
   pMember->Reader.parseTree(Xml, Engine, Context, MessageIndex, Tree);
}

COLstring& VXMxmlHl7ConverterOracle::treeToXml(VXMuntypedMessageTree& Tree, COLstring& Xml,
                                               SCCescaper& Escaper, char Delimiter)
{
   // Two calls must come before this one: setCurrentMessageDefinition, tested here, and setConfig,
   // which config() tests itself when its address is taken below.
   COL_PRE(currentMessageDefinition() != 0);
   return pMember->Formatter.treeToXml(Tree, *currentMessageDefinition(), Xml, true, Escaper,
                                       Delimiter, &config());
}

COLstring& VXMxmlHl7ConverterOracle::typedTreeToXml(VXMtypedMessageTree&,
                                                    VXMmessageDefinitionInternal&, unsigned,
                                                    COLstring& Xml, char)
{
   return Xml;
}

void VXMxmlHl7ConverterOracle::xmlToTable(const COLstring&, VXMengineInternal&, uint64_t&,
                                          VXMtableInternal&)
{
}

COLstring& VXMxmlHl7ConverterOracle::tableToXml(COLstring& Xml, VXMtableInternal&)
{
   return Xml;
}

void VXMxmlHl7ConverterOracle::addSchema(VXMengineInternal& Engine,
                                         VXMmessageDefinitionInternal& MessageDefinition,
                                         XMLschema& Schema)
{
   VXMexpandedSchemaBuilder Builder(Engine, Schema);
   const COLstring MessageName = Builder.messageName(MessageDefinition);
   // The name is looked up before the new element is made, so a clash throws without this method
   // having added a second element of that name.
   if (Schema.findElement(MessageName) != nullptr)
   {
      // A non-zero code: callers that test the code must not take this for success.
      COLstring Text("Another message with the name ");
      Text += MessageDefinition.name();
      Text += " has already been defined in this schema";
      throw COLerror(Text, __LINE__, "VXMxmlHl7ConverterOracle", 0x80000100);
   }
   // The message element comes before the segment elements that its content adds.
   XMLschemaElement* pMessage = new XMLschemaElement(MessageName, new XMLschemaCollection, false);
   Schema.addElement(pMessage);
   // The empty collection given at construction only holds the place until the builder has
   // produced the real content.
   pMessage->setType(Builder.messageContent(MessageDefinition), false);
}
