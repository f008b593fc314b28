// SGCerror: one fault found in a segment's fields by the field checks or the escape check. It
// knows where the fault is (segment grammar, segment index, field, repeat, sub-field and
// sub-sub-field indexes, 0-based, 0xFFFFFFFF for a level it does not have) and what it is.
// Given the segment it was found in, it writes its text, gives the positions of the faulty
// item in the segment's text and sets its named parameters on a LEGerror.
#pragma once

#include "../COL/COLauto.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGvector.h"

#include <cstdint>

class LEGerror;
class SGMsegment;
class VXMcompositeGrammar;
class VXMsegmentGrammar;

class SGCerror
{
public:
   static const uint32_t None = 0xFFFFFFFFu;

   SGCerror(const VXMsegmentGrammar& Grammar, uint32_t SegmentIndex)
       : m_Grammar(Grammar), m_SegmentIndex(SegmentIndex)
   {
   }
   virtual ~SGCerror();

   const VXMsegmentGrammar& segmentGrammar() const { return m_Grammar; }
   uint32_t segmentIndex() const { return m_SegmentIndex; }

   virtual uint32_t fieldIndex() const = 0;
   virtual uint32_t repeatIndex() const = 0;
   virtual uint32_t subFieldIndex() const = 0;
   virtual uint32_t subSubFieldIndex() const = 0;
   // The message text, without a line end.
   virtual void describe(const SGMsegment& Segment, COLostream& Stream) const = 0;
   // Where the faulty item starts in the segment's text; 0xFFFFFFFF when it has no place.
   virtual uint32_t startColumn(const SGMsegment& Segment) const = 0;
   virtual uint32_t endColumn(const SGMsegment& Segment) const = 0;
   virtual void setParameters(const SGMsegment& Segment, LEGerror& Error) const = 0;

protected:
   COLstring fieldName(uint32_t Field) const;
   COLstring subFieldName(uint32_t Field, uint32_t SubField) const;
   COLstring subSubFieldName(uint32_t Field, uint32_t SubField, uint32_t SubSubField) const;

private:
   const VXMsegmentGrammar& m_Grammar;
   uint32_t m_SegmentIndex;
};

typedef LEGvector<COLauto<SGCerror> > SGCerrorList;

// A composite of exactly one sub-field that is not itself a composite.
bool SGCisSimpleWrapper(const VXMcompositeGrammar* pComposite);
// From a composite down through sub-field 0 to the first simple wrapper; null when none.
const VXMcompositeGrammar* SGCinnermostLeafComposite(const VXMcompositeGrammar* pComposite);

// The located error classes. Each constructor takes the grammar, the segment index and the
// class's own data in the order of its name's fields.
#define SGC_ERROR_LEVELS(F, R, S, T)                                                               \
   uint32_t fieldIndex() const override { return F; }                                              \
   uint32_t repeatIndex() const override { return R; }                                             \
   uint32_t subFieldIndex() const override { return S; }                                           \
   uint32_t subSubFieldIndex() const override { return T; }                                        \
   void describe(const SGMsegment& Segment, COLostream& Stream) const override;                    \
   uint32_t startColumn(const SGMsegment& Segment) const override;                                 \
   uint32_t endColumn(const SGMsegment& Segment) const override;                                   \
   void setParameters(const SGMsegment& Segment, LEGerror& Error) const override;

class SGCerrorBadField : public SGCerror
{
public:
   SGCerrorBadField(const VXMsegmentGrammar& G, uint32_t Index, uint32_t Kind, uint32_t f,
                    uint32_t r)
       : SGCerror(G, Index), m_Kind(Kind), m_f(f), m_r(r)
   {
   }
   SGC_ERROR_LEVELS(m_f, m_r, None, None)
   uint32_t kind() const { return m_Kind; }

private:
   uint32_t m_Kind, m_f, m_r;
};

class SGCerrorBadSubField : public SGCerror
{
public:
   SGCerrorBadSubField(const VXMsegmentGrammar& G, uint32_t Index, uint32_t Kind, uint32_t f,
                       uint32_t r, uint32_t s)
       : SGCerror(G, Index), m_Kind(Kind), m_f(f), m_r(r), m_s(s)
   {
   }
   SGC_ERROR_LEVELS(m_f, m_r, m_s, None)
   uint32_t kind() const { return m_Kind; }

private:
   uint32_t m_Kind, m_f, m_r, m_s;
};

