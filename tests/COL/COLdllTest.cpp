// COLdll over the sample library that the test build compiles beside this test.
#include "COLdll.h"
#include "COLerror.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

#ifndef COL_DLL_SAMPLE_PATH
#error "COL_DLL_SAMPLE_PATH must name the sample library"
#endif

namespace
{
const char* const SamplePath = COL_DLL_SAMPLE_PATH;
const char* const MissingPath = "/nonexistent/libCOLdllMissing.so";

// Whether the library is still mapped into the process.
bool isMapped(const char* Path)
{
   // RTLD_NOLOAD makes dlopen answer only for a library that is already resident, so asking never
   // maps it. A plain dlopen would load the library and the answer would always be true.
   void* Handle = dlopen(Path, RTLD_LAZY | RTLD_NOLOAD);
   if (Handle == nullptr)
      return false;
   // A successful probe takes a reference of its own. It has to be given back, or the probe itself
   // would keep the library mapped and the later checks for an unmapped library would fail.
   dlclose(Handle);
   return true;
}

std::string description(const COLerror& Error)
{
   return Error.description().c_str();
}
} // namespace

TEST(COLdll, LoadsAndLooksUpSymbols)
{
   COLdll Dll(SamplePath, true);
   EXPECT_TRUE(Dll.isLoaded());
   EXPECT_STREQ(Dll.fileName().c_str(), SamplePath);
   auto Answer = reinterpret_cast<int (*)()>(Dll.getProcAddress("COLdllSampleAnswer"));
   EXPECT_EQ(Answer(), 42);
   EXPECT_EQ(*static_cast<int*>(Dll.getProcAddress("COLdllSampleCounter")), 7);
   EXPECT_TRUE(Dll.hasProcAddress("COLdllSampleAnswer"));
   EXPECT_FALSE(Dll.hasProcAddress("COLdllSampleMissing"));
}

TEST(COLdll, MissingSymbolRaisesWithDlerrorText)
{
   COLdll Dll(SamplePath, true);
   try
   {
      Dll.getProcAddress("COLdllSampleMissing");
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      std::string Text = description(Error);
      // The description is this fixed line followed by the dlerror text. The search below starts
      // after the prefix, because the symbol name inside the prefix would otherwise satisfy it.
      const std::string Prefix = "Failed to load procedure: COLdllSampleMissing\n";
      EXPECT_EQ(Text.substr(0, Prefix.size()), Prefix);
      EXPECT_NE(Text.find("COLdllSampleMissing", Prefix.size()), std::string::npos) << Text;
      EXPECT_EQ(Error.code(), 0x80000500u);
      EXPECT_STREQ(Error.file().c_str(), "");
      EXPECT_EQ(Error.line(), 0);
   }
   // A failed lookup does not unload the library.
   EXPECT_TRUE(Dll.isLoaded());
}

TEST(COLdll, LookupWithoutLibraryFailsPrecondition)
{
   COLdll Dll;
   // Form 0 takes getProcAddress and form 1 hasProcAddress. Without a library both raise the same
   // error, so hasProcAddress returns false only for a symbol missing from a loaded library.
   for (int Form = 0; Form < 2; ++Form)
   {
      try
      {
         if (Form == 0)
            Dll.getProcAddress("anything");
         else
            Dll.hasProcAddress("anything");
         ADD_FAILURE() << "no error";
      }
      catch (const COLerror& Error)
      {
         EXPECT_EQ(description(Error), "Failed precondition: DllHandle != NULL");
         EXPECT_EQ(Error.code(), 0x80000100u);
         EXPECT_STREQ(Error.file().c_str(), "COLdllPosix");
      }
   }
   Dll.unload(); // nothing loaded: nothing happens
   EXPECT_FALSE(Dll.isLoaded());
}

TEST(COLdll, LoadFailures)
{
   COLdll Dll;
   try
   {
      Dll.load("", true);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(description(Error), "Unable to load library, NULL file name.\n");
      EXPECT_EQ(Error.code(), 0x80000500u);
   }
   EXPECT_FALSE(Dll.isLoaded());

   try
   {
      Dll.load(MissingPath, true);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_FALSE(Dll.lastError().is_null());
      // The expected text is built from lastError, so the test does not depend on how the C
      // library words its message.
      EXPECT_EQ(description(Error), std::string("Unable to load library: ") + MissingPath + "\n" +
                                        Dll.lastError().c_str());
      EXPECT_NE(std::string(Dll.lastError().c_str()).find(MissingPath), std::string::npos);
      EXPECT_EQ(Error.code(), 0x80000500u);
   }
   EXPECT_FALSE(Dll.isLoaded());
}

TEST(COLdll, TryLoadReportsThroughItsResult)
{
   COLdll Dll;
   EXPECT_EQ(Dll.tryLoad(SamplePath, true), 1);
   EXPECT_STREQ(Dll.fileName().c_str(), SamplePath);
   // The results seen here are 1 for success, -3 for a library that cannot be opened and -2 for an
   // empty name. The failed attempt also drops the library loaded before it: nothing is loaded
   // afterwards and the file name is null.
   EXPECT_EQ(Dll.tryLoad(MissingPath, true), -3);
   EXPECT_FALSE(Dll.isLoaded());
   EXPECT_TRUE(Dll.fileName().is_null());
   EXPECT_NE(std::string(Dll.lastError().c_str()).find(MissingPath), std::string::npos);
   EXPECT_EQ(Dll.tryLoad("", true), -2);
}

TEST(COLdll, FreeOnDestroyDecidesWhetherTheLibraryIsClosed)
{
   // The checks below mean nothing if an earlier test left the library mapped, hence ASSERT. The
   // tests above load it with the flag set to true, so their destructors close it.
   ASSERT_FALSE(isMapped(SamplePath));
   {
      COLdll Dll(SamplePath, true);
      EXPECT_TRUE(isMapped(SamplePath));
      // Loading another library closes the first one, which was loaded with free on destroy.
      Dll.load("libm.so.6", true);
      EXPECT_FALSE(isMapped(SamplePath));
      Dll.load(SamplePath, true);
      EXPECT_TRUE(isMapped(SamplePath));
   }
   EXPECT_FALSE(isMapped(SamplePath)); // closed by the destructor

   void* Kept = nullptr;
   {
      COLdll Dll(SamplePath, false);
      Dll.load("libm.so.6", false);
      EXPECT_TRUE(isMapped(SamplePath)); // without the flag the first one stays loaded
      // Takes a second reference beside the one the object will not close, which gives a handle
      // for closing both. dlopen returns the same handle for the same library, so two dlclose
      // calls on Kept bring the count from 2 to 0.
      Kept = dlopen(SamplePath, RTLD_LAZY | RTLD_NOLOAD);
   }
   EXPECT_TRUE(isMapped(SamplePath));
   // Give back the reference that the flag-less COLdll leaked on purpose, and ours.
   dlclose(Kept);
   dlclose(Kept);
   EXPECT_FALSE(isMapped(SamplePath));

   COLdll Dll(SamplePath, true);
   // unload closes the library at once, while the object still exists.
   Dll.unload();
   EXPECT_FALSE(Dll.isLoaded());
   EXPECT_FALSE(isMapped(SamplePath));
}
