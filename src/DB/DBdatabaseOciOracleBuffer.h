// DBdatabaseOciOracleBuffer: the output storage of one query column, or the date descriptor of
// one bound value, of the "OCI - Oracle" connection.
#pragma once
#include "DBdatabaseOciOracle.h"

#include "COLrefCounted.h"
#include "COLsimpleBuffer.h"

#include <memory>

// Holds one kind of storage at a time.
class DBdatabaseOciOracleBuffer : public COLrefCounted
{
public:
   explicit DBdatabaseOciOracleBuffer(void* Environment) : pEnvironment(Environment) {}
   // One release is enough, since the methods below keep at most one kind of storage.
   ~DBdatabaseOciOracleBuffer() override { release(); }

   // Both lengths go back to 0 with the byte buffer; Indicator is left alone when the storage
   // changes.
   DBociUb4 AccumulatedLength = 0;
   DBociUb4 PieceLength = 0;
   DBociSb2 Indicator = 0;

   void release()
   {
      if (pDouble)
         pDouble.reset();
      else if (pInteger)
         pInteger.reset();
      else if (pDate)
      {
         // Descriptors are allocated by OCI, so they go back through the client library and not
         // through delete.
         DBloadedOciOracleDll()->OCIDescriptorFree(pDate, DB_OCI_DTYPE_DATE);
         pDate = nullptr;
      }
      else if (pOciLobLocator)
      {
         DBloadedOciOracleDll()->OCIDescriptorFree(pOciLobLocator, DB_OCI_DTYPE_LOB);
         pOciLobLocator = nullptr;
      }
      else if (pBuffer)
      {
         pBuffer.reset();
         AccumulatedLength = 0;
         PieceLength = 0;
      }
   }

   void releaseAll()
   {
      while (pDouble || pInteger || pDate || pOciLobLocator || pBuffer)
         release();
   }

   // Asking for another kind frees the current one first, which ends the pointers and references
   // handed out for it. Asking again for the same kind returns the same storage with its contents.
   COLsimpleBuffer& byteBuffer()
   {
      if (!pBuffer)
      {
         releaseAll();
         pBuffer.reset(new COLsimpleBuffer);
         AccumulatedLength = 0;
         PieceLength = 0;
      }
      return *pBuffer;
   }

   // Eight bytes: an int32 or an int64 is written at its start.
   long long* integer()
   {
      if (!pInteger)
      {
         releaseAll();
         pInteger.reset(new long long(0));
      }
      return pInteger.get();
   }

   double* floating()
   {
      if (!pDouble)
      {
         releaseAll();
         pDouble.reset(new double(0));
      }
      return pDouble.get();
   }

   void* date()
   {
      if (!pDate)
      {
         releaseAll();
         DBloadedOciOracleDll()->OCIDescriptorAlloc(pEnvironment, &pDate, DB_OCI_DTYPE_DATE, 0, nullptr);
      }
      return pDate;
   }

   // Returns the address of the member because an OCI define takes a pointer to the locator; this
   // object must therefore outlive the define.
   void** lobLocatorForDefine()
   {
      if (!pOciLobLocator)
      {
         releaseAll();
         DBloadedOciOracleDll()->OCIDescriptorAlloc(pEnvironment, &pOciLobLocator, DB_OCI_DTYPE_LOB, 0, nullptr);
      }
      return &pOciLobLocator;
   }

   // Works only after lobLocatorForDefine, and while no other kind has replaced the locator.
   void* lobLocator()
   {
      DB_PRE("DBdatabaseOciOracle", pOciLobLocator != NULL, "pOciLobLocator != NULL");
      return pOciLobLocator;
   }

   // Also true for an empty byte buffer: it tells which kind is held, not whether data arrived.
   bool hasBytes() const { return pBuffer != nullptr; }

private:
   void* pEnvironment;
   std::unique_ptr<COLsimpleBuffer> pBuffer;
   std::unique_ptr<long long> pInteger;
   std::unique_ptr<double> pDouble;
   void* pDate = nullptr;
   void* pOciLobLocator = nullptr;
};
