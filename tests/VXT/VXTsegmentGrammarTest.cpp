// Segment grammars, their fields and identifiers, and the validation rule kinds.
#include "VXTsegmentGrammar.h"

#include "VXTtestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Keeps composites and segments under one root, so that a field's reference to its composite, and
// a rule's to its segment, can be checked inside the copied tree.
class TSegments : public TREcppClass
{
   TRE_REFLECTED_CLASS(TSegments, void, "TestSegments", false)
public:
   TREcppMemberVector<VXTcompositeGrammar> Composites;
   TREcppMemberVector<VXTsegmentGrammar> Segments;
};

// Binds both vectors to their names from index First on and returns the next free index.
uint16_t TSegments::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(Composites, "Composites");
   List.add(Segments, "Segments");
   return List.next();
}

// Appends a rule of the given kind to the field and returns it with its concrete type. The vector
// is declared for the common base, so the slot is made first and then filled with the wanted kind.
template <class Kind> Kind* addRule(VXTsegmentSubField& Field)
{
   // The size before the insertion is the position of the new slot: 0 for a field's first rule, 1
   // for its second.
   uint32_t Index = Field.ValidationRule.size();
   Field.ValidationRule.vector().insertElement(Index);
   Field.ValidationRule.holder(Index).replace(new Kind);
   // The cast is valid because an object of exactly this kind was put into the slot on the line
   // before.
   return static_cast<Kind*>(Field.ValidationRule[Index]);
}
} // namespace

TEST(VXTsegmentGrammar, FieldsIdentifiersAndDefaults)
{
   VXTtestTree<VXTsegmentGrammar> Tree;
   VXTsegmentGrammar& Segment = Tree.Object;
   EXPECT_TRUE(Segment.hasDelimiters());
   EXPECT_EQ(0u, Segment.countOfField());
   // Clearing a segment that has no fields is allowed.
   Segment.clearField();
   VXTsegmentSubField* pField = Segment.insertField(0);
   EXPECT_FALSE(pField->isRequired());
   EXPECT_EQ(0u, pField->maxRepeats());
   EXPECT_EQ(nullptr, pField->fieldType());
   EXPECT_EQ(COLstring(), pField->incomingFunctionCode());
   // With one field, a new one may go to 0 or 1, so 2 is refused. Removing and reading accept only
   // 0. The count afterwards confirms that the refused calls changed nothing.
   EXPECT_EQ("Failed precondition: FieldIndex <= countOfField()", errorText([&] { Segment.insertField(2); }));
   EXPECT_EQ("Failed precondition: FieldIndex < countOfField()", errorText([&] { Segment.removeField(1); }));
   EXPECT_EQ("Failed precondition: ItemIndex < m_Size", errorText([&] { Segment.field(1); }));
   EXPECT_EQ(1u, Segment.countOfField());

   Segment.setName("ZPI");
   Segment.setDescription("custom");
   // The default is true, so false must be written to tell a value that was read from one that was
   // never stored. The same holds for the required flag and the repeat limit of 3 below.
   Segment.setHasDelimiters(false);
   pField->setName("Id");
   pField->setMaxRepeats(3);
   pField->setIsRequired(true);
   pField->setDefaultValue("X");
   pField->setWidth(12);
   pField->setIncomingFunctionCode("value = value.strip()");
   pField->setOutgoingFunctionCode("pass");
   VXTsegmentIdentifier* pIdent = Segment.insertIdentifier(0);
   pIdent->setValue("^A");
   pIdent->nodeAddress().insertLevel(0);
   pIdent->nodeAddress().setNodeIndex(0, 4);

   VXTtestTree<VXTsegmentGrammar> Copy;
   roundTrip(Tree, Copy);
   const VXTsegmentGrammar& Read = Copy.Object;
   EXPECT_EQ(COLstring("ZPI"), Read.name());
   EXPECT_EQ(COLstring("custom"), Read.description());
   EXPECT_FALSE(Read.hasDelimiters());
   ASSERT_EQ(1u, Read.countOfIdentifier());
   EXPECT_EQ(COLstring("^A"), Read.identifier(0)->value());
   EXPECT_EQ(4u, Read.identifier(0)->nodeAddress().nodeIndex(0));
   VXTsegmentSubField* pReadField = Copy.Object.field(0);
   EXPECT_EQ(COLstring("Id"), pReadField->name());
   EXPECT_EQ(3u, pReadField->maxRepeats());
   EXPECT_TRUE(pReadField->isRequired());
   EXPECT_EQ(COLstring("X"), pReadField->defaultValue());
   EXPECT_EQ(12u, pReadField->width());
   EXPECT_EQ(COLstring("value = value.strip()"), pReadField->incomingFunctionCode());
   EXPECT_EQ(COLstring("pass"), pReadField->outgoingFunctionCode());
}

