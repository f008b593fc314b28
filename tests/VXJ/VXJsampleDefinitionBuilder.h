// Builds the sample definition of examples/ (common ADT, ORU, ORM, SIU and ACK messages) through
// the model's interface. The committed file is this definition as the definition-file saver
// writes it; the disabled test VXJsampleDefinition.DISABLED_Regenerate rewrites it.
#pragma once

class VXMengineInternal;

void VXJbuildSampleDefinition(VXMengineInternal& Engine);
// The same definition without its scripts (the acknowledgement's): nothing in it runs Python.
void VXJbuildScriptlessSampleDefinition(VXMengineInternal& Engine);
