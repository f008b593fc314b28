/*
 * Turns the table and date-time handles a host gives back into references, and makes handles of
 * such objects on their way out. Both directions use the one live set that the object's class
 * provides, so a handle is cast to its type only after that set is found to hold it. Trees take no
 * part in the sets; only their refusal is here.
 */
#include "VXMIhostObjects.h"

#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMtableInternal.h"

VXMtableInternal& VXMIhostTable(VXMhandle Handle, const char* File)
{
   return VXMIhostObject<VXMtableInternal>(
       Handle, VXMtableInternal::handedOut(),
       "The table handle names no table: neither _VXMtableCreate nor a sub-table call handed it "
       "out, or the table was freed since (its last reference was released, or the table it "
       "belongs to dropped it).",
       File);
}

void VXMIrefuseTree(VXMhandle Handle, const char* File)
{
   // Null and all-ones fail here with their own precondition texts, so the longer text below is
   // left for the other handles.
   VXMIcheckHandle(Handle, File);
   throw COLerror("The tree handle names no untyped tree: neither _VXMuntypedMessageTreeCreate, "
                  "_VXMengineGetErrorTree nor a node call handed it out, or the tree was freed "
                  "since (its last reference was released, or the tree it belongs to dropped it).",
                  __LINE__, File, 0x80000100u);
}

VXMdateTimeInternal& VXMIhostDateTime(VXMhandle Handle, const char* File)
{
   return VXMIhostObject<VXMdateTimeInternal>(
       Handle, VXMdateTimeInternal::handedOut(),
       "The date-time handle names no date-time: neither _VXMdateTimeCreate nor "
       "_VXMtableGetDateTime handed it out, or the date-time was freed since (its last reference "
       "was released, or the table cell it belongs to dropped it).",
       File);
}

VXMhandle VXMIhandOutTable(VXMtableInternal* Table)
{
   return VXMIhostHandOut(Table, VXMtableInternal::handedOut());
}

VXMhandle VXMIhandOutDateTime(VXMdateTimeInternal* DateTime)
{
   return VXMIhostHandOut(DateTime, VXMdateTimeInternal::handedOut());
}
