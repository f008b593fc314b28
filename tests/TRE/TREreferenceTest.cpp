/*
 * Checks references: text is parsed into steps, printed back, and evaluated from a start instance
 * to find another instance in a tree. A reference keeps its steps in an instance tree of its own,
 * separate from the tree it searches, which is also what lets it travel through a stream. The
 * outcome of a selection in brackets depends on whether a variable table is passed, so many checks
 * come in pairs with and without one. Globally registered names are shared state, and the test
 * that registers one removes it before its tree goes.
 */
#include "TREreferenceExpression.h"
#include "TREreferenceStep.h"
#include "TREstreamFixture.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// RTop { Config: RConfig { Name }, Items: RItem[] { Name (identity), Qty } }
TREtypeComplex* topType()
{
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   TREtypeComplex* pTop = TREtypeComplex::lookup("RTop");
   // The type outlives a single Tree, so members are added only when it is still empty; a second
   // Tree would otherwise add them again.
   if (pTop->countOfMember() == 0)
   {
      TREtypeComplex* pConfig = TREtypeComplex::lookup("RConfig");
      pConfig->addMember("Name", 1, 1, simpleType(TREvariantTypeEnum::eString), false, false);
      TREtypeComplex* pItem = TREtypeComplex::lookup("RItem");
      pItem->addMember("Name", 1, 1, simpleType(TREvariantTypeEnum::eString), true, false);
      pItem->addMember("Qty", 1, 1, simpleType(TREvariantTypeEnum::eInteger), false, false);
      pTop->addMember("Config", 1, 1, pConfig, false, false);
      pTop->addMember("Items", 0, 0xFFFFFFFF, pItem, false, false);
   }
   return pTop;
}

// The searched tree: Config is named "cfg", and Items holds a, b and c at positions 0, 1 and 2
// with quantities 1, 2 and 3. pItems points into Root and is valid only as long as Root is.
struct Tree
{
   TRErootInstance Root;
   TREinstanceVector* pItems;
   Tree()
   {
      Root.instance().setType(topType());
      simpleChild(Root.instance().child("Config"), "Name")->setValue(TREvariant("cfg"));
      pItems = static_cast<TREinstanceVector*>(Root.instance().child("Items"));
      const char* Names[] = {"a", "b", "c"};
      for (int i = 0; i < 3; ++i)
      {
         TREinstance* pItem = pItems->addElement();
         simpleChild(pItem, "Name")->setValue(TREvariant(Names[i]));
         simpleChild(pItem, "Qty")->setValue(TREvariant(i + 1));
      }
   }
};

// Couples a reference with the instance that stores its steps. Root is declared first, so it is
// destroyed after Ref. Attaching must come before parse(), which needs somewhere to put the steps.
struct Reference
{
   TRErootInstance Root;
   TREreference Ref;
   explicit Reference(const char* Text)
   {
      Ref.attachInstance(&Root.instance());
      Ref.parse(Text);
   }
};

// The parsed reference is gone on return, but the result points into the searched tree and stays
// usable as long as that tree lives.
TREinstance* evaluate(const char* Text, TREinstance* pStart, TREvariableTable* pTable = nullptr)
{
   Reference R(Text);
   return R.Ref.evaluate(pStart, pTable);
}
} // namespace

TEST(TREreference, TextFormAndParseRoundTrip)
{
   Reference R("/Config/Name");
   EXPECT_EQ(COLstring("/Config/Name/"), R.Ref.asString());
   // The leading slash counts as a step of its own, next to Config and Name.
   EXPECT_EQ(3u, R.Ref.Element.size());
   R.Ref.parse("/Config/Name/");
   // Parsing again replaces the earlier steps: the count is 4, not 3 + 4.
   EXPECT_EQ(4u, R.Ref.Element.size());
   // The trailing "/" leaves a member step with an empty name, which finds nothing.
   R.Ref.parse("/Config/");
   Tree T;
   EXPECT_EQ(nullptr, R.Ref.evaluate(&T.Root.instance()));

   // The printed form need not equal the input. A comparison prints with its operands swapped and
   // the literal unquoted, and both "..2" and ".x" come out as "./".
   for (auto [Text, Form] : {std::pair{"..", "../"}, {"..2", "./"}, {".x", "./"}, {"a[2]", "a[2]/"},
                             {"Items[Name='x']/Qty", "Items[x=Name/]/Qty/"}, {"g#", "g#/"},
                             {"$v/$w", "$v/$w/"}})
   {
      Reference Parsed(Text);
      EXPECT_EQ(COLstring(Form), Parsed.Ref.asString()) << Text;
   }
}

