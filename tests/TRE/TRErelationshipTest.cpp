// References written by member relationships, and members that follow them.
#include "TREcppMemberReference.h"
#include "TREinstanceTasks.h"
#include "TREreferenceStep.h"
#include "TREstreamFixture.h"

#include <gtest/gtest.h>

namespace
{
class TSegment : public TREcppClass
{
   TRE_REFLECTED_CLASS(TSegment, void, "TSegment", false)
public:
   TREcppMember<COLstring, TREcppRelationshipOwner> Name;
};

// Binds the members from slot First onward and returns the next free slot. The order of the add()
// calls therefore fixes which slot belongs to which member.
uint16_t TSegment::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   // The last argument marks Name as the identity, which is what a named step selects by, as in
   // Segments[Name="PID"].
   Members.add(Name, "Name", true);
   return Members.next();
}

using PathRelation = TREcppRelationshipReferenceT<TREcppRelationshipReferenceStepNamed,
                                                  TREcppRelationshipReferencePathRelative>;

// Refers to segments in two ways: ByPath stores a relative path that selects by name, ById stores
// the type name and object id of the target.
class TGrammar : public TREcppClass
{
   TRE_REFLECTED_CLASS(TGrammar, void, "TGrammar", false)
public:
   TREcppMember<TSegment, PathRelation> ByPath;
   TREcppMemberReference<TSegment, TREcppRelationshipReferenceId> ById;
};

uint16_t TGrammar::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(ByPath, "ByPath");
   Members.add(ById, "ById");
   return Members.next();
}

// Segments holds the targets and Grammars the references to them, so a path from a grammar has to
// climb to the model before going down to a segment.
class TModel : public TREcppClass
{
   TRE_REFLECTED_CLASS(TModel, void, "TModel", false)
public:
   TREcppMemberVector<TSegment, TREcppRelationshipOwner> Segments;
   TREcppMemberVector<TGrammar> Grammars;
};

uint16_t TModel::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Segments, "Segments");
   Members.add(Grammars, "Grammars");
   return Members.next();
}

using IndexRelation = TREcppRelationshipReferenceT<TREcppRelationshipReferenceStepIndex,
                                                   TREcppRelationshipReferencePathAbsolute>;

// A list of segments and a reference into it by position (found whatever the target's type).
class TPicked : public TREcppClass
{
   // Picked stores an absolute path with a position, such as /Segments[0]/, so it depends on
   // neither the name nor the type of its target.
   TRE_REFLECTED_CLASS(TPicked, void, "TPicked", false)
public:
   TREcppMemberVector<TSegment> Segments;
   TREcppMemberReference<TSegment, IndexRelation> Picked;
};

uint16_t TPicked::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                    uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Segments, "Segments");
   Members.add(Picked, "Picked");
   return Members.next();
}

// Reads the stored steps as text without resolving them. The cast is unchecked, so the argument
// must be a complex instance that holds a reference.
COLstring textOf(TREinstance* pReferenceInstance)
{
   TREreference Reference;
   Reference.attachInstance(static_cast<TREinstanceComplex*>(pReferenceInstance));
   return Reference.asString();
}
} // namespace

