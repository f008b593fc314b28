// The part of the Oracle Call Interface that the OCI driver uses: its C types, the codes it
// passes and the signatures of the functions it binds from the client library at run time.
#pragma once
#include <cstddef>
#include <cstdint>

// Declares enough of the Oracle client interface to call it without Oracle's own headers. The
// function table has to be filled from the loaded library before a call is made through it; the
// constants and callback types then supply its arguments. Handles and descriptors travel as void*,
// so the compiler cannot tell a statement from an error handle. Widths, values and parameter
// orders form a binary contract with the client library and must not be changed for convenience.
typedef int32_t DBociSword;
typedef uint32_t DBociUb4;
typedef int32_t DBociSb4;
typedef uint16_t DBociUb2;
typedef int16_t DBociSb2;
typedef uint8_t DBociUb1;
typedef unsigned char DBociText;

// Called by the library during a dynamic fetch to ask where the next piece should go. The double
// pointers are outputs: the callback stores addresses there, and what they point to must outlive
// the callback.
typedef DBociSb4 (*DBociCallbackDefine)(void* Context, void* Define, DBociUb4 Iteration,
                                        void** Buffer, DBociUb4** Length, DBociUb1* Piece,
                                        void** Indicator, DBociUb2** ReturnCode);
// Receives a LOB piece by piece. The buffer is reused between pieces, so data to be kept must be
// copied before returning.
typedef DBociSb4 (*DBociCallbackLobRead)(void* Context, const void* Buffer, DBociUb4 Length,
                                         DBociUb1 Piece);

// Nonzero does not mean failure: DB_OCI_SUCCESS_WITH_INFO, DB_OCI_NEED_DATA and DB_OCI_NO_DATA are
// positive outcomes. DB_OCI_CONTINUE is what a callback returns to let the operation go on.
enum : DBociSword
{
   DB_OCI_SUCCESS = 0,
   DB_OCI_SUCCESS_WITH_INFO = 1,
   DB_OCI_ERROR = -1,
   DB_OCI_INVALID_HANDLE = -2,
   DB_OCI_STILL_EXECUTING = -3123,
   DB_OCI_NEED_DATA = 99,
   DB_OCI_NO_DATA = 100,
   DB_OCI_CONTINUE = -24200
};

// Several separate number spaces share this enum, so equal values are intended. DB_OCI_ATTR_SCALE
// and DB_OCI_ATTR_SERVER are both 6; the handle type passed beside the attribute tells them apart.
enum : DBociUb4
{
   DB_OCI_DEFAULT = 0,
   DB_OCI_THREADED = 1,
   DB_OCI_HTYPE_ENV = 1,
   DB_OCI_HTYPE_ERROR = 2,
   DB_OCI_HTYPE_SVCCTX = 3,
   DB_OCI_HTYPE_STMT = 4,
   DB_OCI_HTYPE_SERVER = 8,
   DB_OCI_DTYPE_LOB = 50,
   DB_OCI_DTYPE_PARAM = 53,
   DB_OCI_DTYPE_DATE = 65,
   DB_OCI_ATTR_DATA_SIZE = 1,
   DB_OCI_ATTR_DATA_TYPE = 2,
   DB_OCI_ATTR_NAME = 4,
   DB_OCI_ATTR_PRECISION = 5,
   DB_OCI_ATTR_SCALE = 6,
   DB_OCI_ATTR_SERVER = 6,
   DB_OCI_ATTR_STMT_TYPE = 24,
   DB_OCI_ATTR_SERVER_STATUS = 143,
   DB_OCI_SERVER_NORMAL = 1,
   DB_OCI_STMT_SELECT = 1,
   DB_OCI_NTV_SYNTAX = 1,
   DB_OCI_COMMIT_ON_SUCCESS = 0x20,
   DB_OCI_DYNAMIC_FETCH = 2,
   DB_OCI_FETCH_NEXT = 2
};

// The underlying type matches the DBociUb2 type argument of the bind and define calls.
enum : DBociUb2
{
   DB_SQLT_CHR = 1,
   DB_SQLT_NUM = 2,
   DB_SQLT_INT = 3,
   DB_SQLT_FLT = 4,
   DB_SQLT_STR = 5,
   DB_SQLT_BIN = 23,
   DB_SQLT_LBI = 24,
   DB_SQLT_CLOB = 112,
   DB_SQLT_BLOB = 113,
   DB_SQLT_ODT = 156
};

