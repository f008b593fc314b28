/*
 * Writes typed segments out as untyped ones under a segment grammar. generateSegment adds the
 * segment and its name, records missing required fields, then takes the fields in order through
 * the repeat check, generateField and the outgoing script. The required check must come before the
 * fields, because a field's script clears the errors recorded on its node. Grammar fields beyond
 * the end of the typed segment get only their scripts. AllWell is shared by all steps and is only
 * ever cleared in this code, never set.
 */
#include "VXPsegmentGenerator.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAG/LAGenvironment.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMnoDateTimeGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "VXPgenerateComposite.h"
#include "VXPplainDateTimeError.h"
#include "VXPrepeatErrors.h"
#include "VXPtypedMessageTree.h"
#include "VXPuntypedMessageTree.h"

namespace
{
// The fieldMaxRepeats value that switches the repeat check off.
constexpr unsigned NoRepeatLimit = 0xFFFFFFFF;

// Runs the outgoing script of field FieldIndex on Field, which becomes the environment's
// current field (a script that reaches its field through the environment must not write into
// another one); a failure stops the generation with the script's code and a text that names
// the segment and the field.
void runOutgoingScript(const VXMsegmentGrammar& Grammar, unsigned FieldIndex,
                       VXMuntypedMessageTree& Field, LAGenvironment& Environment)
{
   try
   {
      LAGexecuteFieldEquation(Grammar.fieldOutgoingFunction(FieldIndex), &Field, Environment);
   }
   catch (const COLerror& Error)
   {
      LAGthrowFieldScriptError("Outgoing Script error: ", Error, Grammar, FieldIndex);
   }
}
} // namespace

bool VXPsegmentGenerator::generateSegment(LANengine* /*pPythonEngine*/,
                                          VXMtypedMessageTree& TypedSegment,
                                          VXMuntypedMessageTree& UntypedTree,
                                          const VXMsegmentGrammar& Grammar,
                                          const SCCescaper& Escaper, bool& AllWell,
                                          LAGenvironment& Environment)
{
   const unsigned CountOfField = Grammar.countOfField();
   // The smaller count bounds the loop: typed nodes beyond the grammar are not written, and
   // grammar fields beyond the typed nodes are left to the remaining scripts.
   const unsigned Count = TypedSegment.countOfSubNode() < CountOfField
                              ? TypedSegment.countOfSubNode()
                              : CountOfField;
   UntypedTree.addSubNode();
   VXMuntypedMessageTree& Segment = UntypedTree.node(UntypedTree.countOfSubNode() - 1, 0);
   Segment.addSubNode();
   // Node 0 takes the name, so typed field i is written to untyped node i + 1 throughout.
   Segment.node(0, 0).setStringValue(Grammar.name());
   // The cast only meets the setter's non-const parameter. The node refers to the caller's grammar
   // object.
   Segment.setSegment(const_cast<VXMsegmentGrammar*>(&Grammar));
   checkRequiredFields(TypedSegment, Segment, Grammar, AllWell);
   for (unsigned i = 0; i < Count; ++i)
   {
      const unsigned MaxRepeats = Grammar.fieldMaxRepeats(i);
      const unsigned CountOfRepeat = TypedSegment.node(i, 0).countOfRepeat();
      // The limit counts repeats after the first occurrence: 2 allows 3 occurrences and a fourth
      // throws, 0 allows just one. The no-limit value is tested first because adding 1 to it would
      // wrap to 0 and refuse every field.
      if (MaxRepeats != NoRepeatLimit && CountOfRepeat > MaxRepeats + 1)
      {
         COLstring Text;
         {
            COLostream Stream(Text);
            Stream << "Field " << Grammar.fieldName(i) << " in segment " << Grammar.name();
            if (MaxRepeats == 0)
               Stream << " is not repeating.  ";
            else
               Stream << " only has " << MaxRepeats << " repeats allowed.  ";
            Stream << "You can change this by editing the grammar of this segment.";
         }
         // Thrown from inside the loop, so the segment and the fields before this one are already
         // in UntypedTree.
         throw VXPfieldRepeatsExceededError(Text, Grammar, i);
      }
      generateField(TypedSegment, Segment.node(i + 1, 0), Grammar, Escaper, i, AllWell,
                    Environment);
   }
   if (Count < CountOfField)
      runRemainingOutgoingScripts(Grammar, Segment, Count, Environment);
   // The flag may have come in false, so false does not prove that this segment had the problem.
   return AllWell;
}

