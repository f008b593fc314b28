// Manipulator objects that carry arguments, applied to a stream with <<.
#pragma once

#include "COLostream.h"
#include "COLstring.h"

class COLostreamManip
{
public:
   virtual ~COLostreamManip() {}
   virtual void apply(COLostream& Stream) = 0;
};

template <class A> class COLostreamManip1 : public COLostreamManip
{
public:
   using Function = void (*)(COLostream&, const A&);
   COLostreamManip1(Function Fn, const A& Arg) : m_Fn(Fn), m_Arg(Arg) {}
   void apply(COLostream& Stream) override { m_Fn(Stream, m_Arg); }

private:
   Function m_Fn;
   A m_Arg;
};

template <class A, class B, class C> class COLostreamManip3 : public COLostreamManip
{
public:
   using Function = void (*)(COLostream&, A, B, C);
   COLostreamManip3(Function Fn, A a, B b, C c) : m_Fn(Fn), m_A(a), m_B(b), m_C(c) {}
   void apply(COLostream& Stream) override { m_Fn(Stream, m_A, m_B, m_C); }

private:
   Function m_Fn;
   A m_A;
   B m_B;
   C m_C;
};

// A new manipulator (the caller deletes it) that sets the stream's indent unit.
COLostreamManip1<COLstring>* COLsetIndentString(const COLstring& Unit);
