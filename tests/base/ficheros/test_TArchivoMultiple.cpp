/*
 * Checks that members inside a packet file open through TFicheroJVQ with a path of the form
 * packet\member. Packets are built by PaquetePrueba, written to a temporary folder and read back.
 * Members of .lskin packets go through readers kept in the global list Paquetes_Abiertos, which
 * the tests inspect for sharing and for closing of idle packets. Members of .hmap packets are
 * opened without adding to that list.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/ficheros/TArchivoMultiple.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/paquete_prueba.h"
#include "platform/carpeta_temporal.h"

namespace {

class Paquetes : public ::testing::Test {
 protected:
  // The list of open packets is global, so it is emptied on both sides of a test: the counts start
  // from zero and no reader outlives the temporary folder.
  void SetUp() override { Paquetes_Abiertos.Vacia(true); }
  void TearDown() override { Paquetes_Abiertos.Vacia(true); }

  // Gives the packet's path in the program's form, ready for a backslash and a member name to be
  // added.
  std::string Crea(const char* nombre, const PaquetePrueba& p) {
    t_.escribe(nombre, p.Bytes());
    return t_.sistema(nombre);
  }
  // Two of the names differ in one capital and have different contents, so a lookup that ignored
  // case would return the wrong bytes.
  static PaquetePrueba Piel() {
    PaquetePrueba p;
    p.miembros = {{"button.bmp", "BM-boton"}, {"Button.bmp", "BM-otro"}, {"fondo.bmp", "BM-fondo"}};
    return p;
  }
  // Reads as many bytes as the file reports; for a member that must be the member's own length,
  // not that of the packet.
  static std::string Lee(TFicheroJVQ& f) {
    std::string s(static_cast<size_t>(f.Retorna_Longitud()), '\0');
    EXPECT_TRUE(f.Lee_Bloque(s.data(), static_cast<int64_t>(s.size())));
    return s;
  }
  CarpetaTemporal t_;
};

TEST_F(Paquetes, MembersOpenAsFilesAndShareTheOpenPacket) {
  std::string paquete = Crea("skins/default.lskin", Piel());
  TFicheroJVQ a, b;
  ASSERT_TRUE(a.Abre((paquete + "\\button.bmp").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  EXPECT_TRUE(a.Es_Miembro());
  EXPECT_EQ(Lee(a), "BM-boton");
  ASSERT_EQ(Paquetes_Abiertos.Numero(), 1);
  // The address is kept to prove later that the second member uses this same reader and not a
  // replacement.
  TArchivoMultipleRead* lector = &Paquetes_Abiertos[0];
  EXPECT_EQ(lector->Miembros_Abiertos(), 1);

  // A second member: the same reader, no second opening of the packet.
  ASSERT_TRUE(b.Abre((paquete + "\\fondo.bmp").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  EXPECT_EQ(Paquetes_Abiertos.Numero(), 1);
  EXPECT_EQ(&Paquetes_Abiertos[0], lector);
  EXPECT_EQ(lector->Miembros_Abiertos(), 2);
  EXPECT_EQ(Lee(b), "BM-fondo");
  b.Cierra();
  a.Cierra();
  EXPECT_EQ(lector->Miembros_Abiertos(), 0);
  EXPECT_EQ(Paquetes_Abiertos.Numero(), 1);  // kept open for the next member

  // Names are exact bytes; a missing one fails.
  ASSERT_TRUE(a.Abre((paquete + "\\Button.bmp").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  EXPECT_EQ(Lee(a), "BM-otro");
  a.Cierra();
  EXPECT_FALSE(a.Abre((paquete + "\\BUTTON.BMP").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  EXPECT_FALSE(a.Esta_Abierto());
}

// Each packet has one thing wrong, or no members at all. The bad record is tried under both
// extensions because the two kinds locate their members by different routes.
TEST_F(Paquetes, BadPacketsAndRecordsAreRefused) {
  PaquetePrueba bajo = Piel();
  bajo.offset_indice = 9;
  PaquetePrueba version = Piel();
  version.version = 2;
  PaquetePrueba marca = Piel();
  marca.marca = 0x12345678;
  PaquetePrueba registro = Piel();
  registro.miembro_mal_longitud = 0;
  PaquetePrueba vacio;
  struct Caso {
    const char* nombre;
    PaquetePrueba p;
  } casos[] = {{"bajo.lskin", bajo}, {"version.lskin", version}, {"marca.hmap", marca},
               {"registro.lskin", registro}, {"registro.hmap", registro}, {"vacio.lskin", vacio}};
  for (const Caso& c : casos) {
    std::string ruta = Crea(c.nombre, c.p) + "\\button.bmp";
    TFicheroJVQ f;
    EXPECT_FALSE(f.Abre(ruta.c_str(), FJVQ_LECTURA | FJVQ_BINARIO)) << c.nombre;
    EXPECT_FALSE(f.Esta_Abierto()) << c.nombre;
  }
  // The other members of a packet with one bad record still open.
  TFicheroJVQ f;
  ASSERT_TRUE(f.Abre((t_.sistema("registro.lskin") + "\\fondo.bmp").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  EXPECT_EQ(Lee(f), "BM-fondo");

  // A truncated index (the count claims more entries than there are bytes).
  std::string bytes = Piel().Bytes();
  // The index ends the packet, so dropping the last 10 bytes cuts its entries while the header
  // stays whole.
  t_.escribe("corto.lskin", bytes.substr(0, bytes.size() - 10));
  TFicheroJVQ g;
  EXPECT_FALSE(g.Abre((t_.sistema("corto.lskin") + "\\button.bmp").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
}

TEST_F(Paquetes, OpeningAThirdPacketClosesTheIdleOnes) {
  std::string p1 = Crea("uno.lskin", Piel());
  std::string p2 = Crea("dos.lskin", Piel());
  std::string p3 = Crea("tres.lskin", Piel());
  // The file object dies at the end of each turn, which leaves both packets listed but idle.
  for (const std::string& p : {p1, p2}) {
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre((p + "\\button.bmp").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  }
  ASSERT_EQ(Paquetes_Abiertos.Numero(), 2);
  {
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre((p3 + "\\fondo.bmp").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
    ASSERT_EQ(Paquetes_Abiertos.Numero(), 1);
    EXPECT_STREQ(Paquetes_Abiertos[0].Ruta().Cadena(), p3.c_str());
  }
  // A packet with a member in use stays.
  TFicheroJVQ en_uso;
  // At this point p3 is idle in the list and p1 joins it with a member open. Opening p2 then makes
  // a third: p3 is dropped, p1 is kept, and the list reads p1, p2.
  ASSERT_TRUE(en_uso.Abre((p1 + "\\button.bmp").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  TFicheroJVQ f;
  ASSERT_TRUE(f.Abre((p2 + "\\button.bmp").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  ASSERT_EQ(Paquetes_Abiertos.Numero(), 2);
  EXPECT_STREQ(Paquetes_Abiertos[0].Ruta().Cadena(), p1.c_str());
  // The reader in use must still work after the clean-up that removed its neighbour.
  EXPECT_EQ(Lee(en_uso), "BM-boton");
}

TEST_F(Paquetes, HyperMapMembersAreLocatedByTheFileItself) {
  std::string paquete = Crea("capas.hmap", Piel());
  TFicheroJVQ f;
  ASSERT_TRUE(f.Abre((paquete + "\\fondo.bmp").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  // Here the file object reads the packet directly at the member's place, so it does not count as
  // a member of a shared reader and the list stays empty.
  EXPECT_FALSE(f.Es_Miembro());
  EXPECT_EQ(Paquetes_Abiertos.Numero(), 0);
  // The 8 bytes of "BM-fondo": length, end of file and reads are all relative to the member.
  EXPECT_EQ(f.Retorna_Longitud(), 8);
  EXPECT_EQ(Lee(f), "BM-fondo");
  EXPECT_TRUE(f.Fin_Fichero());
  char c;
  EXPECT_FALSE(f.Lee_Bloque(&c, 1));  // never past the member's end
}

}  // namespace
