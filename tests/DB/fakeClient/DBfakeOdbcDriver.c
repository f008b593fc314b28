/* A stand-in ODBC driver: allocating its environment ignores SIGPIPE for the whole process, as
   a MariaDB client under its ODBC driver does (the host may meet it just before and just after),
   and no connection succeeds. */
#include <signal.h>
#include <stdlib.h>

#include "DBfakeHandshake.h"

#define EXPORT __attribute__((visibility("default")))

EXPORT short SQLAllocHandle(short Type, void* pInput, void** ppOutput)
{
   (void)pInput;
   if (Type == 1)
   {
      struct sigaction Ignore;
      DBfakeMeetTheHost();
      Ignore.sa_handler = SIG_IGN;
      Ignore.sa_flags = 0;
      sigemptyset(&Ignore.sa_mask);
      sigaction(SIGPIPE, &Ignore, NULL);
      DBfakeMeetTheHost();
   }
   *ppOutput = malloc(16);
   return *ppOutput ? 0 : -1;
}

EXPORT short SQLFreeHandle(short Type, void* pHandle)
{
   (void)Type;
   free(pHandle);
   return 0;
}

EXPORT short SQLSetEnvAttr(void* pEnvironment, int Attribute, void* pValue, int Length)
{
   (void)pEnvironment, (void)Attribute, (void)pValue, (void)Length;
   return 0;
}

EXPORT short SQLSetConnectAttr(void* pConnection, int Attribute, void* pValue, int Length)
{
   (void)pConnection, (void)Attribute, (void)pValue, (void)Length;
   return 0;
}

EXPORT short SQLConnect(void* pConnection, unsigned char* pSource, short SourceLength,
                        unsigned char* pUser, short UserLength, unsigned char* pSecret,
                        short SecretLength)
{
   (void)pConnection, (void)pSource, (void)SourceLength, (void)pUser, (void)UserLength;
   (void)pSecret, (void)SecretLength;
   return -1;
}

EXPORT short SQLDisconnect(void* pConnection)
{
   (void)pConnection;
   return 0;
}

EXPORT short SQLGetDiagRec(short Type, void* pHandle, short Record, unsigned char* pState,
                           int* pNative, unsigned char* pText, short Capacity, short* pLength)
{
   (void)Type, (void)pHandle, (void)Record, (void)pState, (void)pNative, (void)pText;
   (void)Capacity, (void)pLength;
   return 100;
}
