// VXMlistXmlIndexGrammar: a tree that mirrors a message grammar node for node and gives every
// repeating node a list number and every node inside a group a group number. The "STANDARD"
// XML encoding wraps each repeating segment or group in a list element, and each repeat of an
// item inside a group in a group element, whose numbers come from this tree: they are fixed
// per message definition rather than per message, so a schema can name them.
#pragma once

#include "../COL/COLref.h"
#include "../COL/COLrefCounted.h"

#include <cstdint>

class COLostream;
class COLstring;
class VXMmessageGrammar;
class VXMlistXmlIndexGrammarPrivate;

class VXMlistXmlIndexGrammar : public COLrefCounted
{
public:
   static constexpr uint32_t NotAList = 0xFFFFFFFF;
   static constexpr uint32_t NotInAGroup = 0xFFFFFFFF;

   // One child per sub-grammar of Grammar, built recursively.
   explicit VXMlistXmlIndexGrammar(const VXMmessageGrammar& Grammar);
   ~VXMlistXmlIndexGrammar() override;
   VXMlistXmlIndexGrammar(const VXMlistXmlIndexGrammar&) = delete;
   VXMlistXmlIndexGrammar& operator=(const VXMlistXmlIndexGrammar&) = delete;

   void setListIndex(uint32_t ListIndex);
   // NotAList until set.
   uint32_t listIndex() const;
   void setGroupIndex(uint32_t GroupIndex);
   // NotInAGroup until set: the root and its own items are in no group element.
   uint32_t groupIndex() const;

   unsigned countOfSubGrammar() const;
   VXMlistXmlIndexGrammar& subGrammar(unsigned Index);
   const VXMlistXmlIndexGrammar& subGrammar(unsigned Index) const;

   // "ListIndex = " n and a line end, then every child two blanks deeper.
   void dump(COLostream& Stream, const COLstring& Indentation) const;

private:
   VXMlistXmlIndexGrammarPrivate* pMember;
};

COLostream& operator<<(COLostream& Stream, const VXMlistXmlIndexGrammar& Grammar);

// Numbers the repeating nodes below Root in pre-order (1, 2, ...) into a new index tree held by
// Result; the root itself is never numbered. Returns the list bound: the last number plus one.
// A list element carries the bound minus the node's index, so the first repeating item in
// pre-order gets the highest number and the last one gets 1. The items inside groups (below
// the root's own items) get group numbers 1, 2, ... in pre-order.
uint64_t VXMnumberListXmlIndexGrammar(const VXMmessageGrammar& Root,
                                      COLref<VXMlistXmlIndexGrammar>& Result);
