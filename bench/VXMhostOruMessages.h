// The ORU messages of the sample definition that the host benchmarks parse: a header, a
// patient, a visit, an order and Count observations, each OBX segment alike but for its number.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace VXMbench
{
inline const char ObservationLine[] = "|NM|6690-2^Leukocytes^LN||11.8|10*3/uL|4.5-11.0|H|||F\r";

// An ORU with Count OBX segments.
inline std::string oruWithObservations(unsigned Count)
{
   std::string Text = "MSH|^~\\&|LABSYS|GENHOSP|EHR|GENHOSP|20250301120000||ORU^R01^ORU_R01|"
                      "LAB4471|P|2.5.1\rPID|1||100234^^^GENHOSP^MR||Okafor^Grace^Adaeze||"
                      "19820714|F\rPV1|1|I|3W^312^B^GENHOSP\rORC|RE|ORD5521|LAB4471\r"
                      "OBR|1|ORD5521|LAB4471|58410-2^CBC panel^LN|||20250301103000\r";
   for (unsigned i = 1; i <= Count; ++i)
   {
      Text += "OBX|";
      Text += std::to_string(i);
      Text += ObservationLine;
   }
   return Text;
}

// The OBX segments of about Megabytes of message.
inline unsigned observationsFor(double Megabytes)
{
   const double PerSegment = double(std::strlen(ObservationLine) + 9);
   return unsigned(Megabytes * 1024 * 1024 / PerSegment);
}
} // namespace VXMbench
