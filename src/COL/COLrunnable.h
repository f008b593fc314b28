// A unit of work that is run once and then deleted: the message of the queues and the work
// item of the thread pool and the timers. COLrunnableMethodN bind a member function of an
// object and N arguments (held by value) into such a unit.
#pragma once

class COLrunnable
{
public:
   virtual ~COLrunnable() {}
   virtual void run() = 0;
   // A new heap copy, owned by the caller, or null for kinds that cannot be copied.
   virtual COLrunnable* clone() const = 0;
   void runAndDelete()
   {
      run();
      delete this;
   }
};

template <class Target> class COLrunnableMethod0 : public COLrunnable
{
public:
   typedef void (Target::*Method)();
   COLrunnableMethod0(Target* pObject, Method pMethod) : pObject(pObject), pMethod(pMethod) {}
   void run() override
   {
      if (pObject && pMethod)
         (pObject->*pMethod)();
   }
   COLrunnable* clone() const override { return new COLrunnableMethod0(*this); }

private:
   Target* pObject;
   Method pMethod;
};

template <class Target, class A1> class COLrunnableMethod1 : public COLrunnable
{
public:
   typedef void (Target::*Method)(A1);
   COLrunnableMethod1(Target* pObject, Method pMethod, A1 Arg1)
       : pObject(pObject), pMethod(pMethod), Arg1(Arg1)
   {
   }
   void run() override
   {
      if (pObject && pMethod)
         (pObject->*pMethod)(Arg1);
   }
   COLrunnable* clone() const override { return new COLrunnableMethod1(*this); }

private:
   Target* pObject;
   Method pMethod;
   A1 Arg1;
};

template <class Target, class A1, class A2> class COLrunnableMethod2 : public COLrunnable
{
public:
   typedef void (Target::*Method)(A1, A2);
   COLrunnableMethod2(Target* pObject, Method pMethod, A1 Arg1, A2 Arg2)
       : pObject(pObject), pMethod(pMethod), Arg1(Arg1), Arg2(Arg2)
   {
   }
   void run() override
   {
      if (pObject && pMethod)
         (pObject->*pMethod)(Arg1, Arg2);
   }
   COLrunnable* clone() const override { return new COLrunnableMethod2(*this); }

private:
   Target* pObject;
   Method pMethod;
   A1 Arg1;
   A2 Arg2;
};
