// SGCparseContext: the result of one grammar-driven parse - the parsed tree's root, the parsed
// errors in the order found, and the root grammar parsed against. Each parse uses a new context.
#pragma once

#include "SGCparsed.h"
#include "SGCparsedError.h"

#include "../COL/COLref.h"

class SGMsegmentList;
class SGCparseContextPrivate;

class SGCparseContext
{
public:
   SGCparseContext();
   virtual ~SGCparseContext();
   SGCparseContext(const SGCparseContext&) = delete;
   SGCparseContext& operator=(const SGCparseContext&) = delete;

   SGCparsed* root() const;
   void setRoot(const COLref<SGCparsed>& Root);
   SGCparsedErrorList& errors();
   const SGCparsedErrorList& errors() const;
   const VXMmessageGrammar* grammar() const;
   void setGrammar(const VXMmessageGrammar* pGrammar);

private:
   SGCparseContextPrivate* pMember;
};

// Places every segment of List, in message order, at a segment item of Grammar (the root of an
// identified message's grammar), prunes and collapses the tree and checks required items and
// repeat limits. True when no error in the context's list is fatal.
bool SGCparse(SGCparseContext& Context, const VXMmessageGrammar& Grammar, SGMsegmentList& List);

// The steps of SGCparse.
COLref<SGCparsed> SGCparseBuildTree(const VXMmessageGrammar& Rule);
void SGCparseAddItem(const VXMmessageGrammar* pItem, SGCparsedCollection* pParent,
                     bool IsRepeating);
// Places segment Index after the current node; the new segment node, or null.
SGCparsed* SGCparsePlaceSegment(SGCparsed* pCurrent, uint32_t Index, SGMsegment* pSegment);
// Puts pNew in pOld's place in its parent.
void SGCparseReplace(SGCparsed* pOld, const COLref<SGCparsed>& New);
// Drops the spare last repetition of every repeats node.
void SGCparsedPrune(SGCparsed* pNode);
// Replaces every part of the tree without a segment by one not-present node.
void SGCparsedCollapse(SGCparsed* pNode);
