// VXMmessageNodeAddress: a path of (node index, repeat index) pairs into a parsed message, one
// pair per level, both 0-based. Where level 0 starts depends on the holder: for message and
// segment identifiers it is a field of the segment; for map items it is a child (or field) of
// the message grammar node the table grammar is bound to. An empty address is the starting
// point itself.
#pragma once

class COLostream;
class VXMmessageNodeAddressPrivate;

class VXMmessageNodeAddress
{
public:
   VXMmessageNodeAddress();
   VXMmessageNodeAddress(const VXMmessageNodeAddress& Other);
   VXMmessageNodeAddress& operator=(const VXMmessageNodeAddress& Other);
   ~VXMmessageNodeAddress();

   unsigned depth() const;
   // Grows with (0, 0) levels or drops trailing levels until n remain.
   void setDepth(unsigned n);

   // The level must exist (the list's bounds precondition).
   unsigned nodeIndex(unsigned LevelIndex) const;
   unsigned repeatIndex(unsigned LevelIndex) const;
   // The node and the repeat indexes of all depth() levels, for walks that read every level;
   // valid until the address changes (null for an empty address).
   const unsigned* nodeIndexes() const;
   const unsigned* repeatIndexes() const;

   // These extend the address to LevelIndex + 1 levels with (0, 0) levels when it is shorter.
   void setNodeIndex(unsigned LevelIndex, unsigned NodeIndex);
   void setRepeatIndex(unsigned LevelIndex, unsigned RepeatIndex);
   void setNodeAndRepeatIndex(unsigned LevelIndex, unsigned NodeIndex, unsigned RepeatIndex);

   // Writes the Source levels FromLevel .. depth - TrailingSkipped - 1 to this address starting
   // at ToLevel, extending it as needed; other levels keep their values.
   void copyLevels(unsigned ToLevel, unsigned FromLevel, const VXMmessageNodeAddress& Source,
                   unsigned TrailingSkipped);
   // Drops the last level; an empty address stays empty.
   void removeLastLevel();
   void clear();

   // Equal depth and equal node and repeat indexes at every level.
   bool operator==(const VXMmessageNodeAddress& Other) const;
   bool operator!=(const VXMmessageNodeAddress& Other) const { return !(*this == Other); }

private:
   VXMmessageNodeAddressPrivate* pMember;
};

// "Node" followed by " [node, repeat]" per level, or "Node(root)" for an empty address.
COLostream& operator<<(COLostream& Stream, const VXMmessageNodeAddress& Address);