TEST(TRErelationship, PathAndIdReferencesResolve)
{
   TRErootInstance Root;
   TModel Model;
   Model.attachInstance(&Root.instance());
   TSegment* pMsh = Model.Segments.add();
   pMsh->Name.set("MSH");
   TSegment* pPid = Model.Segments.add();
   pPid->Name.set("PID");
   TGrammar* pGrammar = Model.Grammars.add();
   // The path takes the name the segment has at this moment, so Name must be set before the
   // reference is made.
   pGrammar->ByPath.set(*pPid);
   pGrammar->ById.set(*pMsh);
   // Three steps up from the reference instance (grammar, grammar list, top), then down.
   const COLstring PathText = textOf(pGrammar->ByPath.instance());
   EXPECT_EQ(std::string("..3/Segments[Name=\"PID\"]/"), std::string(PathText.c_str()));
   // Only MSH is referred to by id, so it receives the first TSegment id even though two segments
   // exist.
   EXPECT_EQ(COLstring("ID:TSegment.1/"), textOf(pGrammar->ById.instance()));

   // Through the stream: the references resolve in the copy.
   TRErootInstance Copy;
   readStream(Copy.instance(), writeStream(Root.instance()));
   TModel Read;
   // Attached after the stream is read, so the C++ objects here are built from the copied
   // instances alone.
   Read.attachInstance(&Copy.instance());
   EXPECT_EQ(COLstring("PID"), Read.Grammars[0]->ByPath->Name.get());
   EXPECT_EQ(COLstring("MSH"), Read.Grammars[0]->ById->Name.get());
   // Compares pointers: following the reference gives the very object the vector holds, not a
   // second one for the same instance.
   EXPECT_EQ(Read.Segments[1], Read.Grammars[0]->ByPath.value());

   // A target that goes away: the next read resolves again and finds nothing.
   Read.Segments.remove(1);
   EXPECT_NE(std::string::npos, errorText([&] { Read.Grammars[0]->ByPath.value(); }).find("pValue != NULL"));
}

// A reference whose target is of an unrelated type (as a damaged file may hold): the read
// fails with the located error and the object built for the target goes with it (one left
// behind is reported by the leak checker of the test build).
TEST(TRErelationship, ObjectBuiltForAnUnrelatedTargetGoesWhenBindingFails)
{
   TRErootInstance Root;
   TPicked Picked;
   Picked.attachInstance(&Root.instance());
   Picked.Segments.add()->Name.set("PID");
   Picked.Picked.set(*Picked.Segments[0]);
   EXPECT_EQ(COLstring("/Segments[0]/"), textOf(Picked.Picked.instance()));

   TRErootInstance Copy;
   readStream(Copy.instance(), writeStream(Root.instance()));
   TPicked Read;
   Read.attachInstance(&Copy.instance());
   // Works on the raw instance in the copy and changes its type before Picked is first read. The
   // position still matches, so the search succeeds and the failure comes from binding the found
   // instance to TSegment.
   auto* pTarget = static_cast<TREinstanceComplex*>(Read.Segments.value()->element(0));
   pTarget->setType(TREtypeComplex::lookup("TSegmentMisspelt"));
   EXPECT_EQ("Cannot convert unrelated types, from: TSegmentMisspelt to TSegment",
             errorText([&] { Read.Picked.value(); }));
   // The target must not keep a pointer to the object that was discarded when binding failed.
   EXPECT_EQ(nullptr, pTarget->cppClass());
}

TEST(TRErelationship, AbsoluteAndGlobalReferences)
{
   TRErootInstance Root;
   TModel Model;
   Model.attachInstance(&Root.instance());
   TSegment* pSeg = Model.Segments.add();
   pSeg->Name.set("EVN");
   TRErootInstance Holder;
   TREinstanceComplex& ReferenceInstance = Holder.instance();
   // makeReference() below writes into this instance directly, with no member object involved, so
   // it needs the reference type first.
   ReferenceInstance.setType(TREtypeComplex::lookup("Reference", &TREreference::create));
   TREcppRelationshipReferenceT<TREcppRelationshipReferenceStepIndex, TREcppRelationshipReferencePathAbsolute> Absolute;
   Absolute.makeReference(pSeg->instance(), ReferenceInstance);
   EXPECT_EQ(COLstring("/Segments[0]/"), textOf(&ReferenceInstance));
   // An absolute path starts at the top of the tree it is given, so the start must lie in the
   // model's tree and not in Holder's.
   EXPECT_EQ(&pSeg->instance(), TREcppRelationshipReference::resolve(ReferenceInstance, Root.instance()));

   // A reference to the top instance writes nothing.
   Absolute.makeReference(Root.instance(), ReferenceInstance);
   EXPECT_EQ(COLstring("/Segments[0]/"), textOf(&ReferenceInstance));

   TREcppRelationshipReferenceGlobalId Global;
   // Nothing is registered yet, so there is no global name the path could begin with.
   EXPECT_EQ("Instance is not globally registered",
             errorText([&] { Global.makeReference(pSeg->instance(), ReferenceInstance); }));
   TREreferenceGlobals::registerInstance("Model", &Root.instance());
   Global.makeReference(pSeg->instance(), ReferenceInstance);
   // The registered name leads to the top of the model and the id step finds the segment from
   // there.
   EXPECT_EQ(COLstring("Model#/ID:TSegment.1/"), textOf(&ReferenceInstance));
   // The global name sets the starting point, so the reference instance can serve as start
   // although it lies in another tree.
   EXPECT_EQ(&pSeg->instance(), TREcppRelationshipReference::resolve(ReferenceInstance, ReferenceInstance));
   // Removed while Root still exists, so the registry is not left with a pointer to a destroyed
   // instance.
   TREreferenceGlobals::unregisterInstance("Model");
}

