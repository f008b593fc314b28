// The per-configuration container: defaults, grammar vectors, plug-in replacement and
// per-configuration values.
#include "VXTconfigPluginBase.h"

#include "VXTtestSupport.h"

#include <gtest/gtest.h>

TEST(VXTconfigPluginBase, DefaultsAndGrammarVectors)
{
   VXTtestTree<VXTconfigPluginBase> Tree;
   VXTconfigPluginBase& C = Tree.Object;
   // Both indexes start at the largest 32-bit value, not at 0, so a new configuration cannot seem
   // to have chosen the message at index 0.
   EXPECT_EQ(0xFFFFFFFFu, C.ackMessageIndex());
   EXPECT_EQ(0xFFFFFFFFu, C.ignoreMessageIndex());
   EXPECT_EQ(0u, C.countOfComposite());
   EXPECT_EQ(0u, C.countOfSegment());
   EXPECT_EQ(0u, C.countOfDateTimeGrammar());
   EXPECT_EQ(0u, C.countOfEnumerationGrammar());
   EXPECT_EQ(COLstring("MSH"), C.config()->headerSegment());

   // VXTappend adds at the end, while a number inserts before that position. A, B, C becomes Z, A,
   // B, C, and removing index 1 leaves Z, B, C, the three composites counted in the copy.
   C.insertComposite(VXTappend)->setName("A");
   C.insertComposite(VXTappend)->setName("B");
   C.insertComposite(VXTappend)->setName("C");
   EXPECT_EQ(COLstring("C"), C.composite(2)->name());
   C.insertComposite(0)->setName("Z");
   EXPECT_EQ(COLstring("Z"), C.composite(0)->name());
   EXPECT_EQ(COLstring("A"), C.composite(1)->name());
   C.removeComposite(1);
   EXPECT_EQ(COLstring("B"), C.composite(1)->name());
   // There is no segment yet, so even index 0 is refused. Only the presence of an error is
   // checked, not its text.
   EXPECT_NE("", errorText([&] { C.removeSegment(0); }));
   // One entry in each remaining vector lets the round trip show that every kind of grammar is
   // carried over.
   C.insertSegment(VXTappend)->setName("PID");
   C.insertDateTimeGrammar(VXTappend)->setName("TS");
   C.insertEnumerationGrammar(VXTappend)->setName("Sex");
   C.setConfigName("Lab");
   C.setAckMessageIndex(4);

   VXTtestTree<VXTconfigPluginBase> Copy;
   roundTrip(Tree, Copy);
   EXPECT_EQ(3u, Copy.Object.countOfComposite());
   EXPECT_EQ(COLstring("PID"), Copy.Object.segment(0)->name());
   EXPECT_EQ(COLstring("TS"), Copy.Object.dateTimeGrammar(0)->name());
   EXPECT_EQ(COLstring("Sex"), Copy.Object.enumerationGrammar(0)->name());
   EXPECT_EQ(COLstring("Lab"), Copy.Object.configName());
   EXPECT_EQ(4u, Copy.Object.ackMessageIndex());
   Copy.Object.clearComposite();
   EXPECT_EQ(0u, Copy.Object.countOfComposite());
}

TEST(VXTconfigPluginBase, SetPluginReplacesTheKind)
{
   VXTtestTree<VXTconfigPluginBase> Tree;
   // The argument selects a registered plug-in class: 1 gives the pass-through kind and 0 the HL7
   // kind. The dynamic casts check the real type of the object now held.
   Tree.Object.setPlugin(1);
   EXPECT_NE(nullptr, dynamic_cast<VXTconfigPluginPassthru*>(Tree.Object.plugin()));
   Tree.Object.setPlugin(0);
   ASSERT_NE(nullptr, dynamic_cast<VXTconfigPluginHL7*>(Tree.Object.plugin()));
   EXPECT_EQ(0u, Tree.Object.plugin()->classObject()->id());
   // A failed call must leave the current plug-in in place, so the HL7 one is still there
   // afterwards.
   EXPECT_EQ("Class object at index 2 is not registered.", errorText([&] { Tree.Object.setPlugin(2); }));
   EXPECT_NE(nullptr, dynamic_cast<VXTconfigPluginHL7*>(Tree.Object.plugin()));

   Tree.Object.setPlugin(1);
   VXTtestTree<VXTconfigPluginBase> Copy;
   roundTrip(Tree, Copy);
   EXPECT_NE(nullptr, dynamic_cast<VXTconfigPluginPassthru*>(Copy.Object.plugin()));
}

TEST(VXTconfigPluginBase, EachConfigurationKeepsItsOwnValues)
{
   VXTtestTree<VXTconfigPluginBase> Tree;
   Tree.Object.setConfigName("first");
   Tree.Object.insertSegment(VXTappend)->setName("PID");
   // The new version starts with the contents of version 0: one further insert gives it two
   // segments, PID and ZZZ. Writes go to the current version, so setCurrentVersion has to come
   // before the edits meant for version 1.
   Tree.Root.addVersion(0);
   Tree.Root.setCurrentVersion(1);
   Tree.Object.setConfigName("second");
   Tree.Object.insertSegment(VXTappend)->setName("ZZZ");
   // This renames the segment that came from version 0. Version 0 must go on reading PID, so the
   // name inside the segment is kept per version, not just the list of segments.
   Tree.Object.segment(0)->setName("PV1");
   VXTtestTree<VXTconfigPluginBase> Copy;
   roundTrip(Tree, Copy);
   ASSERT_EQ(2u, Copy.Root.countOfVersion());
   Copy.Root.setCurrentVersion(1);
   EXPECT_EQ(COLstring("second"), Copy.Object.configName());
   EXPECT_EQ(2u, Copy.Object.countOfSegment());
   Copy.Root.setCurrentVersion(0);
   EXPECT_EQ(COLstring("first"), Copy.Object.configName());
   EXPECT_EQ(1u, Copy.Object.countOfSegment());
   // The source tree is checked as well, since writing it out must not mix or lose its versions.
   // The same calls give one segment or two depending only on the current version.
   Tree.Root.setCurrentVersion(0);
   EXPECT_EQ(COLstring("first"), Tree.Object.configName());
   ASSERT_EQ(1u, Tree.Object.countOfSegment());
   EXPECT_EQ(COLstring("PID"), Tree.Object.segment(0)->name());
   Tree.Root.setCurrentVersion(1);
   EXPECT_EQ(COLstring("second"), Tree.Object.configName());
   ASSERT_EQ(2u, Tree.Object.countOfSegment());
   EXPECT_EQ(COLstring("PV1"), Tree.Object.segment(0)->name());
}
