/*
 * Builds, copies, compares and prints the error value that is thrown through the system.
 */
#include "COLerror.h"

#include "COLostream.h"

COLerror::COLerror(const COLstring& Description, int32_t Line, const char* File, uint32_t Code)
    : m_Description(Description), m_Code(Code), m_File(File), m_Line(Line)
{
}

// No place is recorded: the line is 0 and the file name stays empty, so operator<< leaves both
// out.
COLerror::COLerror(const COLstring& Description, uint32_t Code)
    : m_Description(Description), m_Code(Code), m_Line(0)
{
}

// Gives an error a new code while the description and the place that first raised it are kept. The
// base is default-constructed, not copied from Other.
COLerror::COLerror(const COLerror& Other, uint32_t Code)
    : COLrefCounted(), m_Description(Other.m_Description), m_Code(Code), m_File(Other.m_File),
      m_Line(Other.m_Line)
{
}

COLerror::COLerror(const COLerror& Other)
    : COLrefCounted(), m_Description(Other.m_Description), m_Code(Other.m_Code),
      m_File(Other.m_File), m_Line(Other.m_Line)
{
}

COLerror::~COLerror() = default;

COLerror& COLerror::operator=(const COLerror& Other)
{
   // Only the four fields are assigned; the COLrefCounted base of this object is left alone.
   if (this != &Other)
   {
      m_Description = Other.m_Description;
      m_Code = Other.m_Code;
      m_File = Other.m_File;
      m_Line = Other.m_Line;
   }
   return *this;
}

bool COLerror::isEqual(const COLerror& Other) const
{
   return m_Code == Other.m_Code && m_Description == Other.m_Description;
}

COLostream& operator<<(COLostream& Stream, const COLerror& Error)
{
   // COLdec goes back to decimal, so that the line number below is not written in hex.
   Stream << "Error Code: 0x" << COLhex << Error.code() << COLdec << COLendl;
   Stream << "Description: " << Error.description() << COLendl;
   if (!Error.file().is_null())
      Stream << "Line: " << Error.line() << COLendl << "File: " << Error.file() << COLendl;
   return Stream;
}
