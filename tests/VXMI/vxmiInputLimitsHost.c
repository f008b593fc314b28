/* A host of libvxm.so that holds the library to the limits the header states for each kind of
 * input: message XML on every road that reads it (64 MB, 256 levels), definition files (XML
 * nested 1000 levels). Past a limit a call fails with the stated code and text, never crashes,
 * however far past it the input goes. */
#include "vxmiDefinition.h"

/* XML nested past 256 levels is refused on every road that reads XML, never a crash, however
 * deep the document and whether or not it is closed. A reader that places elements by name
 * refuses the unknown name first; the validating reader refuses the depth (VXM_ERROR_MISUSE). */
static void testDeepMessageXmlOnEveryRoad(void)
{
   static const char* const Encodings[] = {"Full Tree Validation", "STANDARD", "EXPANDED", "X12",
                                           "STANDARD VER 2", "TABLE - Long Tags"};
   const size_t Levels = 300000;
   char* Deep = malloc(3 * Levels + 40);
   char Closed[3000];
   size_t i;
   unsigned e;
   CHECK(Deep != NULL);
   if (!Deep)
      return;
   strcpy(Deep, "<ADT_A01>");
   for (i = 0; i < Levels; ++i)
      memcpy(Deep + 9 + 3 * i, "<a>", 3);
   Deep[9 + 3 * Levels] = 0;
   strcpy(Closed, "<ADT_A01>");
   for (i = 0; i < 256; ++i)
      strcat(Closed, "<a>");
   for (i = 0; i < 256; ++i)
      strcat(Closed, "</a>");
   strcat(Closed, "</ADT_A01>");
   for (e = 0; e < sizeof Encodings / sizeof *Encodings; ++e)
   {
      VXMhandle Engine = loadEngine("deep", Encodings[e], "", 0);
      const char* Back = NULL;
      int Validate;
      fprintf(stderr, "deep XML in %s\n", Encodings[e]);
      /* The validating reader, which built its tree without a bound, takes the whole depth;
       * the others refuse the same way a few levels past the limit. */
      Deep[9 + 3 * (e == 0 ? Levels : 1000)] = 0;
      for (Validate = 0; Validate < 2; ++Validate)
      {
         takeFailure(
            X(_VXMengineTranslateHl7StandardXmlToMessageValidate)(Engine, Deep, &Back, Validate));
         CHECK(LastCode != 0);
         takeFailure(
            X(_VXMengineTranslateHl7StandardXmlToMessageValidate)(Engine, Closed, &Back, Validate));
         CHECK(LastCode != 0);
         if (e == 0)
         {
            CHECK((uint32_t)LastCode == 0x80000500u);
            CHECK(strstr(LastPlain, "Elements are nested deeper than 256 levels.") != NULL);
         }
      }
      if (e != 0)
         Deep[9 + 3 * 1000] = '<';
      CHECK(X(_VXMengineRelease)(Engine) == NULL);
   }
   free(Deep);
}

/* One byte past 64 MB is refused before it is read (the table road: the others quote the
 * document in their report). */
static void testOversizeMessageXml(void)
{
   const size_t Limit = 64u * 1024u * 1024u;
   VXMhandle Engine = loadEngine("oversize", "TABLE - Long Tags", "", 0);
   const char* Back = NULL;
   char* Xml = malloc(Limit + 2);
   CHECK(Xml != NULL);
   if (!Xml)
      return;
   memset(Xml, ' ', Limit + 1);
   memcpy(Xml, "<Varanex_Import>", 16);
   Xml[Limit + 1] = 0;
   CHECK_TEXT(takeError(X(_VXMengineTranslateXmlToMessage)(Engine, Xml, &Back)),
              "The XML document of 67108865 bytes is larger than the limit of 67108864 bytes.");
   CHECK((uint32_t)LastCode == 0x80000500u);
   free(Xml);
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* An XML definition file nests its elements at most 1000 levels: 1000 are read (and refused for
 * what they hold), 1001 and a hundred thousand are refused as nested too deep. */
static void testDeepDefinitionFiles(void)
{
   static const size_t Levels[] = {999, 1000, 100000};
   unsigned i;
   for (i = 0; i < sizeof Levels / sizeof *Levels; ++i)
   {
      char Path[300];
      char Expected[200];
      VXMhandle Engine = NULL;
      size_t l, Used;
      char* Text = malloc(7 * Levels[i] + 64);
      CHECK(Text != NULL);
      if (!Text)
         return;
      Used = 0;
      memcpy(Text, "<engine version=\"1.0\">", 22);
      Used = 22;
      for (l = 0; l < Levels[i]; ++l, Used += 3)
         memcpy(Text + Used, "<a>", 3);
      for (l = 0; l < Levels[i]; ++l, Used += 4)
         memcpy(Text + Used, "</a>", 4);
      memcpy(Text + Used, "</engine>", 10);
      snprintf(Path, sizeof Path, "%s/deep%u.vmd", Scratch, i);
      writeFile(Path, Text);
      free(Text);
      CHECK(X(_VXMengineCreate)(&Engine) == NULL && X(_VXMengineAddRef)(Engine) == NULL);
      takeError(X(_VXMengineLoad)(Engine, Path));
      if (Levels[i] < 1000)
         CHECK(strstr(LastDescription, "nested deeper") == NULL);
      else
      {
         snprintf(Expected, sizeof Expected,
                  "xml error on line 1 column %u. Elements are nested deeper than 1000 levels.",
                  (unsigned)(22 + 3 * 999));
         CHECK_TEXT(LastDescription, Expected);
         CHECK((uint32_t)LastCode == 0x80000500u);
      }
      CHECK(X(_VXMengineRelease)(Engine) == NULL);
   }
}

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   testDeepMessageXmlOnEveryRoad();
   testOversizeMessageXml();
   testDeepDefinitionFiles();
   return closeHarness();
}
