// VXMtableGrammar: read access to one node of a message's table grammar.
#include "VXMWcall.h"
#include "VXMdefinitionCheck.h"

#define VXMW_FILE "VXMtableGrammarClass"

struct VXMtableGrammarPrivate
{
   explicit VXMtableGrammarPrivate(void* iHandle) : Handle(iHandle)
   {
      VXMW_ASSERT(Handle != NULL, VXMW_FILE, "VXMtableGrammarPrivate");
   }
   void* Handle;
};

VXMtableGrammar::VXMtableGrammar(void* Handle) : pMember(new VXMtableGrammarPrivate(Handle))
{
}

VXMtableGrammar::~VXMtableGrammar()
{
   delete pMember;
}

void* VXMtableGrammar::GetTableGrammarHandle() const
{
   return pMember->Handle;
}

const char* VXMtableGrammar::GetName()
{
   const char* pName = nullptr;
   VXMW_CALL(_VXMtableGrammarGetName(pMember->Handle, &pName));
   return pName;
}

uint64_t VXMtableGrammar::GetCountOfSubGrammar()
{
   uint64_t Count = 0;
   VXMW_CALL(_VXMtableGrammarGetCountOfSubGrammar(pMember->Handle, &Count));
   return Count;
}

bool VXMtableGrammar::GetIsNode()
{
   uint64_t IsNode = 0;
   VXMW_CALL(_VXMtableGrammarGetIsNode(pMember->Handle, &IsNode));
   return IsNode == 1;
}

void* VXMtableGrammar::GetSubGrammar(uint64_t Index)
{
   void* SubGrammar = nullptr;
   VXMW_CALL(_VXMtableGrammarGetSubGrammar(
      pMember->Handle, VXMWindex32(Index, "Sub-grammar index", __LINE__, VXMW_FILE), &SubGrammar));
   return SubGrammar;
}

void* VXMtableGrammar::GetTable()
{
   void* Table = nullptr;
   VXMW_CALL(_VXMtableGrammarGetTable(pMember->Handle, &Table));
   return Table;
}

namespace
{
void dumpGrammar(VXMtableGrammar& Grammar, unsigned Depth, VXMstring& Text)
{
   Text.Append(VXMstring(uint64_t(Depth) * 3, ' '));
   Text.Append(Grammar.GetIsNode() ? "Table " : "Group ");
   Text.Append(Grammar.GetName());
   Text.Append('\n');
   uint64_t Count = Grammar.GetCountOfSubGrammar();
   for (uint64_t Index = 0; Index < Count; ++Index)
   {
      VXMtableGrammar Sub(Grammar.GetSubGrammar(Index));
      dumpGrammar(Sub, Depth + 1, Text);
   }
}
} // namespace

// The library has no dump of a table grammar: the text is the tree made from the readers, one
// line per node ("Group <name>" or "Table <name>"), indented three spaces per level.
VXMstring VXMtableGrammar::Dump()
{
   VXMstring Text;
   dumpGrammar(*this, 0, Text);
   return Text;
}
