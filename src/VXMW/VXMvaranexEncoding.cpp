// VXMvaranexEncoding: an encoding handle and the translation-locale exports.
#include "VXMWcall.h"

// Keeps one counted reference to a library encoding for each object that holds a handle, through
// construction, copying, assignment and destruction. A null handle is allowed and is neither
// counted nor released. The translation-locale methods pass no handle to the library, so their
// calls carry nothing of the object they are made on.
#define VXMW_FILE "VXMvaranexEncoding"

VXMvaranexEncoding::VXMvaranexEncoding() : Handle(nullptr)
{
   void* Created = nullptr;
   VXMW_CALL(_VXMvaranexEncodingCreate(&Created));
   VXMW_CALL(_VXMvaranexEncodingAddRef(Created));
   Handle = Created;
}

VXMvaranexEncoding::VXMvaranexEncoding(void* iHandle) : Handle(nullptr)
{
   if (iHandle != nullptr)
      VXMW_CALL(_VXMvaranexEncodingAddRef(iHandle));
   Handle = iHandle;
}

VXMvaranexEncoding::VXMvaranexEncoding(const VXMvaranexEncoding& Other) : Handle(nullptr)
{
   if (Other.Handle != nullptr)
      VXMW_CALL(_VXMvaranexEncodingAddRef(Other.Handle));
   Handle = Other.Handle;
}

VXMvaranexEncoding& VXMvaranexEncoding::operator=(const VXMvaranexEncoding& Other)
{
   // Two objects on the same handle already hold a reference each, so the counts stay as they are.
   if (Handle == Other.Handle)
      return *this;
   // The new reference is taken first, so a failure here leaves this object as it was. Handle is
   // then switched before the old one is released, so a failing release cannot leave it on a
   // handle already given up.
   if (Other.Handle != nullptr)
      VXMW_CALL(_VXMvaranexEncodingAddRef(Other.Handle));
   void* Old = Handle;
   Handle = Other.Handle;
   if (Old != nullptr)
      VXMW_CALL(_VXMvaranexEncodingRelease(Old));
   return *this;
}

VXMvaranexEncoding::~VXMvaranexEncoding()
{
   if (Handle != nullptr)
      VXMWdropError(_VXMvaranexEncodingRelease(Handle));
}

const char* VXMvaranexEncoding::GetCurrentTranslationLocale()
{
   const char* pLocale = nullptr;
   VXMW_CALL(_VXMvaranexEncodingGetCurrentTranslationLocale(&pLocale));
   return pLocale;
}

void VXMvaranexEncoding::SetCurrentTranslationLocale(const char* pNewLocale)
{
   VXMW_CALL(_VXMvaranexEncodingSetCurrentTranslationLocale(pNewLocale));
}

uint32_t VXMvaranexEncoding::CountOfTranslationLocale()
{
   uint32_t Count = 0;
   VXMW_CALL(_VXMvaranexEncodingCountOfTranslationLocale(&Count));
   return Count;
}

const char* VXMvaranexEncoding::TranslationLocale(unsigned LocaleIndex)
{
   // The library's locale indexes are signed 32-bit numbers.
   VXMWcheckFits(LocaleIndex, 0x7FFFFFFF, "Locale index", __LINE__, VXMW_FILE);
   const char* pLocale = nullptr;
   VXMW_CALL(_VXMvaranexEncodingTranslationLocale(int32_t(LocaleIndex), &pLocale));
   return pLocale;
}