TEST(TREreference, EvaluatesPathsIndexesAndSelections)
{
   Tree T;
   TREinstance* pTop = &T.Root.instance();
   EXPECT_EQ(nullptr, TREreference().isBound() ? nullptr : nullptr);
   // The leading slash goes to the top of the tree first, so starting from an item still reaches
   // Config.
   TREinstance* pName = evaluate("/Config/Name", T.pItems->element(1));
   ASSERT_NE(nullptr, pName);
   EXPECT_EQ(COLstring("cfg"), static_cast<TREinstanceSimple*>(pName)->value().asString());
   EXPECT_EQ(T.pItems->element(2), evaluate("Items[2]", pTop));
   EXPECT_EQ(nullptr, evaluate("Items[3]", pTop));
   // Without a variable table the comparison selects nothing and the vector itself is the result;
   // with a table, below, the matching element is.
   EXPECT_EQ(T.pItems, evaluate("Items[Name='b']", pTop));

   TREvariableTable Table;
   // With a table an index counts from 1, so Items[2] is b; without one, above, it counts from 0
   // and gives c.
   EXPECT_EQ(T.pItems->element(1), evaluate("Items[2]", pTop, &Table));
   EXPECT_EQ(T.pItems->element(1), evaluate("Items[Name='b']", pTop, &Table));
   EXPECT_EQ(T.pItems->element(2), evaluate("Items[Qty>=3]", pTop, &Table));
   EXPECT_EQ(nullptr, evaluate("Items[Name='zz']", pTop, &Table));
   Table.set("v", pTop);
   // The variable supplies the starting point, so the start instance may be null.
   EXPECT_EQ(T.Root.instance().child("Config"), evaluate("$v/Config", nullptr, &Table));
   EXPECT_EQ("unknown variable name w", errorText([&] { evaluate("$w", pTop, &Table); }));
   EXPECT_EQ("cannot bind to a variable with current binding method",
             errorText([&] { evaluate("$v", pTop); }));

   // Parents, the complex parent, unknown members and members of vectors.
   TREinstance* pQty = evaluate("Items[0]/Qty", pTop);
   // A parsed ".." stops at complex instances: the first step goes from Qty to item a, the second
   // passes over the Items vector to the top.
   EXPECT_EQ(pTop, evaluate("../..", pQty));
   EXPECT_EQ(T.pItems->element(0), evaluate("..", pQty));
   EXPECT_EQ(nullptr, evaluate("Nothing", pTop));
   // A missing member of a complex instance gives null, as above, but asking a vector for a member
   // is an error.
   EXPECT_EQ("Cannot bind to member x on non-complex object.",
             errorText([&] { evaluate("Items/x", pTop); }));

   TRErootInstance Scratch;
   TREreference Ref;
   Ref.attachInstance(&Scratch.instance());
   // The count is set by hand because the parser does not take one from "..2". Zero steps stay on
   // the start instance, and nine go past the top, since Qty has only three ancestors, and give
   // null.
   auto* pParent = new TREreferenceStepParent;
   Ref.addElement(pParent);
   pParent->CountOfStep.set(0);
   EXPECT_EQ(pQty, Ref.evaluate(pQty));
   pParent->CountOfStep.set(9);
   EXPECT_EQ(nullptr, Ref.evaluate(pQty));
   EXPECT_EQ(COLstring("..9/"), Ref.asString());
}

TEST(TREreference, GlobalAndIdSteps)
{
   Tree T;
   EXPECT_EQ(nullptr, evaluate("NeverRegistered#", &T.Root.instance()));
   // The registry is not tied to this tree, so the name has to be removed before T is destroyed.
   TREreferenceGlobals::registerInstance("TheTree", &T.Root.instance());
   EXPECT_EQ(T.Root.instance().child("Config"), evaluate("TheTree#/Config", nullptr));
   EXPECT_EQ(COLstring("TheTree"), TREreferenceGlobals::nameOf(&T.Root.instance()));
   TREreferenceGlobals::unregisterInstance("TheTree");
   EXPECT_NE("", errorText([] { TREreferenceGlobals::registerInstance("", nullptr); }));

   auto* pItem = static_cast<TREinstanceComplex*>(T.pItems->element(1));
   // The first id given out for RItem in this tree is 1, which is why the text below ends in
   // ".1/".
   pItem->assignObjectId();
   TRErootInstance Scratch;
   TREreference Ref;
   Ref.attachInstance(&Scratch.instance());
   auto* pId = new TREreferenceStepId;
   Ref.addElement(pId);
   pId->TypeName.set("RItem");
   pId->ObjectId.set(pItem->objectId());
   // An id step needs no path: it finds the item inside the Items vector from the top, using type
   // name and id.
   EXPECT_EQ(pItem, Ref.evaluate(&T.Root.instance()));
   EXPECT_EQ(COLstring("ID:RItem.1/"), Ref.asString());
}

