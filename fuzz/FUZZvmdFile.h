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
#include "../src/COL/COLsinkString.h"
#include "../src/VXJ/VXJautoAck.h"
#include "../src/VXJ/VXJhl7.h"
#include "../src/VXJ/VXJparseState.h"
#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMtableInternal.h"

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

inline void FUZZloadDefinition(const uint8_t* Data, size_t Size)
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
   catch (const COLerror&)
   {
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
