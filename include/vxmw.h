/* vxmw.h: C++ classes over the C interface of libvxm.so (static library libvxmw.a).
 *
 * The classes call nothing but the functions of vxm.h. A failed call arrives as a thrown
 * VXMerror that carries the library's description, code and named parameters; a failed check
 * of this layer throws a VXMerror with the condition's text and code 0. Objects that own a
 * counted handle take one reference when built and release it when destroyed; destructors
 * never throw. A number passed to a method is used as passed or refused with a VXMerror that
 * names it: an index wider than the call it goes to (a uint64_t column index for a 32-bit one)
 * is never cut to fewer bits.
 *
 * Linking: c++ app.cpp $(pkg-config --cflags --libs vxmw) (vxmw.pc requires vxm.pc and puts
 * -lvxmw before -lvxm), or with CMake target_link_libraries(app PRIVATE vxm::vxmw).
 *
 * Only C++ sees the declarations; included from C the header is empty.
 */
#ifndef VXMW_H
#define VXMW_H

#ifdef __cplusplus

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include <exception>

/* --- VXMstring: 8-bit copy-on-write string -------------------------------------------------- */

class VXMstringRef;

/* Copies share one buffer under an atomic count: any number of threads may copy, read and drop
 * copies of one string at once, and change their own copies. One string object itself is read by
 * several threads only while none of them changes or assigns it. */
class VXMstring
{
public:
   /* The index that stands for no position: to the end as a count, from the end as the start
    * of a backward search, not found as a result. A constant expression, and one object that
    * libvxmw.a defines, so that a reference to it links in every standard. */
   static const uint64_t npos = 0xFFFFFFFFu;

   VXMstring();
   VXMstring(const char* pText);
   VXMstring(const char* pText, uint64_t Start, uint64_t Count);
   explicit VXMstring(char Character);
   VXMstring(uint64_t Count, char Character);
   VXMstring(const VXMstring& Other);
   VXMstring(const VXMstring& Other, uint64_t Start, uint64_t Count);
   ~VXMstring();

   VXMstring& operator=(const VXMstring& Other);
   VXMstring& operator=(const char* pText);

   uint64_t Length() const;
   bool IsEmpty() const { return Length() == 0; }
   const char* c_str() const { return pText_ != nullptr ? pText_ : ""; }
   operator const char*() const { return c_str(); }
   /* The shared buffer, null when empty (for inspection). */
   const VXMstringRef* Buffer() const { return pBuffer_; }

   /* Makes the buffer private and returns its characters (the constant empty text when
    * empty, which must not be written to). */
   char* WritableText();
   /* Makes the buffer private and returns the character at Index (Index < Length()). */
   char* WritableAt(uint64_t Index);

   VXMstring& Append(const VXMstring& Text);
   VXMstring& Append(const char* pText);
   VXMstring& Append(const char* pText, uint64_t Count);
   VXMstring& Append(char Character);
   VXMstring& operator+=(const VXMstring& Text) { return Append(Text); }
   VXMstring& operator+=(const char* pText) { return Append(pText); }
   VXMstring& operator+=(char Character) { return Append(Character); }
   VXMstring& Assign(uint64_t Count, char Character);

   uint64_t Find(const VXMstring& Needle, uint64_t Start = 0) const;
   uint64_t Find(const char* pNeedle, uint64_t Start = 0) const;
   uint64_t FindBackward(const VXMstring& Needle, uint64_t Start = npos) const;
   uint64_t FindBackward(const char* pNeedle, uint64_t Start = npos) const;

   VXMstring Substring(uint64_t Start, uint64_t Count = npos) const;
   VXMstring& Erase(uint64_t Start, uint64_t Count = npos);
   VXMstring& Insert(uint64_t Start, const char* pText, uint64_t TextStart = 0,
                     uint64_t TextCount = npos);
   VXMstring& Prepend(const char* pText, uint64_t TextStart = 0, uint64_t TextCount = npos);
   VXMstring& Replace(uint64_t Start, uint64_t Count, const VXMstring& Other,
                      uint64_t OtherStart = 0, uint64_t OtherCount = npos);

   enum StripMode { StripLeading = 0, StripTrailing = 1, StripBoth = 2 };
   VXMstring Strip(int Mode, char Character = ' ') const;
   VXMstring& RemoveCharacter(char Character);
   VXMstring& ReplaceCharacter(char From, char To);

   int Compare(const VXMstring& Other) const;
   int Compare(const char* pOther) const;

   void Clear();

private:
   void take(VXMstringRef* pBuffer);
   void drop();
   void makePrivate();

   const char* pText_;
   VXMstringRef* pBuffer_;
};

