#include "VXMdbInfo.h"

namespace
{
const char OracleName[] = "OCI - Oracle";
const char OracleStoredName[] = "OCI - Oracle 9i+";
} // namespace

void VXMdbInfo::setValues(const COLstring& NewLabel, const COLstring& NewApiName,
                          const COLstring& NewDatabaseName, const COLstring& NewUserName,
                          const COLstring& NewPassword)
{
   Label = NewLabel;
   ApiName = NewApiName;
   DatabaseName = NewDatabaseName;
   UserName = NewUserName;
   Password = NewPassword;
}

COLstring VXMdbInfo::apiFromStoredName(const COLstring& Name)
{
   return Name == OracleStoredName ? COLstring(OracleName) : Name;
}

COLstring VXMdbInfo::apiToStoredName(const COLstring& Name)
{
   return Name == OracleName ? COLstring(OracleStoredName) : Name;
}
