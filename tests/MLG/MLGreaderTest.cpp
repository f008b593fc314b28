/*
 * Runs the HL7 and X12 readers over small generated files and compares the messages they hand out
 * with the expected text. The helpers at the top build sample batches and interchanges; the
 * fixture writes them to disk, opens them and reads until hasMore() is false or an error is
 * thrown. Well-formed input is checked for message borders, line ends, ignored segments and
 * repositioning. Broken input is checked for the exact error text, including the file path and the
 * byte offset.
 */
#include "MLGfactory.h"
#include "MLGhl7BatchReader.h"
#include "MLGhl7Reader.h"
#include "MLGtestFiles.h"
#include "MLGx12BatchReader.h"
#include "MLGx12InterchangeReader.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace std::string_literals;
using Messages = std::vector<std::string>;

class MLGreaderTest : public MLGtestFiles
{
protected:
   // Every message of the file, read until the reader has no more.
   static Messages readAll(MLGreader& Reader)
   {
      Messages Result;
      // The guard turns a reader that stays at one position into a failure instead of an endless
      // loop. The largest file here holds 3000 messages, far below the limit.
      for (int Guard = 0; Reader.hasMore(); ++Guard)
      {
         if (Guard > 100000)
         {
            ADD_FAILURE() << "the reader does not advance";
            break;
         }
         const COLstring Message = Reader.readMessage();
         // The explicit length keeps bytes after an embedded zero, which would be lost if the
         // string were built from c_str() alone.
         Result.emplace_back(Message.c_str(), static_cast<size_t>(Message.size()));
      }
      return Result;
   }

   // Opens the file itself, so one reader object can be used for several files in turn.
   Messages readAll(MLGreader& Reader, const std::string& Bytes)
   {
      Reader.open(file(Bytes).c_str());
      return readAll(Reader);
   }

   // Reads until the reader fails and returns the error text.
   std::string failure(MLGreader& Reader, const std::string& Bytes)
   {
      Reader.open(file(Bytes).c_str());
      try
      {
         // The bound ends the loop for a reader that neither fails nor advances; control then
         // reaches ADD_FAILURE below.
         for (int i = 0; i < 100 && Reader.hasMore(); ++i)
            Reader.readMessage();
      }
      catch (const COLerror& Error)
      {
         // Format errors of the HL7 batch and X12 readers share this code, so the tests tell them
         // apart by their text.
         EXPECT_EQ(Error.code(), 0x80003000u);
         return Error.description().c_str();
      }
      ADD_FAILURE() << "no error for " << Bytes;
      return "";
   }

   // Reads the file until the reader fails, and checks the error names the file, the offset
   // and the problem.
   void expectFailure(MLGreader& Reader, const std::string& Bytes, const std::string& Offset,
                      const std::string& Problem)
   {
      // This call must come first: it writes the file and so adds the path that Written.back()
      // supplies below.
      const std::string Text = failure(Reader, Bytes);
      EXPECT_EQ(Text, "Malformed message file '" + Written.back() + "' at offset " + Offset + ": " +
                          Problem);
   }
};

// The sample segments carry no line end, so each test can add the one its layout needs.
const std::string Msh1 = "MSH|^~\\&|LAB|GENERAL|ADT|GENERAL|202401021200||ORU^R01|MSG0001|P|2.3";
const std::string Msh2 = "MSH|^~\\&|LAB|GENERAL|ADT|GENERAL|202401021201||ORU^R01|MSG0002|P|2.3";
const std::string Pid1 = "PID|1||100234^^^GENERAL||DOE^JANE||19700101|F";
const std::string Pid2 = "PID|1||100235^^^GENERAL||ROE^RICHARD||19650303|M";
const std::string Obx = "OBX|1|NM|GLU^Glucose||105|mg/dL|70-99|H|||F";
const std::string Nte = "NTE|1||fasting sample";

