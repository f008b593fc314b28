// VXARserializable: base of every record class of the archive definition model. A record
// reads and writes itself through one serialize operation that serves both directions of the
// object stream; the object header (class id, version) frames it.
//
// Every record is reference counted, so the object stream can keep each object it restored
// alive while later back-references may still name it.
#pragma once

#include "../COL/COLrefCounted.h"

class VXARarchive;

// Class ids of the archive records; the first word of an ARC file is the engine's.
enum : unsigned long
{
   VXAR_CLASS_SERIALIZABLE = 0x00001000,
   VXAR_CLASS_COMPOSITE_GRAMMAR = 0x00009463,
   VXAR_CLASS_COMPOSITE_SUB_FIELD = 0x08336243,
   VXAR_CLASS_DB_INFO = 0x71245612,
   VXAR_CLASS_SEP_INFO = 0x67833723,
   VXAR_CLASS_CONFIG = 0x84873213,
   VXAR_CLASS_DATE_TIME_GRAMMAR = 0x00725489,
   VXAR_CLASS_ENGINE = 0x84463460,
   VXAR_CLASS_ENUMERATION_GRAMMAR = 0x04291979,
   VXAR_CLASS_MAP_ITEM = 0x92383647,
   VXAR_CLASS_MESSAGE_DEFINITION = 0x84463459,
   VXAR_CLASS_MESSAGE_GRAMMAR = 0x54333545,
   VXAR_CLASS_MESSAGE_NODE_ADDRESS = 0x23789912,
   VXAR_CLASS_SEGMENT_SUB_FIELD = 0x00923235,
   VXAR_CLASS_SEGMENT_GRAMMAR = 0x00002739,
   VXAR_CLASS_TABLE_DEFINITION = 0x99632360,
   VXAR_CLASS_TABLE_GRAMMAR = 0x87263656,
   VXAR_CLASS_TABLE_COLLECTION = 0x9963235F
};

class VXARserializable : public COLrefCounted
{
public:
   VXARserializable() = default;
   ~VXARserializable() override = default;

   virtual unsigned long isA() const { return VXAR_CLASS_SERIALIZABLE; }
   virtual unsigned long version() const { return 1; }
   // Reads or writes the record of Version; the stream's direction decides which.
   virtual void serialize(VXARarchive& Archive, unsigned long Version);

   // Drops the references this object holds to other shared records. The engine root calls
   // it while it is destroyed, so that grammars referring to each other in a cycle are freed.
   virtual void releaseReferences() {}

   // Reads or writes this object as an embedded object (header, then record); returns the
   // version of the record.
   unsigned long serializeObject(VXARarchive& Archive);
   // Reads a class id and checks it against isA().
   void readClassId(VXARarchive& Archive);
   // Reads a version, refuses one above version(), and returns it.
   unsigned long readVersion(VXARarchive& Archive);
};

// The process-wide map from class id to creation function.
class VXARfactory
{
public:
   using CreationFunction = VXARserializable* (*)();
   // Enters a creation function; id 0, a null function or an id entered twice are refused.
   static const void* registerClass(unsigned long ClassId, CreationFunction Func);
   // A new default object of the class; an unknown id throws "Serialization problem.  Class
   // ID doesn't exist." (0x80001000).
   static VXARserializable* create(unsigned long ClassId);
   static bool has(unsigned long ClassId);
};

// Rewrites Text so that every line end is CR LF and a non-empty text ends with CR LF.
class COLstring;
void VXARnormalizeLineEnds(COLstring& Text);
