/* A host's own expat and PCRE, as a forwarding library loaded with RTLD_GLOBAL before libvxm.so
 * would export them: each function the library's code calls is defined here, counts the call
 * and forwards it to Debian's shared library. vxmiForwardedCalls() tells the host how many calls
 * arrived. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <expat.h>
#include <pcre.h>
#include <stdlib.h>

/* Stands between a caller and the real expat and PCRE. Every function generated by the macros
   below adds one to a shared counter, looks up its real counterpart on the first call, and passes
   its arguments and result through unchanged. pcre_free is a variable in PCRE's interface, so it
   is defined by hand at the end. No set-up call is needed. Default visibility keeps these names in
   the dynamic symbol table even when the build hides symbols, and without that no other library
   could bind to them. */
#define EXPORT __attribute__((visibility("default")))

/* One total for both libraries, counted from load and never reset. To measure a single step,
   subtract two readings: 10 before and 14 after means 4 calls. */
static int Calls;

EXPORT int vxmiForwardedCalls(void) { return Calls; }

/* Looks the name up through the library's own handle. A lookup in the global scope could find the
   forwarding function of the same name defined here, which would then call itself without end. */
static void* real(const char* Library, const char* Name)
{
   /* RTLD_LOCAL adds none of the real library's names to the global scope. The handle is never
      closed, because the function pointers kept by the callers must stay valid. */
   void* Handle = dlopen(Library, RTLD_NOW | RTLD_LOCAL);
   void* Function = Handle ? dlsym(Handle, Name) : NULL;
   /* Covers both a library that did not load and a name it lacks. Returning NULL would make the
      forwarding function call through a null pointer. */
   if (Function == NULL)
      abort();
   return Function;
}

/* Defines Name with its header's prototype: counts, then calls the real one. */
#define FORWARD(Library, Return, Name, Parameters, Arguments)                                    \
   EXPORT Return Name Parameters                                                                  \
   {                                                                                              \
      static Return(*Real) Parameters;                                                            \
      ++Calls;                                                                                    \
      if (Real == NULL)                                                                           \
         Real = (Return(*) Parameters)real(Library, #Name);                                       \
      return Real Arguments;                                                                      \
   }
/* Parameters and Arguments come in their own parentheses, so their commas do not split the macro's
   arguments. For XML_ParserFree, the last line of the body becomes "return Real (Parser);". */
#define EXPAT(Return, Name, Parameters, Arguments)                                                \
   FORWARD("libexpat.so.1", Return, Name, Parameters, Arguments)
/* This is Debian's file name for the library. Where it is absent, the first forwarded PCRE call
   aborts in real(). */
#define PCRE(Return, Name, Parameters, Arguments)                                                 \
   FORWARD("libpcre.so.3", Return, Name, Parameters, Arguments)

/* expat.h and pcre.h declare these same names, so an entry whose prototype differs from its
   header's does not compile. */
EXPAT(XML_Parser, XML_ParserCreate, (const XML_Char* Encoding), (Encoding))
EXPAT(XML_Parser, XML_ParserCreateNS, (const XML_Char* Encoding, XML_Char Separator),
      (Encoding, Separator))
EXPAT(XML_Parser, XML_ParserCreate_MM,
      (const XML_Char* Encoding, const XML_Memory_Handling_Suite* Memory,
       const XML_Char* Separator),
      (Encoding, Memory, Separator))
EXPAT(void, XML_ParserFree, (XML_Parser Parser), (Parser))
EXPAT(enum XML_Status, XML_Parse, (XML_Parser Parser, const char* Text, int Length, int Final),
      (Parser, Text, Length, Final))
EXPAT(enum XML_Status, XML_StopParser, (XML_Parser Parser, XML_Bool Resumable),
      (Parser, Resumable))
EXPAT(const XML_LChar*, XML_ErrorString, (enum XML_Error Code), (Code))
EXPAT(enum XML_Error, XML_GetErrorCode, (XML_Parser Parser), (Parser))
EXPAT(int, XML_GetCurrentByteCount, (XML_Parser Parser), (Parser))
EXPAT(XML_Index, XML_GetCurrentByteIndex, (XML_Parser Parser), (Parser))
EXPAT(XML_Size, XML_GetCurrentColumnNumber, (XML_Parser Parser), (Parser))
EXPAT(XML_Size, XML_GetCurrentLineNumber, (XML_Parser Parser), (Parser))
EXPAT(const char*, XML_GetInputContext, (XML_Parser Parser, int* Offset, int* Size),
      (Parser, Offset, Size))
EXPAT(void, XML_SetUserData, (XML_Parser Parser, void* Data), (Parser, Data))
EXPAT(void, XML_SetElementHandler,
      (XML_Parser Parser, XML_StartElementHandler Start, XML_EndElementHandler End),
      (Parser, Start, End))
EXPAT(void, XML_SetCharacterDataHandler, (XML_Parser Parser, XML_CharacterDataHandler Handler),
      (Parser, Handler))
EXPAT(void, XML_SetCdataSectionHandler,
      (XML_Parser Parser, XML_StartCdataSectionHandler Start, XML_EndCdataSectionHandler End),
      (Parser, Start, End))
EXPAT(void, XML_SetCommentHandler, (XML_Parser Parser, XML_CommentHandler Handler),
      (Parser, Handler))
EXPAT(void, XML_SetXmlDeclHandler, (XML_Parser Parser, XML_XmlDeclHandler Handler),
      (Parser, Handler))
EXPAT(int, XML_SetParamEntityParsing, (XML_Parser Parser, enum XML_ParamEntityParsing Parsing),
      (Parser, Parsing))

PCRE(pcre*, pcre_compile,
     (const char* Pattern, int Options, const char** Error, int* Offset, const unsigned char* Tables),
     (Pattern, Options, Error, Offset, Tables))
PCRE(pcre*, pcre_compile2,
     (const char* Pattern, int Options, int* Code, const char** Error, int* Offset,
      const unsigned char* Tables),
     (Pattern, Options, Code, Error, Offset, Tables))
PCRE(pcre_extra*, pcre_study, (const pcre* Code, int Options, const char** Error),
     (Code, Options, Error))
PCRE(void, pcre_free_study, (pcre_extra* Extra), (Extra))
PCRE(int, pcre_exec,
     (const pcre* Code, const pcre_extra* Extra, PCRE_SPTR Subject, int Length, int Start,
      int Options, int* Vector, int VectorSize),
     (Code, Extra, Subject, Length, Start, Options, Vector, VectorSize))
PCRE(int, pcre_fullinfo, (const pcre* Code, const pcre_extra* Extra, int What, void* Where),
     (Code, Extra, What, Where))
PCRE(int, pcre_get_substring,
     (const char* Subject, int* Vector, int Count, int Number, const char** Substring),
     (Subject, Vector, Count, Number, Substring))
PCRE(void, pcre_free_substring, (const char* Substring), (Substring))

/* pcre_free is a variable of the library, called through: the host's own counts as well. */
static void countedFree(void* Block)
{
   ++Calls;
   /* PCRE allocates through pcre_malloc, which is malloc by default and is not replaced here, so
      plain free matches it. */
   free(Block);
}
/* Initialised statically, so it works before any other call. Assigning another function to it ends
   the counting of frees. */
EXPORT void (*pcre_free)(void*) = countedFree;
