/* The sample definition (examples/hl7v2-sample.vmd, named by VXMI_SAMPLE_DEFINITION at build
 * time) loaded into a new engine, and the README's registration message. */
#ifndef VXMI_SAMPLE_H
#define VXMI_SAMPLE_H

#include "vxmiHarness.h"

/* ADT^A04 of the README: identified as ADT_A04, whose root table is a group. */
static const char SampleAdtA04[] =
   "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
   "EVN|A04|20250301\rPID|1||100871^^^HOSP^MR||Haddad^Samir\rPV1|1|O\r";

/* ADT^A01, identified as ADT_A01: its Patient row holds the family name Okafor, and its ACK
 * "MSA|AA|MSG00001|". */
static const char SampleAdtA01[] =
    "MSH|^~\\&|REGADT|GENHOSP|LABSYS|GENHOSP|20250301080510||ADT^A01^ADT_A01|MSG00001|P|2.5.1\r"
    "EVN|A01|20250301080500|||OP117^Rivera^Ana\r"
    "PID|1||100234^^^GENHOSP^MR||Okafor^Grace^Adaeze||19820714|F\r"
    "PV1|1|I|3W^312^B^GENHOSP\r";

/* An ORU^R01 whose control id, patient id and note are printed from three ints, so that every
 * message of a long run differs as a live feed's do. */
static const char SampleOruFormat[] =
   "MSH|^~\\&|LAB|HOSP|EHR|HOSP|20250301120000||ORU^R01^ORU_R01|%d|P|2.5.1\r"
   "PID|1||%d^^^HOSP^MR||Haddad^Samir||19700101|M\r"
   "OBR|1|A1|B1|CBC^Blood count\r"
   "OBX|1|NM|HGB^Haemoglobin||13.5|g/dL|12-16|N|||F\r"
   "OBX|2|ST|NOTE^Note||Sample %d||||||F\r";

/* 1 when Error is null; otherwise prints and releases it and answers 0. */
static inline int ok(VXMhandle Error)
{
   if (Error == NULL)
      return 1;
   fprintf(stderr, "error: %s\n", takeError(Error));
   return 0;
}

/* A new engine (owned: released by the caller) with the sample loaded; NULL when it failed. */
static inline VXMhandle loadSampleEngine(void)
{
   VXMhandle Engine = NULL;
   if (X(_VXMengineCreate)(&Engine) != NULL || X(_VXMengineAddRef)(Engine) != NULL)
      return NULL;
   if (strcmp(takeError(X(_VXMengineLoad)(Engine, VXMI_SAMPLE_DEFINITION)), "(no error)") != 0)
   {
      fprintf(stderr, "loading %s: %s\n", VXMI_SAMPLE_DEFINITION, LastDescription);
      X(_VXMengineRelease)(Engine);
      return NULL;
   }
   return Engine;
}

/* Sets the current configuration's parser version; 0 on success. */
static inline int setParserVersion(VXMhandle Engine, uint32_t Version)
{
   VXMhandle Config = NULL;
   if (X(_VXMengineConfig)(Engine, &Config) != NULL)
      return 1;
   return X(_VXMconfigSetParserVersion)(Config, Version) == NULL ? 0 : 1;
}

#endif