// The date layout OCI uses in date descriptors: year, then one byte per part.
struct DBociDate
{
   // The two-byte year comes first, so no padding separates it from the single-byte parts.
   DBociSb2 Year;
   DBociUb1 Month, Day, Hour, Minute, Second;
};

// Signatures are not checked when a symbol is bound by name; a wrong parameter here shows up only
// as a bad call at run time.
struct DBociFunctions
{
   DBociSword (*OCIAttrGet)(const void*, DBociUb4, void*, DBociUb4*, DBociUb4, void*);
   DBociSword (*OCIAttrSet)(void*, DBociUb4, void*, DBociUb4, DBociUb4, void*);
   // Binding records the address of the value, not its content, so the buffer must stay alive and
   // in place until the statement has executed.
   DBociSword (*OCIBindByName)(void*, void**, void*, const DBociText*, DBociSb4, void*, DBociSb4,
                               DBociUb2, void*, DBociUb2*, DBociUb2*, DBociUb4, DBociUb4*, DBociUb4);
   // Positions count from 1, and the buffers are filled by later fetches.
   DBociSword (*OCIDefineByPos)(void*, void**, void*, DBociUb4, void*, DBociSb4, DBociUb2, void*,
                                DBociUb2*, DBociUb2*, DBociUb4);
   DBociSword (*OCIDefineDynamic)(void*, void*, void*, DBociCallbackDefine);
   DBociSword (*OCIDescribeAny)(void*, void*, void*, DBociUb4, DBociUb1, DBociUb1, DBociUb1, void*);
   DBociSword (*OCIDescriptorAlloc)(const void*, void**, DBociUb4, size_t, void**);
   DBociSword (*OCIDescriptorFree)(void*, DBociUb4);
   DBociSword (*OCIEnvInit)(void**, DBociUb4, size_t, void**);
   DBociSword (*OCIEnvNlsCreate)(void**, DBociUb4, void*, void*, void*, void*, size_t, void**,
                                 DBociUb2, DBociUb2);
   DBociSword (*OCIErrorGet)(void*, DBociUb4, DBociText*, DBociSb4*, DBociText*, DBociUb4, DBociUb4);
   DBociSword (*OCIHandleAlloc)(const void*, void**, DBociUb4, size_t, void**);
   DBociSword (*OCIHandleFree)(void*, DBociUb4);
   DBociSword (*OCIInitialize)(DBociUb4, void*, void*, void*, void*);
   DBociSword (*OCILobGetLength)(void*, void*, void*, DBociUb4*);
   DBociSword (*OCILobCharSetForm)(void*, void*, const void*, DBociUb1*);
   DBociSword (*OCILobRead)(void*, void*, void*, DBociUb4*, DBociUb4, void*, DBociUb4, void*,
                            DBociCallbackLobRead, DBociUb2, DBociUb1);
   DBociSword (*OCILogoff)(void*, void*);
   DBociSword (*OCILogon)(void*, void*, void**, const DBociText*, DBociUb4, const DBociText*,
                          DBociUb4, const DBociText*, DBociUb4);
   DBociSword (*OCIParamGet)(const void*, DBociUb4, void*, void**, DBociUb4);
   DBociSword (*OCIServerAttach)(void*, void*, const DBociText*, DBociSb4, DBociUb4);
   DBociSword (*OCISessionBegin)(void*, void*, void*, DBociUb4, DBociUb4);
   DBociSword (*OCISessionEnd)(void*, void*, void*, DBociUb4);
   DBociSword (*OCIStmtExecute)(void*, void*, void*, DBociUb4, DBociUb4, const void*, void*,
                                DBociUb4);
   DBociSword (*OCIStmtFetch2)(void*, void*, DBociUb4, DBociUb2, DBociSb4, DBociUb4);
   DBociSword (*OCIStmtPrepare)(void*, void*, const DBociText*, DBociUb4, DBociUb4, DBociUb4);
   DBociSword (*OCITransCommit)(void*, void*, DBociUb4);
   DBociSword (*OCITransRollback)(void*, void*, DBociUb4);
};
