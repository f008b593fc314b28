// The grammar, table and message copy on reflected definitions built in memory: the value
// mappings of the copy, the field types it chooses, rules that follow their fields, patterns
// that do not compile, and map-set indexes past the end.
#include "VTTcopy.h"
#include "VTTreflect.h"

#include "../TRE/TREtestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Holds the engine a test copies into. One reference is taken on construction and given back on
// destruction, so a failed ASSERT, which returns from the test at once, still releases the engine.
struct Copied
{
   Copied() { Engine.AddRef(); }
   ~Copied() { Engine.Release(); }
   // Default member initializers run before the constructor body, so Engine is bound by the time
   // Copied() calls AddRef.
   VXMengineInternal& Engine = *new VXMengineInternal;
};

// Appends to the configuration that is current in Engine, so a test with several configurations
// must call setCurrentConfig first. The order of the calls is the order of the indexes.
VXTcompositeGrammar* addComposite(VXTengineInternal& Engine, const char* Name)
{
   VXTconfigPluginBase& Config = *Engine.current();
   VXTcompositeGrammar* pComposite = Config.insertComposite(Config.countOfComposite());
   pComposite->setName(Name);
   return pComposite;
}

// pType may be null, which leaves the field without a type. The name is made after the insertion
// and so counts from 1: the field at index 0 is F1, the one at index 2 is F3. A test can tell from
// the name where a field stood before the copy.
VXTsegmentSubField* addField(VXTsegmentGrammar& Segment, VXTcompositeGrammar* pType)
{
   VXTsegmentSubField* pField = Segment.insertField(Segment.countOfField());
   pField->setName(COLstring("F") + COLstring(std::to_string(Segment.countOfField()).c_str()));
   pField->setFieldType(pType);
   return pField;
}

// Kind cannot be deduced from the argument, so the caller names it, as in
// addRule<VXTsegmentValidationRulePython>(Field).
template <class Kind> Kind* addRule(VXTsegmentSubField& Field)
{
   return VTTreflection::addRule<Kind>(Field);
}
} // namespace

TEST(VTTcopyGrammars, DateTimeMasksAndSubFieldTypes)
{
   VXTengineInternal Reflected;
   VXTdateTimeGrammar* pStamp = Reflected.current()->insertDateTimeGrammar(0);
   // The mask item is inserted first and its code set afterwards at the new last index, hence the
   // count minus one.
   for (uint32_t Code : {1u, 2u, 48u})
   {
      pStamp->insertMaskItem(pStamp->countOfMaskItem());
      pStamp->setMaskItemCode(pStamp->countOfMaskItem() - 1, Code);
   }
   VXTcompositeGrammar* pCe = addComposite(Reflected, "CE");
   // By the checks below, stored type 2 arrives as a double, 3 as a composite, 5 and -1 as strings
   // and 4 as a date and time. SetReference is true just for the composite field, so the date-time
   // field has no grammar to refer to.
   struct
   {
      short Type;
      bool SetReference;
   } const Fields[] = {{2, false}, {3, true}, {5, false}, {4, false}, {-1, false}};
   for (const auto& Field : Fields)
   {
      pCe->insertField(pCe->countOfField());
      VXTcompositeSubField& Sub = *pCe->field(pCe->countOfField() - 1);
      Sub.DataType.set(Field.Type);
      // All five fields get the same restricted length of 10, so the checks can tell which types
      // keep it and which lose it in the copy.
      Sub.MaxLength.set(10);
      Sub.IsLengthRestricted.set(true);
      // The composite refers to itself, so the copy has to resolve a reference to the very grammar
      // the field belongs to.
      if (Field.SetReference)
         Sub.FieldCompositeType.set(*pCe);
   }
   Copied Copy;
   VTTcopy(Reflected, Copy.Engine);

   const VXMdateTimeGrammar& Stamp = *Copy.Engine.dateTimeGrammar(0);
   // ASSERT rather than EXPECT, because the lines below read the items by index.
   ASSERT_EQ(3u, Stamp.countOfMaskItem());
   EXPECT_EQ(0u, Stamp.maskItem(0)); // code 1 reads as the year
   EXPECT_EQ(2u, Stamp.maskItem(1));
   EXPECT_EQ(48u, Stamp.maskItem(2));

   const VXMcompositeGrammar& Ce = *Copy.Engine.composite(0);
   ASSERT_EQ(5u, Ce.countOfField());
   EXPECT_EQ(VXMdoubleType, Ce.fieldDataType(0));
   EXPECT_EQ(10u, Ce.fieldMaxLength(0));
   EXPECT_TRUE(Ce.fieldIsLengthRestricted(0));
   EXPECT_EQ(VXMcompositeType, Ce.fieldDataType(1));
   EXPECT_EQ(&Ce, Ce.fieldCompositeType(1));
   // A composite field does not take over the stored length: 10 with the restriction set becomes
   // 0xFFFFFFFF without it.
   EXPECT_EQ(0xFFFFFFFFu, Ce.fieldMaxLength(1));
   EXPECT_FALSE(Ce.fieldIsLengthRestricted(1));
   EXPECT_EQ(VXMstringType, Ce.fieldDataType(2)); // enumerations arrive as strings
   EXPECT_EQ(VXMdateTimeType, Ce.fieldDataType(3));
   // A date-time field without a grammar is accepted and keeps a null reference.
   EXPECT_EQ(nullptr, Ce.fieldDateTimeGrammar(3));
   // The unset type -1 becomes a string, but unlike field 0 it does not keep the length 10.
   EXPECT_EQ(VXMstringType, Ce.fieldDataType(4));
   EXPECT_EQ(0xFFFFFFFFu, Ce.fieldMaxLength(4));
}

