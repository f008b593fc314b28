// TREBIN files: the writer's layout, a three-configuration definition through a file and
// back, and golden and malformed files from an independent generator, each load ending
// (under a watchdog) either loaded or with a clear error.
#include "VXTvmdFileTreBinary.h"

#include "VXTengineInternal.h"
#include "VXTtestSupport.h"

#include "LEGerror.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

// The process id in the name keeps test programs running at the same time out of each other's
// files. An existing directory is no error, so each test can call this again.
fs::path scratchDir()
{
   fs::path Dir = fs::temp_directory_path() / ("vxt_trebin_" + std::to_string(::getpid()));
   fs::create_directories(Dir);
   return Dir;
}

std::string readFile(const fs::path& Path)
{
   // Binary mode keeps line-end translation away from the bytes. A file that cannot be opened
   // reads as an empty string.
   std::ifstream In(Path, std::ios::binary);
   std::ostringstream Out;
   Out << In.rdbuf();
   return Out.str();
}

// Three configurations whose per-configuration values differ.
void buildDefinition(VXTengineInternal& Engine)
{
   // The message, the table and its column are created before the other configurations are added,
   // and are expected in all three. What the loop below sets differs by configuration.
   VXTmessageDefinitionInternal* pMessage = Engine.insertMessage(0);
   pMessage->setName("ADT_A01");
   pMessage->setDescription("admit");
   VXTtableDefinitionInternal* pTable = Engine.insertTable(0);
   pTable->setTableName("Patient");
   pTable->addColumnAt(0)->Name.set("Id");
   Engine.addConfig();
   Engine.addConfig();
   const char* Names[] = {"Lab", "Radiology", "Billing"};
   for (uint32_t c = 0; c < 3; ++c)
   {
      // Selects the configuration that the setters below write to, including those called through
      // pMessage, which was obtained before the switch.
      Engine.setCurrentConfig(c);
      Engine.current()->setConfigName(Names[c]);
      Engine.config()->setHeaderSegment(c == 2 ? "FHS" : "MSH");
      Engine.config()->setMaximumRepeatMappingLimit(10 + c);
      Engine.config()->setMainFunctionCode(COLstring("main = ") + COLstring(std::to_string(c).c_str()));
      Engine.config()->setEscapeChar(c == 1 ? '#' : '\\');
      // Each pass appends one segment, yet expectDefinition wants exactly one per configuration: a
      // segment inserted in one must not show up in the others.
      VXTsegmentGrammar* pSegment = Engine.current()->insertSegment(VXTappend);
      pSegment->setName(c == 0 ? "PID" : "PV1");
      pSegment->insertField(0)->setMaxRepeats(c + 1);
      pMessage->setIgnoreSegmentOrder(c == 1);
      pMessage->setIncomingFunctionCode(COLstring("in") + COLstring(std::to_string(c).c_str()));
      // Configuration 0 names message 0 as its acknowledgement. 0xFFFFFFFF means none, which
      // expectDefinition reads back as a null ackMessage().
      Engine.current()->setAckMessageIndex(c == 0 ? 0 : 0xFFFFFFFF);
   }
   // The two indexes differ from each other, so a mix-up between them would show. The current one
   // also differs from 2, where the loop ended.
   Engine.setCurrentConfig(1);
   Engine.setInConfigIndex(2);
}

// Checks what buildDefinition sets. The saved indexes must be read before the loop, which switches
// the current configuration and leaves it at 2. A failed ASSERT returns from this function only,
// and the calling test goes on.
void expectDefinition(VXTengineInternal& Engine)
{
   ASSERT_EQ(3u, Engine.countOfConfig());
   EXPECT_EQ(1u, Engine.currentConfig());
   EXPECT_EQ(2u, Engine.inConfigIndex());
   ASSERT_EQ(1u, Engine.countOfMessage());
   ASSERT_EQ(1u, Engine.countOfTable());
   EXPECT_EQ(COLstring("Patient"), Engine.table(0)->tableName());
   EXPECT_EQ(COLstring("admit"), Engine.message(0)->description());
   const char* Names[] = {"Lab", "Radiology", "Billing"};
   for (uint32_t c = 0; c < 3; ++c)
   {
      Engine.setCurrentConfig(c);
      EXPECT_EQ(COLstring(Names[c]), Engine.current()->configName()) << c;
      EXPECT_EQ(COLstring(c == 2 ? "FHS" : "MSH"), Engine.config()->headerSegment()) << c;
      EXPECT_EQ(10u + c, Engine.config()->maximumRepeatMappingLimit()) << c;
      EXPECT_EQ(COLstring("main = ") + COLstring(std::to_string(c).c_str()), Engine.config()->mainFunctionCode());
      EXPECT_EQ(c == 1 ? '#' : '\\', Engine.config()->escapeChar()) << c;
      ASSERT_EQ(1u, Engine.current()->countOfSegment()) << c;
      EXPECT_EQ(COLstring(c == 0 ? "PID" : "PV1"), Engine.current()->segment(0)->name()) << c;
      EXPECT_EQ(c + 1, Engine.current()->segment(0)->field(0)->maxRepeats()) << c;
      EXPECT_EQ(c == 1, Engine.message(0)->ignoreSegmentOrder()) << c;
      EXPECT_EQ(COLstring("in") + COLstring(std::to_string(c).c_str()), Engine.message(0)->incomingFunctionCode());
      EXPECT_EQ(c == 0 ? Engine.message(0) : nullptr, Engine.config()->ackMessage()) << c;
      // buildDefinition adds no map set itself, yet one is expected in each configuration.
      EXPECT_EQ(1u, Engine.table(0)->countOfMapSet()) << c;
   }
}

