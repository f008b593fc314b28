// COLauto: owning pointer with an ownership flag, the holder of exclusively owned children.
//
// Copying copies both the pointer and the flag (the containers relocate elements this way);
// only one copy may keep the flag set. To put a new owned object into a container of COLauto,
// append an empty element, then set its pointer and flag in place with reset().
#pragma once

#include "COLcheck.h"
#include "COLerror.h"

template <class T> class COLauto
{
public:
   COLauto() : owns(false), pObject(nullptr) {}
   explicit COLauto(T* pNewObject, bool Owns = true) : owns(Owns), pObject(pNewObject) {}
   COLauto(const COLauto&) = default;
   COLauto& operator=(const COLauto&) = default;
   // Moving hands the ownership over; the source is left empty.
   COLauto(COLauto&& Other) noexcept : owns(Other.owns), pObject(Other.pObject)
   {
      Other.owns = false;
      Other.pObject = nullptr;
   }
   COLauto& operator=(COLauto&& Other) noexcept
   {
      if (this != &Other)
      {
         reset(Other.pObject, Other.owns);
         Other.owns = false;
         Other.pObject = nullptr;
      }
      return *this;
   }
   ~COLauto() { destroy(); }

   // Deletes the owned object (unless it is the new one) and holds the new pointer.
   void reset(T* pNewObject = nullptr, bool Owns = true)
   {
      if (pNewObject != pObject)
         destroy();
      pObject = pNewObject;
      owns = Owns;
   }
   // Gives the object up without deleting it.
   T* release()
   {
      T* p = pObject;
      pObject = nullptr;
      owns = false;
      return p;
   }

   T* get() const { return pObject; }
   bool isOwner() const { return owns; }
   void setOwner(bool Owns) { owns = Owns; }

   T* operator->() const
   {
      COL_ASSERT_AT("../COL/COLauto", pObject);
      return pObject;
   }
   T& operator*() const
   {
      COL_ASSERT_AT("../COL/COLauto", pObject);
      return *pObject;
   }

private:
   void destroy()
   {
      if (owns && pObject)
      {
         try
         {
            delete pObject;
         }
         catch (const COLerror&)
         {
            // An error escaping an element's destructor is dropped.
         }
         pObject = nullptr;
      }
   }

   bool owns;
   T* pObject;
};
