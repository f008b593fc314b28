// VXMxmlHl7Converter: one XML encoding of messages. A converter writes a parsed message (an
// untyped tree, a validated typed tree or a result table) as XML, reads XML of its encoding
// back into a message tree or a result table, and adds the schema of one message definition
// to a schema model.
//
// The operations create a converter by the configuration's encoding name (VXXconverterByName),
// configure it with setConfig, use it for one operation and delete it. Which writing operation
// applies follows the flags: isStandard() false writes the untyped tree of a tokenized message
// (treeToXml, after setCurrentMessageDefinition), isStandard() true the validated typed tree
// (typedTreeToXml), and isTableConverter() true the result table (tableToXml). Operations that
// do not belong to a converter's kind leave their output unchanged.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

class SCCescaper;
class VXMconfig;
class VXMengineInternal;
class VXMmessageDefinitionInternal;
class VXMtableInternal;
class VXMtypedMessageTree;
class VXMuntypedMessageTree;
class VXPparseContext;
class XMLschema;

class VXMxmlHl7Converter
{
public:
   VXMxmlHl7Converter() = default;
   virtual ~VXMxmlHl7Converter() = default;
   VXMxmlHl7Converter(const VXMxmlHl7Converter&) = delete;
   VXMxmlHl7Converter& operator=(const VXMxmlHl7Converter&) = delete;

   // Reads XML of the encoding into Tree; MessageIndex receives 0 (the readers do not identify
   // the message).
   virtual void xmlToTree(const COLstring& Xml, VXMengineInternal& Engine, VXPparseContext& Context,
                          uint64_t& MessageIndex, VXMuntypedMessageTree& Tree) = 0;
   virtual COLstring& treeToXml(VXMuntypedMessageTree& Tree, COLstring& Xml, SCCescaper& Escaper,
                                char Delimiter) = 0;
   virtual COLstring& typedTreeToXml(VXMtypedMessageTree& TypedTree,
                                     VXMmessageDefinitionInternal& MessageDefinition,
                                     unsigned ConfigIndex, COLstring& Xml, char Delimiter) = 0;
   virtual void xmlToTable(const COLstring& Xml, VXMengineInternal& Engine, uint64_t& MessageIndex,
                           VXMtableInternal& Table) = 0;
   virtual COLstring& tableToXml(COLstring& Xml, VXMtableInternal& Table) = 0;
   virtual void addSchema(VXMengineInternal& Engine,
                          VXMmessageDefinitionInternal& MessageDefinition, XMLschema& Schema) = 0;
   virtual const char* name() const = 0;
   virtual const char* description() const = 0;
   virtual bool isStandard() const = 0;
   virtual bool isTableConverter() const = 0;
   // A new, unconfigured converter of the same class.
   virtual VXMxmlHl7Converter* clone() const = 0;

   void setConfig(const VXMconfig* pConfig) { m_pConfig = pConfig; }
   // Precondition: setConfig was called.
   const VXMconfig& config() const;
   // Only for converters that write the untyped tree (isStandard() false).
   void setCurrentMessageDefinition(VXMmessageDefinitionInternal* pMessageDefinition);
   VXMmessageDefinitionInternal* currentMessageDefinition() const { return m_pCurrent; }

private:
   const VXMconfig* m_pConfig = nullptr;
   VXMmessageDefinitionInternal* m_pCurrent = nullptr;
};
