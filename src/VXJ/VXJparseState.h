// VXJparseState: the working state of one engine that every parse, acknowledgement,
// translation and transformation of that engine reuses - the first-generation parse context
// (with the script environment and the message text) and the segment list that every
// version-2 parse refills, with what version 2 works out from the definitions and keeps
// between messages. One operation at a time: the state takes no lock of its own.
#pragma once

#include "../COL/COLkeptRoom.h"
#include "../COL/COLref.h"

class SGCplans;
class VXMxmlNamesCheck;
class SGMsegmentList;
class VXMengineInternal;
class VXPparseContext;
class VXJparseStatePrivate;

class VXJparseState
{
public:
   explicit VXJparseState(VXMengineInternal& Engine);
   ~VXJparseState();
   VXJparseState(const VXJparseState&) = delete;
   VXJparseState& operator=(const VXJparseState&) = delete;

   VXPparseContext& parseContext();
   const COLref<SGMsegmentList>& segmentList();
   SGCplans& plans();
   // When the segment list and the result tables of version-2 parses let go of a larger
   // message's room.
   COLkeptRoom& keptRoom() { return KeptRoom; }
   // The names the XML roads use, checked once per definition change.
   VXMxmlNamesCheck& xmlNames();

private:
   VXJparseStatePrivate* pMember;
   COLkeptRoom KeptRoom;
};