// Each configuration is one case of a field without a type: ST is chosen although CE stands before
// it, CE is chosen when there is no ST, and with neither the field is dropped.
TEST(VTTcopyGrammars, SegmentFieldsTakeTheDefaultCompositeOrAreDropped)
{
   VXTengineInternal Reflected;
   // A new engine has one configuration already, so two more give the indexes 0 to 2.
   Reflected.addConfig();
   Reflected.addConfig();
   // Configuration 0: CE and ST; 1: CE only; 2: no composite at all.
   Reflected.setCurrentConfig(0);
   // Kept for configuration 2 below, whose fields refer to this composite of configuration 0.
   VXTcompositeGrammar* pOtherConfigCe = addComposite(Reflected, "CE");
   addComposite(Reflected, "ST");
   VXTsegmentGrammar* pPid = Reflected.current()->insertSegment(0);
   pPid->setName("PID");
   addField(*pPid, nullptr);
   Reflected.setCurrentConfig(1);
   addComposite(Reflected, "CE");
   pPid = Reflected.current()->insertSegment(0);
   addField(*pPid, nullptr);
   Reflected.setCurrentConfig(2);
   pPid = Reflected.current()->insertSegment(0);
   for (unsigned f = 0; f < 5; ++f)
   {
      VXTsegmentSubField* pField = addField(*pPid, nullptr);
      // Fields 1 and 3 have no type and go; the others, typed by a composite of another
      // configuration, stay without a type, and their rules stay with them.
      if (f != 1 && f != 3)
         pField->FieldType.set(*pOtherConfigCe);
      // The rule holds the index its field had before the copy, so after the drop it can be
      // matched with the field it belonged to.
      addRule<VXTsegmentValidationRuleConditionalField>(*pField)->setFieldIndex(
          COLstring(std::to_string(f).c_str()));
   }
   Copied Copy;
   VTTcopy(Reflected, Copy.Engine);

   Copy.Engine.setCurrentConfig(0);
   EXPECT_EQ(COLstring("ST"), Copy.Engine.segment(0)->fieldType(0)->name());
   Copy.Engine.setCurrentConfig(1);
   EXPECT_EQ(COLstring("CE"), Copy.Engine.segment(0)->fieldType(0)->name());
   Copy.Engine.setCurrentConfig(2);
   const VXMsegmentGrammar& Kept = *Copy.Engine.segment(0);
   ASSERT_EQ(3u, Kept.countOfField());
   const char* Names[] = {"F1", "F3", "F5"};
   for (unsigned f = 0; f < 3; ++f)
   {
      EXPECT_EQ(COLstring(Names[f]), Kept.fieldName(f));
      ASSERT_EQ(1u, Kept.countOfValidationRules(f)) << f;
      // Fields 0, 2 and 4 are kept, so the field now at f stood at 2 * f: the one at index 1 is F3
      // and its rule must still say 2.
      EXPECT_EQ(2 * f, static_cast<const VXMsegmentValidationRuleConditionalField*>(Kept.validationRule(f, 0))
                           ->requiredFieldIndex());
   }
}

