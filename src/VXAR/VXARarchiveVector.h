// Serialisers of lists of object references and of single counted references, one instance
// per element class. ClassId is the class every restored element must have.
#pragma once

#include "VXARarchive.h"

#include "../COL/COLcheck.h"
#include "../COL/COLref.h"
#include "../LEG/LEGrefVect.h"

// Makes Vector exactly Size elements long: surplus elements are released from the end, new
// places hold default elements.
template <class T> void VXARresize(LEGrefVect<T>& Vector, uint64_t Size)
{
   while (Vector.size() > Size)
      Vector.remove(Vector.size() - 1);
   if (Size > Vector.capacity())
      Vector.reserve(Size);
   while (Vector.size() < Size)
      Vector.push_back(T());
}

template <class T>
void serializeVector(VXARarchive& Archive, LEGrefVect<COLref<T>>& Vector, unsigned long ClassId)
{
   if (!Archive.isReading())
   {
      Archive.writeUnsignedLong(Vector.size());
      for (uint64_t i = 0; i < Vector.size(); ++i)
         Archive.writeObjectReference(Vector[i].get());
      return;
   }
   // Every element takes at least a class id and one more word.
   const unsigned long Count = Archive.readCount(8);
   VXARresize(Vector, 0);
   if (Count == 0)
      return;
   VXARresize(Vector, Count);
   for (unsigned long i = 0; i < Count; ++i)
   {
      VXARserializable* pRestoredObject = nullptr;
      Archive.readObjectReference(pRestoredObject);
      COL_POST_AT("../VXAR/VXARarchiveVector", NULL != pRestoredObject);
      COL_POST_AT("../VXAR/VXARarchiveVector", pRestoredObject->isA() == ClassId);
      Vector[i] = static_cast<T*>(pRestoredObject);
   }
}

template <class T>
void serializeReference(VXARarchive& Archive, COLref<T>& SmartPtr, unsigned long ClassId)
{
   if (!Archive.isReading())
   {
      COL_PRE_AT("../VXAR/VXARarchiveVector", SmartPtr.get() != NULL);
      Archive.writeObjectReference(SmartPtr.get());
      return;
   }
   VXARserializable* pRestoredObject = nullptr;
   Archive.readObjectReference(pRestoredObject);
   COL_POST_AT("../VXAR/VXARarchiveVector",
               pRestoredObject == NULL || pRestoredObject->isA() == ClassId);
   SmartPtr = static_cast<T*>(pRestoredObject);
}
