/*
 * Checks a typed composite against its grammar by comparing counts alone: too few sub-nodes can be
 * an error, too many only a warning.
 */
#include "VXPcompositeGenerator.h"

#include "../COL/COLostream.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "VXPtypedMessageTree.h"
#include "VXPuntypedMessageTree.h"

void VXPcompositeGenerator::checkFields(VXMtypedMessageTree& Typed, VXMuntypedMessageTree& Untyped,
                                        const VXMcompositeGrammar& Grammar, bool& AllWell)
{
   unsigned CountOfField = Grammar.countOfField();
   unsigned CountOfSubNode = Typed.countOfSubNode();
   // A sub-node that exists counts as given, whatever it holds. With 2 sub-nodes and 5 fields,
   // only fields 2 to 4 are searched for required ones.
   if (CountOfSubNode < CountOfField)
   {
      unsigned First = CountOfSubNode;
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
                  VXMcompositeGrammar::dumpField(Grammar, Stream, i, COLstring(" "));
         }
         Untyped.addError(0, Text);
         AllWell = false;
      }
   }
   // AllWell stays as it was, since extra sub-nodes are only warned about.
   for (unsigned i = CountOfField; i < CountOfSubNode; ++i)
      Untyped.node(i, 0).addError(2, "Warning extra field information ignored.");
}