// Two batches in one file, with two messages and one message. Segments inside a message end in CR
// and its last one in CR LF, which is the standard layout.
std::string hl7Batch()
{
   return "FHS|^~\\&|LAB|GENERAL|||202401021200||batch.hl7|FILE01\r"
          "BHS|^~\\&|LAB|GENERAL|||202401021200||||BATCH01\r" +
          Msh1 + "\r" + Pid1 + "\r" + Obx + "\r" + Nte + "\r\n" + Msh2 + "\r" + Pid2 +
          "\r\nBTS|2\r"
          "BHS|^~\\&|LAB|GENERAL|||202401021300||||BATCH02\r" +
          Msh1 + "\r" + Pid2 + "\r\nBTS|1\rFTS|2\r\n";
}

// One interchange with one group of two transaction sets. T ends each segment and a CR follows it,
// so passing CR as T gives two CRs in a row.
std::string x12Interchange(char T, const std::string& ControlNumber)
{
   std::string Isa = MLGisaSegment(T);
   // The control number fills bytes 90 to 98 of the header. It must be nine characters long, or
   // the header loses its fixed length of 106 bytes.
   Isa.replace(90, 9, ControlNumber);
   const std::string t(1, T);
   return Isa + "\rGS*PO*SENDERID*RECEIVERID*20240101*1200*1*X*004010" + t + "\rST*850*0001" + t +
          "\rBEG*00*SA*PO12345**20240101" + t + "\rREF*DP*038" + t +
          "\rPO1*1*10*EA*9.25**VP*ABC123" + t + "\rSE*5*0001" + t + "\rST*850*0002" + t +
          "\rBEG*00*SA*PO12346**20240101" + t + "\rSE*3*0002" + t + "\rGE*2*1" + t + "\rIEA*1*" +
          ControlNumber + t + "\r";
}

// The segments of an interchange as the reader hands them out: no line breaks between them.
std::string withoutLineBreaks(std::string Text)
{
   // Removes CR and nothing else, so it suits '~' interchanges; with CR as terminator it would
   // join the segments.
   std::string Result;
   for (char Byte : Text)
      if (Byte != '\r')
         Result += Byte;
   return Result;
}
} // namespace

TEST_F(MLGreaderTest, Hl7StandardFileSplitsAtEachHeader)
{
   COLauto<MLGreader> Reader(MLGfactoryCreateReaderForFile(
       file(Msh1 + "\r" + Pid1 + "\r\n" + Msh2 + "\r" + Pid2 + "\r" + Obx + "\r\n\r\n").c_str()));
   ASSERT_NE(Reader.get(), nullptr);
   ASSERT_EQ(Reader->format(), unsigned(MLGhl7Standard));
   EXPECT_EQ(readAll(*Reader),
             Messages({Msh1 + "\r" + Pid1 + "\r\n", Msh2 + "\r" + Pid2 + "\r" + Obx + "\r\n"}));
   // Reading past the last message gives an empty string and no error. The blank line at the end
   // of the file does not count as a message.
   EXPECT_FALSE(Reader->hasMore());
   EXPECT_STREQ(Reader->readMessage().c_str(), "");

   // Back to the start; a byte-order mark would be skipped again.
   Reader->setPosition(0);
   COLstring Message = "left over from before";
   // This overload replaces what the string held before.
   Reader->readMessage(Message);
   EXPECT_EQ(std::string(Message.c_str()), Msh1 + "\r" + Pid1 + "\r\n");
   // The 3 counts the CR after the MSH segment and the CR LF after the PID segment, so the
   // position is the start of the second message.
   EXPECT_EQ(Reader->position(), Msh1.size() + Pid1.size() + 3);
}

