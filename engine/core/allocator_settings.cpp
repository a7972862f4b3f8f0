#include "engine/core/allocator_settings.h"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orv {

void LimitAllocatorArenas() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
  // Blocks of a megabyte and more (pictures, textures, the layer) are mapped on their own and
  // unmapped when freed. Left to itself the C library raises this bound to the largest block
  // freed, and later pictures of that size then stay in the heap once freed.
  mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
#endif
}

}  // namespace orv