/* Byte comparison of a string with a string or a text (a null text reads as empty), in either
 * order. Each pair has its own operator: through the conversion to const char* a missing one
 * would be ambiguous, or would compare the two texts' addresses. */
inline bool operator==(const VXMstring& Left, const VXMstring& Right) { return Left.Compare(Right) == 0; }
inline bool operator!=(const VXMstring& Left, const VXMstring& Right) { return Left.Compare(Right) != 0; }
inline bool operator<(const VXMstring& Left, const VXMstring& Right) { return Left.Compare(Right) < 0; }
inline bool operator>(const VXMstring& Left, const VXMstring& Right) { return Left.Compare(Right) > 0; }
inline bool operator<=(const VXMstring& Left, const VXMstring& Right) { return Left.Compare(Right) <= 0; }
inline bool operator>=(const VXMstring& Left, const VXMstring& Right) { return Left.Compare(Right) >= 0; }
inline bool operator==(const VXMstring& Left, const char* Right) { return Left.Compare(Right) == 0; }
inline bool operator!=(const VXMstring& Left, const char* Right) { return Left.Compare(Right) != 0; }
inline bool operator<(const VXMstring& Left, const char* Right) { return Left.Compare(Right) < 0; }
inline bool operator>(const VXMstring& Left, const char* Right) { return Left.Compare(Right) > 0; }
inline bool operator<=(const VXMstring& Left, const char* Right) { return Left.Compare(Right) <= 0; }
inline bool operator>=(const VXMstring& Left, const char* Right) { return Left.Compare(Right) >= 0; }
inline bool operator==(const char* Left, const VXMstring& Right) { return Right.Compare(Left) == 0; }
inline bool operator!=(const char* Left, const VXMstring& Right) { return Right.Compare(Left) != 0; }
inline bool operator<(const char* Left, const VXMstring& Right) { return Right.Compare(Left) > 0; }
inline bool operator>(const char* Left, const VXMstring& Right) { return Right.Compare(Left) < 0; }
inline bool operator<=(const char* Left, const VXMstring& Right) { return Right.Compare(Left) >= 0; }
inline bool operator>=(const char* Left, const VXMstring& Right) { return Right.Compare(Left) <= 0; }
VXMstring operator+(const VXMstring& Left, const VXMstring& Right);
VXMstring operator+(const char* Left, const VXMstring& Right);
VXMstring operator+(const VXMstring& Left, const char* Right);
VXMstring operator+(char Left, const VXMstring& Right);
VXMstring operator+(const VXMstring& Left, char Right);

/* A copy of Text in which every carriage return is followed by a line feed. */
VXMstring VXMaddLineFeeds(const char* pText);

/* --- VXMerror: what every class here throws ----------------------------------------------- */

/* A std::exception whose what() is Description(): a handler of either catches it (put the one of
 * VXMerror first, where both are). The classes report every failure by throwing it, so a host
 * built without exceptions (-fno-exceptions) ends at the first failure (std::terminate): such a
 * host uses the C calls of vxm.h, which return their errors. */
class VXMerror : public std::exception
{
public:
   /* A check of this layer: no error handle. */
   VXMerror(const char* Description, uint64_t Line, const char* FileName, int64_t Code);
   /* A failed call: keeps a reference on the library's error handle. */
   VXMerror(void* ErrorHandle, uint64_t Line, const char* FileName);
   VXMerror(const VXMerror& Other);
   VXMerror& operator=(const VXMerror& Other);
   ~VXMerror() override;

   /* Description(). */
   const char* what() const noexcept override;

   /* The library's 32-bit code (vxm.h, VXM_ERROR_...) sign-extended, as _VXMerrorGetCode writes
    * it: 0x80002001 reads as -2147475455, so compare uint32_t(Code()) with the constants. A check
    * of this layer has code 0; an all-ones error handle gives -1 ("Call failed."). */
   int64_t Code() const { return Code_; }
   /* The library's description, as _VXMerrorGetDescription gives it. For the errors of calls
    * that read a message (a parse, a translation, a transformation, an acknowledgement) it is the
    * whole report of several CR LF lines: code, the error's text, its parameters, then the
    * message read and its hex dump; the error's own text alone is the named parameter
    * PlainError (GetParameter("PlainError")). Other errors have no PlainError, and their
    * description is the error's own text. Print PlainError when HasParameter("PlainError"),
    * else Description(). */
   const char* Description() const { return pDescription_ != nullptr ? pDescription_ : ""; }
   uint64_t Line() const { return Line_; }
   const char* FileName() const { return pFileName_ != nullptr ? pFileName_ : ""; }
   void* ErrorHandle() const { return ErrorHandle_; }

