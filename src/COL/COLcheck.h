// Contract checks and fatal assertions.
//
//   COL_PRE(Expr)                 failed precondition: throws COLerror 0x80000100 with the
//                                 description "Failed precondition: " followed by the text of Expr
//   COL_PRE_MSG(Expr, Msg)        the same with ", " and the C text Msg behind the expression
//   COL_POST(Expr)                failed postcondition: COLerror 0x80000101, "Failed postcondition:"
//   COL_POST_MSG(Expr, Msg)       the same with a message
//   COL_ASSERT(Expr)              fatal assertion: "<file>:<line> Assertion failed: <Expr>" to
//                                 COLcerr, then COLfatalError (message, stack trace, abort)
//
// Before throwing, a failed pre- or postcondition aborts the process when the abort switch is
// set (COLsetAbortOnPreconditionFailure), and otherwise calls the failure hook
// (COLsetPreconditionFailureHook) with the stream holding the text.
//
// The file name recorded is the source unit without directory and extension ("COLstring") for
// a .cpp file and "../<folder>/<name>" for a header ("../COL/COLauto"). The _AT forms take the
// name explicitly, e.g. COL_PRE_AT("../LEG/LEGvector", ItemIndex < m_Size):
//
//   COL_PRE_AT(File, Expr)   COL_PRE_MSG_AT(File, Expr, Msg)
//   COL_POST_AT(File, Expr)  COL_POST_MSG_AT(File, Expr, Msg)   COL_ASSERT_AT(File, Expr)
//
// The success path of every check is a single test of the expression; the text, the stream and
// the error are built only after the expression has failed.
#pragma once

// Performs a failed check: Kind 0 is a precondition, 1 a postcondition. Message may be null.
// File is either __FILE__ or an explicit name without extension.
[[noreturn]] void COLcheckFailed(int Kind, const char* Expression, const char* Message, int Line,
                                 const char* File);

class COLerror;

// Whether Error is a failed pre- or postcondition (an internal check, not a fault of the
// input): a reader that turns the errors of its steps into errors of the file replaces its text.
bool COLisContractError(const COLerror& Error);

// The fatal-assertion path: writes the assertion text to COLcerr and calls COLfatalError.
[[noreturn]] void COLassertionFailed(const char* Expression, int Line, const char* File);

// The expression text is taken in the outer macros, before NULL and other macros in it expand.
#define COL_CHECK_IMPL_(Kind, Cond, Text, Msg, File)                                               \
   do                                                                                              \
   {                                                                                               \
      if (!(Cond)) [[unlikely]]                                                                    \
         ::COLcheckFailed(Kind, Text, Msg, __LINE__, File);                                        \
   } while (0)

#define COL_PRE(Expr) COL_CHECK_IMPL_(0, Expr, #Expr, nullptr, __FILE__)
#define COL_PRE_MSG(Expr, Msg) COL_CHECK_IMPL_(0, Expr, #Expr, Msg, __FILE__)
#define COL_POST(Expr) COL_CHECK_IMPL_(1, Expr, #Expr, nullptr, __FILE__)
#define COL_POST_MSG(Expr, Msg) COL_CHECK_IMPL_(1, Expr, #Expr, Msg, __FILE__)
#define COL_PRE_AT(File, Expr) COL_CHECK_IMPL_(0, Expr, #Expr, nullptr, File)
#define COL_PRE_MSG_AT(File, Expr, Msg) COL_CHECK_IMPL_(0, Expr, #Expr, Msg, File)
#define COL_POST_AT(File, Expr) COL_CHECK_IMPL_(1, Expr, #Expr, nullptr, File)
#define COL_POST_MSG_AT(File, Expr, Msg) COL_CHECK_IMPL_(1, Expr, #Expr, Msg, File)

#define COL_ASSERT_IMPL_(Cond, Text, File)                                                         \
   do                                                                                              \
   {                                                                                               \
      if (!(Cond)) [[unlikely]]                                                                    \
         ::COLassertionFailed(Text, __LINE__, File);                                               \
   } while (0)
#define COL_ASSERT_AT(File, Expr) COL_ASSERT_IMPL_(Expr, #Expr, File)
#define COL_ASSERT(Expr) COL_ASSERT_IMPL_(Expr, #Expr, __FILE__)
