// A connection of a test's own to a test server, beside the one under test: it sees only what
// the server has committed.
#pragma once
#include "../../src/COL/COLostream.h"
#include "../../src/COL/COLsinkNull.h"
#include "../../src/DB/DBdatabase.h"
#include "../../src/DB/DBdatabaseFactory.h"
#include "DBtestEnvironment.h"

// Api is the type name a script gives; the others name the variables of the connection details
// (an empty name gives an empty value). Binary columns come back as bytes.
inline COLref<DBdatabase> DBtestConnect(const char* Api, const char* Source, const char* User,
                                        const char* Password)
{
   COLref<DBdatabase> Connection;
   {
      COLsinkNull Discard;
      COLostream Log(&Discard);
      DBdatabaseFactory Factory;
      Factory.initialize(Log);
      Connection = Factory.create(Api);
   }
   Connection->setUseBinaryType(true);
   auto variable = [](const char* Name) { return *Name ? DBtestVariable(Name) : std::string(); };
   Connection->connect(variable(Source).c_str(), variable(User).c_str(),
                       variable(Password).c_str());
   return Connection;
}