   /* Named parameters of the library's error; none without a handle (GetParameter then gives
    * null). GetParameter of a name the error does not hold gives the empty text and, unlike
    * _VXMerrorGetParameter, adds nothing to the error. */
   const char* GetParameter(const char* Name) const;
   int32_t CountOfParameter() const;
   bool HasParameter(const char* Name) const;
   const char* GetKey(int32_t Index) const;

   /* "Error Code : <code>\nDescription : <description>\n" */
   VXMstring Text() const;

private:
   char* pDescription_;
   int64_t Code_;
   uint64_t Line_;
   char* pFileName_;
   void* ErrorHandle_;
};

/* --- Plug-ins of the message-transport framework ------------------------------------------ */

class VXMengine;
class VXMtable;
class VXMdateTime;
class VXMoutputLog;
class VXMwrapper;
class VXMtransport;
struct VXMenginePrivate;
struct VXMwrapperPrivate;
struct VXMtablePrivate;
struct VXMtableRowPrivate;
struct VXMdateTimePrivate;
struct VXMmessagePrivate;
struct VXMmessageDefinitionPrivate;
struct VXMtableDefinitionPrivate;
struct VXMtableGrammarPrivate;

/* Receives text lines (the engine's log lines among them). */
class VXMoutputLog
{
public:
   virtual ~VXMoutputLog();
   virtual const char* LineEnd();
   virtual void Write(const char* pLine) = 0;
};

/* Prints each line with a newline on standard output; lines written from several threads at
 * once are each printed whole. */
class VXMcoutOutputLog : public VXMoutputLog
{
public:
   void Write(const char* pLine) override;
};

/* Moves framed bytes; belongs to an engine once given to VXMengine::SetTransport. */
class VXMtransport
{
public:
   VXMtransport();
   virtual ~VXMtransport();
   /* Writes "Error :<description> (Code <code>)" to the engine's log, if it has one, through
    * VXMengine::WriteLog. */
   virtual void ReportError(unsigned Code, const char* pDescription);
   virtual void SendMessage(const VXMstring& Message, size_t ConnectionIndex) = 0;

   /* The engine's log (see VXMengine::OutputLog). */
   VXMoutputLog* OutputLog();
   VXMwrapper* Wrapper();

   VXMengine* m_pEngine;

private:
   VXMtransport(const VXMtransport&) = delete;
   VXMtransport& operator=(const VXMtransport&) = delete;
};

/* Cuts complete messages out of received data and frames outgoing ones. */
class VXMwrapper
{
public:
   VXMwrapper();
   virtual ~VXMwrapper();
   /* Turns Message into its framed form in place. */
   virtual void Frame(VXMstring& Message) = 0;
   /* Takes one complete message out of Buffer into Message; false when there is none. */
   virtual bool Unframe(VXMstring& Buffer, VXMstring& Message) = 0;
   /* Hands a complete message to the engine's ParseMessage. */
   virtual void OnMessage(const VXMstring& Message, size_t ConnectionIndex);
   /* Appends Data to the connection's buffer and handles every complete message in it;
    * returns how many. */
   virtual size_t OnData(const VXMstring& Data, size_t ConnectionIndex);
   /* The same for Size bytes at pData, as received: a zero byte among them is a byte like
    * any other (a VXMstring ends at its first one). The bytes are read during the call only.
    * Here, where Unframe reads a text, data that holds a zero byte is refused whole before
    * anything changes (VXMerror, code 0: "The data of connection C holds a zero byte at
    * offset K, which the wrapper's text buffer cannot hold."); the rest goes to
    * OnData(VXMstring). VXMllpWrapper takes every byte. */
   virtual size_t OnData(const char* pData, size_t Size, size_t ConnectionIndex);
   /* Told of received bytes that are dropped instead of handed on, with the connection's
    * index (VXMllpWrapper says when). By default it writes "Error :<description> (Code
    * <code>)" to the engine's log, the code in hexadecimal as "0x80000100" (where
    * VXMtransport::ReportError writes it in signed decimal); override it to act on the
    * connection. */
   virtual void OnDataError(uint32_t Code, const char* pDescription, size_t ConnectionIndex);