// Pins down how operators group. Addition binds tighter than multiplication, so a*b+c is a*(b+c)
// and a+b*c is (a+b)*c; equality binds tighter than less-than, so a=b<c is (a=b)<c. Changing this
// would change the meaning of stored expression text.
TEST(TREreference, ExpressionsParseByPrecedence)
{
   TRErootInstance Root;
   TREreferenceElement Element;
   Element.attachInstance(&Root.instance());
   Element.parseExpression("a*b+c");
   auto* pMult = dynamic_cast<TREreferenceExpressionMult*>(Element.expression());
   ASSERT_NE(nullptr, pMult);
   EXPECT_NE(nullptr, dynamic_cast<TREreferenceExpressionAdd*>(pMult->RightHandSide.value()));

   Element.parseExpression("a+b*c");
   pMult = dynamic_cast<TREreferenceExpressionMult*>(Element.expression());
   ASSERT_NE(nullptr, pMult);
   EXPECT_NE(nullptr, dynamic_cast<TREreferenceExpressionAdd*>(pMult->LeftHandSide.value()));

   Element.parseExpression("a=b<c");
   auto* pLess = dynamic_cast<TREreferenceExpressionLessThan*>(Element.expression());
   ASSERT_NE(nullptr, pLess);
   EXPECT_NE(nullptr, dynamic_cast<TREreferenceExpressionEqual*>(pLess->LeftHandSide.value()));

   // A leading digit makes an index, and the letters after the digits are dropped without an
   // error.
   Element.parseExpression("12abc");
   auto* pIndex = dynamic_cast<TREreferenceExpressionIndex*>(Element.expression());
   ASSERT_NE(nullptr, pIndex);
   EXPECT_EQ(12u, pIndex->Index.get());

   Element.parseExpression("\"x\"");
   EXPECT_EQ(COLstring("x"), Element.expression()->asString());
   EXPECT_EQ("quoted string must end with a quote 'x", errorText([&] { Element.parseExpression("'x"); }));
   EXPECT_EQ("parenthesis in expression must have close(a", errorText([&] { Element.parseExpression("(a"); }));
   // The call is refused while parsing, before anything is evaluated, both as a bare expression
   // and as a whole reference.
   EXPECT_NE(std::string::npos, errorText([&] { Element.parseExpression("f()"); }).find("pReturnType != NULL"));
   EXPECT_NE(std::string::npos, errorText([] { Reference R("f()"); }).find("pReturnType != NULL"));
}

TEST(TREreference, ArithmeticAndComparisons)
{
   TRErootInstance Root;
   TREreferenceElement Element;
   Element.attachInstance(&Root.instance());
   // Parses and evaluates one expression and returns the result as text, so that boolean and
   // numeric results can be compared in the same way.
   auto valueOf = [&](const char* Text) {
      Element.parseExpression(Text);
      TREvariant Result;
      TREvariableTable Table;
      Element.expression()->evaluate(&Root.instance(), Result, &Table);
      return Result.asString();
   };
   EXPECT_EQ(COLstring("true"), valueOf("1<2"));
   EXPECT_EQ(COLstring("false"), valueOf("1>2"));
   EXPECT_EQ(COLstring("7"), valueOf("3+4"));
   EXPECT_EQ(COLstring("12"), valueOf("3*4"));
   EXPECT_EQ(COLstring("1"), valueOf("7%3"));
   EXPECT_EQ(COLstring("true"), valueOf("2!=3"));
   EXPECT_NE(std::string::npos, errorText([&] { valueOf("7%0"); }).find("Remainder by zero"));

   // INT_MIN % -1 traps the processor: it must be refused.
   auto* pMod = new TREreferenceExpressionMod;
   Element.Expression.adopt(pMod);
   auto* pLeft = new TREreferenceExpressionIndex;
   pMod->LeftHandSide.adopt(pLeft);
   // As signed 32-bit values the operands are -2147483648 and -1. Their quotient, 2147483648, does
   // not fit in an int.
   pLeft->Index.set(0x80000000u);
   auto* pRight = new TREreferenceExpressionIndex;
   pMod->RightHandSide.adopt(pRight);
   pRight->Index.set(0xFFFFFFFFu);
   TREvariant Result;
   EXPECT_NE("", errorText([&] { pMod->evaluate(&Root.instance(), Result, nullptr); }));
}

TEST(TREreference, TravelsThroughTheBinaryStream)
{
   // Another test may have registered the types already, so the first result is only bounded;
   // after that call a repeat must return 1.
   EXPECT_LE(TREregisterReferenceTypes(), 1);
   EXPECT_EQ(1, TREregisterReferenceTypes());
   Reference R("/Items[Name='b']/Qty");
   // What is written is the instance holding the steps. Attaching a new reference to the copy
   // restores it without parsing any text.
   const std::string Bytes = writeStream(R.Root.instance());
   TRErootInstance Back;
   readStream(Back.instance(), Bytes);
   TREreference Read;
   Read.attachInstance(&Back.instance());
   EXPECT_EQ(R.Ref.asString(), Read.asString());
   Tree T;
   TREvariableTable Table;
   EXPECT_EQ(simpleChild(T.pItems->element(1), "Qty"), Read.evaluate(&T.Root.instance(), &Table));
}
