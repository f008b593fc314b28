// COLref: counted pointer to an object derived from COLrefCounted. Holding it is one reference.
#pragma once

template <class T> class COLref
{
public:
   COLref() : m_pObject(nullptr) {}
   COLref(T* pObject) : m_pObject(pObject)
   {
      if (m_pObject)
         m_pObject->AddRef();
   }
   COLref(const COLref& Other) : COLref(Other.m_pObject) {}
   ~COLref()
   {
      if (m_pObject)
         m_pObject->Release();
   }

   // The new object gains its reference before the old one loses its own, so assigning the
   // object a COLref already holds is safe.
   COLref& operator=(T* pObject)
   {
      if (pObject)
         pObject->AddRef();
      if (m_pObject)
         m_pObject->Release();
      m_pObject = pObject;
      return *this;
   }
   COLref& operator=(const COLref& Other) { return *this = Other.m_pObject; }

   T* get() const { return m_pObject; }
   T* operator->() const { return m_pObject; }
   T& operator*() const { return *m_pObject; }
   operator T*() const { return m_pObject; }

private:
   T* m_pObject;
};
