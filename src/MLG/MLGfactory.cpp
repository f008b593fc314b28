/*
 * Maps layout numbers and names to readers through one table, and picks a layout for a file from
 * its content. Lookups by number, name and index all use the rows of Readers, so a new layout
 * needs a row there and, to be found in a file, a rule in the recognition. Creating a reader for a
 * file joins the two: the recognised number selects the row, and the reader made by its function
 * is then opened.
 */
#include "MLGfactory.h"

#include "MLGfileUtil.h"
#include "MLGhl7BatchReader.h"
#include "MLGhl7Reader.h"
#include "MLGx12BatchReader.h"
#include "MLGx12InterchangeReader.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"

namespace
{
MLGreader* createHl7Reader(unsigned Format)
{
   return new MLGhl7Reader(Format);
}
MLGreader* createHl7BatchReader(unsigned Format)
{
   return new MLGhl7BatchReader(Format);
}
MLGreader* createX12InterchangeReader(unsigned Format)
{
   return new MLGx12InterchangeReader(Format);
}
MLGreader* createX12BatchReader(unsigned Format)
{
   return new MLGx12BatchReader(Format);
}

// Create is given the row's own Format, so one function can serve several layouts: createHl7Reader
// stands in five rows and passes the number on to the reader.
struct ReaderRow
{
   unsigned Format;
   MLGreader* (*Create)(unsigned Format);
   const char* Name;
   const char* Description;
};

// The row order is the index order and differs from the format numbers: index 5 is X12Interchange
// (format 6), while format 5 is SingleMessage at index 7.
const ReaderRow Readers[] = {
    {MLGhl7Standard, createHl7Reader, "HL7Standard",
     "HL7, with CR delimiting segments and CRLF delimiting messages."},
    {MLGhl7CRLF, createHl7Reader, "HL7CRLF",
     "HL7, with CRLF delimiting both segments and messages."},
    {MLGhl7CR, createHl7Reader, "HL7CR", "HL7, with CR delimiting both segments and messages."},
    {MLGhl7LF, createHl7Reader, "HL7LF", "HL7, with LF delimiting both segments and messages."},
    {MLGhl7Batch, createHl7BatchReader, "HL7Batch",
     "HL7, with standard delimiters, batched with FHS and BHS segments."},
    {MLGx12Interchange, createX12InterchangeReader, "X12Interchange",
     "X12, interchange format (ISA-IEA), CR as segment delimiter."},
    {MLGx12Batch, createX12BatchReader, "X12Batch",
     "X12, interchange (ISA-IEA) or transaction set (ST-SE), individual transaction sets "
     "extracted, CR as segment delimiter."},
    {MLGsingleMessage, createHl7Reader, "SingleMessage",
     "The entire file is treated as a message."},
};

const unsigned CountOfReader = sizeof(Readers) / sizeof(Readers[0]);

const ReaderRow* rowOfFormat(unsigned Format)
{
   for (const ReaderRow& Row : Readers)
   {
      if (Row.Format == Format)
         return &Row;
   }
   return nullptr;
}

// The HL7 layout that a file's line ends fit, or MLGunknownFormat.
unsigned hl7LayoutOf(int Flags)
{
   // The flags must match as a whole set. A file with CR between segments and CR LF between
   // messages gives 1 + 4 = 5, the standard layout; LF mixed with another kind, or no line end at
   // all, fits none.
   switch (Flags)
   {
   case MLGlineEndLF:
      return MLGhl7LF;
   case MLGlineEndCRLF | MLGlineEndCR:
      return MLGhl7Standard;
   case MLGlineEndCRLF:
      return MLGhl7CRLF;
   case MLGlineEndCR:
      return MLGhl7CR;
   default:
      return MLGunknownFormat;
   }
}
} // namespace

unsigned MLGfactoryCountOfReader()
{
   return CountOfReader;
}

const char* MLGfactoryReaderName(unsigned ReaderIndex)
{
   COL_PRE(ReaderIndex < MLGfactoryCountOfReader());
   return Readers[ReaderIndex].Name;
}

const char* MLGfactoryReaderDescription(unsigned ReaderIndex)
{
   COL_PRE(ReaderIndex < MLGfactoryCountOfReader());
   return Readers[ReaderIndex].Description;
}

const char* MLGfactoryFormatName(unsigned Format)
{
   const ReaderRow* Row = rowOfFormat(Format);
   return Row != nullptr ? Row->Name : "Unknown";
}

MLGreader* MLGfactoryCreateReader(unsigned Format)
{
   const ReaderRow* Row = rowOfFormat(Format);
   return Row != nullptr ? Row->Create(Format) : nullptr;
}

MLGreader* MLGfactoryCreateReaderByName(const COLstring& Name)
{
   for (const ReaderRow& Row : Readers)
   {
      if (Name == Row.Name)
         return Row.Create(Row.Format);
   }
   return nullptr;
}

unsigned MLGfactoryRecognizeFormat(const COLstring& Path)
{
   // This reads the whole file. The prefixes tested below exclude one another, so at most one test
   // sets Format. MLGsingleMessage is never the result; it has to be asked for by number or name.
   const int Flags = MLGanalyzeLineEnds(Path);
   unsigned Format = MLGunknownFormat;
   if (MLGfileStartsWith(Path, "MSH", 3))
      Format = hl7LayoutOf(Flags);
   if (MLGfileStartsWith(Path, "FHS", 3) && Flags == (MLGlineEndCR | MLGlineEndCRLF))
      Format = MLGhl7Batch;
   // An equality, not a bit test: one LF or CR LF among the CRs leaves an X12 file unrecognised.
   if (MLGfileStartsWith(Path, "ISA", 3) && Flags == MLGlineEndCR)
      Format = MLGx12Interchange;
   if (MLGfileStartsWith(Path, "ST", 2) && Flags == MLGlineEndCR)
      Format = MLGx12Batch;
   return Format;
}

MLGreader* MLGfactoryCreateReaderForFile(const COLstring& Path)
{
   const unsigned Format = MLGfactoryRecognizeFormat(Path);
   if (Format == MLGunknownFormat)
      return nullptr;
   // Each number the recognition returns has a row in the table, so there is a reader here.
   // COLauto holds it until open has succeeded; release then hands it to the caller.
   COLauto<MLGreader> Reader(MLGfactoryCreateReader(Format));
   Reader->open(Path);
   return Reader.release();
}