   void SetEngine(VXMengine* pEngine);
   VXMengine* Engine();
   VXMtransport* Transport();
   /* Frames a copy of Message and hands it to the engine's transport, if there is one. Several
    * threads may send at once through one engine and its LLP wrapper (the transport then gets
    * calls from each of them). OnData and ClearBuffer of one wrapper are for one thread at a
    * time, and the block and limit setters not for while another thread sends or receives. */
   void Send(const VXMstring& Message, size_t ConnectionIndex);
   /* Ends the connection: call it when a connection closes. A wrapper keeps a state for each
    * connection index from its first data until then, and here frees it, so that a server's
    * wrapper holds only the connections that have not ended; the index may be used again, for
    * a new stream. What the connection held is dropped (VXMllpWrapper reports it, below; this
    * class drops its text without a report); an OnData of that connection under way (whose
    * message handler clears its own connection) takes none of its data after the message. A
    * wrapper destroyed drops what its connections hold without a report: end each connection
    * first to have it reported. */
   void ClearBuffer(size_t ConnectionIndex);

private:
   VXMwrapper(const VXMwrapper&) = delete;
   VXMwrapper& operator=(const VXMwrapper&) = delete;
   // The LLP wrapper keeps its own state of each connection beside the text buffer.
   friend class VXMllpWrapper;
   VXMwrapperPrivate* pMember;
};

/* LLP framing: header (start) block 0x0B, trailer (end) block 0x1C 0x0D. A frame is the start
 * block, the message and the end block; the blocks may be set to other texts, and an empty
 * end block never ends a frame.
 *
 * OnData splits each connection's stream itself, in time linear in the bytes received,
 * whatever the cut of the stream into calls; it does not call Unframe (a subclass with an
 * Unframe of its own derives from VXMwrapper, or overrides OnData too). Every complete frame
 * is handed to OnMessage once, whole and unchanged, in stream order, when its message holds
 * no zero byte and the frame has at most GetMaxFrameSize() bytes. Everything else is dropped
 * and reported to OnDataError with VXM_ERROR_GENERAL (0x80000100) and the connection's index,
 * in stream order among the messages (but for what a wrapper destroyed before ClearBuffer
 * ended a connection held, which goes without a report); no dropped byte ever becomes part of
 * a message:
 * - Bytes outside a frame (before a start block, after an end block, an end block without a
 *   frame): "Connection C: N bytes outside a frame were dropped." ("1 byte ... was dropped."),
 *   once the run ends at a start block or the connection ends, and for each GetMaxFrameSize()
 *   bytes of a run that goes on.
 * - A start block before the open frame's end block: the open frame is dropped ("Connection
 *   C: a frame was dropped after N bytes: a start block came before its end block.", N
 *   counting its start block and message bytes) and the new start block begins a frame.
 * - A zero byte in a message: "Connection C: a frame was dropped: its message holds a zero
 *   byte at offset K." (K from 0, the message's first byte).
 * - A frame of more than GetMaxFrameSize() bytes, at the byte that takes it past the maximum:
 *   "Connection C: a frame was dropped: it passes the maximum frame size of M bytes."
 * - A frame open when ClearBuffer ends the connection: "Connection C: a frame was dropped after
 *   N bytes: the connection ended before its end block." (N as above), and after it any bytes
 *   still to split (left by a handler that threw, or given by a handler on its own
 *   connection): "Connection C: N bytes not yet split were dropped: the connection ended."
 *   ClearBuffer makes these reports after the connection's state is gone.
 * After a zero byte or the maximum the rest of that frame is dropped without a further report,
 * up to its end block, or up to a start block, which begins a frame. Between calls a
 * connection keeps the message of its open frame, below the maximum, and no byte outside a
 * frame (only their count). Bytes a message
 * handler gives for its own connection are split after the data under way (that OnData
 * returns 0; the one under way counts their messages), and when a handler throws, the bytes
 * after its message wait for the next OnData of the connection. A block set
 * while a frame is open applies to the bytes received after it. */
class VXMllpWrapper : public VXMwrapper
{
public:
   VXMllpWrapper();
   ~VXMllpWrapper() override;
   void Frame(VXMstring& Message) override;
   /* The first complete frame of Buffer by the rules above, without reports: its message goes
    * to Message, and Buffer keeps the bytes after the frame (what stood before the frame is
    * dropped with it); false, Buffer unchanged, when there is none. */
   bool Unframe(VXMstring& Buffer, VXMstring& Message) override;
   size_t OnData(const VXMstring& Data, size_t ConnectionIndex) override;
   size_t OnData(const char* pData, size_t Size, size_t ConnectionIndex) override;

   void SetHeaderBlock(const char* pValue);
   const char* GetHeaderBlock() const;
   void SetTrailerBlock(const char* pValue);
   const char* GetTrailerBlock() const;
   /* The most bytes a frame may have, its blocks included: 67108864 (64 MB, the limit of
    * message XML in vxm.h) unless set. 0 is refused ("Size > 0"). */
   void SetMaxFrameSize(uint64_t Size);
   uint64_t GetMaxFrameSize() const;

private:
   struct Blocks;
   Blocks* pBlocks;
};

