// ARC and TREBIN files hold bytes and name no encoding. In 8-bit text each text of a definition
// reaches the engine as the bytes the file holds. In UTF-8 text a text that is UTF-8 is kept and
// any other is read as ISO-8859-1, what an 8-bit tool wrote, so that every text the engine holds
// is UTF-8: a script compiles as it did and the definition saves as XML.
#include "VTTreflect.h"

#include "TREinstanceIteration.h"
#include "TREinstanceSimple.h"
#include "VXMvmdFile.h"
#include "VXTvmdFileTreBinary.h"

#include "../ANT/ANTtestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The two files of Engine: ARC and TREBIN.
std::vector<std::string> archiveFiles(VXMengineInternal& Engine)
{
   VXTengineInternal Reflected;
   VTTreflect(Engine, Reflected);
   return {ANTarcImage(Engine), VXTvmdFileTreBinaryBytes(Reflected)};
}

void load(VXMengineInternal& Engine, const std::string& File)
{
   VXMvmdFileLoadFromMemory(Engine, File.data(), static_cast<uint32_t>(File.size()));
}

TEST(VTTarchiveTexts, TextsAreTheFileBytesIn8BitTextAndUtf8InUtf8Text)
{
   struct Case
   {
      std::string Bytes;    // what the file holds
      std::string Utf8Text; // what the engine holds in UTF-8 text
   };
   const Case Cases[] = {
       {"Plain", "Plain"},
       {"\xE9", "\xC3\xA9"}, // Latin-1
       {"M\xFCller", "M\xC3\xBC"
                     "ller"},                                    // Latin-1
       {"\xC3\xA9", "\xC3\xA9"},                                 // UTF-8, kept
       {"\xE2\x82\xAC\xE4\xB8\xAD", "\xE2\x82\xAC\xE4\xB8\xAD"}, // UTF-8, kept
       {"a\x01z", "a\x01z"},                                     // a control byte
       {"\xC3", "\xC3\x83"},                                     // a cut UTF-8 lead byte
       {"\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"},             // not all UTF-8: Latin-1
   };
   for (const Case& Text : Cases)
   {
      SCOPED_TRACE(Text.Bytes);
      const COLstring Bytes(Text.Bytes.c_str());
      VXMengineInternal Original;
      ANTbuildSmallDefinition(Original, {"ORU_R01"});
      Original.table(0)->setDescription(Bytes);
      Original.config().mainFunction().setCode("x = '" + Bytes + "'");
      const std::vector<std::string> Files = archiveFiles(Original);
      for (const bool Utf8 : {false, true})
      {
         SCOPED_TRACE(Utf8 ? "UTF-8 text" : "8-bit text");
         ANTtextModeScope Mode(Utf8);
         const std::string& Held = Utf8 ? Text.Utf8Text : Text.Bytes;
         for (const std::string& File : Files)
         {
            VXMengineInternal Loaded;
            load(Loaded, File);
            EXPECT_EQ(Held, Loaded.table(0)->description().c_str());
            EXPECT_EQ("x = '" + Held + "'\r\n", Loaded.config().mainFunction().code().c_str());
         }
      }
   }
}

// Appends Mark to every text of a reflected model, in every configuration's version: every text
// a TREBIN file carries. Keeps the kinds it marked ("SegmentGrammar.Description").
class MarkEveryText : public TREinstanceTask
{
public:
   explicit MarkEveryText(const char* Mark) : Mark(Mark) {}

   bool enterComplex(TREinstance& Instance, TREinstanceIterationParameters&) override
   {
      TREinstanceComplex& Complex = static_cast<TREinstanceComplex&>(Instance);
      Types.push_back(Complex.hasType() ? Complex.type()->name() : "");
      return true;
   }
   bool leaveComplex(TREinstance&, TREinstanceIterationParameters&) override
   {
      Types.pop_back();
      return true;
   }
   bool visitSimple(TREinstance& Instance, TREinstanceIterationParameters& Parameters) override
   {
      TREinstanceSimple& Simple = static_cast<TREinstanceSimple&>(Instance);
      const std::string Member = Parameters.Name != nullptr ? Parameters.Name : "";
      mark(Simple.baseValue(), Member);
      for (uint16_t v = 0; v < Simple.countOfVersionValue(); ++v)
         mark(Simple.versionValue(v), Member);
      return true;
   }