TEST(TRErelationship, CopiedIdsFollowTheCopy)
{
   TRErootInstance Root;
   TModel Model;
   Model.attachInstance(&Root.instance());
   TSegment* pSeg = Model.Segments.add();
   pSeg->Name.set("OBX");
   TGrammar* pGrammar = Model.Grammars.add();
   pGrammar->ById.set(*pSeg);

   // Copy the model into a second tree, then repoint the copy's references.
   TRErootInstance Copy;
   // Moves the id counter of the second tree to 40, so the copied segment gets 41 instead of 1.
   // With equal numbers in both trees, a reference that was never repointed would still resolve.
   Copy.setLastObjectId("TSegment", 40);
   Copy.instance().assign(Root.instance());
   // Takes the original first and the copy second. Afterwards the copied reference has to name id
   // 41, where the original names 1.
   TREfixCopiedIds(Root.instance(), Copy.instance());
   TModel Copied;
   Copied.attachInstance(&Copy.instance());
   EXPECT_EQ(41u, Copied.Segments[0]->instance().objectId());
   EXPECT_EQ(Copied.Segments[0], Copied.Grammars[0]->ById.value());
}

TEST(TRErelationship, CopyReferencesBringsTargetsAlong)
{
   TRErootInstance Source;
   TModel From;
   From.attachInstance(&Source.instance());
   TSegment* pUsed = From.Segments.add();
   pUsed->Name.set("PV1");
   TGrammar* pGrammar = From.Grammars.add();
   pGrammar->ById.set(*pUsed);

   // A model that received a copy of the grammar but not the segment it refers to.
   TRErootInstance Target;
   TModel To;
   To.attachInstance(&Target.instance());
   To.Segments.add()->Name.set("MSH");
   // Copies the grammar together with its stored id, for which this tree has no PV1 segment yet.
   To.Grammars.add()->instance().assign(pGrammar->instance());

   TREinstanceTaskCopyReferences Task;
   TREinstanceIterationDepthFirstPair Pairs;
   // The receiving tree comes first and the tree that supplies the segments second.
   Pairs.iterate(Target.instance(), Source.instance(), Task);
   // The missing segment is appended behind MSH, so it is found at position 1.
   ASSERT_EQ(2u, To.Segments.size());
   EXPECT_EQ(COLstring("PV1"), To.Segments[1]->Name.get());
   EXPECT_EQ(To.Segments[1], To.Grammars[0]->ById.value());

   // Run again: the segment is found now, nothing more is copied.
   Pairs.iterate(Target.instance(), Source.instance(), Task);
   EXPECT_EQ(2u, To.Segments.size());
}