/* --- Engine, message and tables ----------------------------------------------------------- */

class VXMengine
{
public:
   VXMengine();
   /* Takes a reference on an engine handle of vxm.h; a null handle is refused ("Handle !=
    * NULL"). */
   explicit VXMengine(void* Handle);
   virtual ~VXMengine();

   virtual void SendMessage(const char* pMessage);
   virtual void Load(const char* pFileName);
   /* Receives each complete message that arrives through the framing wrapper; override it. */
   virtual void ParseMessage(const char* pMessage, size_t ConnectionIndex);
   /* MessageIndex receives the index of the identified message definition (left as it was when
    * the call fails). It is a size_t to index the host's own arrays; its value is always below
    * CountOfMessage(), a 32-bit number, so MessageName(uint32_t(MessageIndex)) and
    * GetMessage(uint32_t(MessageIndex)) take it exactly. */
   virtual void ParseMessageIntoTable(const char* pMessage, VXMtable& Table, size_t& MessageIndex);
   virtual void SendMessage(const char* pMessage, size_t ConnectionIndex);

   void* EngineHandle() const;

   /* The plug-ins belong to the engine from here on. SetOutputLog hooks the log to the engine
    * that serves the calling thread (in per-thread mode, call it on each thread whose engine
    * should log into it); each of those engines writes one line per call into it, and once
    * this object is destroyed, on whatever thread, no engine starts a write into it or its log
    * again, whichever object of the handle the engine then serves. Several threads may call it
    * on one object at once. No lock of the library is held while the log's Write runs, so a
    * Write may wait for another thread that logs into the same object; the writes of several
    * threads may therefore run at once, and a log written from several threads guards its own
    * state. The log the object owns is swapped for the new one; the old log is deleted after
    * the last write in progress ends (possibly on the writer's thread). The log of a destroyed
    * object likewise: deleted at the destruction, or, while a write is under way, once the
    * last write in progress ends (possibly on the writer's thread). */
   void SetOutputLog(VXMoutputLog* pLog);
   /* The log, until the next SetOutputLog or the engine's destruction deletes it (later only
    * while a write into it is under way): while other threads may call SetOutputLog, write
    * through WriteLog instead of the pointer. */
   VXMoutputLog* OutputLog() const;
   const char* LineEnd() const;
   /* Hands one line to the log, if there is one. Every line the classes and the engines write
    * goes this way, one at a time from each thread, with no lock held; a log that another
    * thread replaces meanwhile still takes the line and is deleted only after it. */
   void WriteLog(const char* pText);
   void SetWrapper(VXMwrapper* pWrapper);
   VXMwrapper* Wrapper() const;
   void SetTransport(VXMtransport* pTransport);
   VXMtransport* Transport() const;

   uint64_t CountOfMessage();
   /* Message indexes are 32-bit here, as in vxm.h (_VXMengineMessageName); see
    * ParseMessageIntoTable for the index it writes. */
   const char* MessageName(uint32_t MessageIndex);
   uint64_t GetCountOfTable();
   void* GetTable(uint32_t TableIndex);
   void* GetMessage(uint32_t MessageIndex);
   uint64_t GetAckMessageIndex();
   /* Parses the message with the incoming configuration and produces it in the outgoing one;
    * MessageIndex receives the index of the identified message definition, and is left as it
    * was when the call fails. The text lives until the engine's next operation. */
   const char* TransformMessage(const char* pMessage, uint64_t IncomingConfigIndex,
                                uint64_t OutgoingConfigIndex, size_t& MessageIndex);
   uint64_t GetCurrentConfig();
   void SetCurrentConfig(uint32_t ConfigIndex);
   uint64_t CountOfConfig();
   const char* ConfigName(uint32_t ConfigIndex);
   uint64_t GetIncomingConfigIndex();
   uint64_t GetOutgoingConfigIndex();
   uint64_t GetIgnoreMessageIndex();
   const char* GenerateAckFromMessage(const char* pMessage);
   const char* TranslateMessageToHl7StandardXml(const char* pMessage);
   const char* TranslateHl7StandardXmlToMessage(const char* pXml);
   /* Writes the XSD schema files of the loaded messages: one file named pFileName, or one per
    * message beside it, as the current configuration says. */
   void GetTibcoSchema(const char* pFileName);
   void SetPythonKeyValuePair(const char* pKey, const char* pValue);
   void ExtendPythonLibraryPath(const char* pPath);
   uint64_t GetMajorVersion();
   uint64_t GetMinorVersion();
   uint64_t GetBuildNumber();
   const char* GetVersionString();
   void SetDefaultDatabase(const char* pApiName, const char* pDatabaseName, const char* pUserName,
                           const char* pPassword);
   bool IsUsingPassthruMapping();
   void SetRejectBadSegmentGrammarFlag(uint32_t Flag);

private:
   VXMengine(const VXMengine&) = delete;
   VXMengine& operator=(const VXMengine&) = delete;
   VXMenginePrivate* pMember;
};

