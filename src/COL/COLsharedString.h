// COLsharedString: a text that does not change, shared by counted reference. A name that many
// objects carry (a field's name on the node of every segment of a message's trees) is then held
// once, by the definition that names it and by every node that bears it, instead of a copy per
// node.
#pragma once

#include "COLref.h"
#include "COLrefCounted.h"
#include "COLstring.h"

#include <cstring>

class COLsharedString : public COLrefCounted
{
public:
   explicit COLsharedString(const COLstring& Text) : Text(Text) {}
   const COLstring& text() const { return Text; }
   // Whether the text is Other's, byte for byte.
   bool hasText(const COLstring& Other) const
   {
      return Text.size() == Other.size() &&
             std::memcmp(Text.c_str(), Other.c_str(), size_t(Other.size())) == 0;
   }

   // The shared string Cache holds when its text is Text; otherwise a new one of Text, which
   // Cache then holds. A cache beside the name it mirrors stays right whatever changes the name:
   // a changed name is told by its text, not by the way it was changed.
   static COLsharedString* of(COLref<COLsharedString>& Cache, const COLstring& Text);

private:
   const COLstring Text;
};
