// VXMlistXmlIndexGrammar: a tree that mirrors a message grammar node for node and gives every
// repeating node a list number. The "STANDARD" XML encoding wraps each repeating segment or
// group in a list element whose number comes from this tree, so the numbers are fixed per
// message definition rather than per message.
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

   // One child per sub-grammar of Grammar, built recursively.
   explicit VXMlistXmlIndexGrammar(const VXMmessageGrammar& Grammar);
   ~VXMlistXmlIndexGrammar() override;
   VXMlistXmlIndexGrammar(const VXMlistXmlIndexGrammar&) = delete;
   VXMlistXmlIndexGrammar& operator=(const VXMlistXmlIndexGrammar&) = delete;

   void setListIndex(uint32_t ListIndex);
   // NotAList until set.
   uint32_t listIndex() const;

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
// pre-order gets the highest number and the last one gets 1.
uint64_t VXMnumberListXmlIndexGrammar(const VXMmessageGrammar& Root,
                                      COLref<VXMlistXmlIndexGrammar>& Result);
