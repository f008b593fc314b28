// Tasks over whole trees that keep references by object id right when trees are copied:
// after a copy, fixCopiedIds gives the copied instances ids and points every reference by
// id in the copy's tree at the copies instead of the originals.
#pragma once

#include "TREinstanceIteration.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class TREinstanceComplex;

// Per type name: old object id to new object id.
using TREidTable = std::unordered_map<std::string, std::unordered_map<uint32_t, uint32_t>>;

// Pairs the instances of a source tree and its copy; gives each copy of an instance with an
// id an id of its own and notes old to new.
class TREinstanceTaskIdList : public TREinstanceTaskPair
{
public:
   bool enterComplexPair(TREinstance& Source, TREinstance& Copy,
                         TREinstanceIterationParameters& Parameters) override;
   TREidTable Ids;
};

// Rewrites the object id of every reference step by id that the table maps (one lookup, or
// following chains when FollowChains is set).
class TREinstanceTaskFixIds : public TREinstanceTask
{
public:
   // AllVersions: a step's id is remapped in every version of the tree, one at a time, and
   // equal per-version ids are merged afterwards.
   explicit TREinstanceTaskFixIds(const TREidTable& Ids, bool FollowChains = false,
                                  bool AllVersions = false)
       : Ids(Ids), FollowChains(FollowChains), AllVersions(AllVersions)
   {
   }
   bool enterComplex(TREinstance& Instance, TREinstanceIterationParameters& Parameters) override;

private:
   void remap(TREinstanceComplex& Instance);
   const TREidTable& Ids;
   bool FollowChains;
   bool AllVersions;
};

// Run over (tree that received copies, tree they came from): every reference by id in the
// first tree that named an instance of the second is pointed at the corresponding instance
// of the first, found by an absolute path of member names and identity values; when there is
// none, a copy of the target is appended to the vector that should hold it.
class TREinstanceTaskCopyReferences : public TREinstanceTaskPair
{
public:
   bool enterComplexPair(TREinstance& Left, TREinstance& Right,
                         TREinstanceIterationParameters& Parameters) override;
};

// After Copy was made from Source (same shape): the references by id in Copy's whole tree
// that name instances of Source name the corresponding instances of Copy.
void TREfixCopiedIds(TREinstanceComplex& Source, TREinstanceComplex& Copy);