TEST_F(MLGreaderTest, LargeFileReadsWholeAcrossReadAheadWindows)
{
   // Each message takes 135 bytes plus the digits of its number, which makes 415890 bytes for the
   // 3000 messages.
   std::string Bytes;
   Messages Expected;
   for (int i = 0; i < 3000; ++i)
   {
      const std::string Message = "MSH|^~\\&|LAB|GENERAL|||2024||ORU^R01|" + std::to_string(i) +
                                  "|P|2.3\r" + Pid1 + "\r" + Obx + "\r";
      Bytes += Message + "\n";
      Expected.push_back(Message + "\n");
   }
   MLGhl7Reader Reader(MLGhl7Standard);
   EXPECT_EQ(readAll(Reader, Bytes), Expected);
   // The position must equal the file size after the last message, with no bytes left over from
   // reading ahead.
   EXPECT_EQ(Reader.position(), Bytes.size());
   EXPECT_EQ(Reader.size(), Bytes.size());

   // Far back, outside what was read ahead, and forward again.
   Reader.setPosition(Bytes.find("MSH|^~\\&|LAB|GENERAL|||2024||ORU^R01|1500|"));
   // Jumping to message 1500 and reading on to 1501 shows that the position set and the data read
   // ahead stay in step.
   EXPECT_EQ(std::string(Reader.readMessage().c_str()), Expected[1500]);
   EXPECT_EQ(std::string(Reader.readMessage().c_str()), Expected[1501]);
   Reader.setPosition(0);
   EXPECT_EQ(std::string(Reader.readMessage().c_str()), Expected[0]);
}

TEST_F(MLGreaderTest, LayoutsByLineEnds)
{
   // Whatever line ends the file uses, segments come out separated by CR and the message ends in
   // CR LF. The single-message format accepts CR, LF and CR LF together, does not split at a
   // second MSH, and supplies the missing last line end.
   const struct
   {
      unsigned Format;
      std::string Bytes;
      Messages Expected;
   } Cases[] = {
       {MLGhl7LF, "MSH|1\nPID|1\n\nMSH|2\nPID|2\n", {"MSH|1\rPID|1\r\n", "MSH|2\rPID|2\r\n"}},
       {MLGhl7CRLF, "MSH|1\r\nPID|1\r\nMSH|2\r\n", {"MSH|1\rPID|1\r\n", "MSH|2\r\n"}},
       {MLGhl7CR, "MSH|1\rPID|1\rMSH|2\r", {"MSH|1\rPID|1\r\n", "MSH|2\r\n"}},
       // A lone CR is no line end in a CR LF file: it stays in the data.
       {MLGhl7CRLF, "MSH|1\rX\r\nPID\r\n", {"MSH|1\rX\rPID\r\n"}},
       {MLGsingleMessage, "MSH|1\rPID|1\r\nMSH|2\nPID|2", {"MSH|1\rPID|1\rMSH|2\rPID|2\r\n"}},
       {MLGhl7Standard, "\xEF\xBB\xBFMSH|1\rPID|1\r\n", {"MSH|1\rPID|1\r\n"}},
       // A zero byte ends the usable data.
       {MLGhl7Standard,
        "MSH|1\rPID|1\r\nMSH|2\rPI\0D|2\rOBX|1\r\nMSH|3\r\n"s,
        {"MSH|1\rPID|1\r\n", "MSH|2\rPI\r\n"}},
   };
   for (const auto& Case : Cases)
   {
      MLGhl7Reader Reader(Case.Format);
      EXPECT_EQ(readAll(Reader, Case.Bytes), Case.Expected) << Case.Bytes;
   }
}

TEST_F(MLGreaderTest, IgnoredSegmentsAndOtherMessageStart)
{
   MLGhl7Reader Reader(MLGhl7Standard);
   // Entries are compared with the start of a segment: "OBX|2" drops "OBX|2|x" and keeps "OBX|1".
   // The message still ends in CR LF although its last segment was dropped.
   Reader.ignoredSegments().push_back("NTE");
   Reader.ignoredSegments().push_back("OBX|2");
   EXPECT_EQ(readAll(Reader, Msh1 + "\r" + Nte + "\rOBX|1\rOBX|2|x\r\n"),
             Messages({Msh1 + "\rOBX|1\r\n"}));

   MLGhl7Reader Custom(MLGhl7CR);
   // With another start text, messages split at HDR and no longer at MSH.
   EXPECT_TRUE(Custom.setMessageStart("HDR"));
   EXPECT_EQ(readAll(Custom, "HDR|1\rA\rHDR|2\rB\r"), Messages({"HDR|1\rA\r\n", "HDR|2\rB\r\n"}));
}

