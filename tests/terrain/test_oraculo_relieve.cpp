// The shading against gdaldem's hillshade (azimuth 0, altitude 45) of the
// same grids (tools/make-relief-fixtures). Ours is a north-minus-south
// difference without a sun model, so only the order of the brightness
// values can agree: on a surface that changes only from north to south the
// rank correlation of the interior pixels is at least 0.999.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "terrain/TFiltroDibDem.h"

namespace {

constexpr int kCols = 64, kRows = 48;
const std::string kCarpeta = std::string(LURMA_TEST_DATA) + "/terrain/relieve/";

std::vector<unsigned char> Bytes(const std::string& nombre) {
  std::ifstream f(kCarpeta + nombre, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<double> Rangos(const std::vector<double>& v) {
  std::vector<size_t> orden(v.size());
  std::iota(orden.begin(), orden.end(), 0);
  std::sort(orden.begin(), orden.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
  std::vector<double> r(v.size());
  for (size_t i = 0; i < orden.size();) {
    size_t j = i;
    while (j + 1 < orden.size() && v[orden[j + 1]] == v[orden[i]]) ++j;
    for (size_t k = i; k <= j; ++k) r[orden[k]] = (i + j) / 2.0;  // ties share their mean rank
    i = j + 1;
  }
  return r;
}

double Spearman(const std::vector<double>& a, const std::vector<double>& b) {
  const std::vector<double> ra = Rangos(a), rb = Rangos(b);
  const double ma = std::accumulate(ra.begin(), ra.end(), 0.0) / ra.size();
  const double mb = std::accumulate(rb.begin(), rb.end(), 0.0) / rb.size();
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < ra.size(); ++i) {
    sab += (ra[i] - ma) * (rb[i] - mb);
    saa += (ra[i] - ma) * (ra[i] - ma);
    sbb += (rb[i] - mb) * (rb[i] - mb);
  }
  return sab / std::sqrt(saa * sbb);
}

double Correlacion(const std::string& nombre) {
  const std::vector<unsigned char> dem = Bytes(nombre + ".bil"), hs = Bytes(nombre + "_hs.bil");
  EXPECT_EQ(dem.size(), 2u * kCols * kRows);
  EXPECT_EQ(hs.size(), 1u * kCols * kRows);
  if (dem.size() != 2u * kCols * kRows || hs.size() != 1u * kCols * kRows) return 0;
  auto v = [&](int x, int y) { return static_cast<int16_t>(dem[2 * (y * kCols + x)] | dem[2 * (y * kCols + x) + 1] << 8); };
  const int desplazamiento = TFiltroDibDem::Desplazamiento(180, 1.0);  // 90 m cells
  std::vector<double> nuestro, gdal;
  for (int y = 1; y < kRows - 1; ++y)
    for (int x = 1; x < kCols - 1; ++x) {
      nuestro.push_back(TFiltroDibDem::Brillo(v(x, y - 1), v(x, y + 1), desplazamiento));
      gdal.push_back(hs[y * kCols + x]);
    }
  return Spearman(nuestro, gdal);
}

TEST(OraculoRelieve, RankCorrelationWithGdaldem) {
  const double norte_sur = Correlacion("norte_sur");
  RecordProperty("spearman_norte_sur", std::to_string(norte_sur));
  EXPECT_GE(norte_sur, 0.999);
  // Both ways gdaldem's east-west part has no counterpart here: measured 0.986.
  const double general = Correlacion("general");
  RecordProperty("spearman_general", std::to_string(general));
  EXPECT_GT(general, 0.98);
}

}  // namespace
