/*
 * Turns values into text and hands it to a sink. Number base, newline text, indentation and sink
 * live in one private object behind d, which the inserters read and the setters change.
 * Manipulators work through those same setters, so a base or indent level set in the middle of a
 * chain holds for later output until it is changed again. The last part builds three process-wide
 * streams in static storage and counts their users to decide when they begin and end.
 */
#include "COLostream.h"

#include "COLdoubleText.h"
#include "COLerror.h"
#include "COLostreamManip.h"
#include "COLsinkFileHandle.h"
#include "COLsinkString.h"

#include <cstdio>
#include <cstring>
#include <new>

// lineEnd is derived from newline, indentUnit and indentLevel, so code that changes one of these
// three must call rebuildLineEnd before the next line end is written.
class COLostreamPrivate
{
public:
   COLostreamPrivate(COLsink* Sink, bool OwnsSink)
       : base(10), newline("\n"), indentUnit("   "), lineEnd("\n"), sink(Sink), indentLevel(0),
         ownsSink(OwnsSink)
   {
   }

   // With the default newline and unit, level 2 gives a line feed followed by six spaces.
   void rebuildLineEnd()
   {
      lineEnd = newline;
      for (unsigned i = 0; i < indentLevel; ++i)
         lineEnd += indentUnit;
   }

   // The integer inserters compare this with 10 only: any other value selects hexadecimal.
   unsigned base;
   COLstring newline;
   COLstring indentUnit;
   COLstring lineEnd; // newline followed by the indent unit indentLevel times
   COLsink* sink;
   unsigned indentLevel;
   bool ownsSink;
};

COLostream::COLostream(COLsink* Sink) : d(new COLostreamPrivate(Sink, false)) {}

COLostream::COLostream(COLsink* Sink, bool OwnsSink) : d(new COLostreamPrivate(Sink, OwnsSink)) {}

// The sink is created here, so the stream owns it although the string stays the caller's.
COLostream::COLostream(COLstring& Target)
    : d(new COLostreamPrivate(new COLsinkString(Target), true))
{
}

// Two separate ownerships: the stream always owns the new sink, while OwnsString tells that sink
// whether it owns Target.
COLostream::COLostream(COLstring* Target, bool OwnsString)
    : d(new COLostreamPrivate(new COLsinkString(Target, OwnsString), true))
{
}

COLostream::~COLostream()
{
   // The sink goes first because its pointer is kept in d.
   if (d->ownsSink)
      delete d->sink;
   delete d;
}

// Base, newline and indentation carry over to the new sink. Nothing is flushed here, so a caller
// who needs buffered text delivered flushes before the change.
COLsink* COLostream::setSink(COLsink* pSink, bool OwnsSink)
{
   COL_PRE(pSink != NULL);
   if (d->ownsSink && d->sink != nullptr)
      delete d->sink;
   d->sink = pSink;
   d->ownsSink = OwnsSink;
   return pSink;
}

COLsink* COLostream::sink() const { return d->sink; }
bool COLostream::ownsSink() const { return d->ownsSink; }
void COLostream::flush() { d->sink->flush(); }

// Newline and indentation go out together in one write, from the text prepared by rebuildLineEnd.
void COLostream::writeLineEnd()
{
   d->sink->write(d->lineEnd.c_str(), static_cast<unsigned>(d->lineEnd.size()));
}

COLostream& COLostream::write(const char* Data, unsigned Size)
{
   d->sink->write(Data, Size);
   return *this;
}

unsigned COLostream::base() const { return d->base; }
void COLostream::setBase(unsigned Base) { d->base = Base; }
const char* COLostream::newLine() const { return d->newline.c_str(); }

void COLostream::setNewLine(const char* NewLine)
{
   d->newline = NewLine;
   d->rebuildLineEnd();
}

const COLstring& COLostream::indentString() const { return d->indentUnit; }

void COLostream::setIndentString(const COLstring& Unit)
{
   d->indentUnit = Unit;
   d->rebuildLineEnd();
}

