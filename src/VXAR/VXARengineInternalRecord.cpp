// The root record of an ARC file: the record of VXARengineInternalPrivate. After a fixed head
// (configuration 0's settings, the tables, the messages and configuration 0's grammars) the
// record grew by appending groups; a reader tells an older file by the end of the data, and
// every group it does not find keeps its default.
#include "VXARengineInternal.h"

#include "VXARarchive.h"
#include "VXARarchiveVector.h"
#include "VXARcheck.h"

#include "../COL/COLerror.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{
using Plugins = LEGrefVect<COLref<VXARconfigPlugin>>;

// Text as a single-quoted Python string literal.
COLstring pythonLiteral(const COLstring& Text)
{
   // The text is built byte by byte between two single quotes. For example, it's becomes 'it\'s',
   // and a line feed becomes the two characters \n, so the literal stays on one script line.
   COLstring Result("'");
   for (int32_t i = 0; i < Text.size(); ++i)
   {
      // Without the unsigned cast, a byte from 0x80 up could be negative where char is signed, and
      // would pass the test c < 0x20 below. With it, such bytes are copied unchanged, so UTF-8
      // text keeps its form.
      const unsigned char c = static_cast<unsigned char>(Text.c_str()[i]);
      switch (c)
      {
      case '\\':
         Result += "\\\\";
         break;
      case '\'':
         Result += "\\'";
         break;
      case '\n':
         Result += "\\n";
         break;
      case '\r':
         Result += "\\r";
         break;
      case '\t':
         Result += "\\t";
         break;
      default:
         // Control characters without a short form become a two-digit hex escape: byte 0x07 gives
         // \x07. That is four characters and the terminator, which fits the buffer of eight.
         if (c < 0x20 || c == 0x7F)
         {
            char Escape[8];
            snprintf(Escape, sizeof Escape, "\\x%02x", c);
            Result += Escape;
         }
         else
            Result += static_cast<char>(c);
      }
   }
   Result += "'";
   return Result;
}

// Hands the number back as a value, so that a read can stand as the argument of a setter. Keep to
// one read per argument list: C++ does not fix the order in which arguments are evaluated, and the
// data must be taken in file order.
unsigned long readU32(VXARarchive& Archive)
{
   unsigned long Value = 0;
   Archive.readUnsignedLong(&Value);
   return Value;
}

bool readBool(VXARarchive& Archive)
{
   bool Value = false;
   Archive.readBool(&Value);
   return Value;
}

COLstring readString(VXARarchive& Archive)
{
   COLstring Value;
   Archive.readString(Value);
   return Value;
}

// Reads two scripts for each field of each segment, the outgoing one first; the message and column
// scripts have the incoming one first. No counts are stored here, so the segments and their fields
// must already be loaded into the plug-in.
void readSegmentScripts(VXARarchive& Archive, VXARconfigPlugin& Plugin)
{
   for (uint32_t s = 0; s < Plugin.countOfSegment(); ++s)
   {
      VXARsegmentGrammar& Segment = *Plugin.segment(s);
      for (unsigned long f = 0; f < Segment.countOfField(); ++f)
      {
         Segment.setFieldOutgoingFunction(f, readString(Archive));
         Segment.setFieldIncomingFunction(f, readString(Archive));
      }
   }
}

// The counterpart of readSegmentScripts, with the same nesting and the outgoing script first. Both
// walk the plug-in's own segments and fields, so the segment grammars have to precede the scripts
// in the record.
void writeSegmentScripts(VXARarchive& Archive, VXARconfigPlugin& Plugin)
{
   for (uint32_t s = 0; s < Plugin.countOfSegment(); ++s)
   {
      VXARsegmentGrammar& Segment = *Plugin.segment(s);
      for (unsigned long f = 0; f < Segment.countOfField(); ++f)
      {
         Archive.writeString(Segment.fieldOutgoingFunction(f));
         Archive.writeString(Segment.fieldIncomingFunction(f));
      }
   }
}

// Files from before the map-set names: every map set kept the name it was made with, so that
// the sets of one table in one configuration are named apart as "Mapset", "Mapset 2", ...
// (nobody chose these names; the file refers to map sets by position). A name no other set of
// the table has there is kept.
void nameMapSetsApart(VXARtableDefinitionInternal& Table, unsigned long Config)
{
   // Works in two passes, so that a new name cannot take one that a later set already holds. With
   // "Mapset", "Mapset", "Mapset 2" the first pass marks only the second set, and the second pass
   // finds "Mapset 2" taken and names it "Mapset 3".
   const unsigned long Count = Table.countOfMapSet(Config);
   std::set<std::string> Taken;
   std::vector<bool> Rename(Count, false);
   for (unsigned long s = 0; s < Count; ++s)
   {
      const COLstring& Name = Table.mapSet(Config, s)->name();
      // insert reports false in its second member when the name is already there. The first set
      // with a name therefore keeps it, and only the later ones are marked.
      Rename[s] = !Taken.insert(std::string(Name.c_str(), static_cast<size_t>(Name.size()))).second;
   }
   for (unsigned long s = 0; s < Count; ++s)
   {
      if (!Rename[s])
         continue;
      const std::string Base = Table.mapSet(Config, s)->name().c_str();
      std::string Name = Base;
      // The first test always fails, because Base itself is in Taken; the body then tries the
      // suffixes 2, 3 and so on. The insert that succeeds also reserves the name against the sets
      // that follow.
      for (unsigned long n = 2; !Taken.insert(Name).second; ++n)
         Name = Base + " " + std::to_string(n);
      Table.mapSet(Config, s)->setName(COLstring(Name.c_str()));
   }
}

