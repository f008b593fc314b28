// The message-file layouts, by number.
#pragma once

enum MLGformat
{
   MLGhl7Standard = 0,    // HL7, CR between segments, CR LF between messages
   MLGhl7CRLF = 1,        // HL7, CR LF between segments and messages
   MLGhl7CR = 2,          // HL7, CR between segments and messages
   MLGhl7LF = 3,          // HL7, LF between segments and messages
   MLGhl7Batch = 4,       // HL7 batches in FHS/BHS envelopes
   MLGsingleMessage = 5,  // the whole file is one message
   MLGx12Interchange = 6, // X12 interchanges, ISA to IEA
   MLGx12Batch = 7,       // X12 transaction sets, ST to SE
   MLGunknownFormat = 8   // nothing recognised
};
