// The table of file formats holds together: one row an extension, every kind
// tried, every track-dialog row names its extension.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "elements/TElementoGPS.h"
#include "plugins/host/Formatos_Fichero.h"
#include "plugins/host/TVecDatosSubtipo.h"

namespace {

TEST(FormatosFichero, OneRowAnExtensionInCapitalsAndEveryKindTried) {
  int numero = 0;
  const TFormatoFichero* f = Formatos_Fichero(numero);
  ASSERT_GT(numero, 0);
  std::set<int> orden;
  for (const int* t = Orden_Tipos_Fichero(); *t != FICHERO_DESCONOCIDO; ++t) EXPECT_TRUE(orden.insert(*t).second);
  std::set<std::string> vistas;
  for (int i = 0; i < numero; ++i) {
    const std::string ext = f[i].extension;
    EXPECT_TRUE(vistas.insert(ext).second) << ext;
    for (char c : ext) EXPECT_FALSE(c >= 'a' && c <= 'z') << ext;
    EXPECT_TRUE(f[i].tipo == FICHERO_DESCONOCIDO || orden.count(f[i].tipo)) << ext;
    // A track reader or writer of our own serves tracks and the sets that hold them.
    if (f[i].lector != TLectorTrack::PlugIn || f[i].escritor != TEscritorTrack::Ninguno)
      EXPECT_TRUE(f[i].tipo == ELEMENTO_TRACK || f[i].tipo == FICHERO_CONJUNTO) << ext;
    // What the dialogs offer has its row, and the row lists the extension.
    if (f[i].oferta != TOfertaDialogo::Nunca) EXPECT_GE(f[i].fila_dialogo, 0) << ext;
    if (f[i].fila_dialogo < 0) continue;
    TVecDatosSubtipo r;
    DString filtro;
    r.Anyade_Subtipo(f[i].fila_dialogo, filtro);
    EXPECT_EQ(r.Busca_Extension(DString(("a." + ext).c_str())), 0) << ext;
  }
}

TEST(FormatosFichero, LookupIgnoresCaseAndNeedsAnExtension) {
  struct Caso {
    const char* ruta;
    const char* extension;  // null: no row
  };
  const Caso casos[] = {{"\\v\\a.TrK", "TRK"}, {"a.ple", "PLE"}, {"a.kmz", "KMZ"}, {"a.trk.bak", nullptr},
                        {"\\d.trk\\nombre", nullptr}, {"a.", nullptr}, {"a.qqq", nullptr}};
  for (const Caso& c : casos) {
    const TFormatoFichero* f = Formato_Fichero(DString(c.ruta));
    if (!c.extension) {
      EXPECT_EQ(f, nullptr) << c.ruta;
      continue;
    }
    ASSERT_NE(f, nullptr) << c.ruta;
    EXPECT_STREQ(f->extension, c.extension);
  }
}

}  // namespace
