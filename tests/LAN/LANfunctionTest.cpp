/*
 * Drives a script function through its states: blank, holding text with no engine, compiled, and
 * refused with an error text. Setting the code and binding an engine may come in either order, and
 * the compile happens once both are there. Tests that start with an engine declare it before the
 * function, so that the function is destroyed first.
 */
#include "LANtestSupport.h"

#include "../../src/COL/COLerror.h"
#include "../../src/LAN/LANfunction.h"

namespace
{

TEST(LANfunction, BlankTextIsAnEmptyValidFunction)
{
   LANtestEngine E;
   LANfunction Function(&E.Engine);
   Function.setCode("  \r\n\t ");
   EXPECT_TRUE(Function.isValid());
   EXPECT_FALSE(Function.isCompiled());
   EXPECT_STREQ("", Function.code().c_str());
}

TEST(LANfunction, CompilesWhenAnEngineIsBound)
{
   LANfunction Function;
   Function.setCode("value = 1");
   EXPECT_FALSE(Function.isValid());
   EXPECT_FALSE(Function.isCompiled());
   EXPECT_STREQ("value = 1\r\n", Function.code().c_str());

   // E is destroyed before Function, which was declared earlier; the unbinding below keeps
   // Function from holding a pointer to an engine that is gone.
   LANtestEngine E;
   Function.setEngine(&E.Engine);
   EXPECT_TRUE(Function.isValidAndCompiled());
   EXPECT_EQ(&E.Engine, Function.engine());

   // Unbound again it waits for the next engine.
   Function.setEngine(nullptr);
   EXPECT_FALSE(Function.isCompiled());
   EXPECT_EQ(nullptr, Function.compiledCode());
}

TEST(LANfunction, SyntaxErrorIsKeptAsErrorText)
{
   LANtestEngine E;
   LANfunction Function(&E.Engine);
   EXPECT_NO_THROW(Function.setCode("value = (1,\n"));
   EXPECT_FALSE(Function.isValid());
   // find gives -1 for no match, so the text must name the SyntaxError and hold no line break.
   EXPECT_NE(-1, Function.errorText().find("SyntaxError"));
   EXPECT_EQ(-1, Function.errorText().find("\n"));
}

TEST(LANfunction, LineEndsBecomeCrLf)
{
   LANfunction Function;
   Function.setCode("a = 1\rb = 2\nc = 3");
   EXPECT_STREQ("a = 1\r\nb = 2\r\nc = 3\r\n", Function.code().c_str());
   // Text that already ends in CR LF gains no further line end, and its empty last line stays.
   Function.setCode("a = 1\r\n\r\n");
   EXPECT_STREQ("a = 1\r\n\r\n", Function.code().c_str());
}

TEST(LANfunction, CopyCompilesItsOwnCode)
{
   LANtestEngine E;
   LANfunction Original(&E.Engine);
   Original.setCode("value = 'copied'");
   LANfunction Copy(Original);
   ASSERT_TRUE(Copy.isValidAndCompiled());
   EXPECT_NE(Original.compiledCode(), Copy.compiledCode());
   EXPECT_EQ(&E.Engine, Copy.engine());

   LANfunction Assigned;
   Assigned = Original;
   ASSERT_TRUE(Assigned.isValidAndCompiled());
   E.Engine.evaluate(Assigned.compiledCode());
   EXPECT_STREQ("copied", LANtestGlobal(E.Engine).c_str());
}

TEST(LANfunction, CompileWithoutEngineIsAPreconditionFailure)
{
   LANfunction Function;
   try
   {
      Function.compile();
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ("Failed precondition: pMember->pEngine != NULL", Error.description().c_str());
      EXPECT_EQ(0x80000100u, Error.code());
   }
}

TEST(LANfunction, ForgetEngineChecksTheEngine)
{
   LANtestEngine E, Other;
   LANfunction Function(&E.Engine);
   // A mismatched engine is refused, and the matching call after it still goes through.
   EXPECT_THROW(Function.forgetEngine(&Other.Engine), COLerror);
   Function.forgetEngine(&E.Engine);
   EXPECT_EQ(nullptr, Function.engine());
}

} // namespace
