/*
 * Builds the text of a socket failure and decides which system call results count as one. A caller
 * passes a call's return value to IPcheckSocketResult, which reads errno and throws an
 * IPexception; the constructor joins the operation name, the system text and the socket's own
 * print output. The socket pointer is borrowed, so the socket must be alive while the exception is
 * built and whenever a holder follows the pointer later.
 */
#include "IPexception.h"

#include "IPsocket.h"

#include "../COL/COLostream.h"
#include "../COL/COLstrerror.h"

static const char* operationName(uint32_t Operation)
{
   switch (Operation)
   {
   case IPopRead: return "read";
   case IPopWrite: return "write";
   case IPopAccept: return "accept";
   case IPopSelect: return "select";
   case IPopCreate: return "create";
   case IPopNameLookup: return "name lookup";
   case IPopShutdown: return "shutdown";
   case IPopBind: return "bind";
   case IPopListen: return "listen";
   case IPopConnect: return "connect";
   case IPopSetOption: return "set option";
   case IPopClose: return "close";
   default: return "unknown";
   }
}

// print is pure virtual in IPsocket, so an exception naming a socket must not be built inside the
// IPsocket constructor or destructor.
static COLstring socketText(IPsocket* pSocket)
{
   COLstring Text;
   if (pSocket)
   {
      COLostream Stream(Text);
      pSocket->print(Stream);
   }
   return Text;
}

IPexception::IPexception() : COLerror(COLstring(), 0), Operation(IPopUnnamed), pSocket(nullptr) {}

IPexception::IPexception(IPsocket* pSocket, uint32_t Op, uint32_t ErrorCode)
    : COLerror(COLstring(), ErrorCode), Operation(Op), pSocket(pSocket)
{
   COLstring Text;
   if (Op != IPopUnnamed)
   {
      Text += "Failed ";
      Text += operationName(Op);
      Text += " operation.";
   }
   Text += " ";
   // 0xFFFFFFFF is replaced by the translated errno, and setCode stores it in the base too, so
   // that code() and the text agree.
   if (ErrorCode == 0xFFFFFFFF)
   {
      ErrorCode = static_cast<uint32_t>(IPlastError());
      setCode(ErrorCode);
   }
   Text += COLstrerror(static_cast<int>(ErrorCode));
   Text += "\n";
   if (pSocket)
   {
      Text += "Socket: ";
      Text += socketText(pSocket);
   }
   setDescription(Text);
}

IPexception::IPexception(IPsocket* pSocket, const COLstring& Description, uint32_t ErrorCode)
    : COLerror(Description, ErrorCode), Operation(IPopUnnamed), pSocket(pSocket)
{
   if (pSocket)
      setDescription(Description + "\nSocket: " + socketText(pSocket).c_str());
}

IPexception::IPexception(IPsocket* pSocket, const COLerror& Error)
    : COLerror(Error), Operation(IPopUnnamed), pSocket(pSocket)
{
   if (pSocket)
      setDescription(Error.description() + "\nSocket: " + socketText(pSocket).c_str());
}

IPexception::IPexception(const IPexception& Other)
    : COLerror(Other), Operation(Other.Operation), pSocket(Other.pSocket)
{
}

IPexception::~IPexception() {}

IPexception& IPexception::operator=(const IPexception& Other)
{
   COLerror::operator=(Other);
   Operation = Other.Operation;
   pSocket = Other.pSocket;
   return *this;
}

void IPexception::print(COLostream& Stream) const
{
   // The cast prints codes above 0x7FFFFFFF as negative numbers: 0x80000100 appears as
   // -2147483392.
   Stream << "Socket error: " << static_cast<int>(code()) << COLendl;
   Stream << "Description: " << description();
   if (file().size() > 0)
      Stream << "Location: Line " << line() << " in " << file() << ".";
   Stream << COLendl;
}

COLostream& operator<<(COLostream& Stream, const IPexception& Error)
{
   Error.print(Stream);
   return Stream;
}

void IPcheckSocketResult(IPsocket* pSocket, uint32_t Operation, int Result)
{
   // Would-block returns normally as well, so the caller must still test its result for -1 before
   // using it.
   if (Result != -1)
      return;
   const int Code = IPlastError();
   if (Code == IPwouldBlock)
      return;
   throw IPexception(pSocket, Operation, static_cast<uint32_t>(Code));
}
