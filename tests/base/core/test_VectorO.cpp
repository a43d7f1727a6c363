// The ordered vector: insertions keep the values sorted, the ordered insert
// skips values already there, searches find equal values.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "base/core/Lanza_Error.h"
#include "base/core/VectorO.h"

namespace {

// The fixed seed repeats the same 500 values on each run. They lie in -100..99, so duplicates are
// certain: the plain insert has to keep them and the ordered one has to skip them.
TEST(VectorO, OrderedInsertsAgainstASortedCopy) {
  std::mt19937 azar(7);
  VectorO<int> v, unicos;
  std::vector<int> todos, distintos;
  for (int k = 0; k < 500; ++k) {
    const int x = static_cast<int>(azar() % 200) - 100;
    v.Inserta(x);
    todos.push_back(x);
    const int antes = unicos.Numero();
    const int i = unicos.Inserta_Ordenado(x);
    // The index returned is where the value sits, newly placed or already there; it is checked at
    // once because a later insertion may shift it.
    EXPECT_EQ(unicos[i], x);
    if (std::find(distintos.begin(), distintos.end(), x) == distintos.end()) {
      distintos.push_back(x);
      EXPECT_EQ(unicos.Numero(), antes + 1);
    } else {
      EXPECT_EQ(unicos.Numero(), antes);
    }
  }
  std::sort(todos.begin(), todos.end());
  std::sort(distintos.begin(), distintos.end());
  ASSERT_EQ(v.Numero(), 500);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(v[i], todos[i]);
  ASSERT_EQ(unicos.Numero(), static_cast<int>(distintos.size()));
  for (int i = 0; i < unicos.Numero(); ++i) EXPECT_EQ(unicos[i], distintos[i]);
  // Drawn values stay within -100..99, so these fall just below, just above and far beyond them.
  for (int x : {-101, 100, 1000})
    if (std::find(distintos.begin(), distintos.end(), x) == distintos.end()) {
      EXPECT_EQ(unicos.Busca(x), -1);
    }
  EXPECT_EQ(unicos.Busca(distintos[3]), 3);
  // Removing index 0 shifts the rest down, so the second smallest value becomes the first.
  unicos.Borra(0);
  EXPECT_EQ(unicos[0], distintos[1]);
  unicos.Vacia();
  EXPECT_EQ(unicos.Numero(), 0);
  EXPECT_EQ(unicos.Busca(0), -1);
}

TEST(VectorO, BadIndexIsAContainerError) {
  VectorO<int> v;
  v.Inserta(1);
  EXPECT_THROW(v[1], TErrorFatal);
  EXPECT_THROW(v.Borra(-1), TErrorFatal);
}

}  // namespace
