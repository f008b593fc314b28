// Helpers of the reflected definition tests: error texts and codes, stream round trips.
#pragma once

#include "../TRE/TREstreamFixture.h"

#include <cstdint>

template <class F> uint32_t errorCode(F Call)
{
   try
   {
      Call();
   }
   catch (const COLerror& Error)
   {
      return Error.code();
   }
   return 0;
}

// A reflected object of class T bound to the top of a tree of its own.
template <class T> struct VXTtestTree
{
   VXTtestTree() { Object.attachInstance(&Root.instance()); }
   TRErootInstance Root;
   T Object;
};

// Writes Source's tree and reads it into Target's (whose object is rebound afterwards).
template <class T> void roundTrip(VXTtestTree<T>& Source, VXTtestTree<T>& Target)
{
   const std::string Bytes = writeStream(Source.Root.instance());
   readStream(Target.Root.instance(), Bytes);
   Target.Object.attachInstance(&Target.Root.instance());
}