TEST_F(MLGreaderTest, ClosedReaderRefusesPositions)
{
   MLGhl7Reader Reader(MLGhl7Standard);
   try
   {
      // Asking a reader without an open file for its position is an error, but hasMore() below
      // simply answers false.
      Reader.position();
      ADD_FAILURE();
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(), "Failed precondition: pMember->File.isOpen()");
   }
   EXPECT_FALSE(Reader.hasMore());
   // The X12 batch reader does not take a message start, not even "ST", and reports that by
   // returning false.
   EXPECT_FALSE(MLGx12BatchReader(MLGx12Batch).setMessageStart("ST"));
}

TEST_F(MLGreaderTest, Hl7BatchGivesTheMessagesWithoutEnvelopes)
{
   COLauto<MLGreader> Reader(MLGfactoryCreateReaderForFile(file(hl7Batch()).c_str()));
   ASSERT_NE(Reader.get(), nullptr);
   ASSERT_EQ(Reader->format(), unsigned(MLGhl7Batch));
   // The list may be filled after the file is open; it applies to the messages read from then on.
   Reader->ignoredSegments().push_back("NTE");
   EXPECT_EQ(readAll(*Reader),
             Messages({Msh1 + "\r" + Pid1 + "\r" + Obx + "\r\n", Msh2 + "\r" + Pid2 + "\r\n",
                       Msh1 + "\r" + Pid2 + "\r\n"}));

   // Inside the file an offset is taken to be inside a batch.
   const uint64_t Second = hl7Batch().find(Msh2);
   // Msh2 occurs once in the file, so this lands on the second message of the first batch. The
   // reader has not passed a BHS on the way there, yet must not complain.
   Reader->setPosition(Second);
   EXPECT_EQ(readAll(*Reader),
             Messages({Msh2 + "\r" + Pid2 + "\r\n", Msh1 + "\r" + Pid2 + "\r\n"}));
}

TEST_F(MLGreaderTest, BrokenHl7BatchesFailClearly)
{
   const std::string Batch = hl7Batch();
   // Cuts the file right before the first BTS. The expected offset is the file size, since the
   // problem shows when the data runs out.
   const std::string Cut = Batch.substr(0, Batch.find("BTS|2"));
   MLGhl7BatchReader Reader(MLGhl7Batch);
   // The same reader serves all five broken files, so open() has to drop the batch state left by
   // the failure before.
   expectFailure(Reader, Cut, std::to_string(Cut.size()),
                 "the file ends inside a batch (BTS missing).");

   const std::string NoTrailer = Batch.substr(0, Batch.find("FTS|2"));
   expectFailure(Reader, NoTrailer, std::to_string(NoTrailer.size()),
                 "the file ends before its file trailer (FTS missing).");

   // "FHS|^~\&" and its CR take 9 bytes, so the MSH segment starts at offset 9.
   const std::string NoBatchHeader = "FHS|^~\\&\r" + Msh1 + "\r" + Pid1 + "\r\nFTS|1\r\n";
   expectFailure(Reader, NoBatchHeader, "9", "segment 'MSH' is outside a batch (BHS).");

   const std::string NoFileHeader = Msh1 + "\r" + Pid1 + "\r\n";
   expectFailure(Reader, NoFileHeader, "0", "segment 'MSH' is outside a file header (FHS).");

   // The offset reported is that of the second BHS, where the fault shows, and not that of the
   // batch left open.
   const std::string Nested = "FHS|x\rBHS|x\r" + Msh1 + "\rBHS|y\r" + Msh2 + "\rBTS\rFTS\r\n";
   expectFailure(Reader, Nested, std::to_string(Nested.find("BHS|y")),
                 "segment 'BHS' inside a batch that no BTS has ended.");
}

