// Damaged ARC and TREBIN files through the definition-file load: every refusal carries the
// definition-file code 0x80001000 (a TREBIN file's also its "Offset") and a text of its own, never
// a contract's; the load checks' refusals of a well-formed file keep their code 0x80000100; the
// caller's engine stays as it was.
#include "ANTload.h"
#include "VTTreflect.h"
#include "VXARengineInternal.h"
#include "VXARmessageDefinitionInternal.h"
#include "VXARtableGrammarInternal.h"
#include "VXMvmdFile.h"
#include "VXTvmdFileTreBinary.h"

#include "COLsinkString.h"
#include "LEGerror.h"

#include "../ANT/ANTtestSupport.h"

#include <gtest/gtest.h>

#include <bzlib.h>

#include <string>
#include <vector>

namespace
{
std::string saveText(VXMengineInternal& Engine)
{
   COLstring Text;
   {
      COLsinkString Sink(Text);
      ANTsaveEngine(Sink, Engine);
   }
   return std::string(Text.c_str(), Text.size());
}

std::string treBinFile(VXMengineInternal& Engine)
{
   VXTengineInternal Reflected;
   VTTreflect(Engine, Reflected);
   return VXTvmdFileTreBinaryBytes(Reflected);
}

// The reflective stream of a TREBIN file with the 12-byte header, and a file around a stream.
std::string treBinStream(const std::string& File)
{
   std::vector<char> Compressed(File.begin() + 12, File.end());
   std::vector<char> Stream(1u << 22);
   unsigned int Size = static_cast<unsigned int>(Stream.size());
   EXPECT_EQ(BZ_OK, BZ2_bzBuffToBuffDecompress(Stream.data(), &Size, Compressed.data(),
                                               static_cast<unsigned int>(Compressed.size()), 0, 0));
   return std::string(Stream.data(), Size);
}

std::string treBinAround(const std::string& File, std::string Stream)
{
   unsigned int Size = static_cast<unsigned int>(Stream.size() + Stream.size() / 100 + 600);
   std::vector<char> Compressed(Size);
   EXPECT_EQ(BZ_OK, BZ2_bzBuffToBuffCompress(Compressed.data(), &Size, Stream.data(),
                                             static_cast<unsigned int>(Stream.size()), 1, 0, 0));
   return File.substr(0, 12) + std::string(Compressed.data(), Size);
}

struct Refusal
{
   bool Refused = false;
   std::string Text;
   std::string Source;
   uint32_t Code = 0;
   bool HasOffset = false;
};

Refusal load(VXMengineInternal& Engine, const std::string& Bytes)
{
   Refusal Result;
   try
   {
      VXMvmdFileLoadFromMemory(Engine, Bytes.data(), static_cast<uint32_t>(Bytes.size()));
   }
   catch (const COLerror& Error)
   {
      Result.Refused = true;
      Result.Text = Error.description().c_str();
      Result.Source = Error.file().c_str();
      Result.Code = Error.code();
      const LEGerror* pKeyed = dynamic_cast<const LEGerror*>(&Error);
      Result.HasOffset = pKeyed != nullptr && pKeyed->hasParameter("Offset");
   }
   return Result;
}

// The damage files meet: cut short, a byte flipped, a byte made 0 or 0xFF, four bytes made a
// huge count; at positions spread over the whole file.
std::vector<std::string> mutationsOf(const std::string& Bytes, unsigned Count)
{
   std::vector<std::string> Result;
   const size_t Step = Bytes.size() / Count + 1;
   for (size_t At = 4; At < Bytes.size(); At += Step)
   {
      Result.push_back(Bytes.substr(0, At));
      for (unsigned char Value : {0x00, 0xFF, 0x55})
      {
         std::string Changed = Bytes;
         Changed[At] = static_cast<char>(Value == 0x55 ? Changed[At] ^ 0x55 : Value);
         Result.push_back(Changed);
      }
      if (At + 4 <= Bytes.size())
      {
         std::string Huge = Bytes;
         Huge.replace(At, 4, "\xF0\xFF\xFF\x7F", 4);
         Result.push_back(Huge);
      }
   }
   return Result;
}

// Loads every mutation into an engine that holds Before; counts the refusals.
unsigned expectFileFaults(const std::vector<std::string>& Mutations, bool TreBin)
{
   VXMengineInternal* pEngine = new VXMengineInternal;
   pEngine->AddRef();
   ANTbuildSmallDefinition(*pEngine, {"Held"});
   const std::string Before = saveText(*pEngine);
   unsigned Refused = 0;
   for (size_t i = 0; i < Mutations.size(); ++i)
   {
      const Refusal R = load(*pEngine, Mutations[i]);
      if (!R.Refused)
      {
         // A damage the format cannot see loaded: the next mutation starts from Before again.
         pEngine->Release();
         pEngine = new VXMengineInternal;
         pEngine->AddRef();
         ANTbuildSmallDefinition(*pEngine, {"Held"});
         continue;
      }
      ++Refused;
      SCOPED_TRACE("mutation " + std::to_string(i) + ": " + R.Text + " [" + R.Source + "]");
      EXPECT_EQ(std::string::npos, R.Text.find("Failed pre"));
      EXPECT_EQ(std::string::npos, R.Text.find("Failed post"));
      // The load checks refuse what a well-formed file holds; a version past the reader's is a
      // file the host must open with a newer library.
      const bool LoadCheck = R.Code == 0x80000100 && R.Source.rfind("VXMvmdFileCheck", 0) == 0;
      const bool Newer = !TreBin && R.Code == 0x80000201;
      if (!LoadCheck && !Newer)
      {
         EXPECT_EQ(0x80001000u, R.Code);
         if (TreBin)
            EXPECT_TRUE(R.HasOffset);
      }
      EXPECT_EQ(Before, saveText(*pEngine));
   }
   pEngine->Release();
   return Refused;
}
} // namespace

