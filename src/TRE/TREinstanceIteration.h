// Walks of instance trees: an iteration visits the instances of a tree depth first and calls
// a task for each one; the pair iteration walks two trees side by side.
//
//   TREinstanceIterationDepthFirst         the logical view of the current version
//   TREinstanceIterationDepthFirstDefault  the storage view: every stored child of every
//                                          version (what the binary stream writes)
//   TREinstanceIterationDepthFirstPair     two trees, members paired by name
#pragma once

#include "COLstring.h"

#include <cstdint>

class COLostream;
class TREinstance;
class TREinstanceIteration;

struct TREinstanceIterationParameters
{
   virtual ~TREinstanceIterationParameters() = default;
   // Vector element: its logical (or storage) index; member child: 0xFFFFFFFF in the logical
   // walks, the member's index in the storage walk; 0xFFFFFFFF for the start instance.
   uint32_t Index = 0xFFFFFFFF;
   // The member name (a vector's elements carry the vector's); null for the start instance.
   const char* Name = nullptr;
   TREinstanceIteration* pIteration = nullptr;
};

// A task over one tree. An enter operation that answers false keeps the walk out of the
// instance's children and skips its leave operation.
class TREinstanceTask
{
public:
   virtual ~TREinstanceTask() = default;
   virtual bool enter(TREinstance& Instance, TREinstanceIterationParameters& Parameters);
   virtual bool leave(TREinstance& Instance, TREinstanceIterationParameters& Parameters);
   virtual bool visitSimple(TREinstance&, TREinstanceIterationParameters&) { return true; }
   virtual bool enterComplex(TREinstance&, TREinstanceIterationParameters&) { return true; }
   virtual bool leaveComplex(TREinstance&, TREinstanceIterationParameters&) { return true; }
   virtual bool enterVector(TREinstance&, TREinstanceIterationParameters&) { return true; }
   virtual bool leaveVector(TREinstance&, TREinstanceIterationParameters&) { return true; }
};

class TREinstanceTaskPair
{
public:
   virtual ~TREinstanceTaskPair() = default;
   virtual bool visitSimplePair(TREinstance&, TREinstance&, TREinstanceIterationParameters&) { return true; }
   virtual bool enterComplexPair(TREinstance&, TREinstance&, TREinstanceIterationParameters&) { return true; }
   virtual bool leaveComplexPair(TREinstance&, TREinstance&, TREinstanceIterationParameters&) { return true; }
   virtual bool enterVectorPair(TREinstance&, TREinstance&, TREinstanceIterationParameters&) { return true; }
   virtual bool leaveVectorPair(TREinstance&, TREinstance&, TREinstanceIterationParameters&) { return true; }
};

class TREinstanceIteration
{
public:
   virtual ~TREinstanceIteration() = default;
   virtual bool iterate(TREinstance& Instance, TREinstanceTask& Task,
                        TREinstanceIterationParameters& Parameters) = 0;
   bool iterate(TREinstance& Instance, TREinstanceTask& Task);

   bool IsStopped = false;
   bool IncludeDefaults = false;

   // A type may hold itself (a member of its own type): such a tree has no end, and a walk
   // that creates children as it goes stops at this depth with an error.
   static const unsigned MaxDepth = 256;

protected:
   // Counts the levels of the running walk; throws beyond MaxDepth.
   struct DepthGuard
   {
      explicit DepthGuard(unsigned& Depth);
      ~DepthGuard() { --Depth; }
      unsigned& Depth;
   };
   unsigned Depth = 0;
};

class TREinstanceIterationDepthFirst : public TREinstanceIteration
{
public:
   using TREinstanceIteration::iterate;
   bool iterate(TREinstance& Instance, TREinstanceTask& Task,
                TREinstanceIterationParameters& Parameters) override;
};

class TREinstanceIterationDepthFirstDefault : public TREinstanceIteration
{
public:
   using TREinstanceIteration::iterate;
   bool iterate(TREinstance& Instance, TREinstanceTask& Task,
                TREinstanceIterationParameters& Parameters) override;
   // True when the instance holds nothing but null or empty values and no object id.
   static bool holdsOnlyDefaults(TREinstance& Instance, unsigned Depth = 0);
};

class TREinstanceIterationDepthFirstPair
{
public:
   virtual ~TREinstanceIterationDepthFirstPair() = default;
   virtual bool iterate(TREinstance& Left, TREinstance& Right, TREinstanceTaskPair& Task);
   virtual bool iterate(TREinstance& Left, TREinstance& Right, TREinstanceTaskPair& Task,
                        TREinstanceIterationParameters& Parameters);

private:
   unsigned Depth = 0;
};

// Compares two trees and reports each difference on a line of its own.
class TREtaskEqualityPair : public TREinstanceTaskPair
{
public:
   bool visitSimplePair(TREinstance& Left, TREinstance& Right,
                        TREinstanceIterationParameters& Parameters) override;
   bool enterComplexPair(TREinstance& Left, TREinstance& Right,
                         TREinstanceIterationParameters& Parameters) override;
   bool enterVectorPair(TREinstance& Left, TREinstance& Right,
                        TREinstanceIterationParameters& Parameters) override;

   bool isEqual() const { return IsEqual; }
   const COLstring& report() const { return Report; }
   void reset()
   {
      IsEqual = true;
      Report = COLstring();
   }

   // The path of an instance from the top of its tree: member names and element positions,
   // for example "Top/Items[2]/Name".
   static COLstring pathOf(const TREinstance& Instance);

private:
   void checkRoots(TREinstance& Left, TREinstance& Right);
   bool IsEqual = true;
   COLstring Report;
};

// Writes one line per instance that lost its parent or root.
class TREtaskValidate : public TREinstanceTask
{
public:
   explicit TREtaskValidate(COLostream& Stream) : Stream(Stream) {}
   bool visitSimple(TREinstance& Instance, TREinstanceIterationParameters& Parameters) override;
   bool enterComplex(TREinstance& Instance, TREinstanceIterationParameters& Parameters) override;
   bool enterVector(TREinstance& Instance, TREinstanceIterationParameters& Parameters) override;

private:
   void checkLinks(TREinstance& Instance, TREinstanceIterationParameters& Parameters);
   COLostream& Stream;
};
