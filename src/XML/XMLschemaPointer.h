#pragma once
// An owning pointer of the schema model: a pair of an ownership flag and a pointer. The
// object is deleted with the pair when the flag is set. Copying moves the ownership to the
// copy (the source's flag is cleared), so appending a pair to a vector hands the object
// over to the vector's element.

template <class T> class XMLschemaPointer
{
public:
   XMLschemaPointer() : m_Owns(false), m_pObject(nullptr) {}
   XMLschemaPointer(T* pObject, bool Owns) : m_Owns(Owns), m_pObject(pObject) {}
   XMLschemaPointer(const XMLschemaPointer& Other)
       : m_Owns(Other.m_Owns), m_pObject(Other.m_pObject)
   {
      Other.m_Owns = false;
   }
   XMLschemaPointer& operator=(const XMLschemaPointer& Other)
   {
      if (this != &Other)
      {
         if (m_Owns)
            delete m_pObject;
         m_Owns = Other.m_Owns;
         m_pObject = Other.m_pObject;
         Other.m_Owns = false;
      }
      return *this;
   }
   ~XMLschemaPointer()
   {
      if (m_Owns)
         delete m_pObject;
   }

   T* get() const { return m_pObject; }
   T* operator->() const { return m_pObject; }
   T& operator*() const { return *m_pObject; }
   bool owns() const { return m_Owns; }

private:
   mutable bool m_Owns;
   T* m_pObject;
};
