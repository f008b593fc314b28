/*
 * Exercises reference counting, the owning pointers and the check macros, which turn a failed
 * condition into a thrown COLerror or an aborted process. The small types and functions at the top
 * count destructions or fail a check on demand, and the tests compare the resulting text, code,
 * file and line exactly. The destruction counter and the failure hook outlive a single test, so
 * tests reset the counter before reading it and the hook test puts the default back. The death
 * tests run their statements in a child process, so the hook and abort switch set there do not
 * reach the other tests.
 */
#include "../../src/COL/COLauto.h"
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLostream.h"
#include "../../src/COL/COLref.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
// Raised by the destructors of Counted and Plain. It keeps its value from test to test, so a test
// sets it to 0 before relying on it.
int Destroyed = 0;

struct Counted : COLrefCounted
{
   ~Counted() override { ++Destroyed; }
};

struct Plain
{
   ~Plain() { ++Destroyed; }
};

int countOfField() { return 3; }

int CheckLine = 0;

// Throws for a FieldIndex of 3 or more. The assignment to CheckLine and the check have to share
// one source line, because __LINE__ is compared with the line stored in the error; splitting them
// would make the two differ.
void failingCheck(int FieldIndex)
{
   // clang-format off
   CheckLine = __LINE__; COL_PRE(FieldIndex < countOfField());
   // clang-format on
}
} // namespace

TEST(COLrefCounted, AddRefReleaseDeletesOnce)
{
   Destroyed = 0;
   Counted* p = new Counted;
   // A new object starts at 0, not 1, so the creator holds no reference until AddRef is called.
   // The Release that brings the count back to 0 deletes the object, and p must not be used after
   // it.
   EXPECT_EQ(1, p->AddRef());
   EXPECT_EQ(2, p->AddRef());
   EXPECT_EQ(1, p->Release());
   EXPECT_EQ(0, Destroyed);
   EXPECT_EQ(0, p->Release());
   EXPECT_EQ(1, Destroyed);
}

TEST(COLrefCounted, ReleaseOnFreshObjectThrows)
{
   // The object is on the stack, so Release must fail before it reaches the delete.
   Counted c;
   try
   {
      c.Release();
      FAIL() << "no error";
   }
   catch (const COLerror& e)
   {
      EXPECT_EQ(0x80000100u, e.code());
      EXPECT_STREQ("Failed precondition: m_CountOfRef > 0", e.description().c_str());
      EXPECT_STREQ("COLrefCounted", e.file().c_str());
   }
   // The failed call left the count at 0, which the destructor of c requires.
   EXPECT_EQ(0, c.referenceCount());
}

TEST(COLref, CountsAndSelfAssignment)
{
   Destroyed = 0;
   {
      COLref<Counted> a(new Counted);
      EXPECT_EQ(1, a->referenceCount());
      COLref<Counted> b(a);
      EXPECT_EQ(2, a->referenceCount());
      // Both assignments hand over the object that is already held, so the count has to stay at 2.
      a = a;
      b = a.get();
      EXPECT_EQ(2, a->referenceCount());
      b = nullptr;
      EXPECT_EQ(1, a->referenceCount());
      EXPECT_EQ(0, Destroyed);
   }
   EXPECT_EQ(1, Destroyed);
}

TEST(COLauto, OwnershipFlag)
{
   Destroyed = 0;
   Plain object;
   {
      // With the flag false the pointer leaves the object alone; deleting this one would be an
      // error, since it is on the stack. Its own destructor runs after the last check, so the
      // final count of 1 comes from the owned object alone.
      COLauto<Plain> borrowed(&object, false);
   }
   EXPECT_EQ(0, Destroyed);
   {
      COLauto<Plain> owned(new Plain, true);
   }
   EXPECT_EQ(1, Destroyed);
}

TEST(COLerror, CheckTextCodeFileAndLine)
{
   try
   {
      failingCheck(5);
      FAIL() << "no error";
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ("Failed precondition: FieldIndex < countOfField()", e.description().c_str());
      EXPECT_EQ(0x80000100u, e.code());
      EXPECT_STREQ("COLerrorTest", e.file().c_str());
      EXPECT_EQ(CheckLine, e.line());
   }
}

