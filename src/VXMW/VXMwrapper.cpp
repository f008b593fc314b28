// Framing wrappers: one receive buffer per connection, complete messages cut out of it and
// handed to the engine; the LLP wrapper frames with a header and a trailer block and splits
// each connection's stream as it arrives.
#include "VXMWcall.h"
#include "VXMllpSplitter.h"

#include <stdio.h>
#include <string.h>

#include <map>
#include <string>

#define VXMW_FILE "VXMwrapper"

namespace
{
// What the wrappers hold for one connection.
struct ReceiveBuffer
{
   // The text that Unframe reads, for wrappers that split through it.
   VXMstring Text;
   // The LLP wrapper's state of the stream.
   VXMllpSplitter Llp;
   // Bytes the LLP wrapper has still to split: given by an OnData of the connection that a
   // message handler made, or left by a handler that threw.
   std::string Unread;
   // An OnData of the connection is under way.
   bool Busy = false;
   // Counts ClearBuffer calls, so that an OnData under way sees its connection cleared.
   uint64_t Clears = 0;
};
} // namespace

struct VXMwrapperPrivate
{
   // By connection index: a host may number its connections as it likes, and each number
   // costs one buffer. A map keeps each buffer in place while others are added.
   std::map<size_t, ReceiveBuffer> Buffers;
   VXMengine* pEngine = nullptr;
};

VXMwrapper::VXMwrapper() : pMember(new VXMwrapperPrivate)
{
}

VXMwrapper::~VXMwrapper()
{
   delete pMember;
}

void VXMwrapper::SetEngine(VXMengine* pEngine)
{
   VXMW_CHECK(pMember != NULL);
   pMember->pEngine = pEngine;
}

VXMengine* VXMwrapper::Engine()
{
   VXMW_CHECK(pMember != NULL);
   return pMember->pEngine;
}

VXMtransport* VXMwrapper::Transport()
{
   VXMW_CHECK(pMember->pEngine != NULL);
   return pMember->pEngine->Transport();
}

void VXMwrapper::Send(const VXMstring& Message, size_t ConnectionIndex)
{
   VXMW_CHECK(pMember->pEngine != NULL);
   VXMtransport* pTransport = pMember->pEngine->Transport();
   if (pTransport == nullptr)
      return;
   VXMstring Framed(Message);
   Frame(Framed);
   pTransport->SendMessage(Framed, ConnectionIndex);
}

size_t VXMwrapper::OnData(const VXMstring& Data, size_t ConnectionIndex)
{
   VXMW_CHECK(pMember != NULL);
   VXMstring& Buffer = pMember->Buffers[ConnectionIndex].Text;
   Buffer.Append(Data);
   size_t Count = 0;
   VXMstring Message;
   while (Unframe(Buffer, Message))
   {
      ++Count;
      OnMessage(Message, ConnectionIndex);
   }
   return Count;
}

size_t VXMwrapper::OnData(const char* pData, size_t Size, size_t ConnectionIndex)
{
   VXMW_CHECK(pMember != NULL);
   VXMW_CHECK(pData != NULL || Size == 0);
   const void* pZero = Size > 0 ? memchr(pData, 0, Size) : nullptr;
   if (pZero != nullptr)
   {
      char Text[200];
      snprintf(Text, sizeof Text,
               "The data of connection %llu holds a zero byte at offset %llu, which the "
               "wrapper's text buffer cannot hold.",
               (unsigned long long)ConnectionIndex,
               (unsigned long long)(static_cast<const char*>(pZero) - pData));
      VXMWthrowCheck(Text, __LINE__, VXMW_FILE);
   }
   VXMstring Data;
   Data.Append(pData, Size);
   return OnData(Data, ConnectionIndex);
}

void VXMwrapper::OnDataError(uint32_t Code, const char* pDescription, size_t)
{
   VXMW_CHECK(pMember != NULL);
   VXMW_CHECK(pMember->pEngine != NULL);
   pMember->pEngine->WriteLog(VXMWerrorLine(Code, pDescription).c_str());
}

void VXMwrapper::OnMessage(const VXMstring& Message, size_t ConnectionIndex)
{
   VXMW_CHECK(pMember != NULL);
   VXMW_CHECK(pMember->pEngine != NULL);
   pMember->pEngine->ParseMessage(Message.c_str(), ConnectionIndex);
}

void VXMwrapper::ClearBuffer(size_t ConnectionIndex)
{
   VXMW_CHECK(pMember != NULL);
   // Emptied, not removed: an OnData under way (whose message handler clears its own
   // connection) goes on with the buffer it holds.
   ReceiveBuffer& Buffer = pMember->Buffers[ConnectionIndex];
   Buffer.Text.Clear();
   Buffer.Llp.clear();
   std::string().swap(Buffer.Unread);
   ++Buffer.Clears;
}

struct VXMllpWrapper::Blocks
{
   VXMstring Header{"\x0b"};
   VXMstring Trailer{"\x1c\r"};
   VXMllpFraming Framing{"\x0b", "\x1c\r", 64u * 1024u * 1024u, 0};

   // After a change of a block or of the limit.
   void reframe()
   {
      Framing = VXMllpFraming(Header.c_str(), Trailer.c_str(), Framing.MaxFrameSize,
                              Framing.Version + 1);
   }
};

VXMllpWrapper::VXMllpWrapper() : pBlocks(new Blocks)
{
}

VXMllpWrapper::~VXMllpWrapper()
{
   delete pBlocks;
}

