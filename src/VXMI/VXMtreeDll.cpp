// The untyped-message-tree family: a host builds, reads, dumps and writes out untyped message
// trees. Trees made here start with a reference count of 0; the host owns one after AddRef.
// Nodes reached through a tree belong to it.
#include "vxm.h"

#include "VXMIframe.h"
#include "VXMIhostObjects.h"

#include "../COL/COLcheck.h"
#include "../COL/COLostream.h"
#include "../VXM/VXMconfig.h"
#include "../VXP/VXPuntypedMessageTree.h"

#include <cstring>

namespace
{
// Reading a position creates it; an index beyond this would let one call allocate without
// bound, so such an index is refused.
constexpr uint64_t MaximumNodeIndex = 999999;

VXMuntypedMessageTree& tree(VXMhandle Handle)
{
   return VXMIhostTree(Handle, "VXMuntypedMessageTreeDll");
}

// An error index the model cannot hold fails its bounds check like any other past the end.
unsigned errorIndex(uint64_t Index)
{
   return Index > 0xFFFFFFFFu ? 0xFFFFFFFFu : unsigned(Index);
}

// A node without a value of its own: one whose parts hold the values, or a position the message
// did not send (or that was set null).
[[noreturn]] void refuseAbsentValue(const VXMuntypedMessageTree& Node)
{
   if (Node.countOfSubNode() > 0)
      throw COLerror("The node has no value of its own: its value is in its " +
                         COLstring::fromNumber(static_cast<unsigned long>(Node.countOfSubNode())) +
                         " sub-nodes (read them with _VXMuntypedMessageTreeSubNode).",
                     __LINE__, "VXMuntypedMessageTreeDll", 0x80000100u);
   throw COLerror(COLstring("The node holds no value: the message sent nothing at this position "
                            "(_VXMuntypedMessageTreeIsNull answers 1 for it)."),
                  __LINE__, "VXMuntypedMessageTreeDll", 0x80000100u);
}

// Labels, segments and errors live in the label part; a plain node gets one on first use.
void makeLabelled(VXMuntypedMessageTree& Node)
{
   if (Node.nodeType() == VXMuntypedMessageTree::eNode)
      Node.setLabel(COLstring());
}
} // namespace

extern "C" {

VXMhandle _VXMuntypedMessageTreeCreate(VXMhandle* pTree)
{
   return VXMIprotect(VXMIwrites(pTree), [&] { *pTree = new VXMuntypedMessageTree; });
}

VXMhandle _VXMuntypedMessageTreeAddRef(VXMhandle Tree)
{
   if (Tree == nullptr)
      return nullptr;
   return VXMIprotect([&] { tree(Tree).hostAddRef(); });
}

VXMhandle _VXMuntypedMessageTreeRelease(VXMhandle Tree)
{
   if (Tree == nullptr)
      return nullptr;
   return VXMIprotect(
       [&]
       {
          VXMIhostRelease(
              tree(Tree), "untyped tree",
              "take one with _VXMuntypedMessageTreeAddRef first (a tree from "
              "_VXMuntypedMessageTreeCreate or _VXMengineGetErrorTree starts with none, "
              "and a node is its tree's until the host takes one).",
              "VXMuntypedMessageTreeDll");
       });
}

VXMhandle _VXMuntypedMessageTreeIsNode(VXMhandle Tree, uint16_t* pIsNode)
{
   return VXMIprotect(VXMIwrites(pIsNode), [&] {
      const uint16_t IsNode = tree(Tree).countOfSubNode() == 0 ? 1 : 0;
      *pIsNode = IsNode;
   });
}

VXMhandle _VXMuntypedMessageTreeCountOfSubNode(VXMhandle Tree, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] {
      const uint64_t Count = tree(Tree).countOfSubNode();
      *pCount = Count;
   });
}

VXMhandle _VXMuntypedMessageTreeSubNode(VXMhandle Tree, uint64_t SubNodeIndex, uint64_t RepeatIndex, VXMhandle* pNode)
{
   return VXMIprotect(VXMIwrites(pNode), [&] {
      VXMuntypedMessageTree& Node = tree(Tree);
      COL_PRE_AT("VXMuntypedMessageTreeDll", SubNodeIndex <= MaximumNodeIndex);
      COL_PRE_AT("VXMuntypedMessageTreeDll", RepeatIndex <= MaximumNodeIndex);
      VXMuntypedMessageTree* pSub = &Node.node(unsigned(SubNodeIndex), unsigned(RepeatIndex));
      *pNode = pSub;
   });
}

VXMhandle _VXMuntypedMessageTreeCountOfRepeat(VXMhandle Tree, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] {
      const uint64_t Count = tree(Tree).countOfRepeat();
      *pCount = Count;
   });
}

VXMhandle _VXMuntypedMessageTreeGetRepeatedNode(VXMhandle Tree, uint64_t RepeatIndex, VXMhandle* pNode)
{
   return VXMIprotect(VXMIwrites(pNode), [&] {
      VXMuntypedMessageTree& Node = tree(Tree);
      COL_PRE_AT("VXMuntypedMessageTreeDll", RepeatIndex <= MaximumNodeIndex);
      VXMuntypedMessageTree* pRepeat = &Node.repeatedNode(unsigned(RepeatIndex));
      *pNode = pRepeat;
   });
}