TEST(COLerror, PrintedForm)
{
   COLstring out;
   {
      // The inner block ends the stream before its target string is read. This error was built
      // without a line and a file, and the printed form leaves both rows out.
      COLostream stream(out);
      stream << COLerror("bad", 0x80000100);
   }
   EXPECT_STREQ("Error Code: 0x80000100\nDescription: bad\n", out.c_str());
   out.clear();
   {
      COLostream stream(out);
      stream << COLerror("bad", 12, "VXMfile", 0x500);
   }
   EXPECT_STREQ("Error Code: 0x500\nDescription: bad\nLine: 12\nFile: VXMfile\n", out.c_str());
}

namespace
{
int HookCalls = 0;
COLstring HookText;

void recordingHook(COLostream& Stream)
{
   ++HookCalls;
   // The stream of a check writes into a COLsinkString; read back what it holds so far.
   Stream << " (seen by hook)";
}

void failingPostcondition(int Result) { COL_POST(Result > 0); }
void failingWithMessage(void* m_Data) { COL_PRE_MSG(m_Data, "Out of memory."); }
void failingInHeaderName(int n) { COL_PRE_AT("../LEG/LEGvector", n >= 0); }
} // namespace

TEST(COLerror, PostconditionAndMessageForms)
{
   try
   {
      failingPostcondition(0);
      FAIL();
   }
   catch (const COLerror& e)
   {
      // The postcondition text has no space after its colon, unlike the precondition text, and the
      // comparison is exact.
      EXPECT_STREQ("Failed postcondition:Result > 0", e.description().c_str());
      EXPECT_EQ(0x80000101u, e.code());
   }
   try
   {
      failingWithMessage(nullptr);
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ("Failed precondition: m_Data, Out of memory.", e.description().c_str());
   }
   try
   {
      failingInHeaderName(-1);
      FAIL();
   }
   catch (const COLerror& e)
   {
      // COL_PRE_AT reports the name it is given instead of the name of the file that contains the
      // check.
      EXPECT_STREQ("../LEG/LEGvector", e.file().c_str());
   }
}

TEST(COLerror, HookSeesTextBeforeThrow)
{
   HookCalls = 0;
   COLsetPreconditionFailureHook(recordingHook);
   EXPECT_EQ(recordingHook, COLpreconditionFailureHook());
   try
   {
      failingCheck(7);
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_EQ(1, HookCalls);
      // What the hook wrote to the stream lands in the error's description.
      EXPECT_STREQ("Failed precondition: FieldIndex < countOfField() (seen by hook)",
                   e.description().c_str());
   }
   // The hook applies to the whole process. Left in place, it would add its text to every later
   // failed precondition.
   COLsetPreconditionFailureHook(COLdefaultPreconditionFailureHook);
}

TEST(COLerror, CopiesStartUnreferencedAndCompareByCodeAndText)
{
   COLerror a("same", 3, "fileA", 0x80000500);
   COLerror b("same", 9, "fileB", 0x80000500);
   // Line and file differ between the two errors and do not count for equality; a changed code
   // does.
   EXPECT_TRUE(a.isEqual(b));
   b.setCode(1);
   EXPECT_FALSE(a.isEqual(b));
   COLref<COLerror> held(new COLerror(a));
   {
      COLerror copy(*held);
      // held has a count of 1, but the copy starts at 0. A copied count would make the destructor
      // of this stack object fail its assertion.
      EXPECT_EQ(0, copy.referenceCount());
      EXPECT_STREQ("fileA", copy.file().c_str());
      COLerror recoded(*held, 0x80000100);
      EXPECT_EQ(0x80000100u, recoded.code());
      EXPECT_EQ(3, recoded.line());
   }
   EXPECT_EQ(1, held->referenceCount());
   COLerror* heap = new COLerror(a);
   COLref<COLerror> handle(heap);
   *heap = COLerror("other", 2);
   // Assignment replaces the contents but leaves the target's count alone, because handle still
   // refers to the same object.
   EXPECT_STREQ("other", handle->description().c_str());
   EXPECT_EQ(1, handle->referenceCount());
}

