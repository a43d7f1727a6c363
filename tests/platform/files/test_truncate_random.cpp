// Cutting an open file and the kernel's random bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/carpeta_temporal.h"
#include "platform/files/files.h"

// Traced through: "0123456789" cut to 6 leaves "012345", the position moves from 9 back to 6, and
// "ab" written there gives "012345ab".
TEST(FileTruncate, CutsKeepsThePrefixAndMovesAPositionBeyondTheEnd) {
  CarpetaTemporal carpeta;
  carpeta.escribe("a.txt", "0123456789");
  plat::File f;
  ASSERT_TRUE(f.open(carpeta.en("a.txt"), plat::File::Access::read_write, plat::File::Creation::open_existing));
  char b[4] = {};
  ASSERT_EQ(f.read(b, 4), 4);  // the read-ahead holds bytes past the cut
  ASSERT_TRUE(f.seek(9));
  ASSERT_TRUE(f.truncate(6));
  EXPECT_EQ(f.size(), 6);
  EXPECT_EQ(f.tell(), 6);
  ASSERT_EQ(f.write("ab", 2), 2);
  ASSERT_TRUE(f.seek(4));
  // Eight zeroed bytes for a read of four leave the terminator that the string comparison needs.
  char c[8] = {};
  EXPECT_EQ(f.read(c, 8), 4);
  EXPECT_STREQ(c, "45ab");
  EXPECT_FALSE(f.truncate(-1));
  f.close();
  EXPECT_EQ(carpeta.lee("a.txt"), "012345ab");
  EXPECT_FALSE(f.truncate(0)) << "closed";
}

TEST(RandomBytes, FillLargeAndEmptyBuffers) {
  std::set<std::string> vistos;
  for (int i = 0; i < 8; ++i) {
    unsigned char b[18];
    std::memset(b, 0, sizeof b);
    ASSERT_TRUE(plat::random_bytes(b, sizeof b));
    vistos.insert(std::string(reinterpret_cast<char*>(b), sizeof b));
  }
  EXPECT_EQ(vistos.size(), 8u);
  std::string grande(1 << 20, '\0');
  ASSERT_TRUE(plat::random_bytes(grande.data(), grande.size()));
  // A random megabyte has about 2^20 / 256 = 4096 zero bytes. The limit of 8192 leaves ample room
  // for chance, yet a large part left unfilled would exceed it.
  EXPECT_LT(std::count(grande.begin(), grande.end(), '\0'), 1 << 13);
  EXPECT_TRUE(plat::random_bytes(nullptr, 0));
}
