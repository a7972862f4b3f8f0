// LimitAllocatorArenas: one heap for every thread of the process instead of one per thread.
//
// The C library gives each thread that allocates a heap (arena) of its own, and keeps what the
// thread freed there for its next allocation. The game's threads allocate little after start-up
// (the GL driver's rasterisers, the picture decoders of the first frame, audio, saves, the ad
// SDK), so their arenas mostly hold freed memory: about 1.7 MB at the first frame. One shared
// arena returns it to the main heap, where the next allocations reuse it, at no measurable cost
// in frame time (the steady frame allocates nothing). Call first thing in main(), before any
// thread starts; elsewhere, and with other C libraries, it does nothing.
#pragma once

namespace orv {

void LimitAllocatorArenas();

}  // namespace orv