TEST_F(MLGreaderTest, X12InterchangesWithTildeTerminators)
{
   // Different control numbers make a swapped or repeated interchange visible in the comparison.
   const std::string First = x12Interchange('~', "000000001");
   const std::string Second = x12Interchange('~', "000000002");
   COLauto<MLGreader> Reader(MLGfactoryCreateReaderForFile(file(First + Second).c_str()));
   ASSERT_NE(Reader.get(), nullptr);
   ASSERT_EQ(Reader->format(), unsigned(MLGx12Interchange));
   // The cast relies on the format check just above. The terminator is known because opening the
   // file or reading its header has found it.
   EXPECT_EQ(static_cast<MLGx12InterchangeReader&>(*Reader).segmentTerminator(), '~');
   // A whole interchange is one message, with its envelope segments kept and the CRs after '~'
   // removed.
   EXPECT_EQ(readAll(*Reader), Messages({withoutLineBreaks(First), withoutLineBreaks(Second)}));

   Reader->setPosition(0);
   Reader->ignoredSegments().push_back("REF");
   const std::string Message = Reader->readMessage().c_str();
   EXPECT_EQ(Message.find("REF*"), std::string::npos);
   // BEG must be followed directly by PO1, which shows that the terminator of the dropped REF
   // segment went with it.
   EXPECT_NE(Message.find("~BEG*00*SA*PO12345**20240101~PO1*"), std::string::npos);
}