class SGCerrorBadSubSubField : public SGCerror
{
public:
   SGCerrorBadSubSubField(const VXMsegmentGrammar& G, uint32_t Index, uint32_t Kind, uint32_t f,
                          uint32_t r, uint32_t s, uint32_t t)
       : SGCerror(G, Index), m_Kind(Kind), m_f(f), m_r(r), m_s(s), m_t(t)
   {
   }
   SGC_ERROR_LEVELS(m_f, m_r, m_s, m_t)
   uint32_t kind() const { return m_Kind; }

private:
   uint32_t m_Kind, m_f, m_r, m_s, m_t;
};

class SGCerrorFieldRepeatExceeded : public SGCerror
{
public:
   SGCerrorFieldRepeatExceeded(const VXMsegmentGrammar& G, uint32_t Index, uint32_t f)
       : SGCerror(G, Index), m_f(f)
   {
   }
   SGC_ERROR_LEVELS(m_f, None, None, None)

private:
   uint32_t m_f;
};

class SGCerrorInvalidEscape : public SGCerror
{
public:
   SGCerrorInvalidEscape(const VXMsegmentGrammar& G, uint32_t Index, const COLstring& Message,
                         uint32_t f, uint32_t r, uint32_t s, uint32_t t)
       : SGCerror(G, Index), m_Message(Message), m_f(f), m_r(r), m_s(s), m_t(t)
   {
   }
   SGC_ERROR_LEVELS(m_f, m_r, m_s, m_t)
   const COLstring& message() const { return m_Message; }

private:
   COLstring m_Message;
   uint32_t m_f, m_r, m_s, m_t;
};

class SGCerrorMissingField : public SGCerror
{
public:
   SGCerrorMissingField(const VXMsegmentGrammar& G, uint32_t Index, uint32_t f)
       : SGCerror(G, Index), m_f(f)
   {
   }
   SGC_ERROR_LEVELS(m_f, None, None, None)

private:
   uint32_t m_f;
};

class SGCerrorMissingSubField : public SGCerror
{
public:
   SGCerrorMissingSubField(const VXMsegmentGrammar& G, uint32_t Index, uint32_t f, uint32_t r,
                           uint32_t s)
       : SGCerror(G, Index), m_f(f), m_r(r), m_s(s)
   {
   }
   SGC_ERROR_LEVELS(m_f, m_r, m_s, None)

private:
   uint32_t m_f, m_r, m_s;
};

class SGCerrorMissingSubSubField : public SGCerror
{
public:
   SGCerrorMissingSubSubField(const VXMsegmentGrammar& G, uint32_t Index, uint32_t f,
                              uint32_t r, uint32_t s, uint32_t t)
       : SGCerror(G, Index), m_f(f), m_r(r), m_s(s), m_t(t)
   {
   }
   SGC_ERROR_LEVELS(m_f, m_r, m_s, m_t)

private:
   uint32_t m_f, m_r, m_s, m_t;
};

class SGCerrorSubFieldTooLong : public SGCerror
{
public:
   SGCerrorSubFieldTooLong(const VXMsegmentGrammar& G, uint32_t Index, uint32_t f, uint32_t r,
                           uint32_t s)
       : SGCerror(G, Index), m_f(f), m_r(r), m_s(s)
   {
   }
   SGC_ERROR_LEVELS(m_f, m_r, m_s, None)
   uint32_t maximumLength() const;

private:
   uint32_t m_f, m_r, m_s;
};

class SGCerrorSubSubFieldTooLong : public SGCerror
{
public:
   SGCerrorSubSubFieldTooLong(const VXMsegmentGrammar& G, uint32_t Index, uint32_t f,
                              uint32_t r, uint32_t s, uint32_t t)
       : SGCerror(G, Index), m_f(f), m_r(r), m_s(s), m_t(t)
   {
   }
   SGC_ERROR_LEVELS(m_f, m_r, m_s, m_t)
   uint32_t maximumLength() const;

private:
   uint32_t m_f, m_r, m_s, m_t;
};

#undef SGC_ERROR_LEVELS
