/*
 * Copies the engine into an archive model held for this call, then has it write.
 */
#include "TTAsaveDefinition.h"

#include "TTAcopyEngine.h"

#include "../COL/COLstring.h"
#include "../VXAR/VXARengineInternal.h"

void TTAsaveDefinition(const VXMengineInternal& Engine, const COLstring& Path)
{
   COLref<VXARengineInternal> Archive(new VXARengineInternal);
   TTAcopyEngine(Engine, *Archive);
   Archive->write(Path);
}
