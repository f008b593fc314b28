// Framing wrappers: one receive buffer per connection, complete messages cut out of it and
// handed to the engine; the LLP wrapper frames with a header and a trailer block and splits
// each connection's stream as it arrives.
#include "VXMWcall.h"
#include "VXMllpSplitter.h"

#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#define VXMW_FILE "VXMwrapper"

namespace
{
// What the wrappers hold for one connection, from its first data until ClearBuffer ends it.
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

   bool holdsNothing() const { return Text.Length() == 0 && Llp.holdsNothing() && Unread.empty(); }
};
} // namespace

struct VXMwrapperPrivate
{
   // By connection index: a host may number its connections as it likes. A map keeps each
   // buffer in place while others are added, and ClearBuffer frees a connection's, so that the
   // wrapper holds only the connections that have not ended.
   std::map<size_t, ReceiveBuffer> Buffers;
   VXMengine* pEngine = nullptr;
   // The LLP wrapper's framing, for the reports of what an ended connection held.
   const VXMllpFraming* pLlpFraming = nullptr;
};

namespace
{
// A connection's buffer for the length of one OnData: made at the connection's first data;
// the outermost OnData of the connection marks it busy, and at its end (also when a handler
// throws) frees it when a handler ended the connection meanwhile and it took no bytes since.
class ConnectionInUse
{
public:
   ConnectionInUse(VXMwrapperPrivate& iWrapper, size_t iIndex)
       : Wrapper(iWrapper), Index(iIndex), Buffer(iWrapper.Buffers[iIndex]), Outermost(!Buffer.Busy),
         ClearsBefore(Buffer.Clears)
   {
      Buffer.Busy = true;
   }
   ~ConnectionInUse()
   {
      if (!Outermost)
         return;
      Buffer.Busy = false;
      if (Buffer.Clears != ClearsBefore && Buffer.holdsNothing())
         Wrapper.Buffers.erase(Index);
   }
   ConnectionInUse(const ConnectionInUse&) = delete;
   ConnectionInUse& operator=(const ConnectionInUse&) = delete;

   ReceiveBuffer& buffer() { return Buffer; }
   // Whether this is the connection's only OnData under way.
   bool outermost() const { return Outermost; }

private:
   VXMwrapperPrivate& Wrapper;
   const size_t Index;
   ReceiveBuffer& Buffer;
   const bool Outermost;
   const uint64_t ClearsBefore;
};
} // namespace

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
   ConnectionInUse Connection(*pMember, ConnectionIndex);
   VXMstring& Buffer = Connection.buffer().Text;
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
   pMember->pEngine->WriteLog(
       VXMWerrorLine(Code, pDescription, VXMWcodeForm::Hexadecimal).c_str());
}

void VXMwrapper::OnMessage(const VXMstring& Message, size_t ConnectionIndex)
{
   VXMW_CHECK(pMember != NULL);
   VXMW_CHECK(pMember->pEngine != NULL);
   pMember->pEngine->ParseMessage(Message.c_str(), ConnectionIndex);
}

namespace
{
std::string plural(uint64_t Count, const char* pNoun)
{
   return std::to_string(Count) + " " + pNoun + (Count == 1 ? "" : "s");
}

std::string connectionPrefix(size_t ConnectionIndex)
{
   return "Connection " + std::to_string(uint64_t(ConnectionIndex)) + ": ";
}

std::string werePlural(uint64_t Count)
{
   return Count == 1 ? " was" : " were";
}

// The report of what the splitter dropped, as the header of vxmw.h states it.
std::string describeDropped(const VXMllpEvent& Event, size_t ConnectionIndex,
                            uint64_t MaxFrameSize)
{
   const std::string Text = connectionPrefix(ConnectionIndex);
   switch (Event.What)
   {
   case VXMllpEvent::Outside:
      return Text + plural(Event.Count, "byte") + " outside a frame" + werePlural(Event.Count) +
             " dropped.";
   case VXMllpEvent::StartInFrame:
      return Text + "a frame was dropped after " + plural(Event.Count, "byte") +
             ": a start block came before its end block.";
   case VXMllpEvent::EndInFrame:
      return Text + "a frame was dropped after " + plural(Event.Count, "byte") +
             ": the connection ended before its end block.";
   case VXMllpEvent::ZeroByte:
      return Text + "a frame was dropped: its message holds a zero byte at offset " +
             std::to_string(Event.Count) + ".";
   default:
      return Text + "a frame was dropped: it passes the maximum frame size of " +
             plural(MaxFrameSize, "byte") + ".";
   }
}

// The reports of what an ended connection held, in stream order: what the splitter held
// (Held, from VXMllpSplitter::end), then the bytes that waited to be split.
std::vector<std::string> describeEnded(const VXMllpEvent& Held, uint64_t Unsplit,
                                       size_t ConnectionIndex)
{
   std::vector<std::string> Reports;
   if (Held.What != VXMllpEvent::None)
      Reports.push_back(describeDropped(Held, ConnectionIndex, 0));
   if (Unsplit > 0)
      Reports.push_back(connectionPrefix(ConnectionIndex) + plural(Unsplit, "byte") +
                        " not yet split" + werePlural(Unsplit) +
                        " dropped: the connection ended.");
   return Reports;
}
} // namespace

void VXMwrapper::ClearBuffer(size_t ConnectionIndex)
{
   VXMW_CHECK(pMember != NULL);
   const auto Place = pMember->Buffers.find(ConnectionIndex);
   if (Place == pMember->Buffers.end())
      return;
   ReceiveBuffer& Buffer = Place->second;
   std::vector<std::string> Reports;
   if (pMember->pLlpFraming != nullptr)
      Reports = describeEnded(Buffer.Llp.end(), Buffer.Unread.size(), ConnectionIndex);
   // An OnData under way (whose message handler clears its own connection) goes on with the
   // buffer it holds, emptied, and frees it at its end.
   if (Buffer.Busy)
   {
      Buffer.Text.Clear();
      std::string().swap(Buffer.Unread);
      ++Buffer.Clears;
   }
   else
      pMember->Buffers.erase(Place);
   for (const std::string& Report : Reports)
      OnDataError(VXM_ERROR_GENERAL, Report.c_str(), ConnectionIndex);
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
   pMember->pLlpFraming = &pBlocks->Framing;
}

VXMllpWrapper::~VXMllpWrapper()
{
   pMember->pLlpFraming = nullptr;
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
   ConnectionInUse Connection(*pMember, ConnectionIndex);
   ReceiveBuffer& Buffer = Connection.buffer();
   // From a handler of this connection's messages: the bytes follow the data under way.
   if (!Connection.outermost())
   {
      Buffer.Unread.append(pData, Size);
      return 0;
   }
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
