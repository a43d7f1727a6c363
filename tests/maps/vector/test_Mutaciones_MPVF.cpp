// Damaged maps and cells: 10^4 byte changes and truncations of the
// writer's output. Every cell either decodes into a cell whose references
// stay within it, or is refused; no read leaves its buffer (ASan).
#include <random>
#include <string>

#include "entorno_mpvf.h"

namespace {

// What a decoded cell promises its drawers.
void Comprueba(const TDibVect& d) {
  // Held in 64 bits so that three times a large damaged count cannot overflow in the size checks.
  const int64_t puntos = d.num_puntos;
  // From variant 9 on a point takes three packed elements, before that two floats: four points
  // need 12 or 8.
  if (d.variante >= 9)
    ASSERT_EQ(static_cast<int64_t>(d.puntos_empaquetados.size()), 3 * puntos);
  else
    ASSERT_EQ(static_cast<int64_t>(d.puntos_float.size()), 2 * puntos);
  ASSERT_GE(d.textos.size(), static_cast<size_t>(d.longitud_textos) + 2);
  for (size_t i = 0; i < d.objetos.size(); ++i) {
    const TObjetoVect& o = d.objetos[i];
    ASSERT_GE(o.primer_punto, 0);
    // The first point is widened before the addition, so a large damaged value cannot wrap round
    // and pass the limit.
    ASSERT_LE(int64_t(o.primer_punto) + o.Num_Puntos(), puntos);
    // -1 marks an object without a name. The two calls after this block drop their results; they
    // are made so that reads beyond the texts are caught.
    if (o.nombre != -1) {
      ASSERT_GE(o.nombre, 0);
      ASSERT_LT(o.nombre, d.longitud_textos);
    }
    (void)d.Nombre(static_cast<int>(i));
    (void)d.Segunda_Linea(static_cast<int>(i));
  }
}

// The text is a copy, so the base stays whole for later rounds. An empty one is returned at once,
// since size() - 1 would wrap to a huge upper bound.
std::string Cambia(std::string s, std::mt19937& azar) {
  if (s.empty()) return s;
  std::uniform_int_distribution<size_t> donde(0, s.size() - 1);
  switch (azar() % 3) {
    case 0:
      // The new length is at most size() - 1, so at least one byte goes.
      s.resize(donde(azar));  // truncated
      break;
    case 1:
      s[donde(azar)] ^= static_cast<char>(1 << (azar() % 8));  // one bit
      break;
    default:
      for (int k = 0; k < 3; ++k) s[donde(azar)] = static_cast<char>(azar());  // bytes
  }
  return s;
}

class MutacionesMPVF : public EntornoMPVF {};

TEST_F(MutacionesMPVF, DamagedCellsDecodeOrAreRefused) {
  std::mt19937 azar(48);
  struct Base {
    std::string contenido;
    TParamsCeldaMPVF params;
  };
  std::vector<Base> bases;
  for (const TMuestraMPVF& m : Muestras_MPVF(&capas))
    for (const TCeldaEscrita& c : m.mapa.niveles[1].celdas) {
      Base b;
      b.params.variante = Variante_Celdas_MPVF(m.mapa.version);
      b.params.bits = 12;
      b.params.capas = &capas;
      b.contenido = Escribe_Contenido_Celda(c, b.params.variante, 12);
      bases.push_back(b);
    }
  int leidas = 0;
  for (int i = 0; i < 7000; ++i) {
    // The rounds go through the bases in turn, so each variant and cell gets its share of damage.
    const Base& b = bases[size_t(i) % bases.size()];
    const std::string s = Cambia(b.contenido, azar);
    TDibVect d;
    // Through memory and through the file class (plainly stored cells).
    if (d.Decodifica(s.data(), s.size(), b.params)) {
      ++leidas;
      Comprueba(d);
    } else {
      // A refused cell must be left without objects, not half filled.
      ASSERT_TRUE(d.objetos.empty());
    }
    TFicheroJVQdatos f(FJVQ_LECTURA | FJVQ_BINARIO, s.data(), static_cast<int32_t>(s.size()));
    TDibVect e;
    if (e.Decodifica(f, b.params)) Comprueba(e);
    // Both ways of reading must agree on the same bytes; a refusal counts as zero objects.
    ASSERT_EQ(e.objetos.size(), d.objetos.size());
  }
  // Both outcomes were met.
  EXPECT_GT(leidas, 100);
  EXPECT_LT(leidas, 6900);
}

TEST_F(MutacionesMPVF, DamagedMapsOpenOrFailAndTheirCellsDecodeOrAreRefused) {
  std::mt19937 azar(23);
  std::vector<std::string> bases;
  for (const TMuestraMPVF& m : Muestras_MPVF(&capas)) bases.push_back(Escribe_MPVF(m.mapa));
  int abiertos = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string s = Cambia(bases[size_t(i) % bases.size()], azar);
    TMapaVectorialFast mapa;
    // Refusing a damaged map is a valid outcome; the final count makes sure that enough of them
    // open.
    if (!Abre(mapa, s)) continue;
    ++abiertos;
    for (int n = 0; n < mapa.Niveles.Numero(); ++n) {
      TCapaVectorialFast& nivel = *mapa.Niveles.Puntero(n);
      // At most 8 columns by 2 rows are visited per level, because damaged dimensions could claim
      // a huge grid.
      for (int c = 0; c < nivel.Columnas && c < 8; ++c)
        for (int f = 0; f < nivel.Filas && f < 2; ++f) {
          // Declared inside the loop, so the blocker lasts through the check of its cell and ends
          // before the next one is loaded.
          TBlockerCelda g;
          if (TCeldaVect* celda = Cache_Celdas_Vect.Busca_o_Carga(mapa.Fichero, &nivel, f, c, g))
            Comprueba(celda->Dib);
        }
    }
  }
  EXPECT_GT(abiertos, 100);
}

}  // namespace
