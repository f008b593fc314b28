/*
 * Turns the failure of a script into an error that says which script it was. A readable name is
 * built for the script's place and put where the description mentions the common script file name;
 * then a prefix is added, and for fields and columns also lines that give the location. Compile
 * errors of fields and columns go through the same throwing functions as other script errors, so
 * both read alike.
 */
#include "LAGscriptError.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAN/LANengine.h"
#include "../LAN/LANfunction.h"
#include "../LAN/LANscriptExit.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsegmentValidationRule.h"
#include "../VXM/VXMtableDefinitionInternal.h"

namespace
{
// A function without code does not count as refused, so a script that was left empty raises no
// error.
bool didNotCompile(const LANfunction& Function)
{
   return !Function.isValidAndCompiled() && LAGhasScript(Function);
}

COLerror notCompiledError(const LANfunction& Function)
{
   COLstring Text("The script does not compile");
   if (Function.errorText().size() > 0)
      Text += ": " + Function.errorText();
   else
      Text += ".";
   return COLerror(Text, 0x80000100);
}
} // namespace

bool LAGhasScript(const LANfunction& Function)
{
   return Function.code().size() > 0;
}

void LAGrequireCompiled(const LANfunction& Function)
{
   if (didNotCompile(Function))
      throw notCompiledError(Function);
}

namespace
{
// Throws through Throw (which names the place) the compile error of a script the compiler
// refused, or the error of a compile that failed for want of memory, which the question throws.
template <class Thrower> void requireCompiledAt(const LANfunction& Function, Thrower&& Throw)
{
   // The try block covers only the question. The last Throw stands outside it, so the error it
   // raises is not caught here and wrapped a second time.
   try
   {
      if (!didNotCompile(Function))
         return;
   }
   catch (const COLerror& Error)
   {
      // Throw must not return: control would run on and report a compile error in place of this
      // one.
      Throw(Error);
   }
   Throw(notCompiledError(Function));
}
} // namespace

void LAGrequireCompiledField(const char* pPrefix, const LANfunction& Function,
                             const VXMsegmentGrammar& Grammar, unsigned FieldIndex)
{
   requireCompiledAt(Function, [&](const COLerror& Error)
                     { LAGthrowFieldScriptError(pPrefix, Error, Grammar, FieldIndex); });
}

void LAGrequireCompiledColumn(const char* pPrefix, const LANfunction& Function,
                              const VXMtableDefinitionInternal& Definition, unsigned ColumnIndex)
{
   requireCompiledAt(Function, [&](const COLerror& Error)
                     { LAGthrowColumnScriptError(pPrefix, Error, Definition, ColumnIndex); });
}

COLstring LAGscriptErrorText(const char* pPrefix, const COLstring& Description)
{
   COLstring Text(pPrefix);
   Text += Description;
   // Makes the text end in a line break, so that lines added later start on their own: "bad"
   // becomes "bad" plus a break, while text already ending in one is kept. The size test protects
   // the index, which would otherwise be -1 for empty text.
   if (Text.size() == 0 || Text[Text.size() - 1] != '\n')
      Text += "\n";
   return Text;
}

COLstring LAGnameScript(const COLstring& Description, const COLstring& Name)
{
   const COLstring FileName(LANscriptFileName);
   // A traceback line (File "<file>", line n) and a syntax error's text ((<file>, line n)).
   COLstring Text(Description);
   // Replaces the file name only inside these two patterns, so the same characters elsewhere in
   // the message, such as in a quoted source line, stay as they are.
   Text.replaceAll("File \"" + FileName + "\"", "File \"" + Name + "\"");
   Text.replaceAll("(" + FileName + ", line ", "(" + Name + ", line ");
   return Text;
}

void LAGnameScriptError(COLerror& Error, const COLstring& Name)
{
   Error.setDescription(LAGnameScript(Error.description(), Name));
}

// Names the configuration that is current at the time of the call, so it has to be called before
// the engine switches to another.
COLstring LAGglobalScriptName(const char* pKind, const VXMengineInternal& Engine)
{
   return COLstring(pKind) + " of configuration " +
          VXMquotedName(Engine.configName(Engine.currentConfig()));
}