// Loads Path into a fresh engine under a watchdog; answers the error as "description [file,
// code]", with the parameters after it ("" when loaded).
std::string loadWithWatchdog(const fs::path& Path)
{
   // The load runs on a thread of its own with its own engine and its own copy of the path, so it
   // shares nothing with the waiting test. A COLerror becomes text here; an exception of another
   // type is kept in the future and thrown again by get().
   auto Load = std::async(std::launch::async, [Path] {
      VXTengineInternal Engine;
      std::string Text;
      try
      {
         VXTvmdFileTreBinaryLoad(Engine, Path.string().c_str());
         // A load that ends without an error but with the wrong number of configurations must not
         // be answered as "", which means loaded.
         if (Engine.countOfConfig() != 3)
            Text = "wrong configuration count";
      }
      catch (const COLerror& Error)
      {
         // The code takes ten characters, such as "0x80001000", plus the closing zero, so 16 are
         // enough.
         char Code[16];
         std::snprintf(Code, sizeof Code, "0x%08X", unsigned(Error.code()));
         Text = std::string(Error.description().c_str()) + " [" + Error.file().c_str() + ", " + Code + "]";
         // Only a LEGerror has parameters. Each is added as " key=value", for example " Offset=9";
         // a plain COLerror ends at the bracket.
         if (const auto* pWithParameters = dynamic_cast<const LEGerror*>(&Error))
            for (COLmapPlace Place = pWithParameters->first(); Place; Place = pWithParameters->next(Place))
               Text += std::string(" ") + pWithParameters->key(Place).c_str() + "=" +
                       pWithParameters->value(Place).c_str();
      }
      return Text;
   });
   if (Load.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
   {
      ADD_FAILURE() << Path << " did not finish loading";
      // Returning would not help either: the destructor of a future from std::async waits for its
      // thread. _Exit ends the process without running destructors.
      std::_Exit(1); // a hung load cannot be cancelled
   }
   return Load.get();
}
} // namespace

TEST(VXTvmdFileTreBinary, WriterLayoutAndRoundTripOfThreeConfigurations)
{
   VXTengineInternal Engine;
   ASSERT_EQ("", errorText([&] { buildDefinition(Engine); }));
   const fs::path File = scratchDir() / "three.trebin";
   VXTvmdFileTreBinarySave(Engine, File.string().c_str());
   // A finished save must not leave a file with ".tmp" added to the name beside the real one.
   EXPECT_FALSE(fs::exists(File.string() + ".tmp"));
   const std::string Bytes = readFile(File);
   // Stops the test here if there is nothing after the header, since the checks below take the
   // bytes apart by position.
   ASSERT_GT(Bytes.size(), 12u);
   // Four id bytes, the length 12 as 0C 00, and six bytes of text including its closing zero: 4 +
   // 2 + 6 = 12, so the length counts the whole header.
   EXPECT_EQ(std::string("\x54\x52\x45\xFF\x0C\x00\x36\x2E\x32\x2E\x30\x00", 12), Bytes.substr(0, 12));
   // "BZh" opens every bzip2 stream. It directly follows the header, which is therefore stored
   // uncompressed.
   EXPECT_EQ("BZh", Bytes.substr(12, 3));

   VXTengineInternal Loaded;
   VXTvmdFileTreBinaryLoad(Loaded, File.string().c_str());
   expectDefinition(Loaded);
}

