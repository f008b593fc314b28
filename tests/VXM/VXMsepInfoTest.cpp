/*
 * Checks how a separator level starts out and how its set call stores values before it validates
 * them, then how the name of the Oracle database interface is translated between files and memory.
 * The level tests set characters and positions on one object and read the fields back after both
 * refused and accepted calls. The database part needs no shared state: it converts names in both
 * directions and then reads one filled record back.
 */
#include "../../src/VXM/VXMsepInfo.h"

#include "../../src/VXM/VXMdbInfo.h"
#include "VXMtestSupport.h"

TEST(VXMsepInfo, NewLevelHasNoCharactersAndNoPositions)
{
   VXMsepInfo Level;
   EXPECT_EQ(0, Level.SepChar);
   EXPECT_EQ(0, Level.RepeatChar);
   EXPECT_EQ(0, Level.SepEscapedChar);
   EXPECT_EQ(0, Level.EscapedRepeatChar);
   EXPECT_EQ(VXMsepInfo::npos, Level.SepCharPosition);
   EXPECT_EQ(VXMsepInfo::npos, Level.RepeatCharPosition);
}

TEST(VXMsepInfo, SetValidatesAfterStoring)
{
   const uint32_t npos = VXMsepInfo::npos;
   VXMsepInfo Level;
   // Position 7 for the repeat character comes with neither a character nor a default, so the call
   // fails, yet the new values are already in the fields.
   VXM_EXPECT_ERROR(Level.set('|', 0, 'F', 0, 3, 7),
                    "Repeat character must have a default defined.", 0x80000800);
   EXPECT_EQ('|', Level.SepChar);
   EXPECT_EQ(7u, Level.RepeatCharPosition);

   // With both positions at npos, zero characters and zero defaults are accepted.
   Level.set(0, 0, 0, 0, npos, npos);
   EXPECT_EQ(0, Level.SepChar);

   try
   {
      Level.set(0, '~', 0, 'R', 3, npos);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(0x80000800u, Error.code());
      EXPECT_EQ(COLstring(""), Error.file());
   }
   EXPECT_EQ('~', Level.RepeatChar);
   EXPECT_EQ(3u, Level.SepCharPosition);

   Level.set('|', '~', 'F', 'R', 3, 5);
   EXPECT_EQ('R', Level.EscapedRepeatChar);
   EXPECT_EQ(5u, Level.RepeatCharPosition);
}

TEST(VXMdbInfo, OracleInterfaceNameInFilesAndInMemory)
{
   EXPECT_EQ(COLstring("OCI - Oracle"), VXMdbInfo::apiFromStoredName("OCI - Oracle 9i+"));
   EXPECT_EQ(COLstring("OCI - Oracle 9i+"), VXMdbInfo::apiToStoredName("OCI - Oracle"));
   // The match is exact: a lower-case letter or a lacking "+" makes a name pass through unchanged.
   for (const char* Other : {"ODBC", "MySQL", "", "OCI - oracle", "OCI - Oracle 9i"})
   {
      EXPECT_EQ(COLstring(Other), VXMdbInfo::apiFromStoredName(Other));
      EXPECT_EQ(COLstring(Other), VXMdbInfo::apiToStoredName(Other));
   }
   VXMdbInfo Record;
   Record.setValues("main", "ODBC", "hospital", "user", "secret");
   EXPECT_EQ(COLstring("main"), Record.label());
   EXPECT_EQ(COLstring("ODBC"), Record.api());
   EXPECT_EQ(COLstring("hospital"), Record.databaseName());
   EXPECT_EQ(COLstring("user"), Record.userName());
   EXPECT_EQ(COLstring("secret"), Record.password());
}
