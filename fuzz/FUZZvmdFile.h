// Definition files from memory: a load ends in a definition or a clean COLerror, and a failed
// load leaves the engine's definition as it was. What loads must work: a few messages parse
// and are acknowledged under parser versions 0, 1 and 2 with clean errors at most (never a
// broken contract), the save checks accept it, and it saves as XML that loads again and saves
// the same text. The run's memory limit (scripts/fuzz.sh) catches a definition that makes a
// parse or an acknowledgement grow without bound.
#pragma once

#include "FUZZinputError.h"
#include "FUZZsupport.h"

#include "../src/ANT/ANTload.h"
#include "../src/ANT/VXMvmdFile.h"
#include "../src/COL/COLerror.h"
#include "../src/COL/COLsimpleBuffer.h"
#include "../src/LEG/LEGerror.h"
#include "../src/COL/COLsinkString.h"
#include "../src/VXJ/VXJautoAck.h"
#include "../src/VXJ/VXJhl7.h"
#include "../src/VXJ/VXJparseState.h"
#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMtableInternal.h"

#include <cstring>
#include <string>
#include <string_view>

// The engine's definition as an XML file, through the checks a save makes first; a failure
// breaks the property.
inline COLstring FUZZsaveXml(VXMengineInternal& Engine, const char* What)
{
   COLstring Text;
   try
   {
      VXMvmdFileCheckWritable(Engine);
      VXMvmdFileCheckSavable(Engine);
      COLsinkString Sink(Text);
      ANTsaveEngine(Sink, Engine);
   }
   catch (const COLerror& Error)
   {
      std::fprintf(stderr, "%s: %s\n", What, Error.description().c_str());
      FUZZ_CHECK(false, "a loaded definition saves as XML");
   }
   return Text;
}

// Messages of the shapes the definitions describe: an admission, a result, an acknowledgement.
inline const char* const* FUZZdefinitionMessages(unsigned& Count)
{
   static const char* const Messages[] = {
       "MSH|^~\\&|SND|FAC|RCV|RFAC|20250301||ADT^A01^ADT_A01|C1|P|2.5.1\r"
       "EVN|A01|20250301\rPID|1||P100^^^H^MR~X9^^^Y||Smith^John||19800101|M\rPV1|1|I\r",
       "MSH|^~\\&|LAB|H|EHR|H|20250301120000||ORU^R01^ORU_R01|C2|P|2.5\rPID|1||P7\r"
       "OBR|1|A1|B1|GLU^Glucose\rOBX|1|NM|GLU^Glucose||5.5|mmol/L|||||F\r",
       "MSH|^~\\&|A|B|C|D|2025||ACK|C3|P|2.3\rMSA|AA|C1\r"};
   Count = sizeof Messages / sizeof Messages[0];
   return Messages;
}

// Parses and acknowledges the messages under each parser version; every error must be clean.
// The configuration's parser version is restored afterwards.
inline void FUZZuseDefinition(VXMengineInternal& Engine, VXJparseState& State,
                              std::string_view Definition)
{
   VXMconfig& Config = Engine.config();
   const uint32_t Version = Config.parserVersion();
   unsigned Count = 0;
   const char* const* Messages = FUZZdefinitionMessages(Count);
   for (uint32_t Parser = 0; Parser < 3; ++Parser)
   {
      Config.setParserVersion(Parser);
      for (unsigned m = 0; m < Count; ++m)
      {
         try
         {
            COLref<VXMtableInternal> pTable(new VXMtableInternal);
            uint64_t MessageIndex = 0;
            VXJparseMessage(State, COLstring(Messages[m]), MessageIndex, *pTable);
            FUZZ_CHECK(MessageIndex < Engine.countOfMessage(),
                       "a parse names no loaded definition");
         }
         catch (const COLerror& Error)
         {
            FUZZcheckInputError(Error, Definition);
         }
         try
         {
            VXJautoAck(State, Messages[m]);
         }
         catch (const COLerror& Error)
         {
            FUZZcheckInputError(Error, Definition);
         }
      }
   }
   Config.setParserVersion(Version);
}

