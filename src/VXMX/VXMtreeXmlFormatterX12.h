// VXMtreeXmlFormatterX12: writes a validated typed message tree as XML in the "Full Tree
// Validation" encoding. The document follows the message grammar: every group is an element
// around its contents, every segment, field and component an element, and repeats are
// consecutive elements of the same name. Every name comes from the virtual naming operations,
// which VXMtreeXmlFormatterStandard2 ("STANDARD VER 2") overrides; the schema builders of the
// two encodings ask the same operations.
//
// Full-tree names: segment "PID.PatientIdentification", field "PID.3.PatientIdentifierList",
// composite "CX.ExtendedCompositeID" around the components, component "CX.1.ID"; groups by
// their grammar name. Lines end with CR LF.
//
// A leaf whose message text was the HL7 null (two double quotes) is written as "&quot;&quot;"
// unless the environment variable VXM_XML_USE_PRESENT_BUT_NULL is exactly "no"; the variable
// is read once per document.
#pragma once

class COLstring;
class VXMcompositeGrammar;
class VXMconfig;
class VXMmessageDefinitionInternal;
class VXMmessageGrammar;
class VXMsegmentGrammar;
class VXMtypedMessageTree;
class VXMuntypedMessageTree;
class VXMtreeXmlFormatterX12Private;

class VXMtreeXmlFormatterX12
{
public:
   VXMtreeXmlFormatterX12();
   virtual ~VXMtreeXmlFormatterX12();
   VXMtreeXmlFormatterX12(const VXMtreeXmlFormatterX12&) = delete;
   VXMtreeXmlFormatterX12& operator=(const VXMtreeXmlFormatterX12&) = delete;

   // The naming operations; indexes are counted from 0 and written plus one.
   virtual void groupTagName(const VXMmessageGrammar& Grammar,
                             const VXMmessageDefinitionInternal& MessageDefinition,
                             const COLstring& RootName, COLstring& Out);
   virtual void messageTagName(const VXMmessageDefinitionInternal& MessageDefinition,
                               COLstring& Out);
   virtual void segmentTagName(const VXMsegmentGrammar& Segment, COLstring& Out);
   virtual void fieldTagName(const VXMsegmentGrammar& Segment, unsigned FieldIndex, COLstring& Out);
   virtual void compositeTagName(const VXMcompositeGrammar& Composite, COLstring& Out);
   virtual void componentTagName(const VXMcompositeGrammar& Composite, unsigned ComponentIndex,
                                 COLstring& Out);
   // Whether a composite field gets an element of its own around its components.
   virtual bool writesCompositeElement();

   // TypedTree: the root of a message validated against MessageDefinition in configuration
   // ConfigIndex, which must be the engine's current one. pConfig must not be null.
   COLstring& typedTreeToXml(VXMtypedMessageTree& TypedTree,
                             const VXMmessageDefinitionInternal& MessageDefinition,
                             unsigned ConfigIndex, COLstring& Xml, const VXMconfig* pConfig);
   // The untyped path of the standard formatter in the full-tree line style.
   COLstring& treeToXml(const VXMuntypedMessageTree& Tree, COLstring& Xml);

protected:
   // Text cleaned by the tag-name rules (letters, digits, '.' and '_' kept, ':' and ';' made
   // '_', other bytes dropped, a leading digit made '_').
   static COLstring cleanName(const COLstring& Text);

private:
   VXMtreeXmlFormatterX12Private* pMember;
};

// "STANDARD VER 2": segment "PID", field "PID.3", component "CX.1", no composite element, and
// groups named after the root, e.g. "ADT_A01.PATIENT_VISIT".
class VXMtreeXmlFormatterStandard2 : public VXMtreeXmlFormatterX12
{
public:
   void groupTagName(const VXMmessageGrammar& Grammar,
                     const VXMmessageDefinitionInternal& MessageDefinition,
                     const COLstring& RootName, COLstring& Out) override;
   void segmentTagName(const VXMsegmentGrammar& Segment, COLstring& Out) override;
   void fieldTagName(const VXMsegmentGrammar& Segment, unsigned FieldIndex,
                     COLstring& Out) override;
   void compositeTagName(const VXMcompositeGrammar& Composite, COLstring& Out) override;
   void componentTagName(const VXMcompositeGrammar& Composite, unsigned ComponentIndex,
                         COLstring& Out) override;
   bool writesCompositeElement() override;
   // The message definition's name.
   virtual void messageName(const VXMmessageDefinitionInternal& MessageDefinition, COLstring& Out);
};
