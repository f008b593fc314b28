// The names of the XML encodings a configuration can choose ("xml_translation_type"): seven
// canonical names and two aliases, compared exactly (byte for byte, case-sensitive, no
// trimming).
#pragma once

class COLstring;

// The canonical name of an accepted text ("X12" gives "Full Tree Validation", "STANDARD 2.4"
// gives "EXPANDED 2.4"), valid for the life of the process; null for any other text.
const char* VXXnormalizeConverterName(const char* Name);

// The number of converters that have an index in the registry ("EXPANDED 2.4" has none).
unsigned VXXcountOfConverter();