TEST_F(MLGreaderTest, X12InterchangeWithCarriageReturnTerminators)
{
   std::string Text = x12Interchange('\r', "000000007");
   // CR is the terminator itself: each segment ends with one CR, not two.
   std::string Single;
   // Skips a CR that has another CR behind it, so "ST*850*0001\r\r" becomes "ST*850*0001\r".
   for (size_t i = 0; i < Text.size(); ++i)
      if (!(Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\r'))
         Single += Text[i];
   MLGx12InterchangeReader Reader(MLGx12Interchange);
   EXPECT_EQ(readAll(Reader, Single), Messages({Single}));
   EXPECT_EQ(Reader.segmentTerminator(), '\r');
}

TEST_F(MLGreaderTest, BrokenX12InterchangesFailClearly)
{
   const std::string Whole = x12Interchange('~', "000000001");
   MLGx12InterchangeReader Reader(MLGx12Interchange);

   // The cut falls inside the first transaction set, so SE is the segment reported missing.
   const std::string Cut = Whole.substr(0, Whole.find("PO1*"));
   expectFailure(Reader, Cut, std::to_string(Cut.size()),
                 "the file ends inside an interchange (SE missing).");

   // Here both sets and the group are closed, which leaves IEA as the missing one.
   const std::string NoTrailer = Whole.substr(0, Whole.find("IEA*"));
   expectFailure(Reader, NoTrailer, std::to_string(NoTrailer.size()),
                 "the file ends inside an interchange (IEA missing).");

   // The file ends after 7 bytes, well inside the 106-byte header, and the offset is again the end
   // of the data.
   expectFailure(Reader, "ISA*00*", "7", "the file ends inside an interchange (IEA missing).");

   std::string GroupInGroup = Whole;
   // The extra GS goes in exactly where the first ST stood, so the offset of that ST in the
   // unchanged text is the expected one.
   GroupInGroup.insert(GroupInGroup.find("ST*850"), "GS*PO*X~\r");
   expectFailure(Reader, GroupInGroup, std::to_string(Whole.find("ST*850")),
                 "segment 'GS' where ST or GE was expected.");

   std::string NoSetEnd = Whole;
   // Removes the first SE and its line break, so the second ST follows while the first set is
   // still open.
   NoSetEnd.erase(NoSetEnd.find("SE*5"), NoSetEnd.find("ST*850*0002") - NoSetEnd.find("SE*5"));
   expectFailure(Reader, NoSetEnd, std::to_string(NoSetEnd.find("ST*850*0002")),
                 "segment 'ST' inside a transaction set that no SE has ended.");
}

TEST_F(MLGreaderTest, X12InterchangeSkipsStraySegments)
{
   const std::string First = x12Interchange('~', "000000001");
   const std::string Second = x12Interchange('~', "000000002");
   // Stray segments between and after interchanges, and inside a group before its first
   // transaction set and between two sets (the file's first segment is its ISA, which
   // gives the terminator).
   std::string WithStrays = First;
   WithStrays.insert(WithStrays.find("ST*850"), "TA1*000000001*240101*1200*A*000~\rNTE*x~\r");
   // The offset is searched again because the insertion before has moved the text behind it.
   // Searching for the full "ST*850*0002" finds the second set and not the first.
   WithStrays.insert(WithStrays.find("ST*850*0002"), "TA1*between~\r");
   // Between interchanges even a GS counts as stray and is skipped, as are blank lines; inside a
   // group a second GS is an error.
   const std::string File =
       WithStrays + "GS*PO~\rTA1*000000009~\r\r\n" + Second + "NTE*end~\r";
   MLGx12InterchangeReader Reader(MLGx12Interchange);
   EXPECT_EQ(readAll(Reader, File),
             Messages({withoutLineBreaks(First), withoutLineBreaks(Second)}));
}

TEST_F(MLGreaderTest, X12BatchSplitsTransactionSets)
{
   // Without an ISA header each ST to SE run is a message of its own, and its segments keep their
   // CR terminators.
   const std::string Sets = "ST*997*0001\rAK1*PO*1\rSE*3*0001\rST*997*0002\rAK1*PO*2\rSE*3*0002\r";
   COLauto<MLGreader> Reader(MLGfactoryCreateReaderForFile(file(Sets).c_str()));
   ASSERT_NE(Reader.get(), nullptr);
   ASSERT_EQ(Reader->format(), unsigned(MLGx12Batch));
   EXPECT_EQ(readAll(*Reader), Messages({"ST*997*0001\rAK1*PO*1\rSE*3*0001\r",
                                         "ST*997*0002\rAK1*PO*2\rSE*3*0002\r"}));
}

TEST_F(MLGreaderTest, X12BatchKeepsSetsOfAnEnvelopeTogether)
{
   const std::string Interchange = x12Interchange('~', "000000001");
   const std::string Loose = "ST*997*0009~\rAK1*PO*1~\rSE*3*0009~\rST*997*0010~\rSE*2*0010~\r";
   MLGx12BatchReader Reader(MLGx12Batch);
   const Messages Result = readAll(Reader, Interchange + Loose);
   // ISA, GS, the two sets together, GE and IEA make five messages, and the two loose sets make
   // seven. It is an ASSERT because the lines below index the result.
   ASSERT_EQ(Result.size(), 7u);
   EXPECT_EQ(Result[0], withoutLineBreaks(MLGisaSegment('~')));
   EXPECT_EQ(Result[1], "GS*PO*SENDERID*RECEIVERID*20240101*1200*1*X*004010~");
   EXPECT_EQ(Result[2].substr(0, 12), "ST*850*0001~");
   // The second set sits in the same message as the first, since both belong to one envelope.
   EXPECT_NE(Result[2].find("~ST*850*0002~"), std::string::npos);
   EXPECT_EQ(Result[2].substr(Result[2].size() - 10), "SE*3*0002~");
   EXPECT_EQ(Result[3], "GE*2*1~");
   EXPECT_EQ(Result[4], "IEA*1*000000001~");
   // After the envelope has closed, loose sets come out one by one again.
   EXPECT_EQ(Result[5], "ST*997*0009~AK1*PO*1~SE*3*0009~");
   EXPECT_EQ(Result[6], "ST*997*0010~SE*2*0010~");
}

TEST_F(MLGreaderTest, BrokenX12BatchesFailClearly)
{
   MLGx12BatchReader Reader(MLGx12Batch);
   // The set takes 12 and 9 bytes, so the error is expected at offset 21.
   const std::string NoEnd = "ST*997*0001\rAK1*PO*1\r";
   expectFailure(Reader, NoEnd, std::to_string(NoEnd.size()),
                 "the file ends inside a transaction set (SE missing).");

   const std::string Interchange = x12Interchange('~', "000000001");
   // The sets are complete but GE and IEA are gone, so the envelope is still open at the end of
   // the file.
   const std::string NoTrailers = Interchange.substr(0, Interchange.find("GE*"));
   expectFailure(Reader, NoTrailers, std::to_string(NoTrailers.size()),
                 "the file ends inside an envelope (GE or IEA missing).");

   // The first two segments form a complete set of 9 and 7 bytes, so the stray AK1 starts at
   // offset 16.
   expectFailure(Reader, "ST*997*1\rSE*2*1\rAK1*PO*1\r", "16",
                 "segment 'AK1' is outside a transaction set (ST).");
}
