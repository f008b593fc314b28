/*
 * Generates schema files from a test definition and checks how many come out, their names and
 * parts of their text. The encoder and the single-file setting are read from the engine's
 * configuration, so each test sets them before it generates. The same result list is passed to
 * call after call and must hold only the files of the last one.
 */
#include "../../src/VXX/VXXschemaFile.h"
#include "../../src/VXM/VXMconfig.h"
#include "../VXMX/VXMXtestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(VXXgenerateSchemaFiles, SingleFileAndPerMessageLayouts)
{
   VXMXtestDefinition Def;
   VXMconfig& Config = Def.Engine.config();
   Config.setXmlEncoder("EXPANDED");
   LEGvector<VXXschemaFile> Files;
   // In single-file mode the given path is used unchanged, and all messages share the one schema.
   VXXgenerateSchemaFiles(Def.Engine, 0, "schemas/all.xsd", Files);
   ASSERT_EQ(1, Files.size());
   EXPECT_EQ(std::string("schemas/all.xsd"), Files[0].fileName.c_str());
   const std::string Xsd(Files[0].text.c_str());
   for (const char* pName : {"\"ADT\"", "\"ORU\"", "\"ACK\"", "\"PID\"", "\"CX\""})
      EXPECT_NE(std::string::npos, Xsd.find(std::string("<xsd:element name=") + pName))
          << pName << "\n"
          << Xsd;

   Config.setXmlSchemaSingleFile(false);
   Config.setXmlEncoder("STANDARD VER 2");
   // One file per message now: the path is reduced to "schemas", and "all" gives way to the
   // message name. The count of 3 also shows that the file from the first call is gone.
   VXXgenerateSchemaFiles(Def.Engine, 1, "schemas/./sub/../all.dtd", Files);
   ASSERT_EQ(3, Files.size());
   EXPECT_EQ(std::string("schemas/ADT.dtd"), Files[0].fileName.c_str());
   EXPECT_EQ(std::string("schemas/ACK.dtd"), Files[2].fileName.c_str());
   EXPECT_NE(std::string::npos, std::string(Files[1].text.c_str()).find("ORU"));
   // The path has neither folder nor extension, so ".xml" comes from format 2 itself.
   VXXgenerateSchemaFiles(Def.Engine, 2, "all", Files);
   ASSERT_EQ(3, Files.size());
   EXPECT_EQ(std::string("ORU.xml"), Files[1].fileName.c_str());
}

TEST(VXXgenerateSchemaFiles, FormatCheckedFirstAndConverterErrors)
{
   VXMXtestDefinition Def;
   VXMconfig& Config = Def.Engine.config();
   Config.setXmlEncoder("EXPANDED");
   LEGvector<VXXschemaFile> Files;
   // A leftover entry, to show in the first pass that the list is emptied even when the format is
   // refused.
   Files.push_back(VXXschemaFile());
   for (bool Single : {true, false})
   {
      Config.setXmlSchemaSingleFile(Single);
      VXM_EXPECT_ERROR(VXXgenerateSchemaFiles(Def.Engine, 3, "x.xsd", Files),
                       "Unknown schema format 3 requested from schema formatter factory.",
                       0x80000100);
      EXPECT_EQ(0, Files.size());
   }
   // "EXPANDED" refuses a second message of the same name in one schema.
   Config.setXmlSchemaSingleFile(true);
   // The definition already has an "ADT". The loop left single-file mode off, so it is switched on
   // again above to bring both into one schema.
   Def.message("ADT");
   VXM_EXPECT_ERROR(VXXgenerateSchemaFiles(Def.Engine, 0, "x.xsd", Files),
                    "Another message with the name ADT has already been defined in this schema",
                    0x80000100);
}