// How the refusal of an ARC or TREBIN file may read. A file whose format is invalid has the
// definition-file code 0x80001000, and a TREBIN file its "Offset" as well. Two other codes are
// legitimate: 0x80000100 from the load checks (VXMvmdFileCheckIndexes, ...Savable,
// ...Writable), which refuse what a well-formed file holds but the library cannot use, naming
// the value; and the file code 0x80000201 of an ARC file of a newer version. Anything else (a
// contract's code, a general error of the reader) is a finding.
inline void FUZZcheckBinaryRefusal(const COLerror& Error, const uint8_t* Data, size_t Size)
{
   COLsimpleBuffer Window(static_cast<unsigned>(Size < 100 ? Size : 100));
   std::memcpy(Window.data(), Data, Window.size());
   const bool TreBin = VXMvmdFileIsTreBinary(Window);
   if (!TreBin && !VXMvmdFileIsArc(Window))
      return;
   const std::string Source(Error.file().c_str(), Error.file().size());
   const bool LoadCheck = Error.code() == 0x80000100 && Source.rfind("VXMvmdFileCheck", 0) == 0;
   const bool NewerArc = !TreBin && Error.code() == 0x80000201;
   if (LoadCheck || NewerArc)
      return;
   if (Error.code() != 0x80001000)
      std::fprintf(stderr, "refusal: %s [%s, 0x%08X]\n", Error.description().c_str(),
                   Source.c_str(), static_cast<unsigned>(Error.code()));
   FUZZ_CHECK(Error.code() == 0x80001000,
              "an ARC or TREBIN file is refused with the definition-file code");
   const LEGerror* pKeyed = dynamic_cast<const LEGerror*>(&Error);
   if (TreBin && (pKeyed == nullptr || !pKeyed->hasParameter("Offset")))
      std::fprintf(stderr, "refusal: %s\n", Error.description().c_str());
   FUZZ_CHECK(!TreBin || (pKeyed != nullptr && pKeyed->hasParameter("Offset")),
              "a TREBIN file's refusal names its offset");
}

// True when the definition holds what an archive file may carry but only an XML save refuses
// (two map sets of a table with one name, an enumeration-typed composite sub-field).
inline bool FUZZonlyXmlRefuses(VXMengineInternal& Engine)
{
   try
   {
      VXMvmdFileCheckWritable(Engine);
      return false;
   }
   catch (const COLerror&)
   {
      VXMvmdFileCheckWritable(Engine, false);
      return true;
   }
}

// CheckBinaryRefusals: the binary targets also judge how an ARC or TREBIN file is refused.
inline void FUZZloadDefinition(const uint8_t* Data, size_t Size, bool CheckBinaryRefusals = false)
{
   if (Size > 0xFFFFFFFFu)
      return;
   static VXMengineInternal* pEngine = new VXMengineInternal;
   static VXMengineInternal* pAgain = new VXMengineInternal;
   static VXJparseState* pState = new VXJparseState(*pEngine);
   try
   {
      VXMvmdFileLoadFromMemory(*pEngine, Data, static_cast<uint32_t>(Size));
   }
   catch (const COLerror& Error)
   {
      if (CheckBinaryRefusals && Size > 0)
         FUZZcheckBinaryRefusal(Error, Data, Size);
      return;
   }
   if (FUZZonlyXmlRefuses(*pEngine))
   {
      FUZZuseDefinition(*pEngine, *pState,
                        std::string_view(reinterpret_cast<const char*>(Data), Size));
      return;
   }
   const COLstring Saved = FUZZsaveXml(*pEngine, "saving the loaded definition");
   try
   {
      VXMvmdFileLoadFromMemory(*pAgain, Saved.c_str(), static_cast<uint32_t>(Saved.size()));
   }
   catch (const COLerror& Error)
   {
      std::fprintf(stderr, "loading the saved XML: %s\n", Error.description().c_str());
      FUZZ_CHECK(false, "the saved XML of a loaded definition loads again");
   }
   FUZZ_CHECK(FUZZsaveXml(*pAgain, "saving the reloaded definition") == Saved,
              "the saved XML of a loaded definition saves the same again");
   FUZZuseDefinition(*pEngine, *pState,
                     std::string_view(reinterpret_cast<const char*>(Data), Size));
}
