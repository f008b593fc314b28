// The fuzz targets' own judgements of texts, each tried on texts it must take as a finding and on
// texts it must let pass: an internal text is told by its whole form, never by a word inside
// another text, and a contract text is excused only where no check of the library failed.
#include "FUZZinputError.h"
#include "FUZZsupport.h"
#include "FUZZxmlRoads.h"

#include <gtest/gtest.h>

#include <string>

TEST(FUZZchecks, InternalTextsByTheirWholeForms)
{
   const char* const Internal[] = {
       "_VXMengineGetMessage refused the call: the object does not allow it as it is now.",
       "_VXMtableGetStringA refused the call: the handle given is null.",
       "Failed precondition: Index < countOfField()",
       "Failed postcondition:Result != nullptr",
       "Error parsing XPN composite: Failed precondition: pGrammar != nullptr",
       "Traceback (most recent call last):\nRuntimeError: _VXMtableAddRow refused the call: an "
       "index given is out of range: no item has it.",
       "Unknown exception.",
       "(an error without text)",
       "vector::_M_range_check: __n (which is 5) >= this->size() (which is 5)",
       "basic_string::_M_create",
       "basic_string: construction from null is not valid",
       "cannot create std::vector larger than max_size()",
       "stoi",
       "std::bad_cast",
       "bad optional access",
       "Resource deadlock avoided",
       "map::at",
   };
   for (const char* pText : Internal)
      EXPECT_TRUE(FUZZisContractText(pText)) << pText;
   const char* const Refusals[] = {
       "",
       "Message type is unidentified.",
       "illegal name `Failed preconditions' on line 3: a name holds letters, digits and '_'.",
       "The column `precondition' of table `Checks' holds 'x', which is not an integer.",
       "Open file '/data/x.vmd' failed. Invalid argument.",
       "xml error on line 1 column 5. not well-formed (invalid token)",
       "The value stoi of field 2 is too long.",
       "Assertion of the sender: refused the call to order",
       "Unknown exception. More text",
   };
   for (const char* pText : Refusals)
      EXPECT_FALSE(FUZZisContractText(pText)) << pText;
}

// A contract text in an error is a finding once a check failed, even when the input holds the
// same words; one that only quotes the input, with no check failed, is not.
TEST(FUZZchecksDeathTest, ContractTextAfterAFailedCheckIsAFinding)
{
   const std::string Input = "<x>Failed precondition: Index < countOfField()</x>";
   EXPECT_DEATH(
       {
          try
          {
             COL_PRE(Input.empty());
          }
          catch (const COLerror& Error)
          {
             FUZZcheckInputError(Error, Input);
          }
       },
       "fuzz check failed: Failed precondition");
   FUZZfailedChecks() = 0;
   FUZZcheckInputError(COLerror("The value 'Failed precondition: Index < countOfField()' of "
                                "element x is no number.",
                                0x80000500),
                       Input);
}

// The one refusal of a value read back that the XML roads take: the type check of a date/time,
// integer or double value holding an escape, as vxm.h gives it.
TEST(FUZZchecks, TypedValueEscapedTakesItsDocumentedFormOnly)
{
   const std::string Documented = "Error Code: 0x80002003\nDescription: Segment PID failed "
                                  "validation:\nFieldValue: \\X31\\\nSegmentGrammarErrorDescription: "
                                  "Invalid Integer\n";
   EXPECT_TRUE(FUZZxmlRoads::typedValueEscaped(Documented));
   for (const std::string& Other :
        {std::string("Error Code: 0x80002003\nFieldValue: 12a\nSegmentGrammarErrorDescription: "
                     "Invalid Integer\n"),
         std::string("Error Code: 0x80002003\nFieldValue: \\X31\\\nSegmentGrammarErrorDescription: "
                     "Invalid String Length\n"),
         std::string("Error Code: 0x80002001\nFieldValue: \\X31\\\nSegmentGrammarErrorDescription: "
                     "Invalid Integer\n")})
      EXPECT_FALSE(FUZZxmlRoads::typedValueEscaped(Other)) << Other;
}
