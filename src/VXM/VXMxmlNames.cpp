/*
 * Walks the definitions of an engine and throws at the first name that cannot become an XML
 * element name. Message names are checked for both encodings; after them the walk splits into
 * segments, composites and the delimiter for trees, or tables, columns and grammar groups for
 * tables. The error text is put together only on failure, through callables that describe the
 * holder. A small cache in front skips the walk while the definition version and the configuration
 * stay the same.
 */
#include "VXMxmlNames.h"

#include "../COL/COLerror.h"
#include "VXMcompositeGrammar.h"
#include "VXMconfig.h"
#include "VXMdefinitionVersion.h"
#include "VXMelementName.h"
#include "VXMengineInternal.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMquotedName.h"
#include "VXMsegmentGrammar.h"
#include "VXMtableDefinitionInternal.h"
#include "VXMtableGrammarInternal.h"

namespace
{
// "<Kind> `Name'<Holder> cannot be used in XML: a <kind> name begins ... after it; rename it
// with <Mend>." Holder gives its text only when the name fails.
template <class HolderText>
void requireName(const COLstring& Name, const char* Kind, const HolderText& Holder,
                 const char* Mend)
{
   if (VXMisElementName(Name))
      return;
   COLstring What(Kind);
   // Works only for a Kind that begins with a lower-case ASCII letter: "segment" becomes
   // "Segment".
   What[0] = char(What[0] - 'a' + 'A');
   throw COLerror(What + " " + VXMquotedElementName(Name) + Holder() + " cannot be used in XML: " +
                      VXMelementNameRule(Kind) + "; rename it with " + Mend + ".",
                  __LINE__, "VXMxmlNames", 0x80000100);
}

COLstring noHolder()
{
   return COLstring();
}

void requireGroupNames(const VXMtableGrammarInternal& Grammar, const COLstring& Message)
{
   for (unsigned g = 0; g < Grammar.countOfSubGrammar(); ++g)
   {
      const VXMtableGrammarInternal& Sub = *Grammar.subGrammar(g);
      // A node is passed over with its name unchecked and is not descended into; only groups are
      // checked and searched further.
      if (Sub.isNode())
         continue;
      requireName(
          Sub.name(), "table grammar", [&] { return " of message " + VXMquotedName(Message); },
          "_VXMtableGrammarSetName");
      requireGroupNames(Sub, Message);
   }
}

void requireTreeNames(const VXMengineInternal& Engine)
{
   const auto Config = [&]
   { return " of configuration " + VXMquotedName(Engine.configName(Engine.currentConfig())); };
   // Checked before any segment or composite, so a bad delimiter is reported first. The message
   // gives it as a number, through unsigned char so that a byte above 127 does not print as
   // negative.
   const char Delimiter = Engine.config().xmlDelimiter();
   if (!VXMisXmlDelimiter(Delimiter))
      throw COLerror("The XML delimiter " +
                         COLstring::fromNumber(unsigned(static_cast<unsigned char>(Delimiter))) +
                         Config() + " cannot be used in XML: " + VXMxmlDelimiterRule() +
                         "; set another with _VXMconfigSetXmlDelimiter.",
                     __LINE__, "VXMxmlNames", 0x80000100);
   for (unsigned s = 0; s < Engine.countOfSegment(); ++s)
   {
      const COLstring& Name = Engine.segment(s)->name();
      if (Name.size() != 0)
         requireName(Name, "segment", Config, "_VXMsegmentSetName");
   }
   for (unsigned c = 0; c < Engine.countOfComposite(); ++c)
   {
      const COLstring& Name = Engine.composite(c)->name();
      if (Name.size() != 0)
         requireName(Name, "composite", Config, "_VXMcompositeSetName");
   }
}

// Unlike segments and composites in the tree walk, empty names get no exemption here: each table,
// column and group name goes through the check.
void requireTableNames(const VXMengineInternal& Engine)
{
   for (unsigned t = 0; t < Engine.countOfTable(); ++t)
   {
      const VXMtableDefinitionInternal& Table = *Engine.table(t);
      requireName(Table.tableName(), "table", noHolder, "_VXMtableDefinitionSetTableName");
      for (unsigned c = 0; c < Table.countOfColumn(); ++c)
         requireName(
             Table.columnName(c), "column",
             [&] { return " of table " + VXMquotedName(Table.tableName()); },
             "_VXMtableDefinitionSetColumnName");
   }
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
      requireGroupNames(Engine.message(m)->tableGrammar(), Engine.message(m)->name());
}
} // namespace

void VXMrequireXmlNames(const VXMengineInternal& Engine, bool Table)
{
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
      requireName(Engine.message(m)->name(), "message", noHolder, "_VXMmessageSetName");
   if (Table)
      requireTableNames(Engine);
   else
      requireTreeNames(Engine);
}

void VXMxmlNamesCheck::require(const VXMengineInternal& Engine, bool Table)
{
   // Tree and table results have separate slots, so alternating between the encodings does not
   // discard either one.
   Passed& Kind = Kinds[Table ? 1 : 0];
   const uint64_t Version = VXMdefinitionVersion();
   const unsigned Config = Engine.currentConfig();
   if (Kind.Known && Kind.Version == Version && Kind.Config == Config)
      return;
   // If the walk throws, the slot stays unknown and the next call walks again, so a refusal is
   // repeated until the name is mended.
   Kind.Known = false;
   VXMrequireXmlNames(Engine, Table);
   Kind.Known = true;
   Kind.Version = Version;
   Kind.Config = Config;
}
