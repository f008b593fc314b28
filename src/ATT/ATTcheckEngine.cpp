// Checks, before the runtime engine is touched, everything in an archive definition that the
// copy into the runtime model would refuse half-way, and throws the error the copy would
// throw. The copy then runs only on definitions it can carry over whole.
#include "ATTcopyEngine.h"

#include "../COL/COLerror.h"
#include "../VXAR/VXARengineInternal.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsepInfo.h"

#include <unordered_set>

namespace
{
// "Invalid definition file format: <What>."
[[noreturn]] void throwInvalidFormat(const COLstring& What, int Line)
{
   throw COLerror("Invalid definition file format: " + What + ".", Line, "ATTcopyEngine",
                  0x80001000);
}

// Configurations are numbered from 1 in error texts: index 0 reads as "configuration 1".
COLstring configText(unsigned long Config)
{
   return "configuration " + COLstring::fromNumber(static_cast<unsigned>(Config) + 1);
}

// Looks at the children of Grammar and descends into each; the root itself is not tested, just as
// copyMessageGrammar looks up segments for children only. Segments holds the segments of one
// configuration, compared by address, so a segment of the same name in another configuration does
// not pass.
void checkMessageGrammar(const VXARmessageGrammar& Grammar,
                         const std::unordered_set<const VXARsegmentGrammar*>& Segments)
{
   for (unsigned long k = 0; k < Grammar.countOfSubGrammar(); ++k)
   {
      const VXARmessageGrammar& Child = *Grammar.subGrammar(k);
      // A segment node must name a segment of its own configuration.
      if (Child.isNode() && !Segments.count(Child.segment()))
         throwInvalidFormat("a message grammar names a segment its configuration does not hold",
                            __LINE__);
      checkMessageGrammar(Child, Segments);
   }
}

// Descends to the nodes that stand for a table and tests each against the tables of the file.
// Groups carry no reference of their own here and only lead to their children.
void checkTableGrammar(const VXARtableGrammarInternal& Grammar, unsigned long Config,
                       const std::unordered_set<const VXARtableDefinitionInternal*>& Tables)
{
   if (Grammar.isNode())
   {
      const VXARtableDefinitionInternal* pTable = Grammar.boundTable();
      if (!pTable || !Tables.count(pTable))
         throwInvalidFormat("a table grammar names a table the file does not hold", __LINE__);
      // A table without map sets in this configuration passes with whatever index is stored,
      // because bindTableGrammar then does not copy the index. Otherwise the index counts from 0:
      // with 2 map sets, 0 and 1 pass and 2 is refused.
      if (pTable->countOfMapSet(Config) > 0 &&
          Grammar.mapSetIndex(Config) >= pTable->countOfMapSet(Config))
         throwInvalidFormat("the table grammar of table " + VXMquotedName(pTable->tableName()) +
                                " names map set " +
                                COLstring::fromNumber(static_cast<unsigned>(Grammar.mapSetIndex(Config))) +
                                " in " + configText(Config) + ", which has " +
                                COLstring::fromNumber(static_cast<unsigned>(pTable->countOfMapSet(Config))) +
                                " map sets",
                            __LINE__);
      return;
   }
   for (unsigned long k = 0; k < Grammar.countOfSubGrammar(); ++k)
      checkTableGrammar(*Grammar.subGrammar(static_cast<long>(k)), Config, Tables);
}
} // namespace

