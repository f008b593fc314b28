/*
 * Exercises a composite grammar, an ordered list of fields that each have a name, a data type and,
 * for some types, a pointer to another grammar. The tests build grammars field by field and read
 * them back through the getters, a joined list of names or the text dump. Plain types are set
 * directly, while composite, date time and enumeration types are set by handing over the grammar
 * they need. Refused calls are checked by their exact message, so a changed condition or wording
 * in the grammar shows up here.
 */
#include "../../src/VXM/VXMcompositeGrammar.h"

#include "../../src/VXM/VXMdateTimeGrammar.h"
#include "../../src/VXM/VXMenumerationGrammar.h"
#include "VXMtestSupport.h"

namespace
{
std::string dump(const VXMcompositeGrammar& Grammar)
{
   return VXMdumpText([&](COLostream& S) { S << Grammar; });
}

// Joins the names in field order with a space after each, so one string comparison shows a lost,
// doubled or misplaced field.
std::string names(const VXMcompositeGrammar& Grammar)
{
   std::string Result;
   for (unsigned i = 0; i < Grammar.countOfField(); ++i)
      Result += Grammar.fieldName(i).c_str() + std::string(" ");
   return Result;
}

// A new field goes to the end without a name, so it is found at the count minus one.
void addNamed(VXMcompositeGrammar& Grammar, const char* Name)
{
   Grammar.addField();
   Grammar.setFieldName(Grammar.countOfField() - 1, Name);
}
} // namespace

TEST(VXMdataType, DisplayNames)
{
   EXPECT_STREQ("String", VXMdataTypeName(VXMstringType));
   EXPECT_STREQ("Integer", VXMdataTypeName(VXMintegerType));
   EXPECT_STREQ("Double", VXMdataTypeName(VXMdoubleType));
   EXPECT_STREQ("Composite", VXMdataTypeName(VXMcompositeType));
   EXPECT_STREQ("DateTime", VXMdataTypeName(VXMdateTimeType));
   // An enumeration has no display name and raises the same error as a value outside the enum.
   // This is also what ends the dump of a composite with an enumeration field.
   VXM_EXPECT_ERROR(VXMdataTypeName(VXMenumerationType), "Unknown data type.", 0x80000900);
   VXM_EXPECT_ERROR(VXMdataTypeName(static_cast<VXMdataType>(77)), "Unknown data type.",
                    0x80000900);
}

TEST(VXMcompositeGrammar, NewSubFieldDefaults)
{
   VXMcompositeGrammar Grammar;
   EXPECT_EQ(0u, Grammar.countOfField());
   Grammar.addField();
   const VXMcompositeSubField* pField = Grammar.field(0);
   EXPECT_EQ(COLstring(""), pField->name());
   EXPECT_EQ(VXMstringType, Grammar.fieldDataType(0));
   // The length and the flag that restricts it are separate values: a new field holds the largest
   // 32-bit length with the restriction off.
   EXPECT_EQ(0xFFFFFFFFu, Grammar.fieldMaxLength(0));
   EXPECT_FALSE(Grammar.fieldIsLengthRestricted(0));
   EXPECT_FALSE(Grammar.fieldIsRequired(0));
   EXPECT_EQ(nullptr, pField->compositeType());
   EXPECT_EQ(nullptr, pField->dateTimeGrammar());
   EXPECT_EQ(nullptr, pField->enumerationGrammar());
   // With one field, index 1 equals the count and is the first one refused.
   VXM_EXPECT_PRE(Grammar.field(1), "FieldIndex < countOfField()");
   VXM_EXPECT_PRE(Grammar.setFieldIsRequired(1, true), "FieldIndex < countOfField()");
}

