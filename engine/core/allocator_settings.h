// LimitAllocatorArenas: one heap for every thread of the process instead of one per thread.
//
// The C library gives each thread that allocates a heap (arena) of its own, and keeps what the
// thread freed there for its next allocation. The game's threads allocate little after start-up
// (the GL driver's rasterisers, the picture decoders of the first frame, audio, saves, the ad
// SDK), so their arenas mostly hold freed memory: about 1.7 MB at the first frame. One shared
// arena returns it to the main heap, where the next allocations reuse it, at no measurable cost
// in frame time (the steady frame allocates nothing). Call first thing in main(), before any
// thread starts; elsewhere, and with other C libraries, it does nothing.
//
// It also keeps blocks of LargeBlockBytes and more out of the heap: each is mapped on its own and
// given back to the system as soon as it is freed, so the pictures of a planet left behind do not
// stay resident in the heap (the C library would otherwise raise that bound to the largest block
// ever freed).
#pragma once

#include <cstddef>

namespace orv {

inline constexpr std::size_t LargeBlockBytes = std::size_t{128} << 10;

void LimitAllocatorArenas();

}  // namespace orv
