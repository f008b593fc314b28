// Inside each config element, after the composites: the segment grammars ("segment", attribute
// id = the grammar's index in the configuration) with their fields, the validation rules of
// each field ("rule", kind named by its first property "type") and the segment identifiers
// ("identity"). Message grammars refer to segment grammars by that index.
// A load fails on a second segment with an id in a configuration ("Two segments have the id
// `N' in configuration `C'.") and on a field whose composite_ref names no composite ("illegal
// reference to nonexistent composite `X' (composite_ref of field N `F' of segment `S',
// configuration `C')."; fields count from 1).
#pragma once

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
void ANTreadValidationRules(VXMsegmentGrammar& Grammar, unsigned FieldIndex, ARFreader& Reader,
                            const ARFelement& Field);

// The largest segment id a document may use. Gaps before an id are filled with empty segment
// grammars, so the bound keeps a bad id from allocating without end.
constexpr unsigned ANTmaximumSegmentId = 0xFFFF;
