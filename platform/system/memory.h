// Memory for large arrays. Blocks of 4 MB and more are aligned to 2 MB and
// offered to the system's transparent huge pages: on the machines measured
// (virtual machines where every 4 KB page fault is costly) the first writes
// into a fresh 40 MB block took 360 ms on small pages and 6 ms on huge pages.
// Smaller blocks come from the ordinary allocator.
#pragma once
#include <cstddef>

namespace plat {

// Room for `bytes` (at least one byte); nullptr when there is no memory.
void* reserve_block(std::size_t bytes);
// Frees a block of reserve_block (nullptr does nothing).
void release_block(void* block);

}  // namespace plat
