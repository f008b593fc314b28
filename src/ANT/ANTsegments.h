// Inside each config element, after the composites: the segment grammars ("segment", attribute
// id = the grammar's index in the configuration) with their fields, the validation rules of
// each field ("rule", kind named by its first property "type") and the segment identifiers
// ("identity"). Message grammars refer to segment grammars by that index.
// A load fails on a second segment with an id in a configuration ("Two segments have the id
// `N' in configuration `C'.") and on a field whose composite_ref names no composite ("illegal
// reference to nonexistent composite `X' (composite_ref on line L of field N `F' of segment
// `S', configuration `C')."; fields count from 1), and on a rule without a type or of a type
// it does not know.
#pragma once

#include "../COL/COLstring.h"

class ARFelement;
class ARFreader;
class ARFwriter;
class VXMengineInternal;
class VXMsegmentGrammar;
class VXMsegmentValidationRule;

void ANTwriteSegments(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config);
void ANTreadSegments(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config);
void ANTwriteValidationRule(const VXMsegmentValidationRule& Rule, ARFwriter& Writer,
                            const ARFelement& Field);
// The rules of the field FieldIndex, already named, of Grammar. A rule without a type, or of a
// type the library does not know, fails the load, naming the field ("field N `F' of segment
// `S', configuration `C'").
void ANTreadValidationRules(VXMengineInternal& Engine, VXMsegmentGrammar& Grammar,
                            unsigned FieldIndex, ARFreader& Reader, const ARFelement& Field);

// The largest segment id a document may use. Gaps before an id are filled with empty segment
// grammars, so the bound keeps a bad id from allocating without end.
constexpr unsigned ANTmaximumSegmentId = 0xFFFF;
