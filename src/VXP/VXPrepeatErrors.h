// The repeat errors of message generation: a segment with repeats whose grammar node does not
// repeat (VXPmessagePostProcessor2::flatten), and a field with more repeats than its segment
// grammar allows (VXPsegmentGenerator::generateSegment). Their texts ask for the definition to
// change; a generation from a result table first looks whether the rows of a table are the
// cause, and then says so (VXPtableRowsPastGrammar.h). Code 0x80000100.
#pragma once

#include "../COL/COLerror.h"

class VXMmessageGrammar;
class VXMsegmentGrammar;

class VXPsegmentNotRepeatingError : public COLerror
{
public:
   VXPsegmentNotRepeatingError(const COLstring& Description, const VXMmessageGrammar& Grammar)
       : COLerror(Description, 0x80000100), pGrammar(&Grammar)
   {
   }
   // The segment node of the message grammar.
   const VXMmessageGrammar& grammar() const { return *pGrammar; }

private:
   const VXMmessageGrammar* pGrammar;
};

class VXPfieldRepeatsExceededError : public COLerror
{
public:
   VXPfieldRepeatsExceededError(const COLstring& Description, const VXMsegmentGrammar& Segment,
                                unsigned FieldIndex)
       : COLerror(Description, 0x80000100), pSegment(&Segment), FieldIndex(FieldIndex)
   {
   }
   const VXMsegmentGrammar& segment() const { return *pSegment; }
   unsigned fieldIndex() const { return FieldIndex; }

private:
   const VXMsegmentGrammar* pSegment;
   unsigned FieldIndex;
};
