// Member relationships: where a member's value lives. The owner relationship keeps the value
// in the member's own child instance; the reference relationships keep there a reference
// (an instance of the type "Reference") to the instance that holds the value, written by
// object id, by global name and object id, or as a path relative to the member or absolute
// from the top of the tree.
#pragma once

#include "COLstring.h"

#include <cstdint>

class TREinstance;
class TREreference;
class TREtype;

class TREcppRelationship
{
public:
   virtual ~TREcppRelationship() = default;
   // Writes into ReferenceInstance a reference that leads to To; From is where a relative
   // reference starts.
   virtual void makeReference(TREinstance& To, TREinstance& ReferenceInstance, TREinstance& From) = 0;
   void makeReference(TREinstance& To, TREinstance& ReferenceInstance)
   {
      makeReference(To, ReferenceInstance, ReferenceInstance);
   }
   virtual bool isReference() const = 0;
   virtual TREtype* typeFor(TREtype* pOwnType) = 0;
};

class TREcppRelationshipOwner : public TREcppRelationship
{
public:
   using TREcppRelationship::makeReference;
   void makeReference(TREinstance&, TREinstance&, TREinstance&) override {}
   bool isReference() const override { return false; }
   TREtype* typeFor(TREtype* pOwnType) override { return pOwnType; }
};

class TREcppRelationshipReference : public TREcppRelationship
{
public:
   bool isReference() const override { return true; }
   // The type "Reference".
   TREtype* typeFor(TREtype*) override;
   // Path building, called back while a path is written.
   virtual void addElementStep(TREinstance& Element, TREreference& Reference, uint32_t Index) {}
   virtual void addMemberStep(TREinstance& Child, TREreference& Reference, const COLstring& MemberName) {}
   // The instance the reference in ReferenceInstance leads to from Context, or null.
   static TREinstance* resolve(TREinstance& ReferenceInstance, TREinstance& Context);
};

class TREcppRelationshipReferenceId : public TREcppRelationshipReference
{
public:
   using TREcppRelationship::makeReference;
   void makeReference(TREinstance& To, TREinstance& ReferenceInstance, TREinstance& From) override;
};

class TREcppRelationshipReferenceGlobalId : public TREcppRelationshipReference
{
public:
   using TREcppRelationship::makeReference;
   void makeReference(TREinstance& To, TREinstance& ReferenceInstance, TREinstance& From) override;
};

// Steps of a path: by position, or (named) by the element's first simple identity member.
class TREcppRelationshipReferenceStepIndex
{
public:
   virtual ~TREcppRelationshipReferenceStepIndex() = default;
   virtual void addElementStep(TREinstance& Element, TREreference& Reference, uint32_t Index);
   virtual void addMemberStep(TREinstance& Child, TREreference& Reference, const COLstring& MemberName);
};

class TREcppRelationshipReferenceStepNamed : public TREcppRelationshipReferenceStepIndex
{
public:
   void addElementStep(TREinstance& Element, TREreference& Reference, uint32_t Index) override;
};

struct TREcppRelationshipReferencePathRelative
{
   static const bool Absolute = false;
};
struct TREcppRelationshipReferencePathAbsolute
{
   static const bool Absolute = true;
};

// Writes To as the parent steps and member and element steps of its path.
void TREmakePathReference(TREcppRelationshipReference& Builder, bool Absolute, TREinstance& To,
                          TREinstance& ReferenceInstance, TREinstance& From);

template <class Step, class Path> class TREcppRelationshipReferenceT : public TREcppRelationshipReference
{
public:
   using TREcppRelationship::makeReference;
   void makeReference(TREinstance& To, TREinstance& ReferenceInstance, TREinstance& From) override
   {
      TREmakePathReference(*this, Path::Absolute, To, ReferenceInstance, From);
   }
   void addElementStep(TREinstance& Element, TREreference& Reference, uint32_t Index) override
   {
      StepBuilder.addElementStep(Element, Reference, Index);
   }
   void addMemberStep(TREinstance& Child, TREreference& Reference, const COLstring& MemberName) override
   {
      StepBuilder.addMemberStep(Child, Reference, MemberName);
   }

private:
   Step StepBuilder;
};