// Goes through the configurations one by one, first collecting the addresses of the composites and
// segments each holds and then testing the references against those sets. It only reads Source and
// returns normally when nothing is refused, so ATTcopyEngine can call it before clearing its
// target.
void ATTcheckEngine(const VXARengineInternal& Source)
{
   if (Source.countOfConfig() == 0)
      throwInvalidFormat("the file holds no configuration", __LINE__);
   // Tables belong to the whole file, so one set serves all configurations, unlike the composite
   // and segment sets, which are built anew for each.
   std::unordered_set<const VXARtableDefinitionInternal*> Tables;
   for (unsigned long t = 0; t < Source.countOfTable(); ++t)
      Tables.insert(Source.table(t));
   for (unsigned long c = 0; c < Source.countOfConfig(); ++c)
   {
      const VXARconfigPlugin& Plugin = *Source.configPlugin(c);
      // The set is filled completely before a field is tested, so a composite may refer to one
      // that stands later in the list.
      std::unordered_set<const VXARcompositeGrammar*> Composites;
      for (uint32_t i = 0; i < Plugin.countOfComposite(); ++i)
         Composites.insert(Plugin.composite(i));
      for (uint32_t i = 0; i < Plugin.countOfComposite(); ++i)
      {
         const VXARcompositeGrammar& Composite = *Plugin.composite(i);
         // Only fields of the composite type are tested: for other types copyComposite does not
         // look up a composite.
         for (unsigned long f = 0; f < Composite.countOfField(); ++f)
            if (Composite.fieldDataType(f) == VXARcompositeType &&
                Composites.count(Composite.fieldCompositeType(f)) == 0)
               throwInvalidFormat("sub-field " + COLstring::fromNumber(static_cast<unsigned>(f) + 1) +
                                      " of composite " + VXMquotedName(Composite.name()) + " in " +
                                      configText(c) +
                                      " is typed by a composite its configuration does not hold",
                                  __LINE__);
      }
      std::unordered_set<const VXARsegmentGrammar*> Segments;
      for (uint32_t i = 0; i < Plugin.countOfSegment(); ++i)
      {
         const VXARsegmentGrammar& Segment = *Plugin.segment(i);
         Segments.insert(&Segment);
         // Every segment field must have a composite of this configuration as its type, because
         // copySegment looks up each one without a test of its own.
         for (unsigned long f = 0; f < Segment.countOfField(); ++f)
            if (Composites.count(Segment.fieldType(f)) == 0)
               throwInvalidFormat("field " + COLstring::fromNumber(static_cast<unsigned>(f) + 1) +
                                      " of segment " + VXMquotedName(Segment.name()) + " in " +
                                      configText(c) +
                                      " is typed by a composite its configuration does not hold",
                                  __LINE__);
      }
      const VXARconfig& Config = *Plugin.config();
      // The result is dropped. The call matters only when it refuses the name, which then happens
      // before copyConfig gives the same name to the target.
      VXMxmlEncodingFromName(Config.xmlEncoder());
      for (unsigned long l = 0; l < Config.countOfSepInfo(); ++l)
      {
         const VXARsepInfo& Level = Config.sepInfo(l);
         // The scratch object takes the same six values, with the same casts, that copyConfig
         // later sets on the real level, so values that set() refuses are found here. It is thrown
         // away afterwards.
         VXMsepInfo Scratch;
         Scratch.set(Level.SepCharDefault, Level.RepeatCharDefault, Level.SepCharEscape,
                     Level.RepeatCharEscape, static_cast<uint32_t>(Level.SepCharPosition),
                     static_cast<uint32_t>(Level.RepeatCharPosition));
      }
      for (unsigned long m = 0; m < Source.countOfMessage(); ++m)
      {
         const VXARmessageDefinitionInternal& Message = *Source.message(m);
         // The part for index c exists only when the count is above c: a message with 2 parts
         // fails at c = 2, the third configuration. The test must come before messageGrammar(c) is
         // read.
         if (Message.countOfConfig() <= c)
            throwInvalidFormat("message definition " + VXMquotedName(Message.name()) +
                                   " has no part for " + configText(c),
                               __LINE__);
         checkMessageGrammar(*Message.messageGrammar(c), Segments);
         // The table grammar keeps a count of its own, so it is tested separately from that of the
         // message.
         if (Message.tableGrammar()->countOfConfig() <= c)
            throwInvalidFormat("the table grammar of message definition " +
                                   VXMquotedName(Message.name()) + " has no part for " +
                                   configText(c),
                               __LINE__);
         checkTableGrammar(*Message.tableGrammar(), c, Tables);
      }
      // A match order is taken over only when it names every message; its entries must be
      // message indexes.
      if (Plugin.countOfMatch() == Source.countOfMessage())
         for (uint32_t i = 0; i < Plugin.countOfMatch(); ++i)
            if (Plugin.match(i) >= Source.countOfMessage())
               throwInvalidFormat("the match order of " + configText(c) + " names message " +
                                      COLstring::fromNumber(static_cast<unsigned>(Plugin.match(i))) +
                                      " of " +
                                      COLstring::fromNumber(static_cast<unsigned>(Source.countOfMessage())),
                                  __LINE__);
   }
   // copyTable reads the column functions, and copyMapSets the map sets, of every table for every
   // configuration of the file. A table with 2 configurations in a file with 3 is therefore
   // refused, while one with more than the file passes.
   for (unsigned long t = 0; t < Source.countOfTable(); ++t)
      if (Source.table(t)->countOfConfig() < Source.countOfConfig())
         throwInvalidFormat("table " + VXMquotedName(Source.table(t)->tableName()) +
                                " has map sets for fewer configurations than the file holds",
                            __LINE__);
}