// The four rules sit on one field and are read back by the order in which they were added:
// conditional at 0 and 1, the single pattern at 2 and the pair at 3.
TEST(VTTcopyGrammars, RuleValuesAndPatternsThatDoNotCompile)
{
   VXTengineInternal Reflected;
   VXTcompositeGrammar* pSt = addComposite(Reflected, "ST");
   VXTsegmentGrammar* pMsh = Reflected.current()->insertSegment(0);
   VXTsegmentSubField& Field = *addField(*pMsh, pSt);
   addRule<VXTsegmentValidationRuleConditionalField>(Field)->setFieldIndex("7");
   addRule<VXTsegmentValidationRuleConditionalField>(Field)->setFieldIndex("");
   addRule<VXTsegmentValidationRuleRegularExpression>(Field)->setRegularExpression("[unclosed");
   // Just one of the two patterns is broken, which shows that each is compiled on its own: the
   // dependent field's pattern stays valid.
   auto* pPair = addRule<VXTsegmentValidationRuleRegExpPair>(Field);
   pPair->setDependentFieldRegExp("^A");
   pPair->setFieldRegExp("(");
   pPair->setDependentFieldIndex("3");
   Copied Copy;
   // The definition loads; the rules with broken patterns fail every value they check.
   ASSERT_EQ("", errorText([&] { VTTcopy(Reflected, Copy.Engine); }));

   const VXMsegmentGrammar& Msh = *Copy.Engine.segment(0);
   ASSERT_EQ(4u, Msh.countOfValidationRules(0));
   // The cast is unchecked, so this may be called only for rules 0 and 1, which were added as
   // conditional rules.
   auto Required = [&](unsigned r) {
      return static_cast<const VXMsegmentValidationRuleConditionalField*>(Msh.validationRule(0, r))
          ->requiredFieldIndex();
   };
   EXPECT_EQ(7u, Required(0));
   // An index never set is 0.
   EXPECT_EQ(0u, Required(1));
   const auto& Pattern = *static_cast<const VXMsegmentValidationRuleRegularExpression*>(Msh.validationRule(0, 2));
   // The text of a pattern that does not compile is kept as it was written.
   EXPECT_EQ(COLstring("[unclosed"), Pattern.regExp().expression());
   EXPECT_FALSE(Pattern.regExp().isValid());
   const auto& Pair = *static_cast<const VXMsegmentValidationRuleRegExpPair*>(Msh.validationRule(0, 3));
   EXPECT_TRUE(Pair.dependentFieldRegExp().isValid());
   EXPECT_FALSE(Pair.fieldRegExp().isValid());
   EXPECT_EQ(3u, Pair.dependentFieldIndex());
}