/* A light view of one row of a VXMtable, to reach the row's sub-tables. */
class VXMtableRow
{
public:
   VXMtableRow(VXMtable* ipTable, uint64_t RowIndex);
   virtual ~VXMtableRow();
   void* TableHandle() const;
   uint64_t RowIndex() const;
   VXMtable& SubTable(uint64_t SubTableIndex);

private:
   VXMtableRow(const VXMtableRow&) = delete;
   VXMtableRow& operator=(const VXMtableRow&) = delete;
   VXMtableRowPrivate* pMember;
};

/* A result table. Row and column arguments come row first, (RowIndex, ColumnIndex): the C cell
 * calls of vxm.h take the column first (_VXMtableGetStringA(Table, ColumnIndex, RowIndex, ...)). */
class VXMtable
{
public:
   VXMtable();
   explicit VXMtable(void* TableHandle);
   virtual ~VXMtable();

   /* For a table from SubTable(): the handle of the sub-table now at its place. */
   void* TableHandle() const;
   uint64_t CountOfRow();
   uint64_t CountOfColumn();
   const char* Name();
   uint64_t ColumnIndex(const char* pColumnName);
   const char* ColumnName(uint32_t ColumnIndex);
   uint32_t ColumnType(uint32_t ColumnIndex);
   bool GetColumnIsKey(uint32_t ColumnIndex);
   void AddRow();
   uint64_t CountOfSubTable();
   /* Owned by this table and valid until its destruction. It stands for the sub-table at
    * RowIndex, SubTableIndex of this table as the table is at each call: after a parse into this
    * table, or anything else that fills, empties or adds to it, it reads what is there now, and
    * while the table has no such row or sub-table its calls throw. It holds no reference of its
    * own: to keep a sub-table as it is, make a VXMtable of its TableHandle(). */
   VXMtable& SubTable(uint64_t RowIndex, uint64_t SubTableIndex);
   /* Valid until the next Row() or the table's destruction. */
   VXMtableRow& Row(uint64_t RowIndex);

   void SetString(uint64_t RowIndex, uint64_t ColumnIndex, const char* pValue);
   void SetDouble(uint64_t RowIndex, uint64_t ColumnIndex, double Value);
   void SetInteger(uint64_t RowIndex, uint64_t ColumnIndex, int64_t Value);
   void SetDateTime(uint64_t RowIndex, uint64_t ColumnIndex, const VXMdateTime& Value);
   const char* GetString(uint64_t RowIndex, uint64_t ColumnIndex);
   double GetDouble(uint64_t RowIndex, uint64_t ColumnIndex);
   int64_t GetInteger(uint64_t RowIndex, uint64_t ColumnIndex);
   /* Shares the cell's own value: a change through the result changes the cell. */
   VXMdateTime GetDateTime(uint64_t RowIndex, uint64_t ColumnIndex);
   int32_t State(uint64_t RowIndex, uint64_t ColumnIndex);
   bool IsNull(uint64_t RowIndex, uint64_t ColumnIndex);
   void SetNull(uint64_t RowIndex, uint64_t ColumnIndex);
   bool IsNode();
   VXMstring Dump();

private:
   VXMtable(const VXMtable&) = delete;
   VXMtable& operator=(const VXMtable&) = delete;
   // A view of the sub-table at RowIndex, SubTableIndex of pParent (see SubTable()).
   VXMtable(VXMtable* pParent, uint64_t RowIndex, uint64_t SubTableIndex);
   VXMtablePrivate* pMember;
};

/* A result table shaped after one message definition of an engine. */
class VXMmessage : public VXMtable
{
public:
   /* A null TableHandle makes a new table, shaped after the message with one row. */
   VXMmessage(void* EngineHandle, void* TableHandle, uint64_t MessageIndex);
   VXMmessage(VXMengine& Engine, uint64_t MessageIndex);
   ~VXMmessage() override;

   void* EngineHandle() const;
   uint64_t MessageIndex() const;
   void AddRow();
   const char* GenerateMessage();

private:
   VXMmessagePrivate* pRecord;
};

/* --- Definitions (borrowed handles; a null handle aborts the process) --------------------- */

