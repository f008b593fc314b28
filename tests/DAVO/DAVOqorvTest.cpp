// The script package qorv over davo: what the version-2 equations and rules build and read.
#include "../LAG/LAGscriptFixture.h"

#include "../../src/LAG/LAGutils.h"

// Runs one Python script through the qorv wrappers over objects that davo made, and compares the
// tuple the script leaves in out. The wrappers work on the same davo segment, so a write through
// one object shows up in a read through another, and the order of the script's lines decides what
// each value means. Two shorter checks then pin down where Python finds the package.
TEST_F(LAGscriptTest, QorvPackageOverDavo)
{
   // The first JANE is read before the write. After f.value = 'ROE' the segment's own field(4)
   // reads ROE, while subfield(1) still gives JANE, so the write left that subfield alone. The
   // assignment of 'X' raises RuntimeError, which sets refused to 1 and leaves ROE in place.
   EXPECT_EQ("('JANE', 'ROE', 'JANE', 1, 1, 'bad', 'Q', 1)",
             out("import davo, qorv.SGM, qorv.SGMvaranexSegmentObject, qorv.SGMvaranexFieldObject\n"
                 "import qorv.COLvaranexException, qorv.VXMvaranexTableObject\n"
                 "l = davo.SGMsegmentListCreate(); davo.SGMparse(l, davo.test_message)\n"
                 "pool = qorv.SGM.SGMstringPool(davo.SGMstringPoolCreate())\n"
                 "pid = davo.SGMsegmentListGetSegment(l, 2)\n"
                 "seg = qorv.SGMvaranexSegmentObject.VaranexSegmentObject(pool, "
                 "qorv.SGM.SGMsegment(pid))\n"
                 "given = seg.field(4).subfield(1).value\n"
                 "f = qorv.SGMvaranexFieldObject.VaranexFieldObject(pool, "
                 "qorv.SGM.SGMfieldRepeats(davo.SGMsegmentGetFieldRepeats(pid, 4)), 0)\n"
                 "f.value = 'ROE'\n"
                 "try:\n    seg.field(4).value = 'X'\n    refused = 0\n"
                 "except RuntimeError:\n    refused = 1\n"
                 "t = qorv.VXMvaranexTableObject.VaranexTableObject(0)\n"
                 "t.remove_current_row()\n"
                 "removed = qorv.VXMvaranexTableObject.VaranexTableObjectGetRemoveCurrentRow(t)\n"
                 "exc = qorv.COLvaranexException.CreateLegacyExceptionObject()\n"
                 "exc.errorobject.description = 'bad'\n"
                 "exc.errorobject.set_parameter('P', 'Q')\n"
                 "try:\n    raise exc\n"
                 "except Exception as e:\n"
                 "    h = qorv.COLvaranexException.VaranexException.colErrorHandle(e)\n"
                 "    ok = qorv.COLvaranexException.CheckTypeVaranexException(e)\n"
                 "out = (given, seg.field(4).value, f.subfield(1).value, removed, refused, "
                 "davo.COLerrorGetDescription(h), davo.COLerrorGetParameter(h, 'P'), ok)\n"));
   // The package comes from its absolute directory, never from the working directory.
   EXPECT_EQ(std::string(LAGpythonPackageDirectory()) + "/qorv/__init__.py",
             out("import qorv\nout = qorv.__file__\n"));
   EXPECT_EQ('/', LAGpythonPackageDirectory()[0]);
}