unsigned COLostream::indentLevel() const { return d->indentLevel; }

// Takes effect at the next line end; text already on the current line does not move.
void COLostream::setIndentLevel(unsigned Level)
{
   d->indentLevel = Level;
   d->rebuildLineEnd();
}

void COLostream::indent() { setIndentLevel(d->indentLevel + 1); }

void COLostream::outdent()
{
   // The level is unsigned: lowering 0 would wrap to a huge count and rebuildLineEnd would append
   // that many units.
   if (d->indentLevel > 0)
      setIndentLevel(d->indentLevel - 1);
}

void COLostream::resetIndent() { setIndentLevel(0); }

// A null text writes nothing and does not reach the sink.
COLostream& COLostream::operator<<(const char* Text)
{
   if (Text != nullptr)
      d->sink->write(Text, static_cast<unsigned>(std::strlen(Text)));
   return *this;
}

// The length comes from size(), not from a scan for a terminating NUL as for plain text.
COLostream& COLostream::operator<<(const COLstring& String)
{
   d->sink->write(String.c_str(), static_cast<unsigned>(String.size()));
   return *this;
}

COLostream& COLostream::operator<<(char Byte)
{
   d->sink->write(&Byte, 1);
   return *this;
}

// Written as a raw byte, whatever the base: 65 comes out as "A", not as digits.
COLostream& COLostream::operator<<(unsigned char Byte)
{
   d->sink->write(&Byte, 1);
   return *this;
}

// Formats one value into a stack buffer and writes it with one call.
#define COL_OSTREAM_FORMAT(Decimal, Hexadecimal, Value)                                            \
   char Buffer[64];                                                                                \
   const int Count =                                                                               \
       std::snprintf(Buffer, sizeof Buffer, d->base == 10 ? Decimal : Hexadecimal, Value);         \
   d->sink->write(Buffer, static_cast<unsigned>(Count));                                           \
   return *this

// Hexadecimal shows the two's complement bits without a sign: -1 as a 32-bit int gives "FFFFFFFF",
// and as a short "FFFF".
COLostream& COLostream::operator<<(int Value) { COL_OSTREAM_FORMAT("%i", "%X", Value); }
COLostream& COLostream::operator<<(unsigned int Value) { COL_OSTREAM_FORMAT("%u", "%X", Value); }
COLostream& COLostream::operator<<(short Value) { COL_OSTREAM_FORMAT("%hi", "%hX", Value); }
COLostream& COLostream::operator<<(unsigned short Value) { COL_OSTREAM_FORMAT("%hu", "%hX", Value); }
COLostream& COLostream::operator<<(long Value) { COL_OSTREAM_FORMAT("%li", "%lX", Value); }
COLostream& COLostream::operator<<(unsigned long Value) { COL_OSTREAM_FORMAT("%lu", "%lX", Value); }
COLostream& COLostream::operator<<(long long Value) { COL_OSTREAM_FORMAT("%lli", "%llX", Value); }
COLostream& COLostream::operator<<(unsigned long long Value)
{
   // The longest 64-bit decimal has 20 characters, well within the macro's 64-byte buffer.
   COL_OSTREAM_FORMAT("%llu", "%llX", Value);
}
#undef COL_OSTREAM_FORMAT

// The base does not apply to floating point. COLwriteFloat's result is used as the number of bytes
// to write.
COLostream& COLostream::operator<<(float Value)
{
   char Buffer[COLdoubleTextCapacity];
   d->sink->write(Buffer, static_cast<unsigned>(COLwriteFloat(Value, Buffer)));
   return *this;
}

COLostream& COLostream::operator<<(double Value)
{
   char Buffer[COLdoubleTextCapacity];
   d->sink->write(Buffer, static_cast<unsigned>(COLwriteDouble(Value, Buffer)));
   return *this;
}

