// The names and positions that another reader finds in a file (its unicsv
// output), for tests that compare our readers with it; they skip when the
// program is missing.
#pragma once
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

struct TPuntoUnicsv {
  std::string nombre;
  double lat = 0, lon = 0;
};

inline bool Hay_Gpsbabel() { return std::system("command -v gpsbabel >/dev/null 2>&1") == 0; }

inline std::vector<TPuntoUnicsv> Lee_Texto_Unicsv(const std::string& texto);

// "gpsbabel -i <formato> -f <fichero> -o unicsv -F -": the name, lat and lon columns.
inline std::vector<TPuntoUnicsv> Lee_Unicsv(const std::string& formato, const std::string& fichero,
                                            const std::string& extra = "") {
  std::vector<TPuntoUnicsv> puntos;
  const std::string orden = "gpsbabel " + extra + " -i " + formato + " -f '" + fichero + "' -o unicsv -F - 2>/dev/null";
  FILE* p = popen(orden.c_str(), "r");
  if (!p) return puntos;
  std::string texto;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) texto += buf;
  pclose(p);
  return Lee_Texto_Unicsv(texto);
}

// The name, lat and lon columns of a unicsv text.
inline std::vector<TPuntoUnicsv> Lee_Texto_Unicsv(const std::string& texto) {
  std::vector<TPuntoUnicsv> puntos;
  std::istringstream in(texto);
  std::string linea;
  int c_nombre = -1, c_lat = -1, c_lon = -1;
  auto campos = [](const std::string& l) {
    std::vector<std::string> r;
    std::string actual;
    bool comillas = false;
    for (char ch : l) {
      if (ch == '"') comillas = !comillas;
      else if (ch == ',' && !comillas) {
        r.push_back(actual);
        actual.clear();
      } else if (ch != '\r') {
        actual += ch;
      }
    }
    r.push_back(actual);
    return r;
  };
  if (!std::getline(in, linea)) return puntos;
  const auto cabecera = campos(linea);
  for (size_t i = 0; i < cabecera.size(); ++i) {
    if (cabecera[i] == "Name") c_nombre = static_cast<int>(i);
    if (cabecera[i] == "Latitude") c_lat = static_cast<int>(i);
    if (cabecera[i] == "Longitude") c_lon = static_cast<int>(i);
  }
  if (c_lat < 0 || c_lon < 0) return puntos;
  while (std::getline(in, linea)) {
    const auto f = campos(linea);
    if (static_cast<int>(f.size()) <= std::max(c_lat, c_lon)) continue;
    TPuntoUnicsv u;
    if (c_nombre >= 0 && c_nombre < static_cast<int>(f.size())) u.nombre = f[c_nombre];
    u.lat = std::atof(f[c_lat].c_str());
    u.lon = std::atof(f[c_lon].c_str());
    puntos.push_back(u);
  }
  return puntos;
}
