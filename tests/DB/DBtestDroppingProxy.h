// A relay on loopback between the library and a server of the MySQL protocol (MariaDB, natively
// or under its ODBC driver) that loses one answer: it passes every byte on until the client sends
// the query whose text is the trigger; it passes that query on, waits until the server's answer
// to it has come (the server has carried the statement out), and then closes both connections
// instead of passing the answer on. Later connections are relayed whole.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class DBtestDroppingProxy
{
public:
   DBtestDroppingProxy(int ServerPort, std::string Trigger)
       : ServerPort(ServerPort), Trigger(std::move(Trigger))
   {
      Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in Address = loopback(0);
      socklen_t Length = sizeof Address;
      if (Listener < 0 || bind(Listener, reinterpret_cast<sockaddr*>(&Address), Length) != 0 ||
          listen(Listener, 4) != 0 ||
          getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length) != 0 ||
          pipe(Stop) != 0)
         return;
      Port = ntohs(Address.sin_port);
      Acceptor = std::thread([this] { accept(); });
   }

   ~DBtestDroppingProxy()
   {
      if (Acceptor.joinable())
      {
         (void)!write(Stop[1], "s", 1);
         Acceptor.join();
      }
      for (std::thread& Relay : Relays)
         Relay.join();
      for (const int Descriptor : {Listener, Stop[0], Stop[1]})
         if (Descriptor >= 0)
            close(Descriptor);
   }

   // The port to connect to; 0 when the relay could not be set up.
   int port() const { return Port; }
   // Whether the trigger's answer was held back.
   bool dropped() const { return Dropped; }

private:
   static sockaddr_in loopback(int PortNumber)
   {
      sockaddr_in Address = {};
      Address.sin_family = AF_INET;
      Address.sin_port = htons(static_cast<uint16_t>(PortNumber));
      Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      return Address;
   }

   void accept()
   {
      for (;;)
      {
         pollfd Watched[2] = {{Listener, POLLIN, 0}, {Stop[0], POLLIN, 0}};
         if (poll(Watched, 2, -1) < 0 || Watched[1].revents != 0)
            return;
         const int Client = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
         if (Client >= 0)
            Relays.emplace_back([this, Client] { relay(Client); });
      }
   }

   // The query of a complete command packet (length, sequence number 0, COM_QUERY).
   static bool isQuery(const std::string& Packet, const std::string& Text)
   {
      return Packet.size() > 4 && Packet[3] == 0 && Packet[4] == 3 && Packet.substr(5) == Text;
   }

   void relay(int Client)
   {
      const int Server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_in Address = loopback(ServerPort);
      if (Server < 0 ||
          connect(Server, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0)
      {
         close(Client);
         if (Server >= 0)
            close(Server);
         return;
      }
      std::string FromClient;
      std::string Answer;
      bool Armed = false;
      char Buffer[16384];
      for (;;)
      {
         pollfd Watched[3] = {{Client, POLLIN, 0}, {Server, POLLIN, 0}, {Stop[0], POLLIN, 0}};
         if (poll(Watched, 3, -1) < 0 || Watched[2].revents != 0)
            break;
         if (Watched[0].revents != 0)
         {
            const ssize_t Count = read(Client, Buffer, sizeof Buffer);
            if (Count <= 0)
               break;
            FromClient.append(Buffer, static_cast<size_t>(Count));
            // Whole packets are passed on; the trigger arms the relay.
            while (FromClient.size() >= 4)
            {
               const size_t Length = static_cast<unsigned char>(FromClient[0]) |
                                     static_cast<unsigned char>(FromClient[1]) << 8 |
                                     static_cast<unsigned char>(FromClient[2]) << 16;
               if (FromClient.size() < Length + 4)
                  break;
               const std::string Packet = FromClient.substr(0, Length + 4);
               FromClient.erase(0, Length + 4);
               if (!Dropped && isQuery(Packet, Trigger))
                  Armed = true;
               if (!sendAll(Server, Packet))
                  break;
            }
         }
         if (Watched[1].revents != 0)
         {
            const ssize_t Count = read(Server, Buffer, sizeof Buffer);
            if (Count <= 0)
               break;
            if (!Armed)
            {
               if (!sendAll(Client, std::string(Buffer, static_cast<size_t>(Count))))
                  break;
               continue;
            }
            // The answer to the trigger is one packet (OK or error): once it is whole, the
            // server is done with the statement, and the client never hears of it.
            Answer.append(Buffer, static_cast<size_t>(Count));
            if (Answer.size() >= 4)
            {
               const size_t Length = static_cast<unsigned char>(Answer[0]) |
                                     static_cast<unsigned char>(Answer[1]) << 8 |
                                     static_cast<unsigned char>(Answer[2]) << 16;
               if (Answer.size() >= Length + 4)
               {
                  Dropped = true;
                  break;
               }
            }
         }
      }
      shutdown(Client, SHUT_RDWR);
      close(Client);
      close(Server);
   }

   static bool sendAll(int Descriptor, const std::string& Bytes)
   {
      size_t Sent = 0;
      while (Sent < Bytes.size())
      {
         const ssize_t Count =
             send(Descriptor, Bytes.data() + Sent, Bytes.size() - Sent, MSG_NOSIGNAL);
         if (Count <= 0)
            return false;
         Sent += static_cast<size_t>(Count);
      }
      return true;
   }

   const int ServerPort;
   const std::string Trigger;
   int Listener = -1;
   int Stop[2] = {-1, -1};
   int Port = 0;
   std::atomic<bool> Dropped{false};
   std::thread Acceptor;
   std::vector<std::thread> Relays;
};