// Reads one object reference and returns it as a T. ClassId must be the class number of that same
// T, since the cast at the end checks nothing itself and relies on the isA comparison.
template <class T> T* readObjectOfClass(VXARarchive& Archive, unsigned long ClassId, const char* Check)
{
   // Starts as null so that the check after the read also covers a reference that yields no
   // object.
   VXARserializable* pObject = nullptr;
   Archive.readObjectReference(pObject);
   VXAR_POST(pObject != NULL && pObject->isA() == ClassId, Check);
   return static_cast<T*>(pObject);
}
} // namespace

// One entry serves both directions. Version matters only for reading; writing uses the current
// layout, the one that version() reports as 2.
void VXARengineInternalPrivate::serialize(VXARarchive& Archive, unsigned long Version)
{
   if (Archive.isReading())
      readRecord(Archive, Version);
   else
      writeRecord(Archive);
}

// The groups carry no tags, so each read must match the step at the same place in writeRecord in
// order, type and number of items. One item too many or too few would make everything after it be
// misread. The lists are emptied first, so that the record starts from a known state.
void VXARengineInternalPrivate::readRecord(VXARarchive& Archive, unsigned long Version)
{
   // Configuration 0 is made here; group 16 renames it, group 20 adds the others.
   VXARresize(ConfigurationList, 0);
   // The record stores a kind only for configurations from 1 on, so configuration 0 is made from
   // class object 0.
   COLref<VXARconfigPlugin> First(VXARconfigPluginFactoryInstance().classObject(0)->create());
   // pEngine has to be set before the record is read; loadFrom sets it right after it creates the
   // root.
   First->init(pEngine, "default");
   // The list shares ownership with First, so the reference Cfg0 taken from it below stays valid
   // while the rest of the record is read.
   ConfigurationList.push_back(First);
   CurrentConfig = 0;
   VXARresize(Message, 0);
   VXARresize(Table, 0);
   VXARconfigPlugin& Cfg0 = *First;

   // Groups 1 to 7.
   VXAR_PRE(Cfg0.config() != NULL, "pConfig != NULL");
   Cfg0.config()->serializeObject(Archive);
   const unsigned long CountOfTable = Archive.readCount(8);
   // Tables and grammars are stored as object references, messages as objects in place. The two
   // forms are not interchangeable, and writeRecord makes the same distinction.
   for (unsigned long t = 0; t < CountOfTable; ++t)
      Table.push_back(COLref<VXARtableDefinitionInternal>(readObjectOfClass<VXARtableDefinitionInternal>(
          Archive, VXAR_CLASS_TABLE_DEFINITION, "pObject->isA() == __CVXAR_TABLE_DEFINITION")));
   const unsigned long CountOfMessage = Archive.readCount(8);
   for (unsigned long m = 0; m < CountOfMessage; ++m)
   {
      COLref<VXARmessageDefinitionInternal> Definition(new VXARmessageDefinitionInternal(0));
      Definition->serializeObject(Archive);
      Message.push_back(Definition);
   }
   const unsigned long CountOfComposite = Archive.readCount(8);
   for (unsigned long i = 0; i < CountOfComposite; ++i)
      Cfg0.addComposite(readObjectOfClass<VXARcompositeGrammar>(Archive, VXAR_CLASS_COMPOSITE_GRAMMAR,
                                                                "pObject->isA() == __CVXAR_COMPOSITE_GRAMMAR"),
                        0xFFFFFFFF);
   const unsigned long CountOfSegment = Archive.readCount(8);
   for (unsigned long i = 0; i < CountOfSegment; ++i)
      Cfg0.addSegment(readObjectOfClass<VXARsegmentGrammar>(Archive, VXAR_CLASS_SEGMENT_GRAMMAR,
                                                            "pObject->isA() == __CVXAR_SEGMENT_GRAMMAR"),
                      0xFFFFFFFF);
   // These grammars stand inside the fixed head, with more data after them, so the end of the data
   // cannot tell whether they are there. The record's version number decides instead.
   if (Version >= 2)
      Cfg0.serializeDateTimeGrammars(Archive);

   // Groups 8 to 14, each present only when the data goes on.
   if (!Archive.atEnd())
      for (uint64_t m = 0; m < Message.size(); ++m)
         Message[m]->setIgnoreUnknownSegments(0, readBool(Archive));
   if (!Archive.atEnd())
      for (uint64_t m = 0; m < Message.size(); ++m)
      {
         // A set flag is also passed on to configuration 0's message grammar. A clear flag leaves
         // the grammar as it is.
         const bool Flag = readBool(Archive);
         Message[m]->setIgnoreSegmentOrder(0, Flag);
         if (Flag)
            Message[m]->messageGrammar(0)->setIgnoreSegmentOrder(true);
      }
   if (!Archive.atEnd())
   {
      // Two strings whose values are not used. They still have to be read, or the next group would
      // start at the wrong place.
      readString(Archive);
      readString(Archive);
   }
   // No count precedes these names: the number of identifiers per message comes from the message
   // records read in the head.
   if (!Archive.atEnd())
      for (uint64_t m = 0; m < Message.size(); ++m)
         for (unsigned long i = 0; i < Message[m]->countOfIdentifier(0); ++i)
            Message[m]->setIdentSegment(0, i, readString(Archive));
   if (!Archive.atEnd())
      readSegmentScripts(Archive, Cfg0);
   else
   {
      // Files from before the field scripts: a default value becomes the outgoing script.
      for (uint32_t s = 0; s < Cfg0.countOfSegment(); ++s)
      {
         VXARsegmentGrammar& Segment = *Cfg0.segment(s);
         // A default of it's gives the script value = 'it\'s', quoted by pythonLiteral so that it
         // stays one string. A field with an empty default gets no script.
         for (unsigned long f = 0; f < Segment.countOfField(); ++f)
            if (Segment.fieldDefault(f).size())
               Segment.setFieldOutgoingFunction(
                   f, COLstring("value = ") + pythonLiteral(Segment.fieldDefault(f)).c_str());
      }
   }
   // Runs from the last table down to table 1: with three tables it reads the columns of table 2,
   // then of table 1. Table 0 is left out, as its key column comes in group 27. With no table or a
   // single one nothing is read.
   if (!Archive.atEnd())
      for (uint64_t t = Table.size(); t-- > 1;)
         Table[t]->setKeyColumn(readU32(Archive));
   if (!Archive.atEnd())
      Cfg0.setAckMessageIndex(readU32(Archive));

   // Groups 15 to 22: one block.
   if (!Archive.atEnd())
   {
      // From here to the end of group 22 nothing tests for the end of the data: once the block
      // begins, all of it is expected.
      for (uint64_t t = 0; t < Table.size(); ++t)
      {
         VXARtableDefinitionInternal& Definition = *Table[t];
         // The count includes set 0, but this group holds only the sets after it. A count of 3
         // therefore adds and reads two sets, each at the index that addMapSet returns.
         const unsigned long Count = Archive.readCount(4);
         for (unsigned long s = 1; s < Count; ++s)
            Definition.mapSet(0, Definition.addMapSet(0))->serialize(Archive);
         // A configuration written without map sets reads back without them.
         if (Count == 0 && Definition.countOfMapSet(0) == 1)
            Definition.removeMapSet(0, 0);
      }
      // configName() yields a reference, so this assignment replaces the name "default" given at
      // the start.
      Cfg0.configName() = readString(Archive);
      // The count includes configuration 0. The test for more than 1 keeps the unsigned
      // subtraction below from wrapping when the count is 0; in that case only configuration 0
      // remains.
      const unsigned long CountOfConfig = readU32(Archive);
      // Every further configuration takes at least its head, its settings and three lists.
      if (CountOfConfig > 1)
         Archive.checkCount(CountOfConfig - 1, 36);
      Cfg0.setIgnoreMessageIndex(readU32(Archive));
      CurrentConfig = readU32(Archive);
      for (unsigned long c = 1; c < CountOfConfig; ++c)
      {
         // Two values share this word: the kind in the upper 16 bits and the acknowledgement
         // message in the lower 16. 0x00020005 means kind 2 and message 5. A word with its top bit
         // set is taken as kind 0.
         const unsigned long KindWord = readU32(Archive);
         const uint32_t Kind = (KindWord & 0x80000000) ? 0 : static_cast<uint32_t>(KindWord >> 16);
         COLref<VXARconfigPlugin> Plugin(VXARconfigPluginFactoryInstance().classObject(Kind)->create());
         Plugin->init(pEngine, COLstring());
         // The 16-bit field holds 0xFFFF for "no acknowledgement message".
         const unsigned long Ack = KindWord & 0xFFFF;
         // The 16-bit mark is widened to the 32-bit one: 0x0001FFFF gives kind 1 and the index
         // 0xFFFFFFFF, while a lower field of 5 stays 5.
         Plugin->setAckMessageIndex(Ack == 0xFFFF ? 0xFFFFFFFF : Ack);
         ConfigurationList.push_back(Plugin);
         Plugin->setIgnoreMessageIndex(readU32(Archive));
         Plugin->configName() = readString(Archive);
         // Settings, composites, segments and date/time grammars follow in the order in which
         // writeRecord puts them. The segments must be complete before readSegmentScripts runs at
         // the end of this pass.
         Plugin->config()->serializeObject(Archive);
         Plugin->serializeComposites(Archive);
         Plugin->serializeSegments(Archive);
         Plugin->serializeDateTimeGrammars(Archive);
         for (uint64_t t = 0; t < Table.size(); ++t)
         {
            VXARtableDefinitionInternal& Definition = *Table[t];
            const unsigned long Count = Archive.readCount(4);
            // addConfig gives the table a further configuration that starts with one map set. A
            // count of 0 removes that set, and any other count fills it from the data before more
            // are added. Unlike group 15, set 0 is stored here: a count of 2 reads two sets.
            Definition.addConfig();
            const unsigned long Index = Definition.countOfConfig() - 1;
            if (Count == 0)
               Definition.removeMapSet(Index, 0);
            else
               Definition.mapSet(Index, 0)->serialize(Archive);
            for (unsigned long s = 1; s < Count; ++s)
               Definition.mapSet(Index, Definition.addMapSet(Index))->serialize(Archive);
         }
         // Only configurations from 1 on have their message part here; that of configuration 0
         // comes in group 25.
         for (uint64_t m = 0; m < Message.size(); ++m)
            Message[m]->serializeConfig(Archive, c);
         readSegmentScripts(Archive, *Plugin);
      }
      // The descriptions are stored once per column, the scripts here only for configuration 0.
      // Group 46 brings the scripts of every configuration and then replaces these.
      for (uint64_t t = 0; t < Table.size(); ++t)
         for (unsigned long k = 0; k < Table[t]->countOfColumn(); ++k)
         {
            Table[t]->setColumnDescription(k, readString(Archive));
            Table[t]->setIncomingFunction(0, k, readString(Archive));
            Table[t]->setOutgoingFunction(0, k, readString(Archive));
         }
      // The list holds at least configuration 0, so the subtraction cannot wrap. An index past the
      // end falls back to 0: with two configurations Last is 1, and a stored 5 becomes 0.
      const unsigned long Last = ConfigurationList.size() - 1;
      IncomingConfigIndex = readU32(Archive);
      OutgoingConfigIndex = readU32(Archive);
      if (IncomingConfigIndex > Last)
         IncomingConfigIndex = 0;
      if (OutgoingConfigIndex > Last)
         OutgoingConfigIndex = 0;
   }

   // Groups 23 to 66.
   const uint64_t CountOfConfig = ConfigurationList.size();
   // The count used from here on is the size of the list, not the number in the file, so it is 1
   // for a file that ended before group 15.
   Plugins& Cfg = ConfigurationList;
   // One name per map set, in the order configuration, table, set. The numbers of sets were
   // settled by groups 15 and 20. A file that ends before this group gets its names from
   // nameMapSetsApart.
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         for (uint64_t t = 0; t < Table.size(); ++t)
            for (unsigned long s = 0; s < Table[t]->countOfMapSet(c); ++s)
               Table[t]->mapSet(c, s)->setName(readString(Archive));
   else
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         for (uint64_t t = 0; t < Table.size(); ++t)
            nameMapSetsApart(*Table[t], c);
   if (!Archive.atEnd())
      for (uint64_t t = 0; t < Table.size(); ++t)
         Table[t]->setDbAction(static_cast<uint32_t>(readU32(Archive)));
   // Configuration 0's part of every message, in the same form that group 20 uses for the other
   // configurations.
   if (!Archive.atEnd())
      for (uint64_t m = 0; m < Message.size(); ++m)
         Message[m]->serializeConfig(Archive, 0);
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setCodePage1(readString(Archive));
   // Without a table the writer puts nothing here, so the reader must not take a number either; it
   // would be the first value of the next group.
   if (!Archive.atEnd() && Table.size() > 0)
      Table[0]->setKeyColumn(readU32(Archive));
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setCountOfHeaderFieldToSkip(readU32(Archive));
   if (!Archive.atEnd())
      RejectBadSegmentGrammarFlag = readBool(Archive);
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setCodePage2(readString(Archive));
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setMainFunction(readString(Archive));
   // Here the end is tested before each configuration, so the data may stop within the group. The
   // configurations not reached keep their default.
   for (uint64_t c = 0; c < CountOfConfig && !Archive.atEnd(); ++c)
      Cfg[c]->config()->setOutputSegmentLineFeeds(readBool(Archive));
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         for (uint32_t s = 0; s < Cfg[c]->countOfSegment(); ++s)
         {
            VXARsegmentGrammar& Segment = *Cfg[c]->segment(s);
            // Each segment has its own count. A new identifier is appended and then fetched as the
            // last one, so these entries come after any the segment already has.
            const unsigned long Count = Archive.readCount(12);
            for (unsigned long i = 0; i < Count; ++i)
            {
               Segment.addIdentifier();
               VXARsegmentIdentifier& Identifier = Segment.identifier(Segment.countOfIdentifier() - 1);
               Identifier.setValue(readString(Archive));
               Identifier.nodeAddress()->serializeObject(Archive);
            }
         }
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
      {
         // The entries of this list are read and not kept. Each is a string and an object
         // reference, and both must be consumed for the next group to start in the right place.
         // The class of the object does not matter here, so it is not checked.
         const unsigned long Count = Archive.readCount(12);
         for (unsigned long i = 0; i < Count; ++i)
         {
            readString(Archive);
            VXARserializable* pDropped = nullptr;
            Archive.readObjectReference(pDropped);
         }
      }
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
      {
         Cfg[c]->config()->setBatchMode(readBool(Archive));
         Cfg[c]->config()->setTrailerSegment(readString(Archive));
      }
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
      {
         // The flag selects between two encoder names. It has effect only for files that end
         // before group 44, where the name itself is stored and replaces this one.
         char Delimiter = 0;
         Archive.readChar(&Delimiter);
         Cfg[c]->config()->setXmlDelimiter(Delimiter);
         Cfg[c]->config()->setXmlEncoder(readBool(Archive) ? "EXPANDED" : "STANDARD");
      }
   if (!Archive.atEnd())
      UseMachineDoubleTypeInJavaGeneration = readBool(Archive);
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         for (uint32_t s = 0; s < Cfg[c]->countOfSegment(); ++s)
         {
            // The number of widths is not stored; it follows from the fields of the segment, which
            // must be loaded by now.
            VXARsegmentGrammar& Segment = *Cfg[c]->segment(s);
            Segment.setHasDelimiters(readBool(Archive));
            for (unsigned long f = 0; f < Segment.countOfField(); ++f)
               Segment.setFieldWidth(f, readU32(Archive));
         }
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setIsFixedWidthProtocol(readBool(Archive));
   // A set flag selects the code page "UTF8", a clear one changes nothing. Where group 43 is
   // present, its code page name overrides this choice.
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         if (readBool(Archive))
            Cfg[c]->config()->setCodePage3("UTF8");
   // One pair of scripts per message and configuration, the incoming one first. The configuration
   // is the outer loop, as in the writer.
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         for (uint64_t m = 0; m < Message.size(); ++m)
         {
            Message[m]->setIncomingFunction(c, readString(Archive));
            Message[m]->setOutgoingFunction(c, readString(Archive));
         }
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setIsUsingPassthruMapping(readBool(Archive));
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setCodePage3(readString(Archive).c_str());
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setXmlEncoder(readString(Archive).c_str());
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->serializeEnumerationGrammars(Archive);
   {
      // Column scripts of every configuration; where the data ends, the columns left take
      // configuration 0's texts.
      bool Ended = false;
      // The end is tested per column, so the data may stop anywhere in this group. If it stops
      // before the group in a file with two configurations, configuration 0 keeps the texts of
      // group 21 and configuration 1 gets copies of them.
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         for (uint64_t t = 0; t < Table.size(); ++t)
            for (unsigned long k = 0; k < Table[t]->countOfColumn(); ++k)
            {
               // Once the end is seen the flag stays set, and all remaining columns take the
               // fallback path.
               if (!Ended && Archive.atEnd())
                  Ended = true;
               if (!Ended)
               {
                  Table[t]->setIncomingFunction(c, k, readString(Archive));
                  Table[t]->setOutgoingFunction(c, k, readString(Archive));
               }
               else if (c > 0)
               {
                  // The text is copied first, so that the setter does not work on a reference into
                  // the same table it is changing.
                  Table[t]->setIncomingFunction(c, k, COLstring(Table[t]->incomingFunction(0, k)));
                  Table[t]->setOutgoingFunction(c, k, COLstring(Table[t]->outgoingFunction(0, k)));
               }
            }
   }
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setXmlSchemaSingleFile(readBool(Archive));
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setOutgoingMainFunction(readString(Archive));
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         for (uint32_t s = 0; s < Cfg[c]->countOfSegment(); ++s)
            Cfg[c]->segment(s)->serializeValidationRules(Archive);
   // Only two values are possible here: 1 for a set flag, 0 for a clear one. A file that ends
   // before this group gets 1. Group 62 stores the whole number and overrides either result.
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setParserVersion(readBool(Archive) ? 1 : 0);
   else
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setParserVersion(1);
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setTrailingValue(readU32(Archive));
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setDisableUntypedTreeInException(readBool(Archive));
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setIsDatabaseFunctionOn(readBool(Archive));
   if (!Archive.atEnd())
   {
      // The connections themselves follow in the next group, which an older file lacks.
      LEGrefVect<unsigned long> Counts;
      unsigned long Total = 0;
      // The counts are gathered before any is applied, because their sum has to be checked against
      // the data first. Setting them at once would create connections on the word of an unchecked
      // number.
      for (uint64_t c = 0; c < CountOfConfig; ++c)
      {
         Counts.push_back(readU32(Archive));
         Total += Counts[c];
      }
      // Asked once, after the last count, since reading the connections moves the position. If the
      // data ends here there is nothing to measure the sum against, so a fixed limit of 0xFFFF
      // connections applies. A sum of 0 passes either way.
      const bool ConnectionsFollow = !Archive.atEnd();
      // Each connection takes its header and five string lengths.
      if (ConnectionsFollow)
         Archive.checkCount(Total, 28);
      else if (Total > 0xFFFF)
         throw COLerror("Invalid definition file format.", __LINE__, "VXARengineInternal",
                        0x80001000);
      // Setting the count makes the connections that the loop below fills. Without group 55 they
      // remain with their initial values.
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setCountOfDatabase(static_cast<uint32_t>(Counts[c]));
      if (ConnectionsFollow)
         for (uint64_t c = 0; c < CountOfConfig; ++c)
            for (uint32_t d = 0; d < Cfg[c]->config()->countOfDatabase(); ++d)
               Cfg[c]->config()->database(d)->serializeObject(Archive);
   }
   // The end is tested before each column, so the flags may stop at any column; those not reached
   // keep their value.
   for (uint64_t t = 0; t < Table.size(); ++t)
      for (unsigned long k = 0; k < Table[t]->countOfColumn() && !Archive.atEnd(); ++k)
         Table[t]->setColumnIsKey(k, readBool(Archive));
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
      {
         Cfg[c]->config()->setDisablePythonNone(readBool(Archive));
         Cfg[c]->config()->setMaximumRepeatMappingLimit(readU32(Archive));
         Cfg[c]->config()->setOutgoingPostProcessFunction(readString(Archive));
      }
   if (!Archive.atEnd())
      VmdDescription = readString(Archive);
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
      {
         // No count is stored, as there is one entry per message. The check comes before
         // setCountOfMatch, so that the list is sized only for entries the data can hold.
         Archive.checkCount(Message.size(), 4);
         Cfg[c]->setCountOfMatch(static_cast<uint32_t>(Message.size()));
         for (uint64_t m = 0; m < Message.size(); ++m)
            Cfg[c]->setMatch(static_cast<uint32_t>(m), static_cast<uint32_t>(readU32(Archive)));
      }
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->setLastMessageMatchesAll(readBool(Archive));
   if (!Archive.atEnd())
      UseDotNetProperties = readBool(Archive);
   // Replaces the 0 or 1 from group 50. A parser version of 2, for instance, arrives there as 0
   // and becomes 2 here.
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setParserVersion(readU32(Archive));
   // A file that lacks this group gets an explicit false, whatever value the settings object
   // started with. The next group works the same way.
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setEscapeDataForXmlToHL7(readBool(Archive));
   else
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setEscapeDataForXmlToHL7(false);
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setValidateDataForXmlToHL7(readBool(Archive));
   else
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setValidateDataForXmlToHL7(false);
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setPostProcessFunction(readString(Archive));
   if (!Archive.atEnd())
      for (uint64_t c = 0; c < CountOfConfig; ++c)
         Cfg[c]->config()->setParseCompleteFunction(readString(Archive));
}

