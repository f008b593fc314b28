// The levels below a segment in the string-pool message model:
//   SGMfieldRepeats  all repeats of one field
//   SGMfield         one repeat of a field: its components (sub-fields)
//   SGMsubField      one component: its sub-components (sub-sub-fields), each a value
// Counts change in place; lowered counts keep their objects, emptied, for reuse.
#pragma once

#include "SGMvalue.h"
#include "SGMvector.h"


#include <cstdint>

class SGMsubField : public SGMcounted<SGMsubField>, public COLpooled
{
public:
   int32_t countOfSubSubField() const { return m_Values.size(); }
   void setCountOfSubSubField(int32_t Count) { m_Values.resize(Count); }
   SGMvalue& value(int32_t SubSubFieldIndex = 0) { return m_Values[SubSubFieldIndex]; }
   const SGMvalue& value(int32_t SubSubFieldIndex = 0) const { return m_Values[SubSubFieldIndex]; }

   SGMvector<SGMvalue>& values() { return m_Values; }
   const SGMvector<SGMvalue>& values() const { return m_Values; }
   void empty() { m_Values.clear(); }

private:
   SGMvector<SGMvalue> m_Values;
};

class SGMfield : public SGMcounted<SGMfield>, public COLpooled
{
public:
   int32_t countOfSubField() const { return m_SubFields.size(); }
   // Components that have no value get one empty value: a component always has one.
   void setCountOfSubField(int32_t Count);
   SGMsubField& subField(int32_t SubFieldIndex) { return m_SubFields[SubFieldIndex]; }
   const SGMsubField& subField(int32_t SubFieldIndex) const { return m_SubFields[SubFieldIndex]; }

   int32_t countOfSubSubField(int32_t SubFieldIndex) const
   {
      return m_SubFields[SubFieldIndex].countOfSubSubField();
   }
   // Count 0 leaves the component one empty value.
   void setCountOfSubSubField(int32_t SubFieldIndex, int32_t Count);
   SGMvalue& value(int32_t SubFieldIndex = 0, int32_t SubSubFieldIndex = 0)
   {
      return m_SubFields[SubFieldIndex].value(SubSubFieldIndex);
   }
   const SGMvalue& value(int32_t SubFieldIndex = 0, int32_t SubSubFieldIndex = 0) const
   {
      return m_SubFields[SubFieldIndex].value(SubSubFieldIndex);
   }

   SGMvector<SGMsubField>& subFields() { return m_SubFields; }
   const SGMvector<SGMsubField>& subFields() const { return m_SubFields; }
   void empty() { m_SubFields.clear(); }

private:
   SGMvector<SGMsubField> m_SubFields;
};

class SGMfieldRepeats : public SGMcounted<SGMfieldRepeats>, public COLpooled
{
public:
   int32_t countOfRepeat() const { return m_Repeats.size(); }
   void setCountOfFieldRepeat(int32_t Count) { m_Repeats.resize(Count); }
   SGMfield& fieldRepeat(int32_t RepeatIndex) { return m_Repeats[RepeatIndex]; }
   const SGMfield& fieldRepeat(int32_t RepeatIndex) const { return m_Repeats[RepeatIndex]; }

   SGMvector<SGMfield>& repeats() { return m_Repeats; }
   const SGMvector<SGMfield>& repeats() const { return m_Repeats; }
   void empty() { m_Repeats.clear(); }

private:
   SGMvector<SGMfield> m_Repeats;
};
