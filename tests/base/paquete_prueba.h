// Builds packet files byte by byte for the tests (independently of the
// reader): header, member records, then the index.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PaquetePrueba {
  std::vector<std::pair<std::string, std::string>> miembros;  // name, data
  int32_t version = 1;
  int64_t offset_indice = -1;  // -1: where the index really is
  uint32_t marca = 0x5234AABB;
  int miembro_mal_longitud = -1;  // this member's record repeats a wrong length

  static void Pon(std::string& s, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  }

  std::string Bytes() const {
    std::string s("LurmaGPS File Packet file");
    s += '\0';
    Pon(s, static_cast<uint32_t>(version), 4);
    size_t pos_offset = s.size();
    Pon(s, 0, 8);
    std::vector<int64_t> offsets;
    for (size_t i = 0; i < miembros.size(); ++i) {
      const auto& [nombre, datos] = miembros[i];
      offsets.push_back(static_cast<int64_t>(s.size()));
      uint64_t l = datos.size() + (static_cast<int>(i) == miembro_mal_longitud ? 1 : 0);
      Pon(s, l, 8);
      Pon(s, nombre.size(), 4);
      s += nombre;
      s += datos;
    }
    int64_t indice = static_cast<int64_t>(s.size());
    Pon(s, marca, 4);
    Pon(s, miembros.size(), 4);
    for (size_t i = 0; i < miembros.size(); ++i) {
      Pon(s, miembros[i].first.size(), 2);
      s += miembros[i].first;
      s += '\0';
      Pon(s, static_cast<uint64_t>(offsets[i]), 8);
      Pon(s, miembros[i].second.size(), 8);
    }
    std::string o;
    Pon(o, static_cast<uint64_t>(offset_indice >= 0 ? offset_indice : indice), 8);
    s.replace(pos_offset, 8, o);
    return s;
  }
};