TEST(VXMcompositeGrammar, TypesAreSetWithTheirGrammars)
{
   VXMcompositeGrammar Grammar;
   Grammar.setName("XTS");
   addNamed(Grammar, "TS");
   VXMdateTimeGrammar DateTime;
   VXMenumerationGrammar Enumeration;

   // These types need a grammar object, so the plain setter refuses them. They are set below by
   // the setters that take the pointer and switch the type in the same call.
   for (VXMdataType Type : {VXMcompositeType, VXMdateTimeType, VXMenumerationType})
      VXM_EXPECT_PRE(Grammar.setFieldDataType(0, Type),
                     "Type == VXMstringType || Type == VXMintegerType || Type == VXMdoubleType");
   // The type is tested before the index.
   VXM_EXPECT_PRE(Grammar.setFieldDataType(9, VXMcompositeType),
                  "Type == VXMstringType || Type == VXMintegerType || Type == VXMdoubleType");
   VXM_EXPECT_PRE(Grammar.setFieldDataType(9, VXMintegerType), "FieldIndex < countOfField()");

   Grammar.setFieldDateTimeGrammar(0, &DateTime);
   EXPECT_EQ(VXMdateTimeType, Grammar.fieldDataType(0));
   EXPECT_EQ(&DateTime, Grammar.fieldDateTimeGrammar(0));
   // The typed getters go by the current data type, not by the stored pointer. Once the field is a
   // string again they raise errors that quote the index, the field name and the composite name,
   // which is why both names were set above.
   Grammar.setFieldDataType(0, VXMstringType);
   VXM_EXPECT_ERROR(Grammar.fieldDateTimeGrammar(0),
                    "Field 0(TS) of composite XTS is not a date time field.", 0x80000100);
   VXM_EXPECT_ERROR(Grammar.fieldEnumerationGrammar(0),
                    "Field 0(TS) of composite XTS is not an enumeration field.", 0x80000100);
   VXM_EXPECT_PRE(Grammar.fieldCompositeType(0),
                  "field(FieldIndex)->dataType() == VXMcompositeType");
   VXM_EXPECT_PRE(Grammar.setFieldCompositeType(0, nullptr), "pNewValue != NULL");

   Grammar.setFieldEnumerationGrammar(0, &Enumeration);
   EXPECT_EQ(&Enumeration, Grammar.fieldEnumerationGrammar(0));
   // The plain type leaves the pointers as they were.
   EXPECT_EQ(&DateTime, Grammar.field(0)->dateTimeGrammar());

   // A grammar is accepted as the type of its own field, and the getter returns the very pointer
   // that was set.
   Grammar.setFieldCompositeType(0, &Grammar);
   EXPECT_EQ(&Grammar, Grammar.fieldCompositeType(0));
}

TEST(VXMcompositeGrammar, IsFieldOfType)
{
   VXMcompositeGrammar Grammar;
   VXMenumerationGrammar Enumeration;
   Grammar.addField();
   Grammar.addField();
   Grammar.setFieldEnumerationGrammar(0, &Enumeration);
   const VXMdataType All[] = {VXMstringType,    VXMintegerType,  VXMdoubleType,
                              VXMcompositeType, VXMdateTimeType, VXMenumerationType};
   for (VXMdataType Type : All)
   {
      // An enumeration field also counts as a string, so field 0 answers true for two types, while
      // the plain string field 1 answers true for one.
      EXPECT_EQ(Type == VXMstringType || Type == VXMenumerationType,
                Grammar.isFieldOfType(0, Type));
      EXPECT_EQ(Type == VXMstringType, Grammar.isFieldOfType(1, Type));
   }
}

TEST(VXMcompositeGrammar, InsertRemoveAndMove)
{
   VXMcompositeGrammar Grammar;
   addNamed(Grammar, "A");
   addNamed(Grammar, "B");
   // Inserting at the count, here 2, appends. Insertion therefore accepts one index more than
   // removal, which needs an existing field.
   Grammar.insertFieldAt(2);
   Grammar.setFieldName(2, "C");
   VXM_EXPECT_PRE(Grammar.insertFieldAt(4), "FieldIndex <= countOfField()");
   VXM_EXPECT_PRE(Grammar.removeField(3), "FieldIndex >=0 && FieldIndex < countOfField()");
   EXPECT_EQ("A B C ", names(Grammar));

   Grammar.setFieldMaxLength(0, 20);
   Grammar.setFieldIsLengthRestricted(0, true);
   // The target is the index the field has after the move: A B C becomes B C A. The length
   // settings travel with the field, which the checks at index 2 confirm.
   Grammar.moveField(0, 2);
   EXPECT_EQ("B C A ", names(Grammar));
   EXPECT_EQ(20u, Grammar.fieldMaxLength(2));
   EXPECT_TRUE(Grammar.fieldIsLengthRestricted(2));
   Grammar.moveField(2, 0);
   EXPECT_EQ("A B C ", names(Grammar));
   VXM_EXPECT_PRE(Grammar.moveField(3, 0), "FromIndex < countOfField()");
   VXM_EXPECT_PRE(Grammar.moveField(0, 4), "ToIndex <= countOfField()");
   // Onto its own place: nothing moves.
   Grammar.moveField(1, 1);
   EXPECT_EQ("A B C ", names(Grammar));
   // The count as target appends.
   Grammar.moveField(0, 3);
   EXPECT_EQ("B C A ", names(Grammar));
   Grammar.moveField(2, 0);
   Grammar.removeField(1);
   EXPECT_EQ("A C ", names(Grammar));
}