// Writes every group without exception, so a record from here never takes the fallback paths of
// readRecord. Counts are stored only where the reader cannot derive them from what it already has.
void VXARengineInternalPrivate::writeRecord(VXARarchive& Archive)
{
   const uint64_t CountOfConfig = ConfigurationList.size();
   Plugins& Cfg = ConfigurationList;
   // Configuration 0 supplies the whole head of the record, so an engine without one cannot be
   // written.
   VXAR_PRE(CountOfConfig > 0 && Cfg[0]->config() != NULL, "pConfig != NULL");
   VXARconfigPlugin& Cfg0 = *Cfg[0];

   // The location names the class and the number of the group that follows. These numbers are the
   // ones the comments in readRecord refer to, so the two must be kept in step.
   Archive.setLocation("VXARengineInternal", 1);
   Cfg0.config()->serializeObject(Archive);
   Archive.setLocation("VXARengineInternal", 2);
   Archive.writeUnsignedLong(Table.size());
   Archive.setLocation("VXARengineInternal", 3);
   for (uint64_t t = 0; t < Table.size(); ++t)
      Archive.writeObjectReference(Table[t].get());
   Archive.setLocation("VXARengineInternal", 4);
   Archive.writeUnsignedLong(Message.size());
   for (uint64_t m = 0; m < Message.size(); ++m)
      Message[m]->serializeObject(Archive);
   Archive.setLocation("VXARengineInternal", 5);
   Archive.writeUnsignedLong(Cfg0.countOfComposite());
   for (uint32_t i = 0; i < Cfg0.countOfComposite(); ++i)
      Archive.writeObjectReference(Cfg0.composite(i));
   Archive.setLocation("VXARengineInternal", 6);
   Archive.writeUnsignedLong(Cfg0.countOfSegment());
   for (uint32_t i = 0; i < Cfg0.countOfSegment(); ++i)
      Archive.writeObjectReference(Cfg0.segment(i));
   Archive.setLocation("VXARengineInternal", 7);
   // Written without a condition, because the record goes out as version 2, and the reader expects
   // these grammars from that version on.
   Cfg0.serializeDateTimeGrammars(Archive);

   Archive.setLocation("VXARengineInternal", 8);
   for (uint64_t m = 0; m < Message.size(); ++m)
      Archive.writeBool(Message[m]->ignoreUnknownSegments(0));
   Archive.setLocation("VXARengineInternal", 9);
   for (uint64_t m = 0; m < Message.size(); ++m)
      Archive.writeBool(Message[m]->ignoreSegmentOrder(0));
   Archive.setLocation("VXARengineInternal", 10);
   // Fixed texts that fill the place of two strings which the reader consumes and drops.
   Archive.writeString("VXAR");
   Archive.writeString("ARC");
   Archive.setLocation("VXARengineInternal", 11);
   for (uint64_t m = 0; m < Message.size(); ++m)
      for (unsigned long i = 0; i < Message[m]->countOfIdentifier(0); ++i)
         Archive.writeString(Message[m]->identSegment(0, i));
   Archive.setLocation("VXARengineInternal", 12);
   writeSegmentScripts(Archive, Cfg0);
   Archive.setLocation("VXARengineInternal", 13);
   // Downward and without table 0, exactly as the reader assigns them. An upward loop would swap
   // the key columns between tables.
   for (uint64_t t = Table.size(); t-- > 1;)
      Archive.writeUnsignedLong(Table[t]->keyColumnIndex());
   Archive.setLocation("VXARengineInternal", 14);
   Archive.writeUnsignedLong(Cfg0.ackMessageIndex());

   // Groups 15 to 22.
   Archive.setLocation("VXARengineInternal", 15);
   for (uint64_t t = 0; t < Table.size(); ++t)
   {
      // The full count is stored, though set 0 is not written here. The reader starts at 1 as
      // well, and a count of 0 tells it to remove the set it already has.
      const unsigned long Count = Table[t]->countOfMapSet(0);
      Archive.writeUnsignedLong(Count);
      for (unsigned long s = 1; s < Count; ++s)
         Table[t]->mapSet(0, s)->serialize(Archive);
   }
   Archive.setLocation("VXARengineInternal", 16);
   Archive.writeString(Cfg0.configName());
   Archive.setLocation("VXARengineInternal", 17);
   Archive.writeUnsignedLong(CountOfConfig);
   Archive.setLocation("VXARengineInternal", 18);
   Archive.writeUnsignedLong(Cfg0.ignoreMessageIndex());
   Archive.setLocation("VXARengineInternal", 19);
   Archive.writeUnsignedLong(CurrentConfig);
   Archive.setLocation("VXARengineInternal", 20);
   for (uint64_t c = 1; c < CountOfConfig; ++c)
   {
      VXARconfigPlugin& Plugin = *Cfg[c];
      // The mask keeps the index within the lower half. For id 2 and the index 0xFFFFFFFF the word
      // is 0x0002FFFF; without the mask the index bits would cover the id. Indexes up to 0xFFFE
      // can be stored, as 0xFFFF stands for none.
      Archive.writeUnsignedLong((static_cast<unsigned long>(Plugin.classObject()->id()) << 16) |
                                (Plugin.ackMessageIndex() & 0xFFFF));
      Archive.writeUnsignedLong(Plugin.ignoreMessageIndex());
      Archive.writeString(Plugin.configName());
      Plugin.config()->serializeObject(Archive);
      Plugin.serializeComposites(Archive);
      Plugin.serializeSegments(Archive);
      Plugin.serializeDateTimeGrammars(Archive);
      for (uint64_t t = 0; t < Table.size(); ++t)
      {
         // Set 0 is included this time, since the reader has only the fresh set that addConfig
         // made for this configuration.
         const unsigned long Count = Table[t]->countOfMapSet(c);
         Archive.writeUnsignedLong(Count);
         for (unsigned long s = 0; s < Count; ++s)
            Table[t]->mapSet(c, s)->serialize(Archive);
      }
      for (uint64_t m = 0; m < Message.size(); ++m)
         Message[m]->serializeConfig(Archive, c);
      // Comes last in the configuration: the reader needs its segments to know how many scripts
      // there are.
      writeSegmentScripts(Archive, Plugin);
   }
   Archive.setLocation("VXARengineInternal", 21);
   // The scripts of configuration 0 appear here and again in group 46; a reader that gets both
   // keeps the later ones.
   for (uint64_t t = 0; t < Table.size(); ++t)
      for (unsigned long k = 0; k < Table[t]->countOfColumn(); ++k)
      {
         Archive.writeString(Table[t]->columnDescription(k));
         Archive.writeString(Table[t]->incomingFunction(0, k));
         Archive.writeString(Table[t]->outgoingFunction(0, k));
      }
   Archive.setLocation("VXARengineInternal", 22);
   Archive.writeUnsignedLong(IncomingConfigIndex);
   Archive.writeUnsignedLong(OutgoingConfigIndex);

   // Groups 23 to 66.
   Archive.setLocation("VXARengineInternal", 23);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      for (uint64_t t = 0; t < Table.size(); ++t)
         for (unsigned long s = 0; s < Table[t]->countOfMapSet(c); ++s)
            Archive.writeString(Table[t]->mapSet(c, s)->name());
   Archive.setLocation("VXARengineInternal", 24);
   for (uint64_t t = 0; t < Table.size(); ++t)
      Archive.writeUnsignedLong(Table[t]->dbAction());
   Archive.setLocation("VXARengineInternal", 25);
   for (uint64_t m = 0; m < Message.size(); ++m)
      Message[m]->serializeConfig(Archive, 0);
   Archive.setLocation("VXARengineInternal", 26);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeString(Cfg[c]->config()->codePage1());
   Archive.setLocation("VXARengineInternal", 27);
   // The table must exist to have a key column. The reader makes the same test, so both skip the
   // value together.
   if (Table.size() > 0)
      Archive.writeUnsignedLong(Table[0]->keyColumnIndex());
   Archive.setLocation("VXARengineInternal", 28);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeUnsignedLong(Cfg[c]->config()->countOfHeaderFieldToSkip());
   Archive.setLocation("VXARengineInternal", 29);
   Archive.writeBool(RejectBadSegmentGrammarFlag);
   Archive.setLocation("VXARengineInternal", 30);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeString(Cfg[c]->config()->codePage2());
   Archive.setLocation("VXARengineInternal", 31);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeString(Cfg[c]->config()->mainFunction());
   Archive.setLocation("VXARengineInternal", 32);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeBool(Cfg[c]->config()->outputSegmentLineFeeds());
   Archive.setLocation("VXARengineInternal", 33);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      for (uint32_t s = 0; s < Cfg[c]->countOfSegment(); ++s)
      {
         VXARsegmentGrammar& Segment = *Cfg[c]->segment(s);
         Archive.writeUnsignedLong(Segment.countOfIdentifier());
         for (unsigned long i = 0; i < Segment.countOfIdentifier(); ++i)
         {
            Archive.writeString(Segment.identifier(i).value());
            Segment.identifier(i).nodeAddress()->serializeObject(Archive);
         }
      }
   Archive.setLocation("VXARengineInternal", 34);
   // An empty list for each configuration. The zeros cannot be left out, because the reader
   // expects one count per configuration.
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeUnsignedLong(0);
   Archive.setLocation("VXARengineInternal", 35);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
   {
      Archive.writeBool(Cfg[c]->config()->batchMode());
      Archive.writeString(Cfg[c]->config()->trailerSegment());
   }
   Archive.setLocation("VXARengineInternal", 36);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
   {
      Archive.writeChar(Cfg[c]->config()->xmlDelimiter());
      // Always the flag for "STANDARD"; the actual encoder name goes out in group 44 and takes
      // precedence on reading.
      Archive.writeBool(false);
   }
   Archive.setLocation("VXARengineInternal", 37);
   Archive.writeBool(UseMachineDoubleTypeInJavaGeneration);
   Archive.setLocation("VXARengineInternal", 38);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      for (uint32_t s = 0; s < Cfg[c]->countOfSegment(); ++s)
      {
         VXARsegmentGrammar& Segment = *Cfg[c]->segment(s);
         Archive.writeBool(Segment.hasDelimiters());
         for (unsigned long f = 0; f < Segment.countOfField(); ++f)
            Archive.writeUnsignedLong(Segment.fieldWidth(f));
      }
   Archive.setLocation("VXARengineInternal", 39);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeBool(Cfg[c]->config()->isFixedWidthProtocol());
   Archive.setLocation("VXARengineInternal", 40);
   // Always clear, so that this group changes nothing on reading; the code page itself is written
   // as text in group 43.
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeBool(false);
   Archive.setLocation("VXARengineInternal", 41);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      for (uint64_t m = 0; m < Message.size(); ++m)
      {
         Archive.writeString(Message[m]->incomingFunction(c));
         Archive.writeString(Message[m]->outgoingFunction(c));
      }
   Archive.setLocation("VXARengineInternal", 42);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeBool(Cfg[c]->config()->isUsingPassthruMapping());
   Archive.setLocation("VXARengineInternal", 43);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeString(Cfg[c]->config()->codePage3());
   Archive.setLocation("VXARengineInternal", 44);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeString(Cfg[c]->config()->xmlEncoder());
   Archive.setLocation("VXARengineInternal", 45);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Cfg[c]->serializeEnumerationGrammars(Archive);
   Archive.setLocation("VXARengineInternal", 46);
   // Scripts are written for every configuration, even where they equal those of configuration 0,
   // so the reader has nothing to fill in.
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      for (uint64_t t = 0; t < Table.size(); ++t)
         for (unsigned long k = 0; k < Table[t]->countOfColumn(); ++k)
         {
            Archive.writeString(Table[t]->incomingFunction(c, k));
            Archive.writeString(Table[t]->outgoingFunction(c, k));
         }
   Archive.setLocation("VXARengineInternal", 47);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeBool(Cfg[c]->config()->xmlSchemaSingleFile());
   Archive.setLocation("VXARengineInternal", 48);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeString(Cfg[c]->config()->outgoingMainFunction());
   Archive.setLocation("VXARengineInternal", 49);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      for (uint32_t s = 0; s < Cfg[c]->countOfSegment(); ++s)
         Cfg[c]->segment(s)->serializeValidationRules(Archive);
   Archive.setLocation("VXARengineInternal", 50);
   // The flag tells only version 1 from all others. The number follows in group 62.
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeBool(Cfg[c]->config()->parserVersion() == 1);
   Archive.setLocation("VXARengineInternal", 51);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeUnsignedLong(Cfg[c]->config()->trailingValue());
   Archive.setLocation("VXARengineInternal", 52);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeBool(Cfg[c]->config()->disableUntypedTreeInException());
   Archive.setLocation("VXARengineInternal", 53);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeBool(Cfg[c]->config()->isDatabaseFunctionOn());
   Archive.setLocation("VXARengineInternal", 54);
   // All counts come before the first connection, because the reader adds them up and checks the
   // sum before it creates any.
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeUnsignedLong(Cfg[c]->config()->countOfDatabase());
   Archive.setLocation("VXARengineInternal", 55);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      for (uint32_t d = 0; d < Cfg[c]->config()->countOfDatabase(); ++d)
         Cfg[c]->config()->database(d)->serializeObject(Archive);
   Archive.setLocation("VXARengineInternal", 56);
   for (uint64_t t = 0; t < Table.size(); ++t)
      for (unsigned long k = 0; k < Table[t]->countOfColumn(); ++k)
         Archive.writeBool(Table[t]->columnIsKey(k));
   Archive.setLocation("VXARengineInternal", 57);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
   {
      Archive.writeBool(Cfg[c]->config()->disablePythonNone());
      Archive.writeUnsignedLong(Cfg[c]->config()->maximumRepeatMappingLimit());
      Archive.writeString(Cfg[c]->config()->outgoingPostProcessFunction());
   }
   Archive.setLocation("VXARengineInternal", 58);
   Archive.writeString(VmdDescription);
   Archive.setLocation("VXARengineInternal", 59);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
   {
      // The entries go out without a count, and the reader takes one per message. A different
      // number would shift every group after this one.
      VXAR_PRE(Cfg[c]->countOfMatch() == Message.size(),
               "EngineConfig.countOfMatch() == Message.size()");
      for (uint32_t m = 0; m < Cfg[c]->countOfMatch(); ++m)
         Archive.writeUnsignedLong(Cfg[c]->match(m));
   }
   Archive.setLocation("VXARengineInternal", 60);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeBool(Cfg[c]->lastMessageMatchesAll());
   Archive.setLocation("VXARengineInternal", 61);
   Archive.writeBool(UseDotNetProperties);
   Archive.setLocation("VXARengineInternal", 62);
   // The whole number, which replaces on reading what the flag in group 50 could only approximate.
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeUnsignedLong(Cfg[c]->config()->parserVersion());
   Archive.setLocation("VXARengineInternal", 63);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeBool(Cfg[c]->config()->escapeDataForXmlToHL7());
   Archive.setLocation("VXARengineInternal", 64);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeBool(Cfg[c]->config()->validateDataForXmlToHL7());
   Archive.setLocation("VXARengineInternal", 65);
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeString(Cfg[c]->config()->postProcessFunction());
   Archive.setLocation("VXARengineInternal", 66);
   // The last group of the record. A further group has to be added after it, with its own end test
   // and default in readRecord; placed any earlier, it would break the reading of existing files.
   for (uint64_t c = 0; c < CountOfConfig; ++c)
      Archive.writeString(Cfg[c]->config()->parseCompleteFunction());
   // Clears the location, so that whatever is written to the archive afterwards is not attributed
   // to group 66.
   Archive.setLocation(nullptr, 0);
}
