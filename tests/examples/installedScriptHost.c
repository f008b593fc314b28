/* A host of an installed library whose scripts use the library's script package qorv: the
 * inbound script imports it and logs where it came from, and the incoming equation of PID-5
 * runs through it. Prints the log lines and the result table; exits 1 when a call fails.
 *
 *    installedScriptHost DEFINITION */
#include <stdio.h>
#include <string.h>
#include <vxm.h>

static void logLine(const char* Line)
{
   printf("log: %s\n", Line);
}

static int failed(const char* What, VXMhandle Error)
{
   const char* Text = "";
   if (Error == NULL)
      return 0;
   _VXMerrorGetDescription(Error, &Text);
   fprintf(stderr, "%s: %s\n", What, Text);
   _VXMerrorRelease(Error);
   return 1;
}

int main(int argc, char** argv)
{
   VXMhandle Engine = NULL, Config = NULL, Segment = NULL, Table = NULL;
   const char* Message = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
                         "EVN|A04|20250301\rPID|1||100871^^^HOSP^MR||Haddad^Samir\rPV1|1|O\r";
   uint64_t Index = 0, Pid = 0;
   char* Dump = NULL;
   if (argc != 2)
   {
      fprintf(stderr, "usage: %s DEFINITION\n", argv[0]);
      return 2;
   }
   if (failed("create", _VXMengineCreate(&Engine)) || failed("reference", _VXMengineAddRef(Engine)) ||
       failed("log", _VXMengineSetLogCallBack(Engine, logLine)) ||
       failed("load", _VXMengineLoad(Engine, argv[1])) ||
       failed("config", _VXMengineConfig(Engine, &Config)) ||
       failed("inbound script",
              _VXMconfigSetMainFunction(Config, "import qorv\nprint('qorv:', qorv.__file__)\n")) ||
       failed("PID", _VXMengineSegmentByName(Engine, "PID", &Pid)) ||
       failed("segment", _VXMengineGetSegment(Engine, (uint32_t)Pid, &Segment)) ||
       failed("equation", _VXMsegmentSetFieldIncomingEquation(Segment, 4, "value = value.upper()\n")) ||
       failed("table", _VXMtableCreate(&Table)) || failed("table reference", _VXMtableAddRef(Table)) ||
       failed("parse", _VXMengineParseMessageA(Engine, Message, &Index, Table)) ||
       failed("dump", _VXMtableDump(Table, &Dump)))
      return 1;
   printf("%s", Dump);
   _VXMtableFreeBuffer(&Dump);
   _VXMtableRelease(Table);
   _VXMengineRelease(Engine);
   return 0;
}
