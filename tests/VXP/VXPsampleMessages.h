// Sample messages of the test definition (VXPdefinitionSupport.h): an ADT with every segment
// and a repeating, composite PID-3, and an ORU with two orders, the first with two results and
// a note.
#pragma once

inline constexpr char VXPsampleAdt[] =
    "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||ADT^A01|CTRL1|P|2.3\r"
    "EVN|A01|202403011230\r"
    "PID|1|P100|7^Smith&J~8^Jones&K|alt|Smith^John||198001021530|M|72.5\r"
    "PV1|1|I\r";

inline constexpr char VXPsampleOru[] =
    "MSH|^~\\&|LAB|FAC|RCV|RFAC|202403011230||ORU^R01|CTRL2|P|2.3\r"
    "PID|1|P200\r"
    "OBR|1|||GLU^Glucose\r"
    "OBX|1|NM|GLU||5.5\r"
    "OBX|2|NM|K||4.1\r"
    "NTE|1||note\r"
    "OBR|2|||NA^Sodium\r"
    "OBX|1|NM|NA||140\r";
