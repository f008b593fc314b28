#include "LAGscriptError.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAN/LANfunction.h"
#include "../LAN/LANengine.h"
#include "../LAN/LANscriptExit.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableDefinitionInternal.h"

namespace
{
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

void LAGrequireCompiledField(const char* pPrefix, const LANfunction& Function,
                             const VXMsegmentGrammar& Grammar, unsigned FieldIndex)
{
   if (didNotCompile(Function))
      LAGthrowFieldScriptError(pPrefix, notCompiledError(Function), Grammar, FieldIndex);
}

void LAGrequireCompiledColumn(const char* pPrefix, const LANfunction& Function,
                              const VXMtableDefinitionInternal& Definition, unsigned ColumnIndex)
{
   if (didNotCompile(Function))
      LAGthrowColumnScriptError(pPrefix, notCompiledError(Function), Definition, ColumnIndex);
}

COLstring LAGscriptErrorText(const char* pPrefix, const COLstring& Description)
{
   COLstring Text(pPrefix);
   Text += Description;
   if (Text.size() == 0 || Text[Text.size() - 1] != '\n')
      Text += "\n";
   return Text;
}

COLstring LAGnameScript(const COLstring& Description, const COLstring& Name)
{
   const COLstring FileName(LANscriptFileName);
   // A traceback line (File "<file>", line n) and a syntax error's text ((<file>, line n)).
   COLstring Text(Description);
   Text.replaceAll("File \"" + FileName + "\"", "File \"" + Name + "\"");
   Text.replaceAll("(" + FileName + ", line ", "(" + Name + ", line ");
   return Text;
}

COLstring LAGglobalScriptName(const char* pKind, const VXMengineInternal& Engine)
{
   return COLstring(pKind) + " of configuration " +
          VXMquotedName(Engine.configName(Engine.currentConfig()));
}

void LAGthrowGlobalScriptError(const char* pPrefix, const COLerror& Error,
                               const COLstring& ScriptName)
{
   if (const LANscriptExit* pExit = dynamic_cast<const LANscriptExit*>(&Error))
      throw COLerror(pExit->message(), 0x80000100);
   throw COLerror(pPrefix + LAGnameScript(Error.description(), ScriptName), 0x80000100);
}

void LAGthrowFieldScriptError(const char* pPrefix, const COLerror& Error,
                              const VXMsegmentGrammar& Grammar, unsigned FieldIndex)
{
   COLstring Name;
   {
      COLostream Stream(Name);
      Stream << "field " << FieldIndex + 1 << " (" << Grammar.fieldName(FieldIndex)
             << ") of segment " << VXMquotedName(Grammar.name());
   }
   COLstring Text = LAGscriptErrorText(pPrefix, LAGnameScript(Error.description(), Name));
   {
      COLostream Stream(Text);
      Stream << "Segment: " << Grammar.name() << "\n"
             << "Field  : " << FieldIndex + 1 << " (" << Grammar.fieldName(FieldIndex) << ")\n";
   }
   throw COLerror(Text, Error.code());
}

void LAGthrowColumnScriptError(const char* pPrefix, const COLerror& Error,
                               const VXMtableDefinitionInternal& Definition, unsigned ColumnIndex)
{
   const COLstring Name = "column " + VXMquotedName(Definition.columnName(ColumnIndex)) +
                          " of table " + VXMquotedName(Definition.tableName());
   COLstring Text = LAGscriptErrorText(pPrefix, LAGnameScript(Error.description(), Name));
   {
      COLostream Stream(Text);
      Stream << "Table  : " << Definition.tableName() << "\n"
             << "Column : " << Definition.columnName(ColumnIndex) << "\n";
   }
   throw COLerror(Text, 0x80000100);
}
