// VXMexpandedSchemaBuilder: the schema of the "EXPANDED" encoding, shared by its converter and
// the TIBCO-style schema writer. Segments and composites are global elements named as the
// writer names them; a message element holds its segments as its grammar orders them (groups
// as nested sequences, optional unless strict grammar checking is on and the item is
// required). Where that content model is not deterministic, as with a segment that may follow
// itself from two groups when everything is optional, the items between the two take their
// segments in any order instead: a validator could not follow the grammar one element at a
// time.
#pragma once

#include "VXMxmlNameBuilder.h"

class COLstring;
class VXMcompositeGrammar;
class VXMengineInternal;
class VXMmessageDefinitionInternal;
class VXMmessageGrammar;
class VXMsegmentGrammar;
class XMLschema;
class XMLschemaCollection;
class XMLschemaElement;
class XMLschemaSequence;

class VXMexpandedSchemaBuilder
{
public:
   // Names, occurrences and the elements added come from the engine's current configuration
   // and strict flag; the global elements go to Schema.
   VXMexpandedSchemaBuilder(const VXMengineInternal& Engine, XMLschema& Schema);

   // The name of the message's element.
   COLstring messageName(const VXMmessageDefinitionInternal& Message);
   // A new collection, the caller's, with the content of the message's element.
   XMLschemaCollection* messageContent(const VXMmessageDefinitionInternal& Message);
   // The global element of a segment or composite, added on first use.
   XMLschemaElement* segmentElement(const VXMsegmentGrammar& Segment);
   XMLschemaElement* compositeElement(const VXMcompositeGrammar& Composite);

   VXMxmlNameBuilder& names() { return Names; }

private:
   void walkInto(const VXMmessageGrammar& Grammar, XMLschemaSequence& Sequence);
   unsigned minimum(bool Optional) const;

   VXMxmlNameBuilder Names;
   bool Strict;
   XMLschema& Schema;
};
