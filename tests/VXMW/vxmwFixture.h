// Definitions the wrapper tests load: the shipped sample, and a small one written on the fly
// with a column of every type and a key column.
#pragma once

#include "vxmw.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

inline const char* vxmwSmallDefinitionText()
{
   return "<engine version=\"1.0\">\n"
          "<current_config>0</current_config>\n"
          "<global name=\"g\">\n"
          "  <table name=\"Patient\">\n"
          "    <column name=\"Id\"><type>String</type></column>\n"
          "    <column name=\"Born\"><type>DateTime</type></column>\n"
          "    <column name=\"Weight\"><type>Double</type></column>\n"
          "    <column name=\"Visits\"><type>Integer</type></column>\n"
          "  </table>\n"
          "  <message name=\"ADT_A01\">\n"
          "    <description>Admission</description>\n"
          "    <table_grammar name=\"ADT_A01\"><type>group</type>\n"
          "      <table_grammar name=\"Patient\"><type>table</type><table_ref>Patient</table_ref></table_grammar>\n"
          "    </table_grammar>\n"
          "  </message>\n"
          "</global>\n"
          "<config name=\"Main\">\n"
          "  <table name=\"Patient\"><column name=\"Id\"><config name=\"Main\"><is_key>True</is_key>"
          "</config></column></table>\n"
          "</config>\n"
          "</engine>\n";
}

// Writes the small definition into a temporary file, removed with the object.
class VXMWsmallDefinition
{
public:
   VXMWsmallDefinition()
   {
      const char* Temp = getenv("TMPDIR");
      Path = std::string(Temp != nullptr ? Temp : "/tmp") + "/vxmw-XXXXXX";
      int File = mkstemp(Path.data());
      EXPECT_GE(File, 0);
      std::string Text = vxmwSmallDefinitionText();
      EXPECT_EQ(ssize_t(Text.size()), write(File, Text.data(), Text.size()));
      close(File);
   }
   ~VXMWsmallDefinition() { unlink(Path.c_str()); }
   const char* path() const { return Path.c_str(); }

private:
   std::string Path;
};

// One engine over the shipped sample definition, loaded once per test suite.
class VXMWsample : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      Engine = new VXMengine;
      Engine->Load(VXMW_SAMPLE_DEFINITION);
   }
   static void TearDownTestSuite()
   {
      delete Engine;
      Engine = nullptr;
   }
   static VXMengine* Engine;
};

inline const char* vxmwAdmission()
{
   return "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301120000||ADT^A01^ADT_A01|C1|P|2.5\r"
          "EVN|A01|20240301\r"
          "PID|1||P100^^^H^MR||Smith^John||19800101|M\r"
          "PV1|1|I\r";
}