void VXMllpWrapper::SetHeaderBlock(const char* pValue)
{
   pBlocks->Header = VXMstring(pValue);
   pBlocks->reframe();
}

const char* VXMllpWrapper::GetHeaderBlock() const
{
   return pBlocks->Header.c_str();
}

void VXMllpWrapper::SetTrailerBlock(const char* pValue)
{
   pBlocks->Trailer = VXMstring(pValue);
   pBlocks->reframe();
}

const char* VXMllpWrapper::GetTrailerBlock() const
{
   return pBlocks->Trailer.c_str();
}

void VXMllpWrapper::SetMaxFrameSize(uint64_t Size)
{
   VXMW_CHECK(Size > 0);
   pBlocks->Framing.MaxFrameSize = Size;
}

uint64_t VXMllpWrapper::GetMaxFrameSize() const
{
   return pBlocks->Framing.MaxFrameSize;
}

void VXMllpWrapper::Frame(VXMstring& Message)
{
   VXMstring Framed(pBlocks->Header);
   Framed.Append(Message);
   Framed.Append(pBlocks->Trailer);
   Message = Framed;
}

bool VXMllpWrapper::Unframe(VXMstring& Buffer, VXMstring& Message)
{
   VXMllpSplitter Splitter;
   const char* p = Buffer.c_str();
   const char* const End = p + Buffer.Length();
   for (;;)
   {
      VXMllpEvent Event = Splitter.next(p, End, pBlocks->Framing);
      if (Event.What == VXMllpEvent::None)
         return false;
      if (Event.What == VXMllpEvent::Message)
      {
         VXMstring Rest;
         Rest.Append(p, uint64_t(End - p));
         Message = Event.Text;
         Buffer = Rest;
         return true;
      }
   }
}

namespace
{
std::string plural(uint64_t Count, const char* pNoun)
{
   return std::to_string(Count) + " " + pNoun + (Count == 1 ? "" : "s");
}

// The report of what the splitter dropped, as the header of vxmw.h states it.
std::string describeDropped(const VXMllpEvent& Event, size_t ConnectionIndex,
                            uint64_t MaxFrameSize)
{
   std::string Text = "Connection " + std::to_string(uint64_t(ConnectionIndex)) + ": ";
   switch (Event.What)
   {
   case VXMllpEvent::Outside:
      return Text + plural(Event.Count, "byte") + " outside a frame were dropped.";
   case VXMllpEvent::StartInFrame:
      return Text + "a frame was dropped after " + plural(Event.Count, "byte") +
             ": a start block came before its end block.";
   case VXMllpEvent::ZeroByte:
      return Text + "a frame was dropped: its message holds a zero byte at offset " +
             std::to_string(Event.Count) + ".";
   default:
      return Text + "a frame was dropped: it passes the maximum frame size of " +
             plural(MaxFrameSize, "byte") + ".";
   }
}

// Marks a connection's OnData under way, also when a handler throws.
class BusyMark
{
public:
   explicit BusyMark(bool& iBusy) : Busy(iBusy) { Busy = true; }
   ~BusyMark() { Busy = false; }

private:
   bool& Busy;
};
} // namespace

size_t VXMllpWrapper::OnData(const VXMstring& Data, size_t ConnectionIndex)
{
   // A copy keeps the bytes while handlers run, whatever they do to the caller's string.
   const VXMstring Kept(Data);
   return OnData(Kept.c_str(), size_t(Kept.Length()), ConnectionIndex);
}

size_t VXMllpWrapper::OnData(const char* pData, size_t Size, size_t ConnectionIndex)
{
   VXMW_CHECK(pMember != NULL);
   VXMW_CHECK(pData != NULL || Size == 0);
   ReceiveBuffer& Buffer = pMember->Buffers[ConnectionIndex];
   // From a handler of this connection's messages: the bytes follow the data under way.
   if (Buffer.Busy)
   {
      Buffer.Unread.append(pData, Size);
      return 0;
   }
   BusyMark Mark(Buffer.Busy);
   size_t Count = 0;
   std::string Taken;
   // Bytes a handler's exception left come first.
   if (!Buffer.Unread.empty())
   {
      Buffer.Unread.append(pData, Size);
      Taken.swap(Buffer.Unread);
      pData = Taken.data();
      Size = Taken.size();
   }
   for (;;)
   {
      const uint64_t Clears = Buffer.Clears;
      const char* p = pData;
      const char* const End = pData + Size;
      for (;;)
      {
         VXMllpEvent Event = Buffer.Llp.next(p, End, pBlocks->Framing);
         if (Event.What == VXMllpEvent::None)
            break;
         try
         {
            if (Event.What == VXMllpEvent::Message)
            {
               ++Count;
               OnMessage(Event.Text, ConnectionIndex);
            }
            else
               OnDataError(VXM_ERROR_GENERAL,
                           describeDropped(Event, ConnectionIndex, pBlocks->Framing.MaxFrameSize)
                               .c_str(),
                           ConnectionIndex);
         }
         catch (...)
         {
            // The bytes after the event wait for the next call, unless the handler cleared
            // the connection.
            if (Buffer.Clears == Clears)
               Buffer.Unread.insert(0, p, size_t(End - p));
            throw;
         }
         // A handler that cleared its connection drops the rest of these bytes.
         if (Buffer.Clears != Clears)
            break;
      }
      if (Buffer.Unread.empty())
         return Count;
      Taken.clear();
      Taken.swap(Buffer.Unread);
      pData = Taken.data();
      Size = Taken.size();
   }
}
