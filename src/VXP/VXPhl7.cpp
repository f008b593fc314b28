/*
 * Fits single untyped segments to the engine's segment grammars and works on their fields in
 * place. Labelling runs in two steps: VXPnameSegment stores the chosen grammar on the segment,
 * then VXPpushDownSegmentComposites reads it back from there, so naming has to come first. The
 * push-down walks fields and their repeats and recurses into nested composites. The outgoing
 * equations stand apart: they look the grammar up by name alone and do not consult the one stored
 * on the segment.
 */
#include "VXPhl7.h"

#include "../COL/COLcheck.h"
#include "../COL/COLstring.h"
#include "../LAG/LAGenvironment.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMdataType.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "VXPsegmentChecker.h"
#include "VXPuntypedMessageTree.h"

#include <cstring>

// Scans in engine order and stops at the first hit, so when several grammars share a name and
// accept the segment, their order decides which one wins.
VXMsegmentGrammar* VXPchooseSegmentGrammar(VXMengineInternal& Engine, const char* pName,
                                           VXMuntypedMessageTree& Segment)
{
   const COLstring Name(pName);
   for (unsigned i = 0; i < Engine.countOfSegment(); ++i)
   {
      VXMsegmentGrammar* pGrammar = Engine.segment(i);
      if (pGrammar->name() == Name && VXMsegmentGrammarMatchSegment(*pGrammar, Segment))
         return pGrammar;
   }
   return nullptr;
}

void VXPnameSegment(VXMengineInternal& Engine, VXMuntypedMessageTree& Segment)
{
   const char* pName = Segment.constNode(0, 0).getValue();
   VXMsegmentGrammar* pGrammar = VXPchooseSegmentGrammar(Engine, pName, Segment);
   // A null result is stored too: the segment may still get a label below, but the push-down then
   // finds no grammar and leaves the fields as they are.
   Segment.setSegment(pGrammar);
   // The label is the definition's name, shared: every segment of every message carries one.
   if (pGrammar != nullptr)
   {
      Segment.setLabel(pGrammar->sharedName());
      return;
   }
   const int Index = Engine.segmentByName(COLstring(pName));
   if (Index != -1)
      Segment.setLabel(Engine.segment(static_cast<unsigned>(Index))->sharedName());
}

void VXPlabelSegment(VXMengineInternal& Engine, VXMuntypedMessageTree& Segment)
{
   if (Segment.countOfSubNode() == 0 || Segment.constNode(0, 0).isNull())
      return;
   VXPnameSegment(Engine, Segment);
   VXPpushDownSegmentComposites(Segment);
}

void VXPpushDownSegmentComposites(VXMuntypedMessageTree& Segment)
{
   const VXMsegmentGrammar* pGrammar = Segment.segment();
   if (pGrammar == nullptr)
      return;
   // A segment that holds a value but no sub-nodes is treated as its own first field, so field
   // type 0 is applied to the segment node itself.
   if (!Segment.isNull() && Segment.countOfSubNode() == 0)
   {
      if (pGrammar->countOfField() > 0 && pGrammar->fieldType(0) != nullptr)
         VXPpushDownComposite(Segment, *pGrammar->fieldType(0), *pGrammar);
      return;
   }
   // Sub-node 0 holds the segment name, so grammar fields sit one lower: sub-node 3 is typed by
   // fieldType(2). Sub-nodes past the grammar's last field are skipped.
   for (unsigned f = 1; f < Segment.countOfSubNode(); ++f)
   {
      if (f - 1 >= pGrammar->countOfField() || pGrammar->fieldType(f - 1) == nullptr)
         continue;
      VXMuntypedMessageTree& Field = Segment.node(f, 0);
      const unsigned CountOfRepeat = Field.countOfRepeat();
      for (unsigned r = 0; r < CountOfRepeat; ++r)
         VXPpushDownComposite(Field.repeatedNode(r), *pGrammar->fieldType(f - 1), *pGrammar);
   }
}

void VXPpushDownComposite(VXMuntypedMessageTree& Node, const VXMcompositeGrammar& Composite,
                          const VXMsegmentGrammar& Segment)
{
   if (Node.countOfSubNode() == 0)
   {
      if (Node.isNull() || Composite.countOfField() == 0 ||
          Composite.fieldDataType(0) != VXMcompositeType)
         return;
      const VXMcompositeGrammar* pNested = Composite.fieldCompositeType(0);
      if (pNested == nullptr || pNested->countOfField() < 2)
         return;
      // The value is copied out before the node gains a child. A plain value A becomes a node
      // whose child 0 is A; the new child is not descended into, so this adds one level only.
      const COLstring Value(Node.getValue());
      Node.addSubNode();
      Node.node(0, 0).setStringValue(Value);
      return;
   }
   // Component i goes with sub-field i; only composite sub-fields are descended into.
   for (unsigned i = 0; i < Node.countOfSubNode() && i < Composite.countOfField(); ++i)
   {
      if (Composite.fieldDataType(i) != VXMcompositeType)
         continue;
      const VXMcompositeGrammar* pNested = Composite.fieldCompositeType(i);
      if (pNested == nullptr)
         continue;
      VXMuntypedMessageTree& Component = Node.node(i, 0);
      const unsigned CountOfRepeat = Component.countOfRepeat();
      for (unsigned r = 0; r < CountOfRepeat; ++r)
         VXPpushDownComposite(Component.repeatedNode(r), *pNested, Segment);
   }
}

// Equations run in ascending field order and the first error ends the loop: if field 3 throws, the
// equations of fields 1 and 2 have already run.
void VXPapplyOutgoingFieldEquations(VXMengineInternal& Engine, VXMuntypedMessageTree& Segment,
                                    LAGenvironment& Environment)
{
   if (Segment.countOfSubNode() == 0)
      return;
   const COLstring Name(Segment.constNode(0, 0).firstLeafValue());
   const int Index = Engine.segmentByName(Name);
   if (Index == -1)
      return;
   VXMsegmentGrammar* pSegmentGrammar = Engine.segment(static_cast<unsigned>(Index));
   COL_POST(pSegmentGrammar != NULL);
   for (unsigned i = 1; i <= pSegmentGrammar->countOfField(); ++i)
   {
      const LANfunction& Function = pSegmentGrammar->fieldOutgoingFunction(i - 1);
      if (!LAGhasScript(Function))
         continue;
      // Other errors of these equations pass on as they are, the script named.
      LAGrequireCompiledField("Outgoing Script error: ", Function, *pSegmentGrammar, i - 1);
      VXMuntypedMessageTree& Field = Segment.node(i, 0);
      try
      {
         LAGexecuteFieldEquation(Function, &Field, Environment);
      }
      catch (COLerror& Error)
      {
         // The error is caught by reference, so the script name added here travels on with the
         // rethrow.
         LAGnameScriptError(Error, LAGfieldScriptName(*pSegmentGrammar, i - 1));
         throw;
      }
   }
}
