/*
 * Finds names that are well formed but that the XML roads cannot use: list-tag endings, one name
 * for two kinds of object, and a table named like the table XML's root. Edits ask about a single
 * new name, through VXMrefuseListTagName and VXMrefuseNameOfAnotherKind. Writers call
 * VXMrequireXmlRoadNames, which walks the definitions of the current configuration and stops at
 * the first name it must refuse. Both ways share the same ending test and reason texts, so an edit
 * and a writer give the same grounds.
 */
#include "VXMelementNameClash.h"

#include "../COL/COLerror.h"
#include "VXMcompositeGrammar.h"
#include "VXMengineConfig.h"
#include "VXMengineInternal.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMquotedName.h"
#include "VXMsegmentGrammar.h"
#include "VXMtableDefinitionInternal.h"

#include <map>
#include <string>

namespace
{
const char* const TableRoot = "Varanex_Import";

// The bytes that count when a name's ending is judged; VXMendsLikeListTag steps over all others.
bool isNameByte(char Byte)
{
   return (Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') ||
          (Byte >= '0' && Byte <= '9') || Byte == '_';
}

COLstring listTagReason(const char* Kind)
{
   return COLstring("a ") + Kind +
          " name does not end in `LST', since the XML readers take an element whose name ends "
          "so for a list of repeats";
}

const char* kindName(VXMelementKind Kind)
{
   switch (Kind)
   {
   case VXMelementKind::Message:
      return "message";
   case VXMelementKind::Segment:
      return "segment";
   default:
      return "composite";
   }
}

const char* setterOf(VXMelementKind Kind)
{
   switch (Kind)
   {
   case VXMelementKind::Message:
      return "_VXMmessageSetName";
   case VXMelementKind::Segment:
      return "_VXMsegmentSetName";
   default:
      return "_VXMcompositeSetName";
   }
}

// "segment 3 of configuration `default'", "message 2".
COLstring placeOf(const VXMengineInternal& Engine, VXMelementKind Kind, unsigned Index, int Config)
{
   // A negative Config leaves the configuration out of the text, as for messages, which belong to
   // the engine and not to one configuration.
   COLstring Text = COLstring(kindName(Kind)) + " " + COLstring::fromNumber(Index);
   if (Config >= 0)
      Text += " of configuration " + VXMquotedName(Engine.configName(unsigned(Config)));
   return Text;
}

// The first object of a kind other than Kind that has Name: its kind, index and configuration.
bool findOtherKind(const VXMengineInternal& Engine, int Config, const COLstring& Name,
                   VXMelementKind Kind, VXMelementKind& OtherKind, unsigned& Index,
                   int& OtherConfig)
{
   // Messages are searched first and whatever Config is, so a segment or composite is compared
   // with every message of the engine.
   if (Kind != VXMelementKind::Message)
      for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
         if (Engine.message(m)->name() == Name)
         {
            // The outputs are set only on a match, so a caller reads OtherKind only after a true
            // result.
            OtherKind = VXMelementKind::Message;
            Index = m;
            OtherConfig = -1;
            return true;
         }
   // For a message every configuration is searched and Config is not used. For a segment with
   // Config 1, only the composites of configuration 1 are. With Config -1 no index matches, which
   // leaves just the messages compared.
   for (unsigned c = 0; c < Engine.countOfConfig(); ++c)
   {
      // A segment and a composite of different configurations never meet in one schema.
      if (Kind != VXMelementKind::Message && int(c) != Config)
         continue;
      const VXMengineConfig& Owner = Engine.engineConfig(c);
      // Objects of the same kind are left out here and below, so two segments with one name are
      // not reported by this search.
      if (Kind != VXMelementKind::Segment)
         for (unsigned s = 0; s < Owner.countOfSegment(); ++s)
            if (Owner.segment(s)->name() == Name)
            {
               OtherKind = VXMelementKind::Segment;
               Index = s;
               OtherConfig = int(c);
               return true;
            }
      if (Kind != VXMelementKind::Composite)
         for (unsigned i = 0; i < Owner.countOfComposite(); ++i)
            if (Owner.composite(i)->name() == Name)
            {
               OtherKind = VXMelementKind::Composite;
               Index = i;
               OtherConfig = int(c);
               return true;
            }
   }
   return false;
}

[[noreturn]] void refuseRoad(const COLstring& Text, const char* File)
{
   throw COLerror(Text, __LINE__, File, 0x80000100);
}
} // namespace

bool VXMendsLikeListTag(const COLstring& Name)
{
   // Filled from the end of the name backwards, so "OBXLST" leaves T, S, L in it. Bytes the
   // writers drop are skipped on the way: "OBXL.ST" gives the same three and counts as a list tag
   // too.
   char Last[3] = {0, 0, 0};
   unsigned Kept = 0;
   for (int32_t i = Name.size() - 1; i >= 0 && Kept < 3; --i)
      if (isNameByte(Name[i]))
         Last[Kept++] = Name[i];
   // A name with fewer than three kept bytes, such as "ST" or an empty one, is never a list tag.
   // The comparison is case-sensitive, so "OBXlst" passes.
   return Kept == 3 && Last[0] == 'T' && Last[1] == 'S' && Last[2] == 'L';
}

void VXMrefuseListTagName(const COLstring& Name, const COLstring& What, const char* Kind,
                          const char* File)
{
   if (!VXMendsLikeListTag(Name))
      return;
   throw COLerror(What + " cannot be named " + VXMquotedName(Name) + ": " + listTagReason(Kind) +
                      ".",
                  __LINE__, File, 0x80000100);
}

bool VXMnameOfAnotherKind(const VXMengineInternal& Engine, int Config, const COLstring& Name,
                          VXMelementKind Kind)
{
   // The search needs somewhere to put the place it finds; only the yes or no is passed on.
   VXMelementKind OtherKind;
   unsigned Index = 0;
   int OtherConfig = -1;
   return findOtherKind(Engine, Config, Name, Kind, OtherKind, Index, OtherConfig);
}

void VXMrefuseNameOfAnotherKind(const VXMengineInternal& Engine, int Config, const COLstring& Name,
                                const COLstring& What, VXMelementKind Kind, const char* File)
{
   VXMelementKind OtherKind;
   unsigned Index = 0;
   int OtherConfig = -1;
   // Past this point the search has filled in the kind, index and configuration that placeOf names
   // in the error.
   if (!findOtherKind(Engine, Config, Name, Kind, OtherKind, Index, OtherConfig))
      return;
   throw COLerror(What + " cannot be named " + VXMquotedName(Name) + ": " +
                      placeOf(Engine, OtherKind, Index, OtherConfig) +
                      " has that name, and the schemas name one element after both.",
                  __LINE__, File, 0x80000100);
}

void VXMrefuseListTagRoad(const COLstring& What, const char* Kind, const char* Setter,
                          const char* File)
{
   refuseRoad(What + " cannot be written in XML: " + listTagReason(Kind) + "; rename it with " +
                  Setter + ".",
              File);
}

// Checks is a sum of VXMroadNameCheck bits: 5 asks for list tags (1) and clashes (4), and leaves
// fields and tables alone. Segments are walked first, then composites, messages and tables, which
// settles what is reported when several names are bad.
void VXMrequireXmlRoadNames(const VXMengineInternal& Engine, unsigned Checks, const char* File)
{
   const bool ListTags = (Checks & VXMroadListTags) != 0;
   const bool FieldListTags = (Checks & VXMroadFieldListTags) != 0;
   const unsigned Config = Engine.currentConfig();
   const COLstring InConfig = " of configuration " + VXMquotedName(Engine.configName(Config));
   const VXMengineConfig& Owner = Engine.engineConfig(Config);
   // Every name of the three kinds, with the first object that has it.
   std::map<std::string, std::pair<VXMelementKind, unsigned>> Names;
   // Run once for each segment, composite and message. Names is shared by all these runs, so each
   // name is compared with those seen before it.
   const auto check = [&](VXMelementKind Kind, unsigned Index, const COLstring& Name)
   {
      const COLstring What = COLstring(Kind == VXMelementKind::Message   ? "Message "
                                       : Kind == VXMelementKind::Segment ? "Segment "
                                                                         : "Composite ") +
                             VXMquotedName(Name) +
                             (Kind == VXMelementKind::Message ? COLstring() : InConfig);
      if (ListTags && VXMendsLikeListTag(Name))
         VXMrefuseListTagRoad(What, kindName(Kind), setterOf(Kind), File);
      // Objects without a name are kept out of the map; otherwise an unnamed segment and an
      // unnamed composite would clash.
      if ((Checks & VXMroadClashes) == 0 || Name.size() == 0)
         return;
      // emplace leaves an existing entry as it is, so Known points to the first holder whether or
      // not this name was new. One entry a name is enough, because a second kind throws at once.
      const auto Known = Names.emplace(std::string(Name.c_str(), size_t(Name.size())),
                                       std::make_pair(Kind, Index));
      const VXMelementKind OtherKind = Known.first->second.first;
      // If segment 2 is PID and composite 0 is PID as well, the composite's emplace fails, the
      // kinds differ and the error names segment 2. A second segment PID has the same kind and
      // passes.
      if (!Known.second && OtherKind != Kind)
         refuseRoad(What + " cannot be written in XML schemas: " +
                        placeOf(Engine, OtherKind, Known.first->second.second,
                                OtherKind == VXMelementKind::Message ? -1 : int(Config)) +
                        " has that name, and the schemas name one element after both; rename "
                        "one of them with " +
                        setterOf(OtherKind) + " or " + setterOf(Kind) + ".",
                    File);
   };
   // A segment's own name is checked before its fields, so a bad segment name is reported ahead of
   // a bad field name in it.
   for (unsigned s = 0; s < Owner.countOfSegment(); ++s)
   {
      const VXMsegmentGrammar& Segment = *Owner.segment(s);
      check(VXMelementKind::Segment, s, Segment.name());
      // The flag sits in the loop condition, so without VXMroadFieldListTags no field is looked
      // at. Fields are tested for the ending only and never enter the clash map.
      for (unsigned f = 0; FieldListTags && f < Segment.countOfField(); ++f)
         if (VXMendsLikeListTag(Segment.fieldName(f)))
            VXMrefuseListTagRoad("Field " + COLstring::fromNumber(f) + " (" +
                                     VXMquotedName(Segment.fieldName(f)) + ") of segment " +
                                     VXMquotedName(Segment.name()) + InConfig,
                                 "field", "_VXMsegmentSetFieldName", File);
   }
   for (unsigned c = 0; c < Owner.countOfComposite(); ++c)
   {
      const VXMcompositeGrammar& Composite = *Owner.composite(c);
      check(VXMelementKind::Composite, c, Composite.name());
      for (unsigned f = 0; FieldListTags && f < Composite.countOfField(); ++f)
         if (VXMendsLikeListTag(Composite.fieldName(f)))
            VXMrefuseListTagRoad("Sub-field " + COLstring::fromNumber(f) + " (" +
                                     VXMquotedName(Composite.fieldName(f)) + ") of composite " +
                                     VXMquotedName(Composite.name()) + InConfig,
                                 "sub-field", "_VXMcompositeSetFieldName", File);
   }
   // By now the map holds the segments and composites of the current configuration only. A message
   // that shares its name with a segment of another configuration passes here, though
   // VXMrefuseNameOfAnotherKind would refuse it.
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
      check(VXMelementKind::Message, m, Engine.message(m)->name());
   // The table name must equal the root's name byte for byte; a different case passes.
   for (unsigned t = 0; (Checks & VXMroadTableRoot) != 0 && t < Engine.countOfTable(); ++t)
      if (Engine.table(t)->tableName() == TableRoot)
         refuseRoad("Table " + COLstring::fromNumber(t) + " (" +
                        VXMquotedName(Engine.table(t)->tableName()) +
                        ") cannot be written in table XML: its root element has that name; "
                        "rename it with _VXMtableDefinitionSetTableName.",
                    File);
}