// A rule's field index is stored as text, read as the rule's keyed property reads it (files
// written before hold " 6x", " 6" or "6 "): the number it begins with, cut to 32 bits.
TEST(VTTcopyGrammars, RuleIndexTextsAreReadAsTheNumberTheyBeginWith)
{
   // "-1" wraps to 0xFFFFFFFF, and "x" begins with no number and gives 0. 99999999999 is 23 *
   // 4294967296 + 1215752191, so its low 32 bits are 1215752191.
   const struct
   {
      const char* Text;
      unsigned Index;
   } Cases[] = {{" 6x", 6}, {" 6", 6}, {"6 ", 6}, {"12abc", 12}, {"x", 0},
                {"-1", 0xFFFFFFFFu}, {"99999999999", 1215752191u}};
   // Both kinds of rule that store a field index as text must read it alike, so each text goes
   // through both.
   for (const auto& Case : Cases)
      for (bool Pair : {false, true})
      {
         SCOPED_TRACE(Case.Text);
         VXTengineInternal Reflected;
         VXTcompositeGrammar* pSt = addComposite(Reflected, "ST");
         VXTsegmentGrammar* pMsh = Reflected.current()->insertSegment(0);
         pMsh->setName("MSH");
         // A first field without rules, so the rule under test belongs to field 1 and is read back
         // there.
         addField(*pMsh, pSt);
         VXTsegmentSubField& Field = *addField(*pMsh, pSt);
         if (Pair)
            addRule<VXTsegmentValidationRuleRegExpPair>(Field)->setDependentFieldIndex(Case.Text);
         else
            addRule<VXTsegmentValidationRuleConditionalField>(Field)->setFieldIndex(Case.Text);
         Copied Copy;
         ASSERT_EQ("", errorText([&] { VTTcopy(Reflected, Copy.Engine); }));
         const VXMsegmentValidationRule* pRule = Copy.Engine.segment(0)->validationRule(1, 0);
         EXPECT_EQ(Case.Index,
                   Pair ? static_cast<const VXMsegmentValidationRuleRegExpPair*>(pRule)
                              ->dependentFieldIndex()
                        : static_cast<const VXMsegmentValidationRuleConditionalField*>(pRule)
                              ->requiredFieldIndex());
      }
}

// The table, its column and the message are shared by the two configurations, while the key flag,
// the equation, the map sets and the map-set index are set in each of them.
TEST(VTTcopyTables, KeysFromTheCurrentConfigurationAndMapSetIndexesPastTheEnd)
{
   VXTengineInternal Reflected;
   Reflected.addConfig();
   VXTtableDefinitionInternal* pTable = Reflected.insertTable(0);
   pTable->setTableName("Patient");
   pTable->addColumnAt(0)->Name.set("Id");
   VXTmessageDefinitionInternal* pMessage = Reflected.insertMessage(0);
   VXTtableGrammarInternal* pNode = pMessage->tableGrammar()->addSubGrammarAt(0);
   pNode->setTable(pTable);
   for (uint32_t c = 0; c < 2; ++c)
   {
      Reflected.setCurrentConfig(c);
      // The column is a key only in configuration 1. Configuration 0 is current when the copy
      // runs, so the flag read back shows which of the two was taken.
      Reflected.table(0)->column(0)->IsKey.set(c == 1);
      Reflected.table(0)->column(0)->InFunction.value()->setCode(COLstring(c == 0 ? "a = 0" : "a = 1"));
      // Removes the map sets the table may have already, so that exactly two remain and the last
      // index is 1.
      Reflected.table(0)->clearMapSet();
      for (uint32_t s = 0; s < 2; ++s)
         Reflected.table(0)->mapSet(Reflected.table(0)->addMapSet())->setName(s == 0 ? "first" : "second");
      // Unset (0xFFFFFFFF) in configuration 0, past the end in 1: both select the last map set.
      Reflected.message(0)->tableGrammar()->subGrammar(0)->setMapSetIndex(c == 0 ? 0xFFFFFFFF : 7);
   }
   // The loop leaves configuration 1 current, so this must come before the copy for the key check
   // to mean anything.
   Reflected.setCurrentConfig(0);
   Copied Copy;
   VTTcopy(Reflected, Copy.Engine);

   const VXMtableDefinitionInternal& Table = *Copy.Engine.table(0);
   EXPECT_FALSE(Table.columnIsKey(0)); // the key of the configuration current in the file
   // Checks only how the equation begins, so that a line ending after the source does not matter.
   EXPECT_EQ(0u, std::string(Table.incomingEquation(1, 0).c_str()).find("a = 1"));
   for (unsigned c = 0; c < 2; ++c)
   {
      Copy.Engine.setCurrentConfig(c);
      EXPECT_EQ(2u, Table.countOfMapSet());
      EXPECT_EQ(1u, Copy.Engine.message(0)->tableGrammar().subGrammar(0)->tableMapSetIndex()) << c;
   }
}
