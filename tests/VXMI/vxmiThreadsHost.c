/* Per-thread engines under load: four threads, each with its own engine behind one handle,
 * parse at once; halfway through, while the others wait, one thread loads a new definition,
 * which reaches every thread's engine; then all parse again. A thread started afterwards finds
 * the new definition; one started after a load that failed (a truncated file, a path that does
 * not exist) still finds the definition that last loaded. Run under the sanitizer build and
 * under ThreadSanitizer. */
#include "vxmiDefinition.h"

enum
{
   CountOfThread = 4,
   Rounds = 6
};

static pthread_barrier_t Halfway, Reloaded;
static char SecondPath[300];

/* Parses the message Rounds times into a fresh table; 1 when every parse identified it and the
 * patient id read Expected (the identifier differs between the two definitions). */
static int parseRounds(VXMhandle Engine, const char* Message, const char* Expected)
{
   int Round, Ok = 1;
   for (Round = 0; Round < Rounds; ++Round)
   {
      VXMhandle Table = NULL, Patient = NULL, Error;
      const char* Cell = NULL;
      uint64_t Index = 99;
      Ok &= X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL;
      Error = X(_VXMengineParseMessageA)(Engine, Message, &Index, Table);
      if (Error != NULL)
      {
         X(_VXMerrorRelease)(Error);
         Ok = 0;
      }
      else
      {
         Ok &= Index == 0;
         Ok &= X(_VXMtableSubTable)(Table, 0, 0, &Patient) == NULL && Patient != NULL;
         Ok &= Patient != NULL && X(_VXMtableGetStringA)(Patient, 0, 0, &Cell) == NULL &&
               Cell != NULL && strcmp(Cell, Expected) == 0;
      }
      X(_VXMtableRelease)(Table);
   }
   return Ok;
}

struct Worker
{
   VXMhandle Engine;
   int Loader;
   int Ok;
};

static void* work(void* Argument)
{
   struct Worker* Run = (struct Worker*)Argument;
   Run->Ok = parseRounds(Run->Engine, Adt, "P100");
   /* The first definition does not know the second's message type. */
   {
      VXMhandle Table = NULL, Error;
      uint64_t Index = 99;
      X(_VXMtableCreate)(&Table);
      X(_VXMtableAddRef)(Table);
      Error = X(_VXMengineParseMessageA)(Run->Engine, Unknown, &Index, Table);
      Run->Ok &= Error != NULL && Index == 99;
      if (Error != NULL)
         X(_VXMerrorRelease)(Error);
      X(_VXMtableRelease)(Table);
   }
   pthread_barrier_wait(&Halfway);
   if (Run->Loader)
      Run->Ok &= X(_VXMengineLoad)(Run->Engine, SecondPath) == NULL;
   pthread_barrier_wait(&Reloaded);
   /* The second definition's inbound script renames the message type and the patient. */
   Run->Ok &= parseRounds(Run->Engine, Unknown, "Q100");
   return NULL;
}

static void* lateWork(void* Argument)
{
   struct Worker* Run = (struct Worker*)Argument;
   Run->Ok = parseRounds(Run->Engine, Unknown, "Q100");
   return NULL;
}

int main(int argc, char** argv)
{
   struct Worker Runs[CountOfThread + 1];
   pthread_t Threads[CountOfThread + 1];
   VXMhandle Engine = NULL;
   char FirstPath[300];
   int Index;
   if (openHarness(argc, argv) != 0)
      return 2;
   writeDefinition("first", "STANDARD", "", 0, FirstPath, sizeof FirstPath);
   writeDefinition("second", "STANDARD",
                   "    <main_equation><![CDATA[value = value.replace('XYZ', 'ADT')"
                   ".replace('P100', 'Q100')]]></main_equation>\n",
                   0, SecondPath, sizeof SecondPath);

   setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, FirstPath)), "(no error)");
   pthread_barrier_init(&Halfway, NULL, CountOfThread);
   pthread_barrier_init(&Reloaded, NULL, CountOfThread);
   for (Index = 0; Index < CountOfThread; ++Index)
   {
      Runs[Index].Engine = Engine;
      Runs[Index].Loader = Index == 1;
      Runs[Index].Ok = 0;
      CHECK(pthread_create(&Threads[Index], NULL, work, &Runs[Index]) == 0);
   }
   for (Index = 0; Index < CountOfThread; ++Index)
   {
      pthread_join(Threads[Index], NULL);
      CHECK(Runs[Index].Ok);
   }
   pthread_barrier_destroy(&Halfway);
   pthread_barrier_destroy(&Reloaded);

   /* A thread that starts after the reload gets an engine of the second definition. */
   Runs[CountOfThread].Engine = Engine;
   Runs[CountOfThread].Ok = 0;
   CHECK(pthread_create(&Threads[CountOfThread], NULL, lateWork, &Runs[CountOfThread]) == 0);
   pthread_join(Threads[CountOfThread], NULL);
   CHECK(Runs[CountOfThread].Ok);

   /* Failed loads change no engine, neither the loading thread's nor those of later threads. */
   {
      char TruncatedPath[300];
      char Missing[300];
      snprintf(TruncatedPath, sizeof TruncatedPath, "%s/truncated.vmd", Scratch);
      snprintf(Missing, sizeof Missing, "%s/missing.vmd", Scratch);
      DefinitionText[strlen(DefinitionText) / 2] = 0;
      writeFile(TruncatedPath, DefinitionText);
      CHECK(strcmp(takeError(X(_VXMengineLoad)(Engine, TruncatedPath)), "(no error)") != 0);
      CHECK(strcmp(takeError(X(_VXMengineLoad)(Engine, Missing)), "(no error)") != 0);
      CHECK(parseRounds(Engine, Unknown, "Q100"));
      Runs[CountOfThread].Ok = 0;
      CHECK(pthread_create(&Threads[CountOfThread], NULL, lateWork, &Runs[CountOfThread]) == 0);
      pthread_join(Threads[CountOfThread], NULL);
      CHECK(Runs[CountOfThread].Ok);
   }
   unsetenv("VXM_JAVA_THREAD_LOCK");
   return closeHarness();
}