COLostream& COLostream::operator<<(const void* Pointer)
{
   char Buffer[32];
   // Lower-case digits whatever the base: address 255 gives "0xff".
   const int Count = std::snprintf(Buffer, sizeof Buffer, "0x%lx",
                                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(Pointer)));
   d->sink->write(Buffer, static_cast<unsigned>(Count));
   return *this;
}

COLostream& COLostream::operator<<(bool Value)
{
   if (Value)
      d->sink->write("True", 4);
   else
      d->sink->write("False", 5);
   return *this;
}

// The manipulator is applied at once and not deleted; it stays with the caller.
COLostream& COLostream::operator<<(COLostreamManip& Manipulator)
{
   Manipulator.apply(*this);
   return *this;
}

COLostream& COLflush(COLostream& Stream)
{
   Stream.flush();
   return Stream;
}

COLostream& COLendl(COLostream& Stream)
{
   Stream.writeLineEnd();
   return Stream;
}

COLostream& COLhex(COLostream& Stream)
{
   Stream.setBase(16);
   return Stream;
}

COLostream& COLdec(COLostream& Stream)
{
   Stream.setBase(10);
   return Stream;
}

COLostream& COLindent(COLostream& Stream)
{
   Stream.indent();
   return Stream;
}

COLostream& COLoutdent(COLostream& Stream)
{
   Stream.outdent();
   return Stream;
}

COLostream& COLresetIndent(COLostream& Stream)
{
   Stream.resetIndent();
   return Stream;
}

namespace
{
// A plain function with the signature COLostreamManip1 stores, forwarding to the member function.
void setIndentUnit(COLostream& Stream, const COLstring& Unit) { Stream.setIndentString(Unit); }
} // namespace

// The manipulator keeps its own copy of Unit. Dereference the result before inserting it: the bare
// pointer would select the const void* overload and print an address.
COLostreamManip1<COLstring>* COLsetIndentString(const COLstring& Unit)
{
   return new COLostreamManip1<COLstring>(setIndentUnit, Unit);
}

// The stream's sink borrows the member string, which is built before the sink is first used.
COLostreamString::COLostreamString() : COLostream(static_cast<COLsink*>(nullptr), false)
{
   setSink(new COLsinkString(m_String), true);
}

COLostreamString::~COLostreamString() = default;

// --- Process-wide streams ---------------------------------------------------------------------

namespace
{
// Raw bytes rather than stream objects, so that construction and destruction happen only where
// StandardStreamsUsers decides.
alignas(COLostream) unsigned char CerrStorage[sizeof(COLostream)];
alignas(COLostream) unsigned char CoutStorage[sizeof(COLostream)];
alignas(COLostream) unsigned char ClogStorage[sizeof(COLostream)];
int StandardStreamsUsers = 0;
} // namespace

COLostream& COLcerr = reinterpret_cast<COLostream&>(CerrStorage);
COLostream& COLcout = reinterpret_cast<COLostream&>(CoutStorage);
COLostream& COLclog = reinterpret_cast<COLostream&>(ClogStorage);

COLstandardStreamsInit::COLstandardStreamsInit()
{
   // With three including units the count runs 1, 2, 3 and only the first step builds; at exit it
   // runs 2, 1, 0 and only the last destroys.
   if (StandardStreamsUsers++ == 0)
   {
      new (CerrStorage) COLostream(new COLsinkStandardErr, true);
      new (CoutStorage) COLostream(new COLsinkStandardOut, true);
      new (ClogStorage) COLostream(new COLsinkStandardOut, true);
   }
}

COLstandardStreamsInit::~COLstandardStreamsInit()
{
   if (--StandardStreamsUsers == 0)
   {
      // Explicit destructor calls match the placement new and also delete the owned sinks; the
      // storage itself is static and is not freed.
      std::launder(reinterpret_cast<COLostream*>(ClogStorage))->~COLostream();
      std::launder(reinterpret_cast<COLostream*>(CoutStorage))->~COLostream();
      std::launder(reinterpret_cast<COLostream*>(CerrStorage))->~COLostream();
   }
}
