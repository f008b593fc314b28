// Helpers of the parser version 2 tests: a message definition with segment grammars to build
// message grammars from, and error expectations.
#pragma once

#include "../../src/COL/COLerror.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMsegmentGrammar.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#define SGC_EXPECT_ERROR(Statement, Text, Code)                                                    \
   do                                                                                              \
   {                                                                                               \
      try                                                                                          \
      {                                                                                            \
         Statement;                                                                                \
         ADD_FAILURE() << "no error from " #Statement;                                             \
      }                                                                                            \
      catch (const COLerror& Error)                                                                \
      {                                                                                            \
         EXPECT_EQ(std::string(Text), std::string(Error.description().c_str()));                   \
         EXPECT_EQ(static_cast<uint32_t>(Code), Error.code());                                     \
      }                                                                                            \
   } while (0)

inline std::string SGCtestText(const COLstring& Text) { return std::string(Text.c_str(), Text.size()); }

// Every parameter of an error as "Key=Value;" in key order.
inline std::string SGCtestParameters(const LEGerror& Error)
{
   std::string Out;
   for (int32_t i = 0; i < Error.countOfParameter(); ++i)
   {
      const COLstring& Key = Error.key(i);
      Out += SGCtestText(Key) + "=" +
             SGCtestText(const_cast<LEGerror&>(Error).parameter(Key)) + ";";
   }
   return Out;
}

// One engine with one message definition; segment grammars are made on demand by name.
struct SGCgrammarFixture
{
   SGCgrammarFixture()
   {
      const unsigned Index = Engine.addMessage();
      pMessage = Engine.message(Index);
      pMessage->setName("ABC");
   }

   VXMsegmentGrammar* segment(const std::string& Name)
   {
      int Index = Engine.segmentByName(Name.c_str());
      if (Index < 0)
      {
         Index = static_cast<int>(Engine.addSegment());
         Engine.segment(static_cast<unsigned>(Index))->setName(Name.c_str());
      }
      return Engine.segment(static_cast<unsigned>(Index));
   }

   VXMmessageGrammar& root() { return pMessage->messageGrammar(); }

   VXMengineInternal Engine;
   VXMmessageDefinitionInternal* pMessage;
};