TEST(VXTsegmentValidationRule, KindsClassObjectsAndFactory)
{
   VXTsegmentValidationRuleFactory& Factory = VXTtheSegmentValidationRuleFactory();
   ASSERT_EQ(5u, Factory.countOfClassObject());
   const char* Names[] = {"Required Field", "Regular Expression", "Regular Expression Pair",
                          "Python Validation Rule", "Situational Python Validation Rule"};
   // A kind's id equals its position in the factory, so changing the registration order would also
   // change the ids.
   for (uint32_t Id = 0; Id < 5; ++Id)
   {
      const VXTclassObject<VXTsegmentValidationRule>* pObject = Factory.classObjectAt(Id);
      EXPECT_EQ(Id, pObject->id());
      EXPECT_EQ(COLstring(Names[Id]), pObject->name());
      EXPECT_EQ(COLstring("blah blah blah"), pObject->description());
      std::unique_ptr<VXTsegmentValidationRule> pRule(pObject->create());
      // A rule leads back to the very class object that created it, which is why pointers are
      // compared and not names.
      EXPECT_EQ(pObject, pRule->classObject());
   }
   EXPECT_EQ("Class object at index 5 is not registered.", errorText([&] { Factory.classObjectAt(5); }));
   EXPECT_EQ(COLstring("Segment Validation Rule"), VXTtheFactoryFactory().classObject(2)->name());

   VXTregisterSegmentValidationRuleTypes();
   TREtypeComplex* pPair = VXTsegmentValidationRuleRegExpPair::registerType();
   EXPECT_EQ(COLstring("Regular Expression Pair"), pPair->description());
   // The pair rule sits two steps below the root: first SegmentValidationRule, then Plugin.
   EXPECT_STREQ("SegmentValidationRule", pPair->baseType()->name());
   EXPECT_STREQ("Plugin", pPair->baseType()->baseType()->name());
   TREtypeComplex* pConditional = VXTsegmentValidationRuleConditionalField::registerType();
   // These positions depend on the declaration order. A member added in front of one of them
   // raises its index.
   EXPECT_EQ(3, pConditional->memberIndex("FieldIndex"));
   EXPECT_EQ(5, VXTsegmentValidationRuleSituationalPython::registerType()->memberIndex("Description"));
}

TEST(VXTsegmentValidationRule, RulesSurviveTheStreamWithTheirKindAndPath)
{
   VXTtestTree<TSegments> Tree;
   VXTcompositeGrammar* pComposite = Tree.Object.Composites.add();
   pComposite->setName("CX");
   // This segment comes first on purpose. The one with the rules then sits at index 1, and a link
   // wrongly resolved to the first segment would be noticed.
   VXTsegmentGrammar* pOther = Tree.Object.Segments.add();
   pOther->setName("PID");
   VXTsegmentGrammar* pSegment = Tree.Object.Segments.add();
   pSegment->setName("ZZZ");
   VXTsegmentSubField* pField = pSegment->insertField(0);
   pField->setFieldType(pComposite);
   // Null does not clear the type: the copy still reports the CX composite set on the line before.
   pField->setFieldType(nullptr);
   auto* pRegex = addRule<VXTsegmentValidationRuleRegularExpression>(*pField);
   pRegex->setRegularExpression("[0-9]+");
   // Ties the rule to its segment and to field 0. After the read the rule must name the segment in
   // the copy, not the one in this tree.
   pRegex->attach(*pSegment, 0);
   pRegex->setName("digits");
   auto* pSituational = addRule<VXTsegmentValidationRuleSituationalPython>(*pField);
   // Properties are addressed by member name and reach the same value as the named accessor, so
   // codeOnError() returns the text set here.
   pSituational->setProperty("CodeOnError", "raise");
   pSituational->setProperty("Code", "ok = 1");
   EXPECT_EQ(COLstring("raise"), pSituational->codeOnError());
   EXPECT_EQ(COLstring("ok = 1"), pSituational->property("Code"));
   pSituational->setSegmentFieldIndex(0);
   // Text access works only for members that hold text. The field index is a number, so asking for
   // it this way raises a type error.
   EXPECT_NE(std::string::npos,
             errorText([&] { pSituational->property("SegmentFieldIndex"); }).find("Incorrect type expected"));

   VXTtestTree<TSegments> Copy;
   roundTrip(Tree, Copy);
   VXTsegmentSubField* pReadField = Copy.Object.Segments[1]->field(0);
   EXPECT_EQ(Copy.Object.Composites[0], pReadField->fieldType());
   ASSERT_EQ(2u, pReadField->ValidationRule.size());
   // The elements are declared as the base rule, so the casts prove that each position got back
   // its own kind, in the order in which the rules were added.
   auto* pReadRegex = dynamic_cast<VXTsegmentValidationRuleRegularExpression*>(pReadField->ValidationRule[0]);
   ASSERT_NE(nullptr, pReadRegex);
   // The ids match the factory positions: 1 is Regular Expression, and 4, checked last, is
   // Situational Python Validation Rule.
   EXPECT_EQ(1u, pReadRegex->classObject()->id());
   EXPECT_EQ(COLstring("[0-9]+"), pReadRegex->regularExpression());
   EXPECT_EQ(COLstring("digits"), pReadRegex->name());
   EXPECT_EQ(Copy.Object.Segments[1], pReadRegex->segmentGrammar());
   auto* pReadSituational =
       dynamic_cast<VXTsegmentValidationRuleSituationalPython*>(pReadField->ValidationRule[1]);
   ASSERT_NE(nullptr, pReadSituational);
   EXPECT_EQ(COLstring("raise"), pReadSituational->codeOnError());
   EXPECT_EQ(4u, pReadSituational->classObject()->id());
}
