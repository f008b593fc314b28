// TREcppClassInstance<T>: a reflected object of class T together with a tree of its own; the
// object is bound to the tree's top instance and destroyed before the tree.
#pragma once

#include "TRErootInstance.h"

template <class T> class TREcppClassInstance
{
public:
   TREcppClassInstance() { Object.attachInstance(&Root.instance()); }
   virtual ~TREcppClassInstance() = default;
   TREcppClassInstance(const TREcppClassInstance&) = delete;
   TREcppClassInstance& operator=(const TREcppClassInstance&) = delete;

   T& object() { return Object; }
   TRErootInstance& root() { return Root; }

private:
   TRErootInstance Root; // declared first: destroyed last
   T Object;
};
