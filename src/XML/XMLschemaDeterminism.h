#pragma once
// Content models that a validator can follow one child at a time. XSD (unique particle
// attribution) and DTDs (deterministic content models) both refuse a model in which an element
// could match two particles, as in (NTE*, (OBX?, NTE*)*): after a first NTE, a second one may
// belong to either list. Such a model is replaced by a looser one that names the same elements
// in any order.

class XMLschemaCollection;
class XMLschemaSequence;

// True when every child, read in order, matches one particle of Content only (the elements
// of references and local elements compared by name; counted repeats treated like unbounded
// ones).
bool XMLschemaIsDeterministic(const XMLschemaSequence& Content);

// A new anonymous collection that takes the elements that Content references, each as often as
// it comes, in any order: one choice among them, any number of times (none included). Content
// holds references and nested sequences only.
XMLschemaCollection* XMLschemaAnyOrderContent(const XMLschemaSequence& Content);
