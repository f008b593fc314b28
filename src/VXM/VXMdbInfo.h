// VXMdbInfo: one database connection record of a configuration, the connection that scripts
// select by its label. The password is overwritten before its storage is given back, so it
// does not linger in freed memory.
#pragma once

#include "../COL/COLstring.h"

class VXMdbInfo
{
public:
   VXMdbInfo() = default;
   VXMdbInfo(const VXMdbInfo& Other) = default;
   VXMdbInfo& operator=(const VXMdbInfo& Other);
   ~VXMdbInfo();

   const COLstring& label() const { return Label; }
   void setLabel(const COLstring& Value) { Label = Value; }
   const COLstring& api() const { return ApiName; }
   void setApi(const COLstring& Value) { ApiName = Value; }
   const COLstring& databaseName() const { return DatabaseName; }
   void setDatabaseName(const COLstring& Value) { DatabaseName = Value; }
   const COLstring& userName() const { return UserName; }
   void setUserName(const COLstring& Value) { UserName = Value; }
   const COLstring& password() const { return Password; }
   void setPassword(const COLstring& Value);
   // Takes the text over and wipes what the temporary held, so a password
   // passed as a C string leaves no copy behind.
   void setPassword(COLstring&& Value);

   void setValues(const COLstring& NewLabel, const COLstring& NewApiName,
                  const COLstring& NewDatabaseName, const COLstring& NewUserName,
                  const COLstring& NewPassword);

   // Definition files name the Oracle interface "OCI - Oracle 9i+"; in memory it is
   // "OCI - Oracle". Readers apply the first function, writers the second; other names pass.
   static COLstring apiFromStoredName(const COLstring& Name);
   static COLstring apiToStoredName(const COLstring& Name);

   // Overwrites the text's bytes with zeros and empties it.
   static void wipe(COLstring& Text);

private:
   COLstring Label;
   COLstring ApiName;
   COLstring DatabaseName;
   COLstring UserName;
   COLstring Password;
};