TEST(VXMvmdFileCorruptFiles, EveryDamagedArcFileIsRefusedAsAFileFault)
{
   VXMengineInternal Engine;
   ANTbuildRichDefinition(Engine);
   const std::vector<std::string> Mutations = mutationsOf(ANTarcImage(Engine), 14);
   EXPECT_GT(expectFileFaults(Mutations, false), Mutations.size() / 4);
}

TEST(VXMvmdFileCorruptFiles, EveryDamagedTrebinFileIsRefusedWithItsOffset)
{
   VXMengineInternal Engine;
   ANTbuildRichDefinition(Engine);
   const std::string File = treBinFile(Engine);
   std::vector<std::string> Mutations = mutationsOf(File, 4);
   // The stream inside, damaged and compressed again, reaches the stream reader and the copy.
   for (const std::string& Stream : mutationsOf(treBinStream(File), 12))
      Mutations.push_back(treBinAround(File, Stream));
   EXPECT_GT(expectFileFaults(Mutations, true), Mutations.size() / 4);
}

namespace
{
// The small definition whose table node refers to map set 7 of a table with two: the image
// with map set 1 has the index where the image with map set 0 differs from it.
std::string arcWithMapSetIndex7()
{
   std::string Images[2];
   for (unsigned Index = 0; Index < 2; ++Index)
   {
      VXMengineInternal Engine;
      ANTbuildSmallDefinition(Engine, {"M"});
      Engine.table(0)->addMapSet();
      Engine.table(0)->mapSet(1).setName("Second");
      Engine.message(0)->tableGrammar().subGrammar(0)->subGrammar(0)->setTableMapSetIndex(Index);
      Images[Index] = ANTarcImage(Engine);
   }
   EXPECT_EQ(Images[0].size(), Images[1].size());
   size_t At = 0;
   while (At < Images[0].size() && Images[0][At] == Images[1][At])
      ++At;
   EXPECT_EQ(std::string("\x01\0\0\0", 4), Images[1].substr(At, 4));
   Images[1][At] = 7;
   return Images[1];
}
} // namespace

TEST(VXMvmdFileCorruptFiles, TheFaultsNamedInTheirText)
{
   VXMengineInternal Small;
   ANTbuildSmallDefinition(Small, {"M"});
   const std::string TreBin = treBinFile(Small);
   const std::string Stream = treBinStream(TreBin);
   const struct
   {
      const char* Name;
      std::string Bytes;
      const char* Text;
      bool TreBin;
   } Cases[] = {
       {"a map-set index past the table's map sets", arcWithMapSetIndex7(),
        "Invalid definition file format: the table grammar of table `Result' names map set 7 in "
        "configuration 1, which has 2 map sets.",
        false},
       {"a TREBIN stream cut inside the name of its first type",
        treBinAround(TreBin, Stream.substr(0, 12)),
        "Corrupt binary stream: the text at offset 10 has no end", true},
       {"a TREBIN stream cut inside a number", treBinAround(TreBin, Stream.substr(0, 4)),
        "Corrupt binary stream: the stream ends at offset 3 inside a record", true},
   };
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Name);
      VXMengineInternal Engine;
      const Refusal R = load(Engine, Case.Bytes);
      EXPECT_EQ(Case.Text, R.Text);
      EXPECT_EQ(0x80001000u, R.Code);
      EXPECT_EQ(Case.TreBin, R.HasOffset);
   }
}
