// The splitting of a mapped polyline into the runs a 100 x 100 view shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "maps/vector/Tramos_Visibles.h"

namespace {

struct Punto {
  int x, y;
  bool mapeado = true;
};

// The runs as "x,y x,y|x,y ...".
std::string Tramos(const std::vector<Punto>& puntos) {
  // Two arrays in step, as Divide_Tramos takes them: entry i of `f` says whether point i of `p`
  // could be mapped.
  std::vector<TPuntoIG> p;
  std::vector<uint8_t> f;
  for (const Punto& q : puntos) {
    p.emplace_back(q.x, q.y);
    f.push_back(q.mapeado ? 1 : 0);
  }
  std::string s;
  // Each run is handed over as a count, with its points moved to the front of `p`. The array is
  // overwritten as the work goes on, so a callback has to read the points before it returns.
  const int n = Divide_Tramos(p.data(), f.data(), static_cast<int>(p.size()), 100, 100, [&](int m) {
    if (!s.empty()) s += "|";
    for (int i = 0; i < m; ++i) s += (i ? " " : "") + std::to_string(p[i].x) + "," + std::to_string(p[i].y);
  });
  // The number returned must equal the number of runs handed over, which is one more than the '|'
  // signs.
  EXPECT_EQ(n, s.empty() ? 0 : static_cast<int>(std::count(s.begin(), s.end(), '|')) + 1);
  return s;
}

TEST(TramosVisibles, Table) {
  struct Caso {
    const char* que;
    std::vector<Punto> puntos;
    const char* tramos;
  } casos[] = {
      {"leaving and re-entering: two runs, one outside point at each outer end",
       {{-20, 50}, {20, 50}, {50, 50}, {150, 50}, {150, 80}, {50, 80}, {20, 80}, {-20, 80}},
       "-20,50 20,50 50,50 150,50|150,80 50,80 20,80 -20,80"},
      {"a segment across the whole view counts as inside", {{-50, 50}, {150, 50}}, "-50,50 150,50"},
      {"the same from top to bottom", {{-5, 50}, {50, -10}, {50, 200}, {50, 300}}, "50,-10 50,200 50,300"},
      {"wholly outside: nothing", {{-10, 10}, {-20, 20}, {-30, 30}}, ""},
      {"steps under 10 pixels inside are dropped, the last point kept",
       {{10, 10}, {15, 12}, {30, 10}, {33, 11}, {36, 12}},
       "10,10 30,10 36,12"},
      {"a step of exactly 10 is kept", {{10, 10}, {20, 10}, {40, 10}}, "10,10 20,10 40,10"},
      {"points on the border are outside", {{0, 50}, {50, 50}, {100, 50}, {100, 60}}, "0,50 50,50 100,50"},
      {"points that did not map break the run",
       {{10, 10}, {20, 20, false}, {30, 30, false}, {40, 40}},
       "10,10 20,20|30,30 40,40"},
      {"a single inside point with no neighbour draws nothing", {{50, 50}}, ""},
  };
  // In the case of short steps, 15,12 is under 10 pixels from 10,10 on both axes and is dropped,
  // and 33,11 is dropped against 30,10; 36,12 is just as close but stays as the last point.
  for (const Caso& c : casos) EXPECT_EQ(Tramos(c.puntos), c.tramos) << c.que;
}

}  // namespace