class VXMmessageDefinition
{
public:
   explicit VXMmessageDefinition(void* Handle);
   virtual ~VXMmessageDefinition();
   void* GetMessageDefHandle() const;
   const char* GetName();
   const char* GetDescription();
   void* GetTableGrammar();

private:
   VXMmessageDefinition(const VXMmessageDefinition&) = delete;
   VXMmessageDefinition& operator=(const VXMmessageDefinition&) = delete;
   VXMmessageDefinitionPrivate* pMember;
};

class VXMtableDefinition
{
public:
   explicit VXMtableDefinition(void* Handle);
   virtual ~VXMtableDefinition();
   void* GetTableDefHandle() const;
   const char* GetTableName();
   uint64_t GetCountOfColumn();
   const char* GetColumnName(uint64_t ColumnIndex);
   uint32_t GetColumnType(uint64_t ColumnIndex);
   bool GetColumnIsKey(uint64_t ColumnIndex);
   VXMstring Dump();

private:
   VXMtableDefinition(const VXMtableDefinition&) = delete;
   VXMtableDefinition& operator=(const VXMtableDefinition&) = delete;
   VXMtableDefinitionPrivate* pMember;
};

class VXMtableGrammar
{
public:
   explicit VXMtableGrammar(void* Handle);
   virtual ~VXMtableGrammar();
   void* GetTableGrammarHandle() const;
   const char* GetName();
   uint64_t GetCountOfSubGrammar();
   bool GetIsNode();
   void* GetSubGrammar(uint64_t Index);
   void* GetTable();
   VXMstring Dump();

private:
   VXMtableGrammar(const VXMtableGrammar&) = delete;
   VXMtableGrammar& operator=(const VXMtableGrammar&) = delete;
   VXMtableGrammarPrivate* pMember;
};

/* --- Date-time, library loading, events, encoding ----------------------------------------- */

/* A counted date-time value, shared by its copies (and by the table cell it was read from). It
 * holds an OLE automation date (days since 30 December 1899, the time of day as the fraction), a
 * second fraction below the whole seconds, and a zone offset, which is undefined until SetZone.
 * The part getters and Format serve the dates from 1 January 100 00:00:00 to 31 December 9999
 * 00:00:00 (the range the library itself reads and formats, so no later time of those two days),
 * and the setters of parts accept exactly those. */
class VXMdateTime
{
public:
   /* A null value (date 0, which the part getters read as 30/12/1899 00:00:00). */
   VXMdateTime();
   /* The local date and time of Time, no zone. A time whose local date is outside the range
    * above throws, naming the time. */
   explicit VXMdateTime(time_t Time);
   explicit VXMdateTime(void* Handle);
   VXMdateTime(const VXMdateTime& Other);
   VXMdateTime& operator=(const VXMdateTime& Other);
   virtual ~VXMdateTime();
   static VXMdateTime Now();

   void* DateTimeHandle() const;
   /* Stores any date as it is (a date outside the range above too, which the part getters then
    * refuse), makes the zone undefined and keeps the second fraction. */
   void SetDATE(double NewValue);
   double GetDATE() const;
   void SetSecondFraction(double Value);
   double GetSecondFraction() const;
   /* The zone in whole hours, -546 to 546 (kept in 16-bit minutes; others are refused). */
   void SetZone(int Value);
   /* The zone's whole hours; 0 while the zone is undefined. */
   int GetZone() const;
   bool GetIsNull() const;
   /* Date 0, no second fraction, no zone. */
   void SetNull();

   /* Each stores the date of its parts, every part within its range (a time of day 00:00:00 to
    * 23:59:59) and the date within the range above; like SetDATE it makes the zone undefined
    * (GetZone 0) and keeps the second fraction. Otherwise false, with the value, zone and
    * fraction unchanged. SetTime stores the time of day on 30 December 1899 (day 0). */
   bool SetDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second);
   bool SetDate(int Year, int Month, int Day);
   bool SetTime(int Hour, int Minute, int Second);

   /* Parts of the stored date; "Date time error." for a date outside the range above (set
    * through SetDATE, or a table cell's). */
   int GetYear() const;
   int GetMonth() const;
   int GetDay() const;
   int GetHour() const;
   int GetMinute() const;
   int GetSecond() const;
   int GetDayOfWeek() const; /* 1 = Sunday to 7 = Saturday */
   int GetDayOfYear() const; /* 1-based */
   /* "day/month/year hour:minute:second. (zone hours)"; "Date time error." as the getters. */
   VXMstring Format() const;

private:
   VXMdateTimePrivate* pMember;
};

