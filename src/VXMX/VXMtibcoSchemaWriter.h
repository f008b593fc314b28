// VXMtibcoSchemaWriter: writes the XSD of a whole definition in the style that TIBCO tools
// read: one element per message (named by its identifier values), per segment, per segment
// field, per composite and per component, and one simple type per enumeration grammar of the
// current configuration. Names are cleaned as XML tag names; text is not escaped.
#pragma once

class COLostream;
class VXMengineInternal;
class VXMtibcoSchemaWriterPrivate;

class VXMtibcoSchemaWriter
{
public:
   // The namespace of the schema is this base followed by the configuration's stub file prefix.
   static const char* const NamespaceBase;

   VXMtibcoSchemaWriter();
   ~VXMtibcoSchemaWriter();
   VXMtibcoSchemaWriter(const VXMtibcoSchemaWriter&) = delete;
   VXMtibcoSchemaWriter& operator=(const VXMtibcoSchemaWriter&) = delete;

   void write(VXMengineInternal& Engine, COLostream& Out);

private:
   VXMtibcoSchemaWriterPrivate* pMember;
};