COLstring LAGfieldScriptName(const VXMsegmentGrammar& Grammar, unsigned FieldIndex)
{
   COLstring Name;
   {
      COLostream Stream(Name);
      // Field indexes start at 0 but are shown from 1: index 2 is printed as "field 3".
      Stream << "field " << FieldIndex + 1 << " (" << Grammar.fieldName(FieldIndex)
             << ") of segment " << VXMquotedName(Grammar.name());
   }
   return Name;
}

COLstring LAGcolumnScriptName(const VXMtableDefinitionInternal& Definition, unsigned ColumnIndex)
{
   return "column " + VXMquotedName(Definition.columnName(ColumnIndex)) + " of table " +
          VXMquotedName(Definition.tableName());
}

// Builds the name from what is known: without a segment grammar it is just the kind of script, and
// a rule not found in its field's list is named without a number.
COLstring LAGruleScriptName(const VXMsegmentValidationRule& Rule, bool OnError)
{
   COLstring Name(OnError ? "on-error script of validation rule" : "validation rule");
   const VXMsegmentGrammar* pGrammar = Rule.segmentGrammar();
   if (!pGrammar)
      return Name;
   const unsigned FieldIndex = Rule.fieldIndex();
   // The rule's position is found by comparing addresses, so two rules with equal content keep
   // their own numbers; a match at k = 1 gives " 2".
   for (unsigned k = 0; k < pGrammar->countOfValidationRules(FieldIndex); ++k)
      if (pGrammar->validationRule(FieldIndex, k) == &Rule)
      {
         Name += " " + COLstring::fromNumber(k + 1);
         break;
      }
   return Name + " of " + LAGfieldScriptName(*pGrammar, FieldIndex);
}

COLstring LAGmessageScriptName(const VXMmessageDefinitionInternal& Message,
                               const VXMengineInternal& Engine)
{
   // Held in a local so that the pointer from c_str() stays valid during the call below.
   const COLstring Kind = "outgoing equation of message " + VXMquotedName(Message.name());
   return LAGglobalScriptName(Kind.c_str(), Engine);
}

COLerror LAGglobalScriptError(const char* pPrefix, const COLerror& Error,
                              const COLstring& ScriptName)
{
   // A script that ended itself on purpose is not reported as a fault: its message is passed on
   // without prefix or script name. The test needs the original object, as the type is lost once a
   // plain COLerror is built.
   if (const LANscriptExit* pExit = dynamic_cast<const LANscriptExit*>(&Error))
      return COLerror(pExit->message(), 0x80000100);
   return COLerror(pPrefix + LAGnameScript(Error.description(), ScriptName), 0x80000100);
}

void LAGthrowGlobalScriptError(const char* pPrefix, const COLerror& Error,
                               const COLstring& ScriptName)
{
   throw LAGglobalScriptError(pPrefix, Error, ScriptName);
}

void LAGthrowFieldScriptError(const char* pPrefix, const COLerror& Error,
                              const VXMsegmentGrammar& Grammar, unsigned FieldIndex)
{
   // The script is named inside the description before the prefix and the closing line break are
   // added, so the prefix itself is never altered.
   COLstring Text = LAGscriptErrorText(
       pPrefix, LAGnameScript(Error.description(), LAGfieldScriptName(Grammar, FieldIndex)));
   {
      COLostream Stream(Text);
      Stream << "Segment: " << Grammar.name() << "\n"
             << "Field  : " << FieldIndex + 1 << " (" << Grammar.fieldName(FieldIndex) << ")\n";
   }
   // Keeps the code of the original error, whereas the column and global variants use a fixed one.
   throw COLerror(Text, Error.code());
}

void LAGthrowColumnScriptError(const char* pPrefix, const COLerror& Error,
                               const VXMtableDefinitionInternal& Definition, unsigned ColumnIndex)
{
   COLstring Text = LAGscriptErrorText(
       pPrefix, LAGnameScript(Error.description(), LAGcolumnScriptName(Definition, ColumnIndex)));
   {
      COLostream Stream(Text);
      Stream << "Table  : " << Definition.tableName() << "\n"
             << "Column : " << Definition.columnName(ColumnIndex) << "\n";
   }
   throw COLerror(Text, 0x80000100);
}
