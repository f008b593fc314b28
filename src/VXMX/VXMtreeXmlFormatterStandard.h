// VXMtreeXmlFormatterStandard: writes a message as XML in the "STANDARD" encoding. Elements are
// named by segment name and position (PID.5, XPN.1); every repeating item of the message
// grammar is wrapped in a numbered list element (P.LST.n, numbers from the list index grammar)
// and every occurrence of an item below the root in a numbered group element (P.GRP.n), where
// P joins the message definition's identifier values with "_". Lines end with CR LF.
//
// The typed path writes the validated typed tree of a grammar check. The untyped path writes a
// tokenized tree in the same naming without lists and groups.
#pragma once

class COLstring;
class VXMmessageDefinitionInternal;
class VXMtypedMessageTree;
class VXMuntypedMessageTree;
class VXMtreeXmlFormatterStandardPrivate;

class VXMtreeXmlFormatterStandard
{
public:
   VXMtreeXmlFormatterStandard();
   ~VXMtreeXmlFormatterStandard();
   VXMtreeXmlFormatterStandard(const VXMtreeXmlFormatterStandard&) = delete;
   VXMtreeXmlFormatterStandard& operator=(const VXMtreeXmlFormatterStandard&) = delete;

   // TypedTree: the root of a message validated against MessageDefinition in configuration
   // ConfigIndex, which must be the engine's current one. Xml receives the whole document.
   COLstring& typedTreeToXml(VXMtypedMessageTree& TypedTree,
                             const VXMmessageDefinitionInternal& MessageDefinition,
                             unsigned ConfigIndex, COLstring& Xml);
   // Tree: the root of a tokenized message. The root element is named after MSH-9.
   COLstring& treeToXml(const VXMuntypedMessageTree& Tree, COLstring& Xml);

private:
   VXMtreeXmlFormatterStandardPrivate* pMember;
};
