// SGMsegment: one segment of the string-pool message model - a name and numbered fields.
// Position i holds field i + 1; the name is not a field. In a header segment parsed in HL7 mode
// position 0 holds the field delimiter and position 1 the encoding characters.
//
// SGMsegmentList: the segments of one message in order, and a text buffer the list may own so
// that its values can point into it.
#pragma once

#include "SGMfield.h"
#include "SGMvalue.h"
#include "SGMvector.h"

#include "../COL/COLref.h"
#include "../COL/COLrefCounted.h"
#include "../COL/COLstring.h"

#include <cstdint>

class SGMsegment : public SGMcounted<SGMsegment>, public COLpooled
{
public:
   SGMsegment() : m_Name(new SGMvalue) {}

   SGMvalue& name() { return *m_Name; }
   const SGMvalue& name() const { return *m_Name; }

   int32_t countOfField() const { return m_Fields.size(); }
   // New fields get one repeat with no components.
   void setCountOfField(int32_t Count);
   SGMfieldRepeats& fieldRepeats(int32_t FieldIndex) { return m_Fields[FieldIndex]; }
   const SGMfieldRepeats& fieldRepeats(int32_t FieldIndex) const { return m_Fields[FieldIndex]; }
   SGMfield& field(int32_t FieldIndex, int32_t RepeatIndex = 0)
   {
      return m_Fields[FieldIndex].fieldRepeat(RepeatIndex);
   }
   const SGMfield& field(int32_t FieldIndex, int32_t RepeatIndex = 0) const
   {
      return m_Fields[FieldIndex].fieldRepeat(RepeatIndex);
   }
   int32_t countOfFieldRepeat(int32_t FieldIndex) const
   {
      return m_Fields[FieldIndex].countOfRepeat();
   }
   void setCountOfFieldRepeat(int32_t FieldIndex, int32_t Count)
   {
      m_Fields[FieldIndex].setCountOfFieldRepeat(Count);
   }
   // Empties the name and drops every field (the objects are kept).
   void clear()
   {
      m_Name->empty();
      m_Fields.clear();
   }
   void empty() { clear(); }

   SGMvector<SGMfieldRepeats>& fields() { return m_Fields; }
   const SGMvector<SGMfieldRepeats>& fields() const { return m_Fields; }

private:
   COLref<SGMvalue> m_Name;
   SGMvector<SGMfieldRepeats> m_Fields;
};

class SGMsegmentList : public COLrefCounted
{
public:
   int32_t countOfSegment() const { return m_Segments.size(); }
   void setCountOfSegment(int32_t Count) { m_Segments.resize(Count); }
   SGMsegment& segment(int32_t SegmentIndex) { return m_Segments[SegmentIndex]; }
   const SGMsegment& segment(int32_t SegmentIndex) const { return m_Segments[SegmentIndex]; }
   COLstring& text() { return m_Text; }
   const COLstring& text() const { return m_Text; }

   SGMvector<SGMsegment>& segments() { return m_Segments; }
   const SGMvector<SGMsegment>& segments() const { return m_Segments; }

private:
   SGMvector<SGMsegment> m_Segments;
   COLstring m_Text;
};
