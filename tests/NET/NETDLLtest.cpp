/*
 * Checks a socket library whose working entry points have been retired: connecting, sending and
 * creating calls hand back an error object with one fixed text and code, while closing and
 * destroying calls return null and do nothing. The first test gathers the errors of repeated calls
 * in a set, then releases them. The second covers the inert calls and the flag that reports the
 * retirement.
 */
#include "NETDLL.h"

#include "LEGerror.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

static const char* const DeprecatedText = "NETDLL.dll sockets deprecated.  Please contact Quorvane support";

TEST(NETDLL, DeprecatedEntryPointsReturnNewHandles)
{
   char Byte = 0;
   unsigned Count = 0;
   void* pOut = nullptr;
   NETDLLasyncConnection Connection;
   NETDLLasyncListener Listener;
   NETllpConnection Llp;
   const std::vector<std::function<NETDLLerrorHandle()>> Calls = {
      [&] { return NETDLLsocketCreate(&pOut); },
      [&] { return NETDLLsocketConnect(nullptr, "localhost", 2575); },
      [&] { return NETDLLsocketSend(nullptr, &Byte, 1); },
      [&] { return NETDLLsocketReceive(nullptr, &Byte, 1, &Count); },
      [&] { return NETDLLlistenerCreate(&pOut); },
      [&] { return NETDLLlistenerListen(nullptr, 2575); },
      [&] { return NETDLLlistenerAccept(nullptr, &pOut); },
      [&] { return NETDLLasyncConnectionCreate(&pOut, &Connection); },
      [&] { return NETDLLasyncConnectionConnect(nullptr, "localhost", 2575); },
      [&] { return NETDLLasyncConnectionSend(nullptr, &Byte, 1); },
      [&] { return NETDLLasyncListenerCreate(&pOut, &Listener); },
      [&] { return NETDLLasyncListenerListen(nullptr, 2575); },
      [&] { return NETDLLllpConnectionCreate(&pOut, &Llp); },
      [&] { return NETDLLllpConnectionConnect(nullptr, "localhost", 2575); },
      [&] { return NETDLLllpConnectionSendMessage(nullptr, "MSH|"); },
      [&] { return NETDLLllpServerCreate(&pOut, 2575); },
   };
   // Handles stay unreleased until the loops end. Releasing earlier could let an address be reused
   // and look like a duplicate. Sixteen calls over two rounds must give 32 distinct handles.
   std::set<NETDLLerrorHandle> Seen;
   for (int Round = 0; Round < 2; ++Round)
      for (const auto& Call : Calls)
      {
         NETDLLerrorHandle Handle = Call();
         // The fatal form stops the test before a null handle is dereferenced below.
         ASSERT_NE(Handle, nullptr);
         EXPECT_TRUE(Seen.insert(Handle).second);
         EXPECT_STREQ(Handle->description().c_str(), DeprecatedText);
         EXPECT_EQ(Handle->code(), 0x80000100u);
      }
   EXPECT_EQ(pOut, nullptr);
   // Release returning 0 shows that the test held the last reference.
   for (NETDLLerrorHandle Handle : Seen)
      EXPECT_EQ(Handle->Release(), 0);
   try
   {
      NETDLLthrowDeprecated();
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ(e.description().c_str(), DeprecatedText);
   }
}

TEST(NETDLL, InertFlagAndEmptyEntryPoints)
{
   // The braced list deduces a single element type, so these twelve functions must keep the same
   // signature.
   for (auto Call : {NETDLLsocketClose, NETDLLsocketDestroy, NETDLLlistenerClose, NETDLLlistenerDestroy,
                     NETDLLasyncConnectionClose, NETDLLasyncConnectionDestroy, NETDLLasyncListenerClose,
                     NETDLLasyncListenerDestroy, NETDLLllpConnectionClose, NETDLLllpConnectionDestroy,
                     NETDLLllpServerClose, NETDLLllpServerDestroy})
      EXPECT_EQ(Call(nullptr), nullptr);
   // Starts at a value that is neither 0 nor 1, so the 1 below must come from the call.
   int64_t Flag = -5;
   EXPECT_EQ(NETDLLsocketsDeprecated(nullptr, &Flag), nullptr);
   EXPECT_EQ(Flag, 1);
   NETDLLinitialize();
   NETDLLpollEvents();
   NETDLLshutdown();
}