class VXMdll
{
public:
   VXMdll();
   virtual ~VXMdll();
   void LoadLibrary(const VXMstring& DllFileName, bool IsOwner);
   void FreeLibrary();
   void* GetProcAddress(const char* pProcName);
   VXMstring GetLibraryName();

private:
   VXMdll(const VXMdll&) = delete;
   VXMdll& operator=(const VXMdll&) = delete;
   void* DllHandle;
};

class VXMmanualResetEvent
{
public:
   VXMmanualResetEvent();
   ~VXMmanualResetEvent();
   void Reset();
   void Signal();
   void Wait();
   /* True when the event was signalled, false on time-out. */
   bool WaitWithTimeout(unsigned TimeoutInMilliseconds);

private:
   VXMmanualResetEvent(const VXMmanualResetEvent&) = delete;
   VXMmanualResetEvent& operator=(const VXMmanualResetEvent&) = delete;
   void* EventHandle;
};

class VXMvaranexEncoding
{
public:
   VXMvaranexEncoding();
   explicit VXMvaranexEncoding(void* Handle);
   VXMvaranexEncoding(const VXMvaranexEncoding& Other);
   VXMvaranexEncoding& operator=(const VXMvaranexEncoding& Other);
   virtual ~VXMvaranexEncoding();
   void* EncodingHandle() const { return Handle; }

   static const char* GetCurrentTranslationLocale();
   static void SetCurrentTranslationLocale(const char* pNewLocale);
   static uint32_t CountOfTranslationLocale();
   static const char* TranslationLocale(unsigned LocaleIndex);

private:
   void* Handle;
};

/* --- Retired LLP network classes: they construct, and every network call fails ------------ */

class VXMllpConnection
{
public:
   VXMllpConnection();
   explicit VXMllpConnection(void* Handle);
   VXMllpConnection(const VXMllpConnection& Other);
   VXMllpConnection& operator=(const VXMllpConnection& Other);
   virtual ~VXMllpConnection();
   void* ConnectionHandle() const { return Handle; }

   const char* GetRemoteHostName();
   const char* GetRemoteIpAddressAsString();
   uint32_t GetId();
   uint32_t GetRemoteIpAddress();
   void SendMessage(const char* pMessage);
   void Close();
   void HardClose();

private:
   void* Handle;
};

class VXMllpClient
{
public:
   VXMllpClient();
   virtual ~VXMllpClient();
   virtual void OnConnect() = 0;
   virtual void OnClosed() = 0;
   virtual void OnMessage(const char* pMessage) = 0;
   virtual void OnIgnoredData(const char* pData) = 0;
   virtual void OnError(uint32_t Code, const char* pDescription) = 0;

   const char* GetHeaderBlock();
   void SetHeaderBlock(const char* pValue);
   const char* GetTrailerBlock();
   void SetTrailerBlock(const char* pValue);
   bool GetIsConnected();
   void StopMessageLoop();
   static void RunMessageLoop();
   const char* MakePrintable(const char* pInputString, const char* pNewLine, uint32_t MaximumLength);
   void Connect(const char* pHost, int32_t Port);
   void Close();
   void HardClose();
   void SendMessage(const char* pMessage);

private:
   VXMllpClient(const VXMllpClient&) = delete;
   VXMllpClient& operator=(const VXMllpClient&) = delete;
   void* Handle;
};

class VXMllpServer
{
public:
   VXMllpServer();
   virtual ~VXMllpServer();
   virtual void OnListenerError(uint32_t Code, const char* pDescription) = 0;
   virtual void OnConnect(VXMllpConnection& Connection) = 0;
   virtual void OnDisconnect(VXMllpConnection& Connection) = 0;
   virtual void OnConnectionError(VXMllpConnection& Connection, intptr_t Value, uint32_t Code) = 0;
   virtual void OnMessage(VXMllpConnection& Connection, const char* pMessage) = 0;
   virtual void OnIgnoredData(VXMllpConnection& Connection, const char* pData) = 0;

   int32_t GetPort();
   const char* GetHost();
   void SetHost(const char* pValue);
   const char* GetHeaderBlock();
   void SetHeaderBlock(const char* pValue);
   const char* GetTrailerBlock();
   void SetTrailerBlock(const char* pValue);
   bool GetIsListening();
   VXMllpConnection GetConnection(int32_t ClientIndex);
   uint32_t CountOfConnection();
   void StopMessageLoop();
   static void RunMessageLoop();
   void StartListen(int32_t Port);
   const char* MakePrintable(const char* pInputString, const char* pNewLine, uint32_t MaximumLength);
   void StopListen();
   void CloseAll();

private:
   VXMllpServer(const VXMllpServer&) = delete;
   VXMllpServer& operator=(const VXMllpServer&) = delete;
   void* Handle;
};

#endif /* __cplusplus */

#endif /* VXMW_H */
