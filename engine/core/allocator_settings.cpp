#include "engine/core/allocator_settings.h"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orv {

void LimitAllocatorArenas() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
  // Blocks of 128 KB and more (pictures, textures, the layer, decoder buffers) are mapped on
  // their own and unmapped when freed: the C library's own starting bound, kept. Left to itself
  // it raises the bound to the largest block freed, and later blocks of that size then stay in
  // the heap once freed (a journey settled 2.3 MB higher with the bound at 1 MB than at 128 KB).
  mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
#endif
}

}  // namespace orv