TEST(VXMcompositeGrammar, DumpWithNestedComposites)
{
   VXMcompositeGrammar Address, State, Inner;
   Address.setName("XAD");
   State.setName("ST");
   Inner.setName("IN");
   addNamed(Address, "Street");
   addNamed(Address, "City");
   Address.setFieldCompositeType(1, &State);
   addNamed(Address, "Zip");
   Address.setFieldDataType(2, VXMintegerType);
   // Field numbers in the text count from 1, indexes from 0. A nested composite is printed below
   // the field that refers to it, here as a header alone because State has no fields yet.
   EXPECT_EQ("Composite: XAD\n"
             "  Field[1] Street(String)\n"
             "  Field[2] City(Composite - ST)\n"
             "  Composite: ST\n"
             "  Field[3] Zip(Integer)\n",
             dump(Address));

   // Address refers to State by pointer, so fields added to State now show up in the next dump of
   // Address. Each nesting level indents by two more spaces and starts numbering at 1 again.
   addNamed(State, "Code");
   addNamed(State, "Sub");
   State.setFieldCompositeType(1, &Inner);
   addNamed(Inner, "X");
   Inner.setFieldDataType(0, VXMdoubleType);
   EXPECT_EQ("Composite: XAD\n"
             "  Field[1] Street(String)\n"
             "  Field[2] City(Composite - ST)\n"
             "  Composite: ST\n"
             "    Field[1] Code(String)\n"
             "    Field[2] Sub(Composite - IN)\n"
             "    Composite: IN\n"
             "      Field[1] X(Double)\n"
             "  Field[3] Zip(Integer)\n",
             dump(Address));

   // A single field is printed with the given prefix, without a line end and without the contents
   // of its nested composite. Index 1 appears as Field[2].
   std::string Line =
       VXMdumpText([&](COLostream& S) { VXMcompositeGrammar::dumpField(Address, S, 1, "--"); });
   EXPECT_EQ("--Field[2] City(Composite - ST)", Line);
}

TEST(VXMcompositeGrammar, DumpStopsAtAnEnumerationField)
{
   VXMcompositeGrammar Grammar;
   VXMenumerationGrammar Enumeration;
   Grammar.setName("CE");
   addNamed(Grammar, "Id");
   addNamed(Grammar, "Kind");
   Grammar.setFieldEnumerationGrammar(1, &Enumeration);
   // The text is kept outside the failing call so that it can be read afterwards. The dump writes
   // as it goes, and the type name is looked up after "Kind(" is out, so the output breaks off
   // right there.
   COLstring Text;
   COLostream Stream(Text);
   VXM_EXPECT_ERROR(Stream << Grammar, "Unknown data type.", 0x80000900);
   EXPECT_EQ(COLstring("Composite: CE\n  Field[1] Id(String)\n  Field[2] Kind("), Text);
}

TEST(VXMcompositeGrammar, DumpOfACycleEnds)
{
   // A refers to B and B back to A. The dump enters B once, names A as the type of its field and
   // does not enter A again; without that stop it would never end.
   VXMcompositeGrammar A, B;
   A.setName("A");
   B.setName("B");
   addNamed(A, "ToB");
   A.setFieldCompositeType(0, &B);
   addNamed(B, "ToA");
   B.setFieldCompositeType(0, &A);
   EXPECT_EQ("Composite: A\n"
             "  Field[1] ToB(Composite - B)\n"
             "  Composite: B\n"
             "    Field[1] ToA(Composite - A)\n",
             dump(A));
}

TEST(VXMcompositeGrammar, CopyAndAssignment)
{
   // Two distinct pointer values are enough, since the test compares them and needs no engine
   // behind them.
   auto* pEngineA = reinterpret_cast<VXMengineInternal*>(0x1000);
   auto* pEngineB = reinterpret_cast<VXMengineInternal*>(0x2000);
   VXMcompositeGrammar Source;
   Source.setRootEngine(pEngineA);
   Source.setName("CX");
   Source.setDescription("extended id");
   addNamed(Source, "Id");
   VXMcompositeGrammar Copy(Source);
   EXPECT_EQ(pEngineA, Copy.rootEngine());
   VXMcompositeGrammar Target;
   Target.setRootEngine(pEngineB);
   // Assignment takes over the name, description and fields but keeps the target's own engine,
   // whereas the copy constructor above takes the engine along.
   Target = Source;
   EXPECT_EQ(pEngineB, Target.rootEngine());
   // Renaming the source's field afterwards shows that both copies hold fields of their own: they
   // must still say "Id".
   Source.setFieldName(0, "Changed");
   for (const VXMcompositeGrammar* p : {&Copy, &Target})
   {
      EXPECT_EQ(COLstring("CX"), p->name());
      EXPECT_EQ(COLstring("extended id"), p->description());
      EXPECT_EQ("Id ", names(*p));
   }
}
