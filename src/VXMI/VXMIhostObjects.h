// The objects a host owns or borrows through the exports (result tables, date-times; the library
// and event objects keep sets of their own): each is added to its kind's set of live objects
// (COLliveObjects) when an export hands it out, and a handle the host gives back is read as that
// kind only when the set holds it. Untyped trees and their nodes are told by what their address
// holds (VXMuntypedMessageTree::isLiveNode). A handle of another kind (an engine, a definition,
// an error, another of these), of an object freed since or made up is refused with a text that
// names the kind, and is never read.
#pragma once

#include "VXMIframe.h"

#include "../COL/COLerror.h"
#include "../COL/COLliveObjects.h"

#include "../VXP/VXPuntypedMessageTree.h"

class VXMdateTimeInternal;
class VXMtableInternal;

// The object of type T behind Handle: null and all-ones fail as VXMIcheckHandle says, a handle
// that Live does not hold fails with NoneText (code 0x80000100, File as the source).
template <class T>
T& VXMIhostObject(VXMhandle Handle, const COLliveObjects& Live, const char* NoneText,
                  const char* File)
{
   VXMIcheckHandle(Handle, File);
   if (!Live.contains(Handle))
      throw COLerror(NoneText, __LINE__, File, 0x80000100u);
   return *static_cast<T*>(Handle);
}

// Object as the host's handle, added to Live (null stays null).
template <class T> VXMhandle VXMIhostHandOut(T* Object, COLliveObjects& Live)
{
   if (Object != nullptr)
      Live.add(Object);
   return Object;
}

// The kinds the families share.
VXMtableInternal& VXMIhostTable(VXMhandle Handle, const char* File);
// Trees are told by what the address holds (VXMuntypedMessageTree::isLiveNode), without a
// look-up and inline: a host walks a tree node by node, one cheap call after another.
[[noreturn]] void VXMIrefuseTree(VXMhandle Handle, const char* File);
inline VXMuntypedMessageTree& VXMIhostTree(VXMhandle Handle, const char* File)
{
   if (!VXMuntypedMessageTree::isLiveNode(Handle))
      VXMIrefuseTree(Handle, File);
   return *static_cast<VXMuntypedMessageTree*>(Handle);
}
VXMdateTimeInternal& VXMIhostDateTime(VXMhandle Handle, const char* File);
VXMhandle VXMIhandOutTable(VXMtableInternal* Table);
VXMhandle VXMIhandOutDateTime(VXMdateTimeInternal* DateTime);
