/*
 * Turns an untyped tree into delimited text by mutual recursion: a composite joins its sub-nodes
 * with the separator of its level, and each sub-node writes its repeats, which are composites one
 * level deeper. A whole message starts with a header block built from the configuration's
 * character positions, after which the first segment skips the fields that block stands for. The
 * same block, built with the configured segment name, supplies the encoding characters for a
 * header. Output is appended to throughout, except where the header block or an empty message
 * replaces it.
 */
#include "VXPmessageWriter.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMsepInfo.h"
#include "VXPuntypedMessageTree.h"

#include <cstring>

namespace
{
// Marks a character that the configuration gives no place in the header block; putAt leaves the
// block alone for it.
constexpr uint32_t NoPosition = 0xFFFFFFFF;

// A level beyond the configured ones gives a null character instead of an access out of range.
char sepCharOf(const VXMconfig& Config, unsigned Level)
{
   return Level < Config.countOfLevel() ? Config.sepInfo(Level).SepChar : '\0';
}

char repeatCharOf(const VXMconfig& Config, unsigned Level)
{
   return Level < Config.countOfLevel() ? Config.sepInfo(Level).RepeatChar : '\0';
}

// Puts C at Position of the header block, growing it with blanks when the position lies
// beyond it.
void putAt(COLstring& Output, uint32_t Position, char C)
{
   if (Position == NoPosition)
      return;
   // Growing by Position - size + 1 makes Position the last valid index: for position 5 in a block
   // of 4 characters, 2 blanks are added and the size becomes 6.
   if (Position >= static_cast<uint32_t>(Output.size()))
      Output.append(static_cast<int32_t>(Position - Output.size() + 1), ' ');
   Output[static_cast<int32_t>(Position)] = C;
}

void appendSegmentEnd(COLstring& Output, const VXMconfig& Config, bool NoTrailingSeparator)
{
   if (!NoTrailingSeparator)
      Output += sepCharOf(Config, 1);
   const char Terminator = sepCharOf(Config, 0);
   Output += Terminator;
   // Line feeds complete the terminator to CR LF; a CR terminator is not doubled.
   if (Config.outputSegmentLineFeeds())
   {
      if (Terminator != '\r')
         Output += '\r';
      Output += '\n';
   }
}
// The header block as Output: the segment name, every configured separator, repeat and escape
// character at its position, then the field separator.
void writeHeaderBlock(COLstring& Output, const char* pName, const VXMconfig& Config)
{
   // The block starts as blanks, so a position that no character claims stays a blank. The name is
   // laid over the start and the configured characters are placed afterwards, which means a
   // character positioned inside the name replaces a letter of it.
   Output.assign(static_cast<int32_t>(Config.minimumMessageSize()), ' ');
   const size_t NameLength = std::strlen(pName);
   if (NameLength > static_cast<size_t>(Output.size()))
      Output.append(static_cast<int32_t>(NameLength - Output.size()), ' ');
   // With an empty name and a minimum size of 0 the block has no first character to point at, so
   // the copy is skipped.
   if (NameLength != 0)
      std::memcpy(&Output[0], pName, NameLength);
   for (unsigned Level = 0; Level < Config.countOfLevel(); ++Level)
   {
      const VXMsepInfo& Info = Config.sepInfo(Level);
      putAt(Output, Info.SepCharPosition, Info.SepChar);
      putAt(Output, Info.RepeatCharPosition, Info.RepeatChar);
   }
   putAt(Output, Config.escapeCharPosition(), static_cast<char>(Config.escapeChar()));
   Output += sepCharOf(Config, 1);
}
} // namespace

void VXPmessageWriter::write(COLstring& Output, const VXMuntypedMessageTree& Tree,
                             const VXMconfig& Config, bool NoTrailingSeparator,
                             unsigned Level) const
{
   if (Level == 0)
   {
      writeMessage(Output, Tree, Config, NoTrailingSeparator);
      return;
   }
   // Level names the separator that joins the sub-nodes of Tree, and the same separator closes the
   // node below. Neither a segment end nor Tree's own further repeats are written on this path.
   writeComposite(Output, Tree, 0, Level, Config);
   if (!NoTrailingSeparator)
      Output += sepCharOf(Config, Level);
}

void VXPmessageWriter::writeMessage(COLstring& Output, const VXMuntypedMessageTree& Tree,
                                    const VXMconfig& Config, bool NoTrailingSeparator) const
{
   // A tree without segments (a new tree, the tree of no message) is the empty message.
   if (Tree.countOfSubNode() == 0)
   {
      Output.clear();
      return;
   }
   writeHeader(Output, Tree, Config);
   const unsigned CountOfSegment = Tree.countOfSubNode();
   for (unsigned i = 0; i < CountOfSegment; ++i)
   {
      // The header block already stands for the first fields of segment 0: with a skip count of 2,
      // its sub-nodes 0 and 1 are passed over and writing goes on at sub-node 2.
      const unsigned First = i == 0 ? Config.countOfHeaderFieldToSkip() : 0;
      writeComposite(Output, Tree.constNode(i, 0), First, 1, Config);
      appendSegmentEnd(Output, Config, NoTrailingSeparator);
   }
}

