// Schema generation: the XML schema of every message definition of an engine, in the encoding
// of the current configuration, as one schema for all messages ("xml_schema_single_file") or
// one schema per message, in the format chosen by number: 0 XSD (".xsd"), 1 DTD (".dtd"),
// 2 BizTalk XDR (".xml").
#pragma once

#include "../COL/COLstring.h"
#include "../LEG/LEGvector.h"

class VXMengineInternal;

// One generated schema: the path it is meant for and its text.
class VXXschemaFile
{
public:
   COLstring fileName;
   COLstring text;
};

// Empties Files, then appends one record per schema. Path is the single schema's file name,
// or a path whose directory receives the per-message files (directory, message name,
// extension). An unknown format number fails before any message is added.
void VXXgenerateSchemaFiles(VXMengineInternal& Engine, unsigned Format, const COLstring& Path,
                            LEGvector<VXXschemaFile>& Files);