// Handles two cases: fields past the end of the typed segment share one error on the segment node,
// while null fields within it get one error each on their own node.
void VXPsegmentGenerator::checkRequiredFields(VXMtypedMessageTree& TypedSegment,
                                              VXMuntypedMessageTree& UntypedSegment,
                                              const VXMsegmentGrammar& Grammar, bool& AllWell)
{
   const unsigned CountOfTyped = TypedSegment.countOfSubNode();
   const unsigned CountOfField = Grammar.countOfField();
   if (CountOfTyped < CountOfField)
   {
      unsigned First = CountOfTyped;
      // Finds the first required field among the absent ones, so no error is made if they are all
      // optional. With 5 grammar fields, 2 typed nodes and fields 3 and 4 required, First stops at
      // 3 and the text lists both.
      while (First < CountOfField && !Grammar.fieldIsRequired(First))
         ++First;
      if (First < CountOfField)
      {
         COLstring Text;
         {
            COLostream Stream(Text);
            Stream << "Required fields missing: ";
            for (unsigned i = First; i < CountOfField; ++i)
               if (Grammar.fieldIsRequired(i))
                  Grammar.dumpField(Stream, i, COLstring(" "));
         }
         UntypedSegment.addError(0, Text);
         AllWell = false;
      }
   }
   const unsigned Count = CountOfTyped < CountOfField ? CountOfTyped : CountOfField;
   for (unsigned i = 0; i < Count; ++i)
   {
      if (!Grammar.fieldIsRequired(i))
         continue;
      VXMtypedMessageTree& Field = TypedSegment.node(i, 0);
      // A field counts as present if it has a value or any sub-nodes, even when those are null
      // themselves. Only node (i, 0) is looked at.
      if (!Field.isNull() || Field.countOfSubNode() > 0)
         continue;
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "Required ";
         Grammar.dumpField(Stream, i, COLstring());
         Stream << " not present.";
      }
      // Recorded on the field's own node, where an outgoing script of that field later clears it;
      // AllWell stays false all the same.
      UntypedSegment.node(i + 1, 0).addError(0, Text);
      AllWell = false;
   }
}

void VXPsegmentGenerator::generateField(VXMtypedMessageTree& TypedSegment,
                                        VXMuntypedMessageTree& UntypedField,
                                        const VXMsegmentGrammar& Grammar,
                                        const SCCescaper& Escaper, unsigned FieldIndex,
                                        bool& AllWell, LAGenvironment& Environment)
{
   COL_PRE(Grammar.fieldType(FieldIndex) != NULL);
   VXMtypedMessageTree& TypedField = TypedSegment.node(FieldIndex, 0);
   const unsigned CountOfRepeat = TypedField.countOfRepeat();
   try
   {
      for (unsigned r = 0; r < CountOfRepeat; ++r)
      {
         VXMtypedMessageTree& Repeat = TypedField.repeatNode(r);
         // An empty repeat is skipped but keeps its place: if repeat 1 is empty, repeat 2 is still
         // written to index 2.
         if (Repeat.isNull() && Repeat.countOfSubNode() == 0)
            continue;
         VXPgenerateComposite(Repeat, UntypedField.repeatedNode(r), *Grammar.fieldType(FieldIndex),
                              Escaper, AllWell);
      }
   }
   catch (const VXMnoDateTimeGrammar& Error)
   {
      // Composite generation is not given the field index, so it is added to the error here, as is
      // the segment grammar.
      Error.throwInField(Grammar, FieldIndex);
   }
   catch (const VXPplainDateTimeError& Error)
   {
      Error.throwInField(Grammar, FieldIndex);
   }
   if (LAGhasScript(Grammar.fieldOutgoingFunction(FieldIndex)))
   {
      // Runs after all repeats are written, so the script sees the generated field and can replace
      // it.
      runOutgoingScript(Grammar, FieldIndex, UntypedField, Environment);
      // The recorded errors describe the field as it was before the script, which has the last
      // word on its content.
      UntypedField.clearErrors();
   }
}

void VXPsegmentGenerator::runRemainingOutgoingScripts(const VXMsegmentGrammar& Grammar,
                                                      VXMuntypedMessageTree& UntypedSegment,
                                                      unsigned FirstFieldIndex,
                                                      LAGenvironment& Environment)
{
   // A script can supply a value for a field the typed segment lacks. With 2 typed nodes and 5
   // grammar fields, i runs from 2 to 4 and writes to untyped nodes 3 to 5. The shared error about
   // missing required fields sits on the segment node and remains.
   for (unsigned i = FirstFieldIndex; i < Grammar.countOfField(); ++i)
      if (LAGhasScript(Grammar.fieldOutgoingFunction(i)))
         runOutgoingScript(Grammar, i, UntypedSegment.node(i + 1, 0), Environment);
}
