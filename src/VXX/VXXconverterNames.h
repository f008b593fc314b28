// The registry of XML converters: the names of the XML encodings a configuration can choose
// ("xml_translation_type"), seven canonical names and two aliases, compared exactly (byte for
// byte, case-sensitive, no trimming), and creation of a converter by name.
#pragma once

class COLstring;
class VXMxmlHl7Converter;

// The canonical name of an accepted text ("X12" gives "Full Tree Validation", "STANDARD 2.4"
// gives "EXPANDED 2.4"), valid for the life of the process; null for any other text.
const char* VXXnormalizeConverterName(const char* Name);

// The number of converters that have an index in the registry ("EXPANDED 2.4" has none).
unsigned VXXcountOfConverter();
// The name at ConverterIndex: "STANDARD", "EXPANDED", "Full Tree Validation",
// "TABLE - Short Tags", "TABLE - Long Tags", "STANDARD VER 2".
const char* VXXconverterName(unsigned ConverterIndex);

// A new, unconfigured converter for an accepted name, owned by the caller; null otherwise.
VXMxmlHl7Converter* VXXcreateConverter(const COLstring& Name);
// The same, but a name that is not accepted throws "Unknown XML converter <name> requested."
// (0x80000100).
VXMxmlHl7Converter* VXXconverterByName(const COLstring& Name);
