/*
 * Stores the fields of a connection record and wipes password bytes whenever the password is
 * replaced or the record is destroyed. Assignment goes through setValues, which leaves the
 * password step to setPassword.
 */
#include "VXMdbInfo.h"

#include <string.h>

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
   // Goes through setPassword, not plain assignment, so the old password's bytes are zeroed first.
   setPassword(NewPassword);
}

VXMdbInfo& VXMdbInfo::operator=(const VXMdbInfo& Other)
{
   if (this != &Other)
      setValues(Other.Label, Other.ApiName, Other.DatabaseName, Other.UserName, Other.Password);
   return *this;
}

VXMdbInfo::~VXMdbInfo()
{
   wipe(Password);
}

void VXMdbInfo::setPassword(const COLstring& Value)
{
   // Wiping comes before the copy, so storing the record's own password would erase it.
   if (&Value == &Password)
      return;
   wipe(Password);
   Password = Value;
}

void VXMdbInfo::setPassword(COLstring&& Value)
{
   if (&Value == &Password)
      return;
   // After the swap Value holds the old password, which is then wiped; the caller's string ends
   // empty.
   Password.swap(Value);
   wipe(Value);
}

void VXMdbInfo::wipe(COLstring& Text)
{
   if (Text.size() > 0)
      explicit_bzero(Text.c_str(), size_t(Text.size()));
   Text.clear();
}

COLstring VXMdbInfo::apiFromStoredName(const COLstring& Name)
{
   return Name == OracleStoredName ? COLstring(OracleName) : Name;
}

COLstring VXMdbInfo::apiToStoredName(const COLstring& Name)
{
   return Name == OracleName ? COLstring(OracleStoredName) : Name;
}
