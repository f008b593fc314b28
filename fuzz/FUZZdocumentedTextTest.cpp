// The edit-sequence target's matcher of documented refusals (FUZZdocumentedText.h): the texts it
// must take, whole and with each quoted name a name of the definition, and the texts it must
// refuse: another text between two quoted names, a text that is no name where a name stands, a
// name or a sign where a number stands, and a documented text inside a longer one.
#include "FUZZdocumentedText.h"

#include <gtest/gtest.h>

namespace
{
// Names of a definition, quotes and blanks among them, as the target's edits make them.
const FUZZdocumented::Names Known = {
    "a",       "EN",  "default", "P'D", "\"q'", "CWE", "Text", "PatientIdentifier",
    "ADT_A04", "PID", "second",  "",    "X N"};

const char* const EnumerationTail =
    " is typed by an enumeration grammar, which the XML file cannot carry.";

std::string typedField(const std::string& Field, const std::string& Composite,
                       const std::string& Config, const std::string& Number = "0")
{
   return "Field " + Number + " (`" + Field + "') of composite `" + Composite +
          "' in configuration `" + Config + "'" + EnumerationTail;
}

const std::string FieldIndex = "illegal grammar_field_index `2' (table_grammar `PatientIdentifier' "
                               "of message `ADT_A04', configuration `default'): segment `PID' has "
                               "2 fields.";
const std::string Enumeration =
    "Enumeration grammar 0 (`') of configuration `second' cannot be saved: the XML file has no "
    "place for an enumeration grammar; remove it with _VXMengineRemoveEnumerationGrammar.";

TEST(FUZZdocumentedText, TakesEachDocumentedSaveRefusalWhole)
{
   const std::pair<std::string, std::string> Taken[] = {
       {typedField("a", "EN", "default"), "a sub-field typed by an enumeration grammar"},
       {typedField("Text", "CWE", "default", "1"), "a sub-field typed by an enumeration grammar"},
       // Names holding quotes, a blank, or nothing.
       {typedField("P'D", "EN", "\"q'", "12"), "a sub-field typed by an enumeration grammar"},
       {typedField("", "EN", "X N"), "a sub-field typed by an enumeration grammar"},
       {Enumeration, "an enumeration grammar"},
       {FieldIndex, "a table grammar's field index past its segment"},
   };
   for (const auto& [Text, Reason] : Taken)
      EXPECT_EQ(Reason, FUZZdocumented::saveRefusal(Text, Known)) << Text;
}

TEST(FUZZdocumentedText, RefusesWhatIsNotADocumentedTextWhole)
{
   const std::string Refused[] = {
       // Another refusal between the first and the last quoted name: with a name of the
       // definition after it, and with none.
       "Field 0 (`a') of composite `EN' in configuration `default' holds a rule naming removed "
       "field 3 of segment `PID' in configuration `default'" +
           std::string(EnumerationTail),
       "Field 0 (`a') of composite `EN' in configuration `default' holds a rule naming a removed "
       "field; it" +
           std::string(EnumerationTail),
       "Field 0 (`a') of composite `EN' holds a rule naming removed field `Text' of composite "
       "`EN' in configuration `default'" +
           std::string(EnumerationTail),
       // A text that is no name of the definition where a name stands.
       typedField("zz", "EN", "default"),
       typedField("a", "EN", "default' and `second"),
       // No number where a number stands, and no name where one stands.
       typedField("a", "EN", "default", "X"),
       typedField("a", "EN", "default", "-1"),
       typedField("a", "EN", "default", ""),
       "illegal grammar_field_index `PID' (table_grammar `PatientIdentifier' of message "
       "`ADT_A04', configuration `default'): segment `PID' has 2 fields.",
       "Field 0 (a) of composite `EN' in configuration `default'" + std::string(EnumerationTail),
       // A documented text inside a longer one.
       "Error: " + typedField("a", "EN", "default"),
       typedField("a", "EN", "default") + " Another refusal.",
       FieldIndex + "\n" + FieldIndex,
       Enumeration.substr(0, Enumeration.size() - 1),
   };
   for (const std::string& Text : Refused)
      EXPECT_EQ("", FUZZdocumented::saveRefusal(Text, Known)) << Text;
}

TEST(FUZZdocumentedText, TakesTheExportFramesArgumentRefusalsWhole)
{
   const std::string Frame = "_VXMengineGetMessage refused the call: ";
   for (const char* What :
        {"the handle given is null", "the handle given is -1 (all bits set), which names no object",
         "the handle given is not one the library handed out for this kind of object, or its "
         "object is gone",
         "an index given is out of range: no item has it",
         "an argument that must point at an object or a text is null"})
   {
      const std::string Text = Frame + What + ".";
      EXPECT_TRUE(FUZZdocumented::isArgumentRefusal(Text)) << Text;
      EXPECT_FALSE(FUZZdocumented::isArgumentRefusal("Error: " + Text)) << Text;
      EXPECT_FALSE(FUZZdocumented::isArgumentRefusal(Text + " And more.")) << Text;
   }
   for (const std::string& Text :
        {Frame + "the object does not allow it as it is now.",
         std::string("Failed precondition: FieldIndex < countOfField()"),
         Frame + "the handle given is null",
         std::string("VXMengineGetMessage refused the call: the handle given is null.")})
      EXPECT_FALSE(FUZZdocumented::isArgumentRefusal(Text)) << Text;
}
} // namespace
