// SGCparsedError: what the grammar-driven parse found not to fit the message grammar.
//   kind 1  a segment that could not be placed     "segment not in grammar"          0x80002007
//   kind 2  a required item missing                "this required item is missing
//                                                   from the group"                  0x80002008
//   kind 3  a repeating item repeated too often    "maximum repeat count is
//                                                   exceeded"                        0x80002009
//                                                   (segment item), 0x80002010 (group item)
#pragma once

#include "../COL/COLref.h"
#include "../COL/COLrefCounted.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGvector.h"

#include <cstdint>

class LEGerror;
class SGCparsed;
class SGMsegment;
class VXMmessageGrammar;

class SGCparsedError : public COLrefCounted
{
public:
   enum Kind
   {
      SegmentNotPlaced = 1,
      RequiredMissing = 2,
      RepeatsExceeded = 3
   };

   SGCparsedError(SGCparsed* pErrorParsed, uint32_t SegmentIndex, SGMsegment* pSegment,
                  int32_t Kind, bool IsFatal)
       : m_pErrorParsed(pErrorParsed), m_SegmentIndex(SegmentIndex), m_pSegment(pSegment),
         m_Kind(Kind), m_IsFatal(IsFatal)
   {
   }

   int32_t kind() const { return m_Kind; }
   SGCparsed* errorParsed() const { return m_pErrorParsed; }
   uint32_t messageSegmentIndex() const { return m_SegmentIndex; }
   SGMsegment* messageSegment() const { return m_pSegment; }
   bool isFatal() const { return m_IsFatal; }
   // The short text of the kind; null for an unknown kind.
   const char* description() const;

private:
   SGCparsed* m_pErrorParsed;
   uint32_t m_SegmentIndex;
   SGMsegment* m_pSegment;
   int32_t m_Kind;
   bool m_IsFatal;
};

typedef LEGvector<COLref<SGCparsedError> > SGCparsedErrorList;

// True for null, a not-present node, and a collection whose children are all empty.
bool SGCparsedIsEmpty(SGCparsed* pNode);
// A segment item is required when not optional; a group item when not optional and at least one
// of its sub-items is required.
bool SGCgrammarIsRequired(const VXMmessageGrammar* pItem);

// The required check over a tree (from its root): one kind 2 error per empty required item,
// without looking inside it.
void SGCparsedValidate(SGCparsed* pTree, SGCparsedErrorList& Errors);
// The repeat check: a kind 3 error for every repeats node with more than maximum + 1
// repetitions (a maximum of 0 sets no limit).
void SGCparsedValidateRepeats(SGCparsed* pTree, SGCparsedErrorList& Errors);

// Replaces Error's description, code and parameters with those of a parsed error of the
// message named MessageName.
void SGCformatParsedError(const COLstring& MessageName, const SGCparsedError& ParsedError,
                          LEGerror& Error);
