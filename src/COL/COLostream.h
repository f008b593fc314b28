// COLostream: formatted output onto one COLsink. Every written value is one write call on the
// sink. Integers are decimal, or upper-case hexadecimal without prefix after COLhex; floating
// point is COLdoubleText's ("%f" where that keeps the value), pointers "0x%lx", booleans "True" and "False". A stream never flushes on its
// own: a message written to a buffering sink ends with COLflush.
//
// COLcerr (standard error: assertion texts), COLcout (standard output: fatal-error texts) and
// COLclog (standard output) are the process-wide streams; they exist from static
// initialisation to process exit.
#pragma once

#include "COLsink.h"
#include "COLstring.h"

class COLostream;
class COLostreamPrivate;
class COLostreamManip;

using COLostreamFunction = COLostream& (*)(COLostream&);

class COLostream
{
public:
   // A sink the stream does not own.
   explicit COLostream(COLsink* Sink);
   COLostream(COLsink* Sink, bool OwnsSink);
   // Appends to the caller's string.
   explicit COLostream(COLstring& Target);
   // Appends to Target, which the stream's sink deletes when OwnsString is set.
   COLostream(COLstring* Target, bool OwnsString);
   // Deletes an owned sink; does not flush.
   virtual ~COLostream();
   COLostream(const COLostream&) = delete;
   COLostream& operator=(const COLostream&) = delete;

   // Replaces the sink, deleting the current one first when it is owned. A null sink is a
   // failed precondition.
   COLsink* setSink(COLsink* Sink, bool OwnsSink);
   COLsink* sink() const;
   bool ownsSink() const;

   void flush();
   void writeLineEnd();
   COLostream& write(const char* Data, unsigned Size);

   unsigned base() const;
   void setBase(unsigned Base);
   const char* newLine() const;
   void setNewLine(const char* NewLine);
   const COLstring& indentString() const;
   void setIndentString(const COLstring& Unit);
   unsigned indentLevel() const;
   void setIndentLevel(unsigned Level);
   void indent();
   void outdent();
   void resetIndent();

   COLostream& operator<<(const char* Text);
   COLostream& operator<<(const COLstring& String);
   COLostream& operator<<(char Byte);
   COLostream& operator<<(unsigned char Byte);
   COLostream& operator<<(int Value);
   COLostream& operator<<(unsigned int Value);
   COLostream& operator<<(short Value);
   COLostream& operator<<(unsigned short Value);
   COLostream& operator<<(long Value);
   COLostream& operator<<(unsigned long Value);
   COLostream& operator<<(long long Value);
   COLostream& operator<<(unsigned long long Value);
   COLostream& operator<<(float Value);
   COLostream& operator<<(double Value);
   COLostream& operator<<(const void* Pointer);
   COLostream& operator<<(bool Value);
   COLostream& operator<<(COLostreamFunction Manipulator) { return Manipulator(*this); }
   COLostream& operator<<(COLostreamManip& Manipulator);

private:
   COLostreamPrivate* d;
};

// Manipulators.
COLostream& COLflush(COLostream& Stream);       // flushes the sink
COLostream& COLendl(COLostream& Stream);        // newline text and indentation; no flush
COLostream& COLhex(COLostream& Stream);         // base 16
COLostream& COLdec(COLostream& Stream);         // base 10
COLostream& COLindent(COLostream& Stream);      // indent level + 1
COLostream& COLoutdent(COLostream& Stream);     // indent level - 1, not below 0
COLostream& COLresetIndent(COLostream& Stream); // indent level 0

// A stream that carries the string it writes into.
class COLostreamString : public COLostream
{
public:
   COLostreamString();
   ~COLostreamString() override;
   const char* c_str() const { return m_String.c_str(); }
   const COLstring& string() const { return m_String; }
   COLstring& string() { return m_String; }

private:
   COLstring m_String;
};

// The process-wide streams. COLstandardStreamsInit builds them before the first static object
// of any unit that includes this header, and destroys them after the last.
extern COLostream& COLcerr;
extern COLostream& COLcout;
extern COLostream& COLclog;

class COLstandardStreamsInit
{
public:
   COLstandardStreamsInit();
   ~COLstandardStreamsInit();
};
static COLstandardStreamsInit COLstandardStreamsInitInstance;