TEST(COLerror, SourceFileNames)
{
   // A .cpp path is reduced to its bare name, while a header keeps its last directory behind
   // "../". Names without an extension pass unchanged.
   EXPECT_STREQ("COLstring", COLsourceFileName("/src/COL/COLstring.cpp").c_str());
   EXPECT_STREQ("../COL/COLauto", COLsourceFileName("/x/src/COL/COLauto.h").c_str());
   EXPECT_STREQ("../LEG/LEGvector", COLsourceFileName("../LEG/LEGvector").c_str());
   EXPECT_STREQ("VXMengine", COLsourceFileName("VXMengine").c_str());
}

// The fatal texts go to standard output; the death tests send it to standard error so that
// the expected output can be matched.
#define COL_EXPECT_FATAL(Statement, Regex)                                                         \
   EXPECT_DEATH(                                                                                   \
       {                                                                                           \
          dup2(2, 1);                                                                              \
          Statement;                                                                               \
       },                                                                                          \
       Regex)

TEST(COLerrorDeath, FatalAssertionWritesMessageAndStackTraceThenAborts)
{
   // EXPECT_EXIT is used because it can demand SIGABRT, where EXPECT_DEATH accepts any failing
   // end. The message is expected twice: once on its own and once inside the abort line, before
   // the stack trace.
   EXPECT_EXIT(
       {
          dup2(2, 1);
          COL_ASSERT(1 + 1 == 3);
       },
       testing::KilledBySignal(SIGABRT),
       "COLerrorTest:[0-9]+ Assertion failed: 1 \\+ 1 == 3\n"
       "Fatal Error. Abort with message: COLerrorTest:[0-9]+ Assertion failed: 1 \\+ 1 == 3\n"
       "Stack trace captured [A-Z][a-z]+day, [A-Z][a-z]+ [0-9]+(st|nd|rd|th), [0-9]+ @ "
       "[01][0-9]:[0-5][0-9]:[0-5][0-9] [AP]M\nCOLbacktrace: 0x[0-9a-f]+\n.+\n");
}

TEST(COLerrorDeath, FatalErrorAborts)
{
   COL_EXPECT_FATAL(COLfatalError("engine gone"),
                    "Fatal Error. Abort with message: engine gone\nStack trace captured");
}

TEST(COLerrorDeath, AbortSwitchEndsProcessWithoutHook)
{
   EXPECT_FALSE(COLabortOnPreconditionFailure());
   // The pattern needs an empty standard error, so neither the hook nor the code after the catch
   // may have run. If the check threw instead of aborting, catch (...) would swallow the error and
   // the child would exit with 0, failing the signal condition.
   EXPECT_EXIT(
       {
          COLsetAbortOnPreconditionFailure(true);
          COLsetPreconditionFailureHook(
              [](COLostream&)
              {
                 std::fputs("hook called", stderr);
                 std::fflush(stderr);
              });
          try
          {
             failingCheck(9);
          }
          catch (...)
          {
          }
          std::fputs("survived", stderr);
          std::exit(0);
       },
       testing::KilledBySignal(SIGABRT), "^$");
}

TEST(COLerrorDeath, ReferencedObjectDestroyedAndEmptyAuto)
{
   // c leaves its scope with a count of 1, and the destructor insists on 0.
   COL_EXPECT_FATAL(
       {
          Counted c;
          c.AddRef();
       },
       "COLrefCounted:[0-9]+ Assertion failed: 0 == m_CountOfRef");
   // A default COLauto holds no object, so dereferencing it stops the process before a null
   // pointer is read.
   COL_EXPECT_FATAL(
       {
          COLauto<Plain> empty;
          Plain copy = *empty;
          (void)copy;
       },
       "../COL/COLauto:[0-9]+ Assertion failed: pObject");
}
