// VXMtreeXmlFormatter: writes a tokenized (untyped) message tree as XML in the "EXPANDED"
// encoding. Element names come from the segment and composite grammars of the definition, so
// that every element says what it holds:
//
//   <PID>
//      <PID.5.PatientName>
//         <XPN>
//            <XPN.1.FamilyName>FAMILY</XPN.1.FamilyName>
//         </XPN>
//      </PID.5.PatientName>
//   </PID>
//
// Segments stand at the left margin in message order, without groups. Lines end with CR LF.
// A definition whose message grammar places no segment (no items, or groups without segments)
// gives the message element without content (<Message></Message>), whatever segments the tree
// holds, as its schema declares it.
// Every value, field, component or sub-component, is written with its escape sequences resolved
// (the header's encoding characters excepted): the reader escapes every value it reads, so the
// message text comes back as it was.
//
// Nested composites: the formatter writes the tree as it is and pushes nothing down itself.
// The converter labels each segment first (VXPlabelSegment), which gives a plain value whose
// composite nests a composite of two or more fields in its first component one sub-node
// holding a copy of the value; such a value is written inside the nested composite's first
// element, as the reader expects it.
#pragma once

class COLstring;
class SCCescaper;
class VXMconfig;
class VXMmessageDefinitionInternal;
class VXMuntypedMessageTree;
class VXMtreeXmlFormatterPrivate;

class VXMtreeXmlFormatter
{
public:
   VXMtreeXmlFormatter();
   ~VXMtreeXmlFormatter();
   VXMtreeXmlFormatter(const VXMtreeXmlFormatter&) = delete;
   VXMtreeXmlFormatter& operator=(const VXMtreeXmlFormatter&) = delete;

   // Writes Tree (the root of a tokenized message whose segments carry their grammars) as the
   // whole document into Xml, replacing its text. FieldNames adds the field and component names
   // to the tags; Delimiter joins the parts of a tag name. Config must not be null. On an error
   // Xml keeps what was written before it.
   COLstring& treeToXml(const VXMuntypedMessageTree& Tree,
                        const VXMmessageDefinitionInternal& MessageDefinition, COLstring& Xml,
                        bool FieldNames, const SCCescaper& Escaper, char Delimiter,
                        const VXMconfig* pConfig);

private:
   VXMtreeXmlFormatterPrivate* pMember;
};
