#pragma once
// Content models that a validator can follow one child at a time. XSD (unique particle
// attribution) and DTDs (deterministic content models) both refuse a model in which an element
// could match two particles, as in (NTE*, (OBX?, NTE*)*): after a first NTE, a second one may
// belong to either list. Where a model is such, the particles between the two that an element
// could match are replaced by a looser choice that takes their elements in any order, so that
// the model accepts every document it accepted before and a validator can follow it.

class XMLschemaCollection;
class XMLschemaSequence;

// True when every child, read in order, matches one particle of Content only (the elements
// of references and local elements compared by name; counted repeats treated like unbounded
// ones).
bool XMLschemaIsDeterministic(const XMLschemaSequence& Content);

// Rewrites Content in place until it is deterministic, nested sequences first. Where two
// particles of one name clash, the run of Content's items from the one holding the first to
// the one holding the second becomes a single choice among the elements that run names (each
// name once, repeated any number of times, none included), as in (NTE*, OBX?, NTE*) becoming
// (NTE | OBX)*. Items outside the run keep their order and occurrences.
void XMLschemaMakeDeterministic(XMLschemaSequence& Content);

// The same for the content of Collection and, recursively, for every local element in it that
// has a content of its own (group elements); referenced global elements are left alone.
void XMLschemaMakeDeterministic(XMLschemaCollection& Collection);