TEST(VXTvmdFileTreBinary, GeneratedGoldenAndMalformedFiles)
{
   VXTengineInternal Engine;
   buildDefinition(Engine);
   const fs::path Dir = scratchDir();
   const fs::path Body = Dir / "body.bin";
   {
      // The inner block closes the stream, and so flushes it, before the script reads the file.
      // The body is the plain record stream, with neither header nor compression.
      std::ofstream Out(Body, std::ios::binary);
      Out << writeStream(Engine.rootInstance());
   }
   // The script gets the body file and the output directory. The quotes keep paths with spaces in
   // one piece for the shell, and VXT_TEST_SOURCE_DIR must be a string literal, as it is joined to
   // its neighbours at compile time.
   const std::string Command = "python3 '" VXT_TEST_SOURCE_DIR "/trebin_cases.py' '" + Body.string() + "' '" +
                               Dir.string() + "'";
   // If the script fails there are no files to load, so going on would only report every case as
   // wrong.
   ASSERT_EQ(0, std::system(Command.c_str()));

   for (const char* Name : {"golden.trebin", "other_version.trebin", "long_header.trebin", "header_1k.trebin"})
   {
      // The watched load comes first, so that a hang is caught there. It answers only text, hence
      // the second load, which gives an engine to inspect.
      EXPECT_EQ("", loadWithWatchdog(Dir / Name)) << Name;
      VXTengineInternal Loaded;
      VXTvmdFileTreBinaryLoad(Loaded, (Dir / Name).string().c_str());
      expectDefinition(Loaded);
   }

   // The container's own errors and the stream reader's, each with the definition-file code and
   // the offset where reading failed: the whole text, or its start where the rest depends on the
   // file's size or path.
   struct Case
   {
      const char* Name;
      std::string Error;
      bool Start = false;
   };
   // The value type byte of the description "admit" made 13, at its offset in the stream.
   const std::string Stream = readFile(Body);
   // Finds the type byte 01 that stands two bytes before the text. The size 8 is needed because
   // the zero bytes would otherwise end the string early. The literal is split because "a" and "d"
   // are hex digits and would be read as part of the escape before them.
   const std::string UnknownOffset =
       std::to_string(Stream.find(std::string("\x01\x00\x00" "admit", 8)));
   // The place before the comma is the error's file name. It is empty here, unlike in the stream
   // errors below that name TREsinkBinary.
   const std::string UnknownType = "Corrupt binary stream: Unknown Type at offset " + UnknownOffset +
                                   " [, 0x80001000] Offset=" + UnknownOffset;
   // The offset tells where reading stopped. A file of 9 bytes whose header claims 12 fails at its
   // end, 9, while a bad header length is reported at 4, where the length field begins. Error -5
   // is bzip2's code for data without its opening mark.
   const Case Cases[] = {
       {"empty.trebin", "Truncated TREBIN file: 0 bytes cannot hold a header and a body [, 0x80001000] Offset=0"},
       {"eight.trebin", "Truncated TREBIN file: 8 bytes cannot hold a header and a body [, 0x80001000] Offset=8"},
       {"nine.trebin",
        "Truncated TREBIN file: the header of 12 bytes leaves no body in 9 bytes [, 0x80001000] Offset=9"},
       {"wrong_id.trebin", "Not a TREBIN file: it does not start with the file id [, 0x80001000] Offset=0"},
       {"header_len_0.trebin", "Corrupt TREBIN file: header length 0 is shorter than the 6 bytes of file id "
                               "and length [, 0x80001000] Offset=4"},
       {"header_len_5.trebin", "Corrupt TREBIN file: header length 5 is shorter than the 6 bytes of file id "
                               "and length [, 0x80001000] Offset=4"},
       {"header_past_end.trebin", "Truncated TREBIN file: the header of 60000 bytes leaves no body in ", true},
       {"not_bzip.trebin",
        "Corrupt TREBIN file: the body is not a valid bzip2 stream (bzip2 error -5) [, 0x80001000] Offset=13"},
       {"trailing_garbage.trebin", "Corrupt TREBIN file: 7 bytes follow the end of the compressed body "
                                   "[, 0x80001000] Offset=",
        true},
       {"truncated_bzip.trebin",
        "Truncated TREBIN file: the compressed body ends before its end [, 0x80001000] Offset=", true},
       {"truncated_records.trebin", "Corrupt binary stream: the text at offset ", true},
       {"garbage_records.trebin", "Corrupt binary stream: the stream does not start with its root block "
                                  "[TREsinkBinary, 0x80001000] Offset=1"},
       {"truncated_string.trebin",
        "Corrupt binary stream: the text at offset 10 has no end [TREsinkBinary, 0x80001000] Offset=10"},
       {"truncated_field.trebin", "Corrupt binary stream: the stream ends at offset 3 inside a record "
                                  "[TREsinkBinary, 0x80001000] Offset=3"},
       {"current_version_past_count.trebin", "Corrupt binary stream: the current version 1 is past the 1 "
                                             "versions of the stream [TREsinkBinary, 0x80001000] Offset=7"},
       {"value_type_13.trebin", UnknownType},
       {"missing.trebin", "Cannot open TREBIN file '", true},
   };
   for (const Case& C : Cases)
   {
      const std::string Text = loadWithWatchdog(Dir / C.Name);
      // With Start set, the text is cut to the length of the expected part, so the file size or
      // path after it is ignored. A shorter text is compared whole and fails.
      EXPECT_EQ(C.Error, C.Start ? Text.substr(0, C.Error.size()) : Text) << C.Name;
   }
   // This also takes away the file of the test above when both run in one process. A failed ASSERT
   // leaves the directory in place for inspection.
   fs::remove_all(Dir);
}