VXMhandle _VXMuntypedMessageTreeIsNull(VXMhandle Tree, uint16_t* pIsNull)
{
   return VXMIprotect(VXMIwrites(pIsNull), [&] {
      const uint16_t IsNull = tree(Tree).isNull() ? 1 : 0;
      *pIsNull = IsNull;
   });
}

VXMhandle _VXMuntypedMessageTreeGetValue(VXMhandle Tree, const char** pValue)
{
   return VXMIprotect(VXMIwrites(pValue), [&] {
      const VXMuntypedMessageTree& Node = tree(Tree);
      if (Node.isNull())
         refuseAbsentValue(Node);
      const char* Value = Node.getValue();
      *pValue = Value;
   });
}

VXMhandle _VXMuntypedMessageTreeSetValue(VXMhandle Tree, const char* Value)
{
   return VXMIprotect([&] {
      VXMuntypedMessageTree& Node = tree(Tree);
      // The node keeps its own copy: the caller's text may change or go away after the call.
      if (Value == nullptr)
         Node.setNull();
      else
         Node.setStringValue(COLstring(Value));
   });
}

VXMhandle _VXMuntypedMessageTreeGetLabel(VXMhandle Tree, const char** pLabel)
{
   return VXMIprotect(VXMIwrites(pLabel), [&] {
      VXMuntypedMessageTree& Node = tree(Tree);
      makeLabelled(Node);
      const char* Label = Node.label().c_str();
      *pLabel = Label;
   });
}

VXMhandle _VXMuntypedMessageTreeSetLabel(VXMhandle Tree, const char* Label)
{
   return VXMIprotect([&] { tree(Tree).setLabel(VXMItext(Label)); });
}

VXMhandle _VXMuntypedMessageTreeGetSegment(VXMhandle Tree, VXMhandle* pSegment)
{
   return VXMIprotect(VXMIwrites(pSegment), [&] {
      VXMsegmentGrammar* pModel = tree(Tree).segment();
      *pSegment = VXMIhandOut(pModel, VXMdefinitionKind::Segment);
   });
}

VXMhandle _VXMuntypedMessageTreeCountOfError(VXMhandle Tree, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] {
      const uint64_t Count = tree(Tree).countOfError();
      *pCount = Count;
   });
}

VXMhandle _VXMuntypedMessageTreeErrorCode(VXMhandle Tree, uint64_t ErrorIndex, uint64_t* pCode)
{
   return VXMIprotect(VXMIwrites(pCode), [&] {
      const uint64_t Code = tree(Tree).errorCode(errorIndex(ErrorIndex));
      *pCode = Code;
   });
}

VXMhandle _VXMuntypedMessageTreeErrorDescription(VXMhandle Tree, uint64_t ErrorIndex, const char** pDescription)
{
   return VXMIprotect(VXMIwrites(pDescription), [&] {
      const char* Text = tree(Tree).errorDescription(errorIndex(ErrorIndex)).c_str();
      *pDescription = Text;
   });
}

VXMhandle _VXMuntypedMessageTreeClearErrors(VXMhandle Tree)
{
   return VXMIprotect([&] { tree(Tree).clearErrors(); });
}

VXMhandle _VXMuntypedMessageTreeDump(VXMhandle Tree, char** pBuffer)
{
   return VXMIprotect(VXMIwrites(pBuffer), [&] {
      VXMuntypedMessageTree& Node = tree(Tree);
      COLstring Text;
      {
         COLostream Stream(Text);
         Node.dump(Stream, COLstring(), "\n");
      }
      VXMIdumpBuffer(Text, pBuffer);
   });
}

VXMhandle _VXMuntypedMessageTreeFreeBuffer(char* Buffer)
{
   delete[] Buffer;
   return nullptr;
}

VXMhandle _VXMuntypedMessageTreeFlatwire(VXMhandle Tree, uint64_t Level, VXMhandle Config, char* Destination, uint64_t Length, uint64_t* pFullLength)
{
   return VXMIprotect(VXMIwrites(Destination, pFullLength), [&] {
      VXMuntypedMessageTree& Node = tree(Tree);
      const VXMconfig& Separators = VXMIdefinition<const VXMconfig>(
          Config, VXMdefinitionKind::Configuration, "VXMuntypedMessageTreeDll");
      COL_PRE_AT("VXMuntypedMessageTreeDll", Destination != NULL);
      if (Level > 0xFFFFFFFFu)
         throw COLerror("The level " + COLstring::fromNumber(static_cast<unsigned long long>(Level)) +
                            " given to _VXMuntypedMessageTreeFlatwire is refused: a level is at "
                            "most 4294967295.",
                        0x80000100);
      COLstring Text;
      Node.flatwire(Text, Separators, unsigned(Level));
      const uint64_t FullLength = uint64_t(Text.size());
      // The caller's buffer holds Length + 1 bytes: at most Length bytes of text, then the
      // terminating zero, which is written even when the text is cut (FullLength > Length).
      const uint64_t Copied = FullLength < Length ? FullLength : Length;
      std::memcpy(Destination, Text.c_str(), size_t(Copied));
      Destination[Copied] = 0;
      *pFullLength = FullLength;
   });
}

} // extern "C"