// In each tree only one segment is referred to, so ROOTSEG and OTHERSEG both get the first
// TSegment id of their tree. After merging, each version's grammar must still reach its own
// segment although the numbers started out the same.
TEST(TRErelationship, AddVersionsKeepsReferencesById)
{
   TRErootInstance Root;
   {
      TModel Model;
      Model.attachInstance(&Root.instance());
      TSegment* pSeg = Model.Segments.add();
      pSeg->Name.set("ROOTSEG");
      Model.Grammars.add()->ById.set(*pSeg);
   }
   TRErootInstance Other;
   {
      TModel Model;
      Model.attachInstance(&Other.instance());
      // SPARE puts OTHERSEG at position 1 while ROOTSEG is at 0, so matching segments by position
      // would not give the expected names.
      Model.Segments.add()->Name.set("SPARE");
      TSegment* pSeg = Model.Segments.add();
      pSeg->Name.set("OTHERSEG");
      Model.Grammars.add()->ById.set(*pSeg);
   }
   Root.addVersions(Other);
   ASSERT_EQ(2, Root.countOfVersion());
   // Attached once; after the version switch below the same object shows the members of version 1.
   TModel Merged;
   Merged.attachInstance(&Root.instance());
   EXPECT_EQ(COLstring("ROOTSEG"), Merged.Grammars[0]->ById->Name.get());
   Root.setCurrentVersion(1);
   ASSERT_EQ(1u, Merged.Grammars.size());
   EXPECT_EQ(COLstring("OTHERSEG"), Merged.Grammars[0]->ById->Name.get());
}

// References by object id in every version survive a stream round trip, whether the target
// is the same in every version or differs per version.
TEST(TRErelationship, IdReferencesInEveryVersionSurviveTheStream)
{
   TRErootInstance Root;
   {
      TModel Model;
      Model.attachInstance(&Root.instance());
      TSegment* pFirst = Model.Segments.add();
      pFirst->Name.set("MSH");
      Model.Segments.add()->Name.set("PID");
      Model.Grammars.add()->ById.set(*pFirst);
      // Both versions are added before either is changed, so version 2 starts with the reference
      // to MSH and not with the change made in version 1.
      Root.addVersion(0);
      Root.addVersion(0);
      Root.setCurrentVersion(1);
      // PID is referred to for the first time here and gets id 2, because MSH already holds 1.
      Model.Grammars[0]->ById.set(*Model.Segments[1]);
      Root.setCurrentVersion(2);
      // Version 2 keeps its first grammar on MSH and gains a second one on PID, so it differs from
      // the others in the number of grammars as well.
      Model.Grammars.add()->ById.set(*Model.Segments[1]);
      Root.setCurrentVersion(1);
      EXPECT_EQ(COLstring("ID:TSegment.2/"), textOf(Model.Grammars[0]->ById.instance()));
      Root.setCurrentVersion(0);
   }
   // One row per version, one column per grammar; a null entry means the version has no second
   // grammar.
   const char* Expected[3][2] = {{"MSH", nullptr}, {"PID", nullptr}, {"MSH", "PID"}};

   TRErootInstance Copy;
   readStream(Copy.instance(), writeStream(Root.instance()));
   ASSERT_EQ(3, Copy.countOfVersion());
   TModel Read;
   Read.attachInstance(&Copy.instance());
   for (uint16_t Version = 0; Version < 3; ++Version)
   {
      // Each tree has a current version of its own, so both are switched before they are compared.
      Copy.setCurrentVersion(Version);
      Root.setCurrentVersion(Version);
      EXPECT_TRUE(Copy.instance().isEqual(Root.instance())) << "version " << Version;
      const size_t Count = Expected[Version][1] == nullptr ? 1 : 2;
      ASSERT_EQ(Count, Read.Grammars.size()) << "version " << Version;
      for (size_t i = 0; i < Count; ++i)
      {
         // PID, with id 2, is the target in version 1 and of the second grammar; the remaining
         // references name MSH with id 1.
         EXPECT_EQ(COLstring("ID:TSegment." + std::to_string(Version == 1 || i == 1 ? 2 : 1) + "/"),
                   textOf(Read.Grammars[i]->ById.instance()))
            << "version " << Version << " grammar " << i;
         // The text above shows only that the id was stored; this follows it to the segment in the
         // current version.
         EXPECT_EQ(COLstring(Expected[Version][i]), Read.Grammars[i]->ById->Name.get())
            << "version " << Version << " grammar " << i;
      }
   }
}