   std::set<std::string> Kinds;
   size_t Count = 0;

private:
   void mark(TREvariant& Value, const std::string& Member)
   {
      if (Value.baseType() != TREvariantTypeEnum::eString || Value.Value.pString->size() == 0)
         return;
      // The type of a referred object, a number and a database interface are read as such,
      // not kept as texts; the header segment's length places the separators after it.
      if (Member == "TypeName" || Member == "FieldIndex" || Member == "DependentFieldIndex" ||
          Member == "ApiName" || Member == "HeaderSegment")
         return;
      *Value.Value.pString += Mark;
      ++Count;
      Kinds.insert((Types.empty() ? std::string() : Types.back()) + "." + Member);
   }

   const char* Mark;
   std::vector<std::string> Types;
};

// The count of the characters é in a definition file written by _VXMengineSave (a reference in
// element text and attributes, UTF-8 in a CDATA section).
size_t countOfMarks(const std::string& Xml)
{
   size_t Count = 0;
   for (const char* Written : {"&#xE9;", "\xC3\xA9"})
      for (size_t At = Xml.find(Written); At != std::string::npos; At = Xml.find(Written, At + 1))
         ++Count;
   return Count;
}

// The rich definition written by an 8-bit tool, é (the byte E9) in every text: its TREBIN file,
// and the ARC file of what 8-bit text loads from it. Loaded in UTF-8 text, each holds every
// text as UTF-8: it saves as XML to the very file that 8-bit text saves it to, character for
// character.
TEST(VTTarchiveTexts, EveryTextOfAFileAnEightBitToolWroteIsUtf8InUtf8Text)
{
   VXMengineInternal Rich;
   ANTbuildRichDefinition(Rich);
   Rich.config().database(0)->setPassword("tiger");
   VXTengineInternal Reflected;
   VTTreflect(Rich, Reflected);
   MarkEveryText Marker("\xE9");
   TREinstanceIterationDepthFirstDefault Walk;
   Walk.IncludeDefaults = true;
   Walk.iterate(Reflected.rootInstance(), Marker);
   const std::string Trebin = VXTvmdFileTreBinaryBytes(Reflected);
   VXMengineInternal Latin1;
   load(Latin1, Trebin);
   const std::string Expected = ANTsaveText(Latin1);
   // The marks reached every kind of text, and the definition holds them.
   const std::set<std::string> Kinds = {"ColumnDefinition.Description",
                                        "ColumnDefinition.Name",
                                        "CompositeGrammar.Description",
                                        "CompositeGrammar.Name",
                                        "CompositeSubField.Name",
                                        "Config.PresetConfig",
                                        "Config.StubFileDir",
                                        "Config.StubFileLanguage",
                                        "Config.StubFilePrefix",
                                        "ConfigPluginBase.ConfigName",
                                        "DateTimeGrammar.Description",
                                        "DateTimeGrammar.Name",
                                        "DbInfo.DatabaseName",
                                        "DbInfo.Label",
                                        "DbInfo.Password",
                                        "DbInfo.UserName",
                                        "Identifier.Segment",
                                        "Identifier.Value",
                                        "LanguageFunction.Code",
                                        "MapSet.Name",
                                        "MessageDefinition.Description",
                                        "MessageDefinition.Name",
                                        "MessageGrammar.GrammarName",
                                        "SegmentGrammar.Description",
                                        "SegmentGrammar.Name",
                                        "SegmentIdentifier.Value",
                                        "SegmentSubField.Name",
                                        "SegmentValidationRulePython.Code",
                                        "SegmentValidationRulePython.Description",
                                        "SegmentValidationRuleRegExpPair.DependentFieldRegExp",
                                        "SegmentValidationRuleRegExpPair.FieldRegExp",
                                        "SegmentValidationRuleRegularExpression.RegularExpression",
                                        "SegmentValidationRuleSituationalPython.Code",
                                        "SegmentValidationRuleSituationalPython.CodeOnError",
                                        "SegmentValidationRuleSituationalPython.Description",
                                        "TableDefinition.Description",
                                        "TableDefinition.TableName",
                                        "TableGrammar.Name"};
   EXPECT_EQ(Kinds, Marker.Kinds);
   // A text may be written more than once (a name where it is referred to).
   EXPECT_LE(Marker.Count, countOfMarks(Expected));
   const std::pair<const char*, std::string> Files[] = {{"TREBIN", Trebin},
                                                        {"ARC", ANTarcImage(Latin1)}};
   for (const auto& File : Files)
   {
      SCOPED_TRACE(File.first);
      std::string Saved[2];
      for (const bool Utf8 : {false, true})
      {
         ANTtextModeScope Mode(Utf8);
         VXMengineInternal Loaded;
         load(Loaded, File.second);
         ASSERT_NO_THROW(Saved[Utf8] = ANTsaveText(Loaded));
      }
      EXPECT_EQ(Expected, Saved[false]);
      EXPECT_EQ(Expected, Saved[true]);
   }
}
} // namespace
