// The refusals vxm.h gives, each as a whole text, for the edit-sequence target: a finding passes
// only when its whole text is one of these. A documented text stands in a pattern with a
// quoted name, `Name', for a name of the definition and a number for a number:
//   - a quoted name matches a backtick, then a name the definition holds, then a quote (the
//     name may hold quotes, never a backtick): the pattern's name captures the text between the
//     backtick and the quote, and each capture must be one of the definition's names, so no
//     other text passes for a name, and nothing between two quoted names is taken for one;
//   - a number matches decimal digits;
//   - the pattern matches the whole text, not a part of it.
#pragma once

#include <regex>
#include <set>
#include <string>

namespace FUZZdocumented
{
// The names a definition holds (of configurations, composites and their sub-fields,
// enumeration grammars, segments and their fields, messages, table grammars and tables).
using Names = std::set<std::string>;

// A quoted name, captured; a number, not captured.
inline const std::string Name = "`([^`]*)'";
inline const std::string Number = "[0-9]+";

// Whether Text is the whole of Pattern, each quoted name one of Known.
inline bool whole(const std::string& Text, const std::regex& Pattern, const Names& Known)
{
   std::smatch Match;
   if (!std::regex_match(Text, Match, Pattern))
      return false;
   for (size_t Group = 1; Group < Match.size(); ++Group)
      if (Match[Group].matched && Known.count(Match[Group].str()) == 0)
         return false;
   return true;
}

// The reasons vxm.h gives for a save's refusal of a definition that loaded or that the setters
// accepted, by its whole text; "" for another reason. What each excuses, and why the edits may
// leave a definition the save refuses for it:
//   - a sub-field typed by an enumeration grammar, and an enumeration grammar: the editing calls
//     make both (_VXMcompositeSetFieldEnumerationGrammar, _VXMengineAddEnumerationGrammar), and
//     the XML file has no place for them; a save that left them out would lose them;
//   - a table grammar's field index past its segment's fields: _VXMsegmentRemoveField leaves it,
//     as vxm.h says, and every road that maps a row through it refuses it by the same text. The
//     file's other refusals of a field index (one on a group, or on a node bound to no segment)
//     name what the editing calls refuse, and are findings.
// Two objects of a kind named alike, which an ARC or TREBIN file may hold and only the save
// refuses, are no reason here: the starting definitions hold none, and the setters refuse a name
// taken.
inline std::string saveRefusal(const std::string& Text, const Names& Known)
{
   static const std::pair<std::regex, const char*> Reasons[] = {
       {std::regex("Field " + Number + " \\(" + Name + "\\) of composite " + Name +
                   " in configuration " + Name +
                   " is typed by an enumeration grammar, which the XML file cannot carry\\."),
        "a sub-field typed by an enumeration grammar"},
       {std::regex("Enumeration grammar 0 \\(" + Name + "\\) of configuration " + Name +
                   " cannot be saved: the XML file has no place for an enumeration grammar; "
                   "remove it with _VXMengineRemoveEnumerationGrammar\\."),
        "an enumeration grammar"},
       {std::regex("illegal grammar_field_index `" + Number + "' \\(table_grammar " + Name +
                   " of message " + Name + ", configuration " + Name + "\\): segment " + Name +
                   " has " + Number + " fields\\."),
        "a table grammar's field index past its segment"},
   };
   for (const auto& [Pattern, Reason] : Reasons)
      if (whole(Text, Pattern, Known))
         return Reason;
   return std::string();
}

// The export frame's own refusals of an argument (a null, -1 or stale handle, an index past
// the end, a null pointer), documented texts of every export, each whole as vxm.h gives it.
inline bool isArgumentRefusal(const std::string& Text)
{
   static const std::regex Documented(
       "_VXM[A-Za-z0-9_]+ refused the call: (?:the handle given is null|the handle given is -1 "
       "\\(all bits set\\), which names no object|the handle given is not one the library "
       "handed out for this kind of object, or its object is gone|an index given is out of "
       "range: no item has it|an argument that must point at an object or a text is null)\\.");
   return whole(Text, Documented, Names());
}
} // namespace FUZZdocumented
