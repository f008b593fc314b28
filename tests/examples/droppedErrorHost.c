/* The mistake the README's short host once made: the engine is released without the reference
 * that _VXMengineAddRef takes, and the error handle that this release returns is dropped. The
 * leak checker of the sanitizer build must report that handle, so that the example hosts run
 * under it cannot drop one unnoticed. */
#include <stddef.h>
#include <vxm.h>

int main(void)
{
   VXMhandle Engine = NULL;
   if (_VXMengineCreate(&Engine) != NULL)
      return 2;
   _VXMengineRelease(Engine);
   return 0;
}
