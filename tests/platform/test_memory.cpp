#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/memory.h"

namespace {

// Small and large blocks are writable over their whole size; large ones sit
// on 2 MB boundaries (for the huge pages they are offered).
TEST(Memory, BlocksOfEverySizeAreWholeAndLargeOnesAligned) {
  struct Caso {
    std::size_t bytes;
    bool alineado;
  } casos[] = {{0, false}, {1, false}, {4096, false}, {(std::size_t{4} << 20) - 1, false},
               {std::size_t{4} << 20, true}, {(std::size_t{9} << 20) + 3, true}};
  for (const Caso& c : casos) {
    auto* p = static_cast<unsigned char*>(plat::reserve_block(c.bytes));
    ASSERT_NE(p, nullptr) << c.bytes;
    const std::size_t n = c.bytes ? c.bytes : 1;
    std::memset(p, 0xA5, n);
    EXPECT_EQ(p[n - 1], 0xA5) << c.bytes;
    if (c.alineado) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (std::size_t{2} << 20), 0u) << c.bytes;
    }
    plat::release_block(p);
  }
  plat::release_block(nullptr);
  EXPECT_EQ(plat::reserve_block(SIZE_MAX - 1), nullptr);
}

}  // namespace
