/*
 * Frames each embedded record with a class id and a version, then lets the object's own serialize
 * handle the body. Reading checks both header values before the body is touched.
 */
#include "VXARserializable.h"

#include "VXARarchive.h"

#include "../COL/COLerror.h"

// The base has no data of its own, so its record is empty.
void VXARserializable::serialize(VXARarchive&, unsigned long) {}

void VXARserializable::readClassId(VXARarchive& Archive)
{
   unsigned long ClassId = 0;
   Archive.readUnsignedLong(&ClassId);
   if (ClassId != isA())
      throw COLerror("Incompatible data file.  Please check this is the correct file type.",
                     0x80000201);
}

unsigned long VXARserializable::readVersion(VXARarchive& Archive)
{
   unsigned long Version = 0;
   Archive.readUnsignedLong(&Version);
   // Older versions pass, since serialize can branch on the number; a newer layout would be
   // unknown.
   if (Version > version())
      throw COLerror("This data file is from a newer version of the product.", 0x80000201);
   return Version;
}

unsigned long VXARserializable::serializeObject(VXARarchive& Archive)
{
   // The guard lives until the return, so it spans the header, the record and whatever is embedded
   // in it.
   VXARarchiveNesting Nesting(Archive);
   if (Archive.isReading())
   {
      readClassId(Archive);
      const unsigned long Version = readVersion(Archive);
      // The version from the archive is passed on, not version(), so an old record is read by its
      // own layout.
      serialize(Archive, Version);
      return Version;
   }
   const unsigned long Version = version();
   // The header belongs to the field that embeds the object: the location stays the caller's.
   Archive.writeUnsignedLong(isA());
   Archive.writeUnsignedLong(Version);
   serialize(Archive, Version);
   return Version;
}
