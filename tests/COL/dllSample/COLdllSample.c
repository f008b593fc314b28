/* A tiny shared library that the run-time loading tests open and query. */
__attribute__((visibility("default"))) int COLdllSampleAnswer(void)
{
   return 42;
}

__attribute__((visibility("default"))) int COLdllSampleCounter = 7;
