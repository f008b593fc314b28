/*
 * Checks how a message file's layout is matched to a reader. Lookups by index, number and name
 * come first, then recognition from the file's first bytes and line ends, for which the fixture
 * writes small files to a temporary directory. A layout that is not recognised gives a null
 * reader, while a file that cannot be opened gives a COLerror.
 */
#include "MLGfactory.h"
#include "MLGhl7Reader.h"
#include "MLGtestFiles.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace std::string_literals;

class MLGfactoryTest : public MLGtestFiles
{
};
} // namespace

TEST_F(MLGfactoryTest, TableOfReaders)
{
   ASSERT_EQ(MLGfactoryCountOfReader(), 8u);
   EXPECT_STREQ(MLGfactoryReaderName(0), "HL7Standard");
   EXPECT_STREQ(MLGfactoryReaderName(5), "X12Interchange");
   EXPECT_STREQ(MLGfactoryReaderName(7), "SingleMessage");
   EXPECT_STREQ(MLGfactoryReaderDescription(4),
                "HL7, with standard delimiters, batched with FHS and BHS segments.");
   // Reader indexes and format numbers are separate orders: 5 is "X12Interchange" as a reader
   // index but "SingleMessage" as a format.
   EXPECT_STREQ(MLGfactoryFormatName(5), "SingleMessage");
   EXPECT_STREQ(MLGfactoryFormatName(MLGx12Batch), "X12Batch");
   // Out of range, a format number still yields a name, whereas the reader index 8 below throws.
   EXPECT_STREQ(MLGfactoryFormatName(8), "Unknown");
   EXPECT_STREQ(MLGfactoryFormatName(9), "Unknown");
   try
   {
      MLGfactoryReaderName(8);
      ADD_FAILURE();
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(),
                   "Failed precondition: ReaderIndex < MLGfactoryCountOfReader()");
      EXPECT_STREQ(Error.file().c_str(), "MLGfactory");
   }
}

TEST_F(MLGfactoryTest, CreatesReadersByNumberAndName)
{
   for (unsigned Format = 0; Format < 8; ++Format)
   {
      COLauto<MLGreader> Reader(MLGfactoryCreateReader(Format));
      ASSERT_NE(Reader.get(), nullptr);
      EXPECT_EQ(Reader->format(), Format);
      COLauto<MLGreader> Named(MLGfactoryCreateReaderByName(MLGfactoryFormatName(Format)));
      ASSERT_NE(Named.get(), nullptr);
      EXPECT_EQ(Named->format(), Format);
   }
   // An unknown number or name yields null and does not throw, so callers must test the result.
   EXPECT_EQ(MLGfactoryCreateReader(8), nullptr);
   EXPECT_EQ(MLGfactoryCreateReaderByName("hl7batch"), nullptr);
   try
   {
      // The plain HL7 reader refuses the batch format, number 4, in its constructor.
      MLGhl7Reader Reader(MLGhl7Batch);
      ADD_FAILURE();
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(), "Unrecognized data format specified: 4");
      EXPECT_EQ(Error.code(), 0x80000100u);
   }
}

TEST_F(MLGfactoryTest, RecognisesLayoutsByStartAndLineEnds)
{
   const std::string Isa = MLGisaSegment('~');
   // Both start and line ends must fit: "MSH|1\nPID|1\r\n" mixes two styles and stays unknown, and
   // so does an ISA followed by LF instead of CR.
   const struct
   {
      std::string Bytes;
      unsigned Format;
   } Cases[] = {
       {"MSH|1\rPID|1\r\nMSH|2\rPID|2\r\n", MLGhl7Standard},
       {"MSH|1\r\nPID|1\r\n", MLGhl7CRLF},
       {"MSH|1\rPID|1\r", MLGhl7CR},
       {"MSH|1\nPID|1\n", MLGhl7LF},
       {"\xEF\xBB\xBFMSH|1\nPID|1\n", MLGhl7LF},
       {"MSH|1\nPID|1\r\n", MLGunknownFormat},
       {"MSH|1", MLGunknownFormat},
       {"FHS|x\rBHS|x\rMSH|1\rPID|1\r\nBTS|1\rFTS|1\r\n", MLGhl7Batch},
       {"FHS|x\nBHS|x\n", MLGunknownFormat},
       {Isa + "\rGS*PO~\rST*850*1~\rSE*2*1~\rGE*1*1~\rIEA*1*1~\r", MLGx12Interchange},
       {Isa + "\nGS*PO~\n", MLGunknownFormat},
       {"ST*850*1\rBEG*00\rSE*3*1\r", MLGx12Batch},
       {"PID|1\rMSH|1\r", MLGunknownFormat},
       {""s, MLGunknownFormat},
   };
   for (const auto& Case : Cases)
   {
      const std::string Path = file(Case.Bytes);
      EXPECT_EQ(MLGfactoryRecognizeFormat(Path.c_str()), Case.Format) << Case.Bytes;
      COLauto<MLGreader> Reader(MLGfactoryCreateReaderForFile(Path.c_str()));
      if (Case.Format == MLGunknownFormat)
         EXPECT_EQ(Reader.get(), nullptr);
      else
      {
         ASSERT_NE(Reader.get(), nullptr);
         EXPECT_EQ(Reader->format(), Case.Format);
         // No open() call is needed here, because the factory returns the reader with the file
         // already open.
         EXPECT_TRUE(Reader->hasMore());
      }
   }
}

TEST_F(MLGfactoryTest, MissingFileIsAnError)
{
   EXPECT_THROW(MLGfactoryCreateReaderForFile((Directory + "/missing").c_str()), COLerror);
}
