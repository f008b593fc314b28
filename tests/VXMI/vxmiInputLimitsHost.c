/* A host of libvxm.so that holds the library to the limits the header states for each kind of
 * input: message XML on every road that reads it (64 MB, 256 levels), definition files (XML
 * nested 1000 levels). Past a limit a call fails with the stated code and text, never crashes,
 * however far past it the input goes. */
#include "vxmiDefinition.h"

/* What a call allocates, counted by the sanitizer's allocation hook (the test command's build);
 * without the sanitizer nothing is counted and the checks of these counts pass over. */
static volatile int Counting;
static size_t Allocations, Largest;
#ifdef __SANITIZE_ADDRESS__
#define VXMI_COUNTS_ALLOCATIONS 1
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                              void (*)(const volatile void*));
static void countAllocation(const volatile void* Block, size_t Size)
{
   (void)Block;
   if (!Counting)
      return;
   ++Allocations;
   if (Size > Largest)
      Largest = Size;
}
static void countNothing(const volatile void* Block)
{
   (void)Block;
}
#else
#define VXMI_COUNTS_ALLOCATIONS 0
#endif

static void startCounting(void)
{
   Allocations = 0;
   Largest = 0;
   Counting = 1;
}

static void stopCounting(void)
{
   Counting = 0;
}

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
      /* Every reader stops as the 257th level opens: what it allocates does not grow with the
       * levels that follow. */
      for (Validate = 0; Validate < 2; ++Validate)
      {
         startCounting();
         takeFailure(
            X(_VXMengineTranslateHl7StandardXmlToMessageValidate)(Engine, Deep, &Back, Validate));
         stopCounting();
         CHECK(LastCode != 0);
         if (Allocations > 20000)
         {
            fprintf(stderr, "%s: %zu allocations for a document refused at level 257\n",
                    Encodings[e], Allocations);
            ++Failures;
         }
         takeFailure(
            X(_VXMengineTranslateHl7StandardXmlToMessageValidate)(Engine, Closed, &Back, Validate));
         CHECK(LastCode != 0);
         if (e == 0)
         {
            CHECK((uint32_t)LastCode == 0x80000500u);
            CHECK(strstr(LastPlain, "Elements are nested deeper than 256 levels.") != NULL);
         }
      }
      CHECK(X(_VXMengineRelease)(Engine) == NULL);
   }
   free(Deep);
}

/* A table-XML column that holds elements is refused as the first opens: a million more, or
 * unclosed levels past the limit inside it, are not read. */
static void testElementsInTableColumn(void)
{
   static const char Head[] =
       "<Varanex_Import><ADT_A01><Patient><Patient.Name>";
   const size_t Count = 1000000;
   char* Xml = malloc(sizeof Head + 3 * Count + 1);
   const char* Back = NULL;
   const char* Text;
   VXMhandle Engine = loadEngine("column", "TABLE - Long Tags", "", 0);
   size_t i;
   CHECK(Xml != NULL);
   if (!Xml)
      return;
   strcpy(Xml, Head);
   for (i = 0; i < Count; ++i)
      memcpy(Xml + sizeof Head - 1 + 3 * i, "<b>", 3);
   Xml[sizeof Head - 1 + 3 * Count] = 0;
   startCounting();
   Text = takeFailure(X(_VXMengineTranslateXmlToMessage)(Engine, Xml, &Back));
   stopCounting();
   CHECK(strstr(Text, "The column Patient.Name holds the element b; a column holds only its "
                      "value (line 1 column ") != NULL);
   if (Allocations > 20000)
   {
      fprintf(stderr, "%zu allocations for a column refused at its first element\n",
              Allocations);
      ++Failures;
   }
   free(Xml);
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* One byte past 64 MB is refused before it is copied, on every road: no allocation near the
 * document's size. */
static void testOversizeMessageXml(void)
{
   static const char* const Encodings[] = {"TABLE - Long Tags", "STANDARD", "EXPANDED",
                                           "Full Tree Validation"};
   const size_t Limit = 64u * 1024u * 1024u;
   const char* Back = NULL;
   char* Xml = malloc(Limit + 2);
   unsigned e;
   int Road;
   CHECK(Xml != NULL);
   if (!Xml)
      return;
   memset(Xml, ' ', Limit + 1);
   memcpy(Xml, "<Varanex_Import>", 16);
   Xml[Limit + 1] = 0;
   for (e = 0; e < sizeof Encodings / sizeof *Encodings; ++e)
   {
      VXMhandle Engine = loadEngine("oversize", Encodings[e], "", 0);
      for (Road = 0; Road < 3; ++Road)
      {
         fprintf(stderr, "oversize XML in %s, road %d\n", Encodings[e], Road);
         startCounting();
         const char* Text = takeFailure(
             Road == 0   ? X(_VXMengineTranslateXmlToMessage)(Engine, Xml, &Back)
             : Road == 1 ? X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Xml, &Back)
                         : X(_VXMengineTranslateHl7StandardXmlToMessageValidate)(Engine, Xml,
                                                                                 &Back, 1));
         stopCounting();
         CHECK(strstr(Text, "The XML document of 67108865 bytes is larger than the limit of "
                                 "67108864 bytes.") != NULL);
         CHECK((uint32_t)LastCode == 0x80000500u);
         if (Largest > Limit / 16)
         {
            fprintf(stderr, "%s, road %d: an allocation of %zu bytes for a refused document\n",
                    Encodings[e], Road, Largest);
            ++Failures;
         }
      }
      CHECK(X(_VXMengineRelease)(Engine) == NULL);
   }
   free(Xml);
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
#if VXMI_COUNTS_ALLOCATIONS
   __sanitizer_install_malloc_and_free_hooks(countAllocation, countNothing);
#endif
   testDeepMessageXmlOnEveryRoad();
   testElementsInTableColumn();
   testOversizeMessageXml();
   testDeepDefinitionFiles();
   return closeHarness();
}
