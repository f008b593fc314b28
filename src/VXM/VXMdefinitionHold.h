// VXMdefinitionHold: what the result tables a host holds keep of the engine whose definition they
// were filled from. Each engine has one; a root table bound to a node of the engine's definition
// holds a reference for as long as that binding lasts, and so does a sub-table the host took a
// reference to (which may outlive its root). The engine holds one reference of its own while it
// serves calls.
//
// An engine whose owner lets it go while tables still hold its definition (a per-thread engine
// whose thread ended) is handed over to the hold as its remains: the hold then frees them when
// its last reference goes, on the thread that lets go of the last table. The remains must need
// nothing of a thread or an interpreter by then.
//
// No new reference is taken once the engine has let go of its own, except from a table that holds
// one already (a sub-table of a held root): the count reaches 0 once, when nothing is left.
#pragma once

#include "../COL/COLrefCounted.h"

#include <memory>

class VXMdefinitionHold : public COLrefCounted
{
public:
   // What the hold frees with itself.
   class Remains
   {
   public:
      virtual ~Remains() = default;
   };

   ~VXMdefinitionHold() override = default;

   // Takes the remains over; they go with the hold's last reference.
   void keep(std::unique_ptr<Remains> Kept) { m_Remains = std::move(Kept); }

private:
   std::unique_ptr<Remains> m_Remains;
};
