// Framing wrappers: one receive buffer per connection, complete messages cut out of it and
// handed to the engine; the LLP wrapper frames with a header and a trailer block.
#include "VXMWcall.h"

#include <string.h>

#include <map>

#define VXMW_FILE "VXMwrapper"

struct VXMwrapperPrivate
{
   // By connection index: a host may number its connections as it likes, and each number
   // costs one buffer.
   std::map<size_t, VXMstring> Buffers;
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
   VXMstring& Buffer = pMember->Buffers[ConnectionIndex];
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
   pMember->Buffers[ConnectionIndex].Clear();
}

struct VXMllpWrapper::Blocks
{
   VXMstring Header{"\x0b"};
   VXMstring Trailer{"\x1c\r"};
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
}

const char* VXMllpWrapper::GetHeaderBlock() const
{
   return pBlocks->Header.c_str();
}

void VXMllpWrapper::SetTrailerBlock(const char* pValue)
{
   pBlocks->Trailer = VXMstring(pValue);
}

const char* VXMllpWrapper::GetTrailerBlock() const
{
   return pBlocks->Trailer.c_str();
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
   // An empty trailer would match at once and never consume the buffer.
   if (pBlocks->Trailer.IsEmpty())
      return false;
   const char* pText = Buffer.WritableText();
   const char* pHeader = strstr(pText, pBlocks->Header.c_str());
   if (pHeader == nullptr)
      return false;
   const char* pBody = pHeader + pBlocks->Header.Length();
   const char* pTrailer = strstr(pBody, pBlocks->Trailer.c_str());
   if (pTrailer == nullptr)
      return false;
   Message = VXMstring(pBody, 0, uint64_t(pTrailer - pBody));
   // Bytes before the header block go with the message.
   Buffer = VXMstring(pTrailer + pBlocks->Trailer.Length());
   return true;
}
