// COLkeptRoom: when the lists a message model, tree or table keeps between messages may let go
// of the room a larger message left in them.
//
// The lists keep their objects for the next message of the same shape; one that keeps four
// times what the current message uses lets the rest go. Let go at the first smaller message,
// that room is made again at once when large and small messages take turns (each large one then
// makes every object anew). So the room stays while messages of a quarter of the largest one's
// size or more keep coming; once smaller ones alone have come for a second, the next one's lists
// let it go. A host that sends one large message keeps its room until the first message a second
// or more after the one that followed it; one that alternates keeps it while it alternates.
#pragma once

#include <cstdint>

class COLkeptRoom
{
public:
   // Asked once per message, with its size, as it fills the lists: whether lists that keep room
   // past its needs may let it go now. Reads the clock only for the smaller messages that follow
   // a large one, until its room went. *pRoomHeld (when given) tells whether this message is
   // the one at which a large message's room goes: lists that were lowered without letting go
   // while it was held must be lowered again now to let it go.
   bool mayLetGo(uint64_t Bytes, bool* pRoomHeld = nullptr) noexcept;

   // A message below this size never holds room back: the lists of a few segments are within
   // what they keep whatever they held.
   static constexpr uint64_t SmallBytes = 16 * 1024;
   // How long a large message's room stays for the next one.
   static constexpr long long HoldNanoseconds = 1000000000;

private:
   uint64_t LargeBytes = 0; // the largest message whose room has not gone (0: none)
   long long SmallSince = 0; // when the first smaller message after it came (0: none yet)
};

// Whether the trims of the message being parsed on this thread may let room go (COLkeptRoom's
// answer for it); true outside a scope, so that lists filled by other work trim as they always
// did.
bool COLroomMayGo() noexcept;

// Sets what COLroomMayGo answers on this thread while it lives.
class COLroomScope
{
public:
   explicit COLroomScope(bool MayGo) noexcept;
   ~COLroomScope();
   COLroomScope(const COLroomScope&) = delete;
   COLroomScope& operator=(const COLroomScope&) = delete;

private:
   bool Before;
};