void VXPmessageWriter::writeHeader(COLstring& Output, const VXMuntypedMessageTree& Tree,
                                   const VXMconfig& Config) const
{
   // A header segment without fields, or with a null name, has the empty name.
   const VXMuntypedMessageTree& Header = Tree.constNode(0, 0);
   const char* pName = "";
   if (Header.countOfSubNode() > 0 && !Header.constNode(0, 0).isNull())
      pName = Header.constNode(0, 0).getValue();
   writeHeaderBlock(Output, pName, Config);
}

void VXPwriteHeaderPrefix(COLstring& Output, const VXMconfig& Config)
{
   writeHeaderBlock(Output, Config.headerSegment().c_str(), Config);
}

void VXPmessageWriter::writeComposite(COLstring& Output, const VXMuntypedMessageTree& Node,
                                      unsigned First, unsigned Level, const VXMconfig& Config) const
{
   // A non-empty value wins over any sub-nodes. A null or empty value falls through to them, and a
   // leaf without either writes nothing.
   if (!Node.isNull() && Node.getValue()[0] != '\0')
   {
      Output += Node.getValue();
      return;
   }
   const unsigned CountOfSubNode = Node.countOfSubNode();
   // This also covers a node without sub-nodes, where CountOfSubNode - 1 below would wrap around.
   if (First >= CountOfSubNode)
      return;
   // The last sub-node is written after the loop, so no separator follows it. Empty sub-nodes keep
   // their separators, which preserves positions: A, empty, C becomes A^^C when the separator is
   // ^.
   for (unsigned i = First; i + 1 < CountOfSubNode; ++i)
   {
      writeRepeats(Output, Node.constNode(i, 0), Level, Config);
      // The level is checked only when a separator is really needed, so a single sub-node below
      // the last configured level is still written. The message counts levels from 1.
      if (Config.countOfLevel() <= Level)
      {
         COLstring Text;
         {
            COLostream Stream(Text);
            Stream << "Error generating " << Node.label()
                   << " composite: missing separator for nesting level " << Level + 1;
         }
         throw COLerror(Text, 0x80000100);
      }
      Output += Config.sepInfo(Level).SepChar;
   }
   writeRepeats(Output, Node.constNode(CountOfSubNode - 1, 0), Level, Config);
}

void VXPmessageWriter::writeRepeats(COLstring& Output, const VXMuntypedMessageTree& Node,
                                    unsigned Level, const VXMconfig& Config) const
{
   // Node is its own first repeat and is written without a repeat character. Its sub-nodes belong
   // to the next level: a field's repeats are joined at level 1, its components at level 2.
   writeComposite(Output, Node, 0, Level + 1, Config);
   const unsigned CountOfRepeat = Node.countOfRepeat();
   for (unsigned r = 1; r < CountOfRepeat; ++r)
   {
      const char Repeat = repeatCharOf(Config, Level);
      if (Repeat == '\0')
      {
         COLstring Text;
         {
            COLostream Stream(Text);
            Stream << "Delimiter level " << Level + 1
                   << " (separator = " << sepCharOf(Config, Level) << ")";
            if (Level == 1)
               Stream << " is not configured as being repeating in the options for this VMD "
                         "file.";
            else
               Stream << " cannot be repeated.";
         }
         throw COLerror(Text, 0x80000100);
      }
      Output += Repeat;
      writeComposite(Output, Node.constRepeatedNode(r), 0, Level + 1, Config);
   }
}

void VXMuntypedMessageTree::flatwire(COLstring& Output, const VXMconfig& Config,
                                     unsigned Level) const
{
   // The configuration says whether trailing separators are wanted, the writer whether to leave
   // them out, hence the negation.
   VXPmessageWriter().write(Output, *this, Config, !Config.outputTrailingSeparators(), Level);
}

COLstring VXPheaderEncodingCharacters(const VXMconfig& Config, const COLstring& Sent)
{
   COLstring Block;
   VXPwriteHeaderPrefix(Block, Config);
   // The range leaves out the name with the separator after it, and the closing separator. For
   // MSH|^~\&| of 9 characters, Start is 4 and End is 8, which gives ^~\&. A block too short for
   // this gives an empty text.
   const int32_t Start = Config.headerSegment().size() + 1;
   const int32_t End = Block.size() - 1;
   COLstring Characters = Start < End ? COLstring(Block, Start, End - Start) : COLstring();
   // Only the lengths are compared: sent characters that differ from the configured ones at the
   // same places are not taken over.
   if (Sent.size() <= Characters.size())
      return Characters;
   // With ^~\& configured and ^~\&# sent, only # is checked and added.
   const COLstring Further(Sent, Characters.size(), Sent.size() - Characters.size());
   for (int32_t i = 0; i < Further.size(); ++i)
   {
      const char C = Further[i];
      if (C == sepCharOf(Config, 1) || C == sepCharOf(Config, 0) || C == '\r' || C == '\n')
      {
         COLstring Text("The header's encoding characters ");
         Text += Sent;
         Text += " hold a field separator or a line end past the configuration's ";
         Text += Characters;
         Text += ": the header cannot be written with them.";
         throw COLerror(Text, 0x80000100);
      }
   }
   Characters += Further;
   return Characters;
}
