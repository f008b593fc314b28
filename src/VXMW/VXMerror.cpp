// VXMerror: the exception of the wrapper layer, and the two ways the layer raises it.
#include "VXMWcall.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace
{
char* duplicate(const char* pText)
{
   return pText == nullptr ? nullptr : strdup(pText);
}

// The all-ones handle value some hosts pass for a call that failed without an error object.
void* const AllOnesHandle = reinterpret_cast<void*>(~uintptr_t(0));
} // namespace

VXMerror::VXMerror(const char* Description, uint64_t Line, const char* FileName, int64_t Code)
   : pDescription_(duplicate(Description)), Code_(Code), Line_(Line),
     pFileName_(duplicate(FileName)), ErrorHandle_(nullptr)
{
}

VXMerror::VXMerror(void* ErrorHandle, uint64_t Line, const char* FileName)
   : pDescription_(nullptr), Code_(0), Line_(Line), pFileName_(duplicate(FileName)),
     ErrorHandle_(nullptr)
{
   if (ErrorHandle == AllOnesHandle)
   {
      pDescription_ = duplicate("Call failed.");
      Code_ = -1;
      return;
   }
   if (ErrorHandle == nullptr)
      return;
   if (_VXMreferenceAddRef(ErrorHandle) == nullptr)
      ErrorHandle_ = ErrorHandle;
   // Reading a live error does not fail; should it, the reader's own error is freed.
   int64_t Code = 0;
   VXMWdropError(_VXMerrorGetCode(ErrorHandle, &Code));
   Code_ = Code;
   const char* pDescription = nullptr;
   VXMWdropError(_VXMerrorGetDescription(ErrorHandle, &pDescription));
   pDescription_ = duplicate(pDescription);
}

VXMerror::VXMerror(const VXMerror& Other)
   : std::exception(Other), pDescription_(duplicate(Other.pDescription_)), Code_(Other.Code_),
     Line_(Other.Line_), pFileName_(duplicate(Other.pFileName_)), ErrorHandle_(nullptr)
{
   if (Other.ErrorHandle_ != nullptr && _VXMreferenceAddRef(Other.ErrorHandle_) == nullptr)
      ErrorHandle_ = Other.ErrorHandle_;
}

VXMerror& VXMerror::operator=(const VXMerror& Other)
{
   if (this == &Other)
      return *this;
   VXMerror Copy(Other);
   char* pDescription = pDescription_;
   char* pFileName = pFileName_;
   void* ErrorHandle = ErrorHandle_;
   pDescription_ = Copy.pDescription_;
   pFileName_ = Copy.pFileName_;
   ErrorHandle_ = Copy.ErrorHandle_;
   Code_ = Copy.Code_;
   Line_ = Copy.Line_;
   // The copy's destructor frees what this object held.
   Copy.pDescription_ = pDescription;
   Copy.pFileName_ = pFileName;
   Copy.ErrorHandle_ = ErrorHandle;
   return *this;
}

VXMerror::~VXMerror()
{
   if (ErrorHandle_ != nullptr)
      VXMWdropError(_VXMreferenceRelease(ErrorHandle_));
   ErrorHandle_ = nullptr;
   free(pDescription_);
   free(pFileName_);
}

const char* VXMerror::what() const noexcept
{
   return Description();
}

const char* VXMerror::GetParameter(const char* Name) const
{
   if (ErrorHandle_ == nullptr)
      return nullptr;
   // The library's call adds a name the error lacks, with an empty value, to the error that
   // every copy shares: a reader of a const error asks first.
   if (!HasParameter(Name))
      return "";
   const char* pValue = nullptr;
   VXMWdropError(_VXMerrorGetParameter(ErrorHandle_, Name, &pValue));
   return pValue;
}

int32_t VXMerror::CountOfParameter() const
{
   if (ErrorHandle_ == nullptr)
      return 0;
   int64_t Count = 0;
   VXMWdropError(_VXMerrorGetCountOfParameter(ErrorHandle_, &Count));
   return int32_t(Count);
}

bool VXMerror::HasParameter(const char* Name) const
{
   if (ErrorHandle_ == nullptr)
      return false;
   unsigned char Has = 0;
   VXMWdropError(_VXMerrorHasParameter(ErrorHandle_, Name, &Has));
   return Has != 0;
}

const char* VXMerror::GetKey(int32_t Index) const
{
   if (ErrorHandle_ == nullptr)
      return nullptr;
   const char* pKey = nullptr;
   void* Failure = _VXMerrorGetKey(ErrorHandle_, Index, &pKey);
   if (Failure != nullptr)
   {
      // An index outside the parameters is the caller's fault: it arrives as an error.
      VXMerror Thrown(Failure, __LINE__, "VXMerror");
      throw Thrown;
   }
   return pKey;
}

VXMstring VXMerror::Text() const
{
   char Code[32];
   snprintf(Code, sizeof Code, "%d", int(int32_t(uint32_t(uint64_t(Code_)))));
   VXMstring Result("Error Code : ");
   Result.Append(Code);
   Result.Append("\nDescription : ");
   Result.Append(Description());
   Result.Append('\n');
   return Result;
}

void VXMWthrowCall(void* ErrorHandle, uint64_t Line, const char* FileName)
{
   throw VXMerror(ErrorHandle, Line, FileName);
}

void VXMWthrowCheck(const char* Condition, uint64_t Line, const char* FileName)
{
   throw VXMerror(Condition, Line, FileName, 0);
}

void VXMWcheckFits(uint64_t Value, uint64_t Maximum, const char* What, uint64_t Line,
                   const char* FileName)
{
   if (Value <= Maximum)
      return;
   char Text[160];
   snprintf(Text, sizeof Text, "%s %llu is out of range: the library takes at most %llu.", What,
            (unsigned long long)Value, (unsigned long long)Maximum);
   VXMWthrowCheck(Text, Line, FileName);
}

void VXMWdropError(void* ErrorHandle) noexcept
{
   if (ErrorHandle != nullptr && ErrorHandle != AllOnesHandle)
      _VXMerrorRelease(ErrorHandle);
}
