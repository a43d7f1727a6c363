/*
 * Checks the file class that the program reads and writes with, in text and binary form. Text
 * items are read from five sources with the same expectations: disk, handle, two kinds of packet
 * member, and memory. The remaining tests fix the bytes of typed values, the open flags, backups,
 * safe saves, the read-ahead window, length checks, progress reports and block moves. A safe save
 * writes to a temporary and takes the target's place at Cierra, so its tests look at the folder
 * both before and after the close.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/core/Lanza_Error.h"
#include "base/ficheros/TFicheroJVQ.h"
#include "base/ficheros/TFicheroJVQdatos.h"
#include "base/paquete_prueba.h"
#include "base/utiles/TMonitorProc.h"
#include "base/utiles/TTemps.h"
#include "platform/carpeta_temporal.h"
#include "platform/disco_prueba.h"

namespace {

std::string S(const DString& d) { return d.Cadena(); }

// ---------------------------------------------------- text items, every source

enum class Fuente { Disco, Handle, MiembroLskin, MiembroHmap, Memoria };

// Presents one text through the chosen source. The member order matters: f is declared last and so
// destroyed first, while the folder and the text it may be reading from still exist.
struct Lector {
  CarpetaTemporal carpeta;
  std::string contenido;
  std::unique_ptr<TFicheroJVQ> f;

  Lector(Fuente fuente, const std::string& texto) : contenido(texto) {
    switch (fuente) {
      case Fuente::Disco:
      case Fuente::Handle: {
        carpeta.escribe("datos.txt", texto);
        f = std::make_unique<TFicheroJVQ>();
        // Both cases read the same file on disk and differ just in the handle flag.
        int modo = fuente == Fuente::Disco ? FJVQ_LECTURA | FJVQ_TEXTO : FJVQ_LECTURA | FJVQ_TEXTO | FJVQ_HANDLE;
        EXPECT_TRUE(f->Abre(carpeta.sistema("datos.txt").c_str(), modo));
        break;
      }
      case Fuente::MiembroLskin:
      case Fuente::MiembroHmap: {
        // The member is followed by another one: reading past its end would show.
        PaquetePrueba p;
        p.miembros = {{"button.bmp", "BM"}, {"datos.txt", texto}, {"zz.txt", "ZZZZ"}};
        const char* nombre = fuente == Fuente::MiembroLskin ? "skins/default.lskin" : "skins/mapa.hmap";
        carpeta.escribe(nombre, p.Bytes());
        f = std::make_unique<TFicheroJVQ>();
        std::string ruta = carpeta.sistema(nombre) + "\\datos.txt";
        EXPECT_TRUE(f->Abre(ruta.c_str(), FJVQ_LECTURA | FJVQ_TEXTO));
        break;
      }
      case Fuente::Memoria:
        // The pointer goes to the member copy, not to the constructor's argument, which may be a
        // temporary that is gone before the first read.
        f = std::make_unique<TFicheroJVQdatos>(FJVQ_LECTURA | FJVQ_TEXTO, contenido.data(),
                                               static_cast<int32_t>(contenido.size()));
        break;
    }
  }
};

class ItemsTexto : public ::testing::TestWithParam<Fuente> {};

// A semicolon starts a comment that runs to the line end, VOID stands for an empty string, and the
// 7 is ended by the end of the data instead of a separator.
TEST_P(ItemsTexto, CommentsVoidAndTheLastItemWithoutLineEnd) {
  Lector l(GetParam(), "12 ; comment\r\nVOID\n7");
  int32_t a = -1, c = -1;
  DString b("x");
  *l.f >> a >> b >> c;
  EXPECT_EQ(a, 12);
  EXPECT_EQ(S(b), "");
  EXPECT_EQ(c, 7);
  // Reading past the last item must clear the old value, not leave "x" in it.
  DString mas("x");
  *l.f >> mas;
  EXPECT_TRUE(mas.Es_Vacia());
  EXPECT_TRUE(l.f->Fin_Fichero());
}

TEST_P(ItemsTexto, LineNumbersOfItems) {
  Lector l(GetParam(), "12 ; comment\r\nVOID\n\n  7");
  DString item;
  EXPECT_EQ(l.f->get_linea_texto(item), 0);
  EXPECT_EQ(S(item), "12");
  EXPECT_EQ(l.f->get_linea_texto(item), 1);
  EXPECT_EQ(S(item), "");
  EXPECT_EQ(l.f->get_linea_texto(item), 3);
  EXPECT_EQ(S(item), "7");
}

// Held in a signed char, 0xFF equals -1, the usual end-of-file value; a reader that mixed them up
// would stop at the first byte.
TEST_P(ItemsTexto, ByteFFIsAnOrdinaryCharacter) {
  // The literal is split because a hex escape takes as many hex digits as follow, and "ab" would
  // become part of it.
  Lector l(GetParam(), "\xFF\xFF" "ab 7\n\xFF");
  DString a, c;
  int32_t b = 0;
  *l.f >> a >> b >> c;
  EXPECT_EQ(S(a), "\xFF\xFF" "ab ");  // a string item keeps its separators
  EXPECT_EQ(b, 7);
  EXPECT_EQ(S(c), "\xFF");
}

// A word keeps the blank that ended it, as in "a ", but a line end is consumed and dropped. That
// is why Lee_Linea, called after "b", starts at the next line and not with an empty one.
TEST_P(ItemsTexto, WordsOfOneLineAndWholeLines) {
  Lector l(GetParam(), "a b\nlinea uno\r\nxyz 5");
  DString t;
  l.f->get_dato_texto(t);
  EXPECT_EQ(S(t), "a ");
  l.f->get_dato_texto(t);
  EXPECT_EQ(S(t), "b");
  l.f->Lee_Linea(t);
  EXPECT_EQ(S(t), "linea uno");
  // What follows a line end is read again as input, not as a whole item.
  int32_t n = 0;
  l.f->get_dato_texto(t);
  *l.f >> n;
  EXPECT_EQ(S(t), "xyz ");
  EXPECT_EQ(n, 5);
}

INSTANTIATE_TEST_SUITE_P(Fuentes, ItemsTexto,
                         ::testing::Values(Fuente::Disco, Fuente::Handle, Fuente::MiembroLskin,
                                           Fuente::MiembroHmap, Fuente::Memoria));

// ----------------------------------------------------------------- typed values

class FicheroJVQ : public ::testing::Test {
 protected:
  // File objects take paths in the program's form; the folder's own lee, escribe and existe take
  // names relative to it.
  std::string Ruta(const char* nombre) { return t_.sistema(nombre); }
  CarpetaTemporal t_;
};

// Compares with fixed bytes, not just with a read back, because a change made to both the writer
// and the reader would still agree with itself. Numbers are little-endian; a string has a 16-bit
// length, its characters, and a zero that the length does not count.
TEST_F(FicheroJVQ, GoldenBinaryOfEveryTypedValue) {
  const TTemps fecha(2007, 1, 5, 13, 4, 9);
  {
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(Ruta("valores.bin").c_str(), FJVQ_ESCRITURA | FJVQ_BINARIO));
    f << 'A' << static_cast<int16_t>(-2) << static_cast<int32_t>(-3) << static_cast<uint32_t>(0xDEADBEEF)
      << static_cast<int64_t>(0x0102030405060708) << 1.5 << -0.5f << true << "hi" << "" << fecha;
    f.Cierra();
  }
  const unsigned char esperado[] = {
      0x41, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE,  // char, 16, 32, u32
      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,                    // 64
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,                    // 1.5
      0x00, 0x00, 0x00, 0xBF,                                            // -0.5f
      0x01,                                                              // true
      0x02, 0x00, 'h', 'i', 0x00,                                        // "hi"
      0x00, 0x00, 0x00,                                                  // ""
      0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // date-time
      0xD7, 0x07, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x10, 0x41};
  // The size is passed explicitly because the data contains zeros, and a plain C string would end
  // at the first one.
  EXPECT_EQ(t_.lee("valores.bin"), std::string(reinterpret_cast<const char*>(esperado), sizeof esperado));

  TFicheroJVQ f;
  ASSERT_TRUE(f.Abre(Ruta("valores.bin").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  char c;
  int16_t i16;
  int32_t i32;
  uint32_t u32;
  int64_t i64;
  double d;
  float fl;
  bool b;
  DString s1, s2("x");
  TTemps t;
  f >> c >> i16 >> i32 >> u32 >> i64 >> d >> fl >> b >> s1 >> s2 >> t;
  EXPECT_EQ(c, 'A');
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(i32, -3);
  EXPECT_EQ(u32, 0xDEADBEEFu);
  EXPECT_EQ(i64, 0x0102030405060708);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(fl, -0.5f);
  EXPECT_TRUE(b);
  EXPECT_EQ(S(s1), "hi");
  EXPECT_EQ(S(s2), "");
  EXPECT_EQ(t, fecha);
  EXPECT_FALSE(f.Hay_Error());
  // Ending exactly at the file's size shows that each read took as many bytes as its write had
  // produced.
  EXPECT_EQ(f.Retorna_Posicion(), static_cast<int64_t>(sizeof esperado));
}

TEST_F(FicheroJVQ, TextValuesAndTheirForms) {
  const TTemps fecha(2007, 1, 5, 13, 4, 9);
  {
    TFicheroJVQ f;
    // There is no Cierra in this block; the destructor at its end closes the file, and the
    // contents are read after that.
    ASSERT_TRUE(f.Abre(Ruta("t.txt").c_str(), FJVQ_ESCRITURA | FJVQ_TEXTO));
    f << 12 << "abc" << 3.14159 << true << static_cast<int64_t>(4294967297LL) << static_cast<int16_t>(-7)
      << fecha << 'z';
  }
  EXPECT_EQ(t_.lee("t.txt"), "12 abc 3.1 1 4294967297 -7 05-JAN-07 13:04:09 z ");
  TFicheroJVQ f;
  ASSERT_TRUE(f.Abre(Ruta("t.txt").c_str(), FJVQ_LECTURA | FJVQ_TEXTO));
  int32_t n;
  DString s;
  double d;
  bool b;
  int64_t grande;
  int16_t corto;
  TTemps t;
  f >> n >> s >> d >> b >> grande >> corto >> t;
  EXPECT_EQ(n, 12);
  EXPECT_EQ(S(s), "abc ");
  EXPECT_DOUBLE_EQ(d, 3.1);
  EXPECT_TRUE(b);
  // 4294967297 is 2^32 + 1, so passing it through 32 bits would leave 1.
  EXPECT_EQ(grande, 4294967297LL);  // all the digits survive
  EXPECT_EQ(corto, -7);
  EXPECT_EQ(t, fecha);
  char z;
  f >> z;
  EXPECT_EQ(z, 'z');
  // Characters are read one by one, blanks included.
  TFicheroJVQdatos letras(FJVQ_LECTURA | FJVQ_TEXTO, "x y", 3);
  char c1, c2, c3;
  letras >> c1 >> c2 >> c3;
  EXPECT_EQ(std::string({c1, c2, c3}), "x y");

  // The 0x prefix is understood in text numbers. The second value needs 33 bits, which checks that
  // the 64-bit read does not go through a 32-bit one.
  TFicheroJVQdatos hex(FJVQ_LECTURA | FJVQ_TEXTO, "0x1F 0x100000000", 16);
  int32_t h32;
  int64_t h64;
  hex >> h32 >> h64;
  EXPECT_EQ(h32, 31);
  EXPECT_EQ(h64, 0x100000000LL);
}

TEST_F(FicheroJVQ, FlagsVersionAndMisuse) {
  t_.escribe("v.txt", "7 resto");
  TFicheroJVQ f;
  try {
    // Plain reading and plain writing exclude each other. Asking for both is a programming mistake
    // and throws, while a file that cannot be opened just makes Abre return false.
    f.Abre(Ruta("v.txt").c_str(), FJVQ_LECTURA | FJVQ_ESCRITURA);
    ADD_FAILURE() << "flags 3 must be fatal";
  } catch (const TErrorFatal& e) {
    EXPECT_STREQ(e.what(), "Error en TFicheroJVQ::Abre");
  }
  // With the version flag Abre itself consumes the leading number, so the next read starts at
  // "resto".
  ASSERT_TRUE(f.Abre(Ruta("v.txt").c_str(), FJVQ_LECTURA | FJVQ_TEXTO | FJVQ_VERSION));
  EXPECT_EQ(f.Version(), 7);
  // The refused second open must leave the first one working, as the following read shows.
  EXPECT_FALSE(f.Abre(Ruta("v.txt").c_str(), FJVQ_LECTURA | FJVQ_TEXTO));  // already open
  DString resto;
  f >> resto;
  EXPECT_EQ(S(resto), "resto");
  f.Cierra();
  EXPECT_FALSE(f.Esta_Abierto());

  // Update mode reads and writes the same file.
  ASSERT_TRUE(f.Abre(Ruta("v.txt").c_str(), FJVQ_LECTURA | FJVQ_ACTUALIZA | FJVQ_TEXTO));
  // Offset 2 is just after "7 ". The five letters replace the old ones and the separator adds a
  // blank, so the file grows from 7 to 8 bytes.
  f.Posiciona(2);
  f << "RESTO";
  f.Cierra();
  EXPECT_EQ(t_.lee("v.txt"), "7 RESTO ");

  ASSERT_TRUE(f.Abre(Ruta("v.txt").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  try {
    f.get_dato_texto(resto);
    ADD_FAILURE() << "item reads need text mode";
  } catch (const TErrorFatal&) {
    EXPECT_EQ(Texto_Error_Fatal(), "Error en get_dato_texto");
  }
  f.Cierra();
  EXPECT_FALSE(f.Abre(Ruta("no-existe.txt").c_str(), FJVQ_LECTURA | FJVQ_TEXTO));
  // A constructor cannot return false, so opening through it throws where Abre would report
  // failure.
  EXPECT_THROW(TFicheroJVQ(Ruta("no-existe.txt").c_str(), FJVQ_LECTURA | FJVQ_TEXTO), TErrorFatal);
}

// The two flags name the copy differently: x.dat goes to x.BAK when the extension is replaced and
// to x.dat.BAK when it is added. The second save copies what the first one wrote, "uno ", not the
// original text.
TEST_F(FicheroJVQ, BackupCopiesBeforeWriting) {
  t_.escribe("x.dat", "viejo");
  {
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(Ruta("x.dat").c_str(), FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_BAK_EXTENSION));
    f << "uno";
  }
  EXPECT_EQ(t_.lee("x.BAK"), "viejo");
  {
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(Ruta("x.dat").c_str(), FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_BAK_ANYADIDO));
    f << "dos";
  }
  EXPECT_EQ(t_.lee("x.dat.BAK"), "uno ");
  EXPECT_EQ(t_.lee("x.dat"), "dos ");
}

TEST_F(FicheroJVQ, SafeSaveReplacesAndKeepsTheOldAsBak) {
  t_.escribe("s.dat", "viejo");
  TFicheroJVQ f;
  // Abre creates the temporary next to the target, so the final step is a rename within the same
  // folder.
  ASSERT_TRUE(f.Abre(Ruta("s.dat").c_str(), FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO));
  f << "nuevo";
  EXPECT_EQ(t_.lee("s.dat"), "viejo");  // untouched until the close
  EXPECT_EQ(Temporales_De(t_.ruta(), "s.dat").size(), 1u);
  f.Cierra();
  EXPECT_EQ(t_.lee("s.dat"), "nuevo ");
  EXPECT_EQ(t_.lee("s.dat.BAK"), "viejo");
  EXPECT_TRUE(Temporales_De(t_.ruta(), "s.dat").empty());

  // A first safe save of a new file makes no copy.
  ASSERT_TRUE(f.Abre(Ruta("nuevo.dat").c_str(), FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO));
  f << 1;
  f.Cierra();
  EXPECT_EQ(t_.lee("nuevo.dat"), "1 ");
  EXPECT_FALSE(t_.existe("nuevo.dat.BAK"));
}

// Needs a small disk of its own that can be filled or made read-only; where none can be set up,
// the test is skipped with the reason.
TEST_F(FicheroJVQ, FailedSafeSaveKeepsTheOldFileAndItsBak) {
  DiscoPrueba disco(t_.en("disco"));
  if (!disco.Motivo().empty()) GTEST_SKIP() << disco.Motivo();
  t_.escribe("disco/s.dat", "viejo");
  t_.escribe("disco/s.dat.BAK", "antiguo");
  // The old file and its .BAK must be in place before the disk is filled, as afterwards there
  // would be no room for them.
  disco.Llena();
  const std::string ruta = Ruta("disco/s.dat");
  // A full disk: every write fails. A short write only fails when the
  // buffer is flushed at the close. The message names the file, the step
  // and the system's reason.
  for (size_t tamanyo : {size_t{5}, size_t{100000}}) {
    SCOPED_TRACE(tamanyo);
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(ruta.c_str(), FJVQ_ESCRITURA | FJVQ_BINARIO | FJVQ_SEGURO));
    std::string bloque(tamanyo, 'n');
    // The result is ignored on purpose: the small block may seem to succeed. Errors are remembered
    // by the file object, so the check that counts is Hay_Error after Cierra.
    f.Escribe_Bloque(bloque.data(), static_cast<int64_t>(bloque.size()));
    f.Cierra();
    EXPECT_TRUE(f.Hay_Error());
    EXPECT_EQ(S(Texto_Fallo_Guardado(DString(ruta.c_str()), f)),
              "Cannot save " + t_.en("disco/s.dat") + ": No space left on device (writing)");
    EXPECT_EQ(t_.lee("disco/s.dat"), "viejo");
    EXPECT_EQ(t_.lee("disco/s.dat.BAK"), "antiguo");
    EXPECT_TRUE(Temporales_De(t_.en("disco"), "s.dat").empty());
  }

  // A read-only disk: the new file cannot be created, nothing changes.
  ASSERT_TRUE(disco.Solo_Lectura());
  TFicheroJVQ g;
  EXPECT_FALSE(g.Abre(ruta.c_str(), FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO));
  EXPECT_EQ(S(Texto_Fallo_Guardado(DString(ruta.c_str()), g)),
            "Cannot save " + t_.en("disco/s.dat") + ": Read-only file system (creating the file)");
  // Closing after a failed open must not start the replacement step, or the old file could be
  // lost.
  g.Cierra();
  EXPECT_EQ(t_.lee("disco/s.dat"), "viejo");
  EXPECT_EQ(t_.lee("disco/s.dat.BAK"), "antiguo");
}

// The new file of a safe save is made exclusively, under a name no one can
// guess: a link planted at the old fixed name ("s.dat.$$$") or at any other
// name is never written through, and two saves at once never share one.
TEST_F(FicheroJVQ, SafeSaveWritesToANewFileNoOneCanGuess) {
  t_.escribe("s.dat", "viejo");
  t_.escribe("victima", "intacta");
  ASSERT_EQ(symlink(t_.en("victima").c_str(), t_.en("s.dat.$$$").c_str()), 0);
  TFicheroJVQ a, b;
  // Both saves of the same target are open together, each with its own temporary.
  ASSERT_TRUE(a.Abre(Ruta("s.dat").c_str(), FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO));
  ASSERT_TRUE(b.Abre(Ruta("s.dat").c_str(), FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO));
  const std::vector<std::string> temporales = Temporales_De(t_.ruta(), "s.dat");
  ASSERT_EQ(temporales.size(), 3u);  // the planted link and one each
  for (const std::string& n : temporales)
    if (n != "s.dat.$$$") EXPECT_EQ(n.size(), std::string("s.dat.12345678.$$$").size()) << n;
  a << "uno";
  b << "dos";
  // The order of closing decides the result. The first close puts "uno " in s.dat and "viejo" in
  // the .BAK; the second moves "uno " to the .BAK and leaves "dos " as the file.
  a.Cierra();
  b.Cierra();
  EXPECT_EQ(t_.lee("victima"), "intacta");
  EXPECT_EQ(t_.lee("s.dat"), "dos ");
  EXPECT_EQ(t_.lee("s.dat.BAK"), "uno ");
  // Each save takes away its own temporary and leaves the planted link, which it did not create.
  EXPECT_EQ(Temporales_De(t_.ruta(), "s.dat"), std::vector<std::string>{"s.dat.$$$"});
}

// A link another user put at a name the program writes is replaced (a safe
// save renames over it) or refused; what it points to is never written,
// nor copied into a .BAK.
TEST_F(FicheroJVQ, ALinkPlantedAtTheNameIsNeverWrittenThrough) {
  // Whether the open succeeds depends on where the link is. A safe save replaces the name and can
  // go on, a backup or append would have to go through the link and is refused, and a link at the
  // .BAK name does not stop the save.
  struct Caso {
    const char* enlace;  // where the link is planted
    int modo;
    bool abre;
    const char* queda;  // the file's contents afterwards
  };
  const Caso casos[] = {
      {"s.dat", FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO, true, "nuevo "},
      {"s.dat", FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_BAK_ANYADIDO, false, nullptr},
      {"s.dat", FJVQ_ANYADIR | FJVQ_TEXTO, false, nullptr},
      {"s.dat.BAK", FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_BAK_ANYADIDO, true, "nuevo "},
      {"s.BAK", FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_BAK_EXTENSION, true, "nuevo "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.enlace) + " " + std::to_string(c.modo));
    CarpetaTemporal t;
    t.escribe("victima", "intacta");
    // When the link takes the name s.dat there can be no old file there. In the other cases a real
    // one is needed, or there would be nothing to back up.
    if (std::string(c.enlace) != "s.dat") t.escribe("s.dat", "viejo");
    if (!Planta_Enlace_Ajeno(t.en("victima"), t.en(c.enlace))) GTEST_SKIP() << "another user's link needs root";
    TFicheroJVQ f;
    ASSERT_EQ(f.Abre(t.sistema("s.dat").c_str(), c.modo), c.abre);
    if (c.abre) {
      f << "nuevo";
      f.Cierra();
      EXPECT_FALSE(f.Hay_Error());
      EXPECT_EQ(t.lee("s.dat"), c.queda);
      EXPECT_FALSE(std::filesystem::is_symlink(t.en("s.dat")));
    } else {
      // ELOOP is the system error for an open that refuses to follow a symbolic link, so the
      // failure has the expected cause.
      EXPECT_EQ(f.Error_Sistema(), ELOOP);
    }
    EXPECT_EQ(t.lee("victima"), "intacta");
    // A .BAK that is itself the link is passed over: reading it would show the victim's text even
    // though nothing had been copied.
    for (const char* bak : {"s.dat.BAK", "s.BAK"})
      if (t.existe(bak) && !std::filesystem::is_symlink(t.en(bak))) EXPECT_NE(t.lee(bak), "intacta") << bak;
  }
}

// Documents keep the user's umask; files made private (settings, logs) are
// the owner's only, whatever the umask, also by a safe save over an older
// file that all could read.
TEST_F(FicheroJVQ, PrivateFilesAreTheOwnersOnly) {
  // With this mask a file created as 0666 ends up as 0644, so the expected modes do not depend on
  // who runs the tests. The mask belongs to the whole process and is put back at the end.
  const mode_t antes = umask(022);
  for (int modo : {FJVQ_ESCRITURA | FJVQ_TEXTO, FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO}) {
    for (bool privado : {false, true}) {
      SCOPED_TRACE(std::to_string(modo) + (privado ? " private" : " document"));
      CarpetaTemporal t;
      t.escribe("s.dat", "viejo");
      chmod(t.en("s.dat").c_str(), 0644);
      TFicheroJVQ f;
      // Must come before Abre, which is where the file is created and gets its permissions.
      f.Pon_Privado(privado);
      // The plain save uses a new name because opening an existing file for writing keeps its old
      // mode. The safe save goes over the 0644 file, since it creates a new one anyway.
      ASSERT_TRUE(f.Abre(t.sistema(modo & FJVQ_SEGURO ? "s.dat" : "n.dat").c_str(), modo));
      f << "x";
      f.Cierra();
      EXPECT_EQ(Permisos(t.en(modo & FJVQ_SEGURO ? "s.dat" : "n.dat")), privado ? 0600 : 0644);
      // The copy of a private file must be private too, although the old file it comes from could
      // be read by others.
      if (modo & FJVQ_SEGURO) EXPECT_EQ(Permisos(t.en("s.dat.BAK")), privado ? 0600 : 0644);
    }
  }
  umask(antes);
}

TEST_F(FicheroJVQ, SafeSaveThatCannotReplaceTheTargetIsAnError) {
  // The target is a folder: the written temporary cannot be renamed over it.
  std::filesystem::create_directory(t_.en("carpeta"));
  TFicheroJVQ f;
  // The open succeeds because it just creates the temporary; the folder gets in the way when
  // Cierra tries the rename. Callers therefore have to check Hay_Error after closing.
  ASSERT_TRUE(f.Abre(Ruta("carpeta").c_str(), FJVQ_ESCRITURA | FJVQ_TEXTO | FJVQ_SEGURO));
  f.Escribe_Bloque("datos", 5);
  EXPECT_FALSE(f.Hay_Error());
  f.Cierra();
  EXPECT_TRUE(f.Hay_Error());
  EXPECT_TRUE(std::filesystem::is_directory(t_.en("carpeta")));
  EXPECT_TRUE(Temporales_De(t_.ruta(), "carpeta").empty());
}

// A saver killed at any instant: the file is always one of the contents
// it saved, whole; the .BAK one whole earlier content; at most one
// temporary is left behind.
TEST_F(FicheroJVQ, SafeSaveKilledAtRandomInstantsLeavesWholeFiles) {
  // The two contents differ in both letter and length, so a cut file or a mixture of the two
  // cannot equal either.
  const std::string contenidos[2] = {std::string(200000, 'a'), std::string(300000, 'b')};
  t_.escribe("s.dat", contenidos[0]);
  const std::string ruta = Ruta("s.dat");
  // A fixed seed repeats the same delays, though the point the child has reached when it is killed
  // still varies.
  std::srand(19);
  for (int vuelta = 0; vuelta < 200; ++vuelta) {
    pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      // The child saves without end until it is killed. It starts with contenidos[1] because the
      // file begins with contenidos[0], so even the first save changes it.
      for (int i = 1;; ++i) {
        TFicheroJVQ f;
        // _exit skips destructors and exit handlers; a normal exit in the child could run the test
        // program's own clean-up. The parent notices this exit because the child was then not
        // ended by a signal.
        if (!f.Abre(ruta.c_str(), FJVQ_ESCRITURA | FJVQ_BINARIO | FJVQ_SEGURO)) _exit(2);
        const std::string& c = contenidos[i % 2];
        f.Escribe_Bloque(c.data(), static_cast<int64_t>(c.size()));
        f.Cierra();
      }
    }
    // Waits between 100 and 3099 microseconds, to spread the kills over the steps of a save.
    usleep(static_cast<useconds_t>(100 + std::rand() % 3000));
    kill(hijo, SIGKILL);
    int estado = 0;
    // Waiting for the child makes sure it has ended before its files are read, and leaves no
    // zombie behind.
    waitpid(hijo, &estado, 0);
    ASSERT_TRUE(WIFSIGNALED(estado)) << "the saver stopped by itself";
    SCOPED_TRACE(vuelta);
    std::string fichero = t_.lee("s.dat");
    ASSERT_TRUE(fichero == contenidos[0] || fichero == contenidos[1]) << fichero.size();
    // The copy may be absent when the child is killed before its first save gets that far.
    if (t_.existe("s.dat.BAK")) {
      std::string bak = t_.lee("s.dat.BAK");
      ASSERT_TRUE(bak == contenidos[0] || bak == contenidos[1]) << bak.size();
    }
    int temporales = 0;
    for (const auto& e : std::filesystem::directory_iterator(t_.en(".")))
      if (e.path().filename().string() != "s.dat" && e.path().filename().string() != "s.dat.BAK") ++temporales;
    ASSERT_LE(temporales, 1);
    // Each save takes a new name: the one a killed saver left goes now.
    for (const std::string& n : Temporales_De(t_.ruta(), "s.dat")) std::filesystem::remove(t_.en(n));
  }
}

// Bytes run through 1..255 and are not zero, so a zero in a result means missing data. Steps of 7
// give 1, 8, 15 and so on, repeating after 255 bytes, which makes a read from a wrong offset show
// up.
std::string Patron(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(1 + (i * 7) % 255);
  return s;
}

TEST_F(FicheroJVQ, ReadAheadWindow) {
  // Somewhat longer than the 65536-byte window, so one fill cannot hold the whole file.
  const std::string datos = Patron(70000);
  t_.escribe("w.bin", datos);
  for (int modo : {FJVQ_LECTURA | FJVQ_BINARIO, FJVQ_LECTURA | FJVQ_BINARIO | FJVQ_HANDLE}) {
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(Ruta("w.bin").c_str(), modo));
    f.Activa_Buffer(true);
    char b[4];
    ASSERT_TRUE(f.Posiciona(100));
    ASSERT_TRUE(f.Lee_Bloque(b, 4));
    EXPECT_EQ(std::string(b, 4), datos.substr(100, 4));
    ASSERT_TRUE(f.Lee_Bloque(b, 4));
    EXPECT_EQ(std::string(b, 4), datos.substr(104, 4));
    // The position is the caller's, 100 + 4 + 4, and not how far the window has read ahead in the
    // file.
    EXPECT_EQ(f.Retorna_Posicion(), 108);

    // Past the end there are no stale bytes of an earlier fill.
    ASSERT_TRUE(f.Posiciona(69000));
    // Just two of the 70000 bytes are left from here. The read of four returns false, delivers
    // those two and sets the rest of the buffer to zero.
    ASSERT_TRUE(f.Posiciona(69998));
    EXPECT_FALSE(f.Lee_Bloque(b, 4));
    EXPECT_EQ(std::string(b, 4), datos.substr(69998, 2) + std::string(2, '\0'));
    EXPECT_TRUE(f.Fin_Fichero());

    // A read of the window size or more goes to the file directly.
    std::string grande(65536, '\0');
    // 10 + 65536 is still inside the file, so this read must be complete.
    ASSERT_TRUE(f.Posiciona(10));
    ASSERT_TRUE(f.Lee_Bloque(grande.data(), 65536));
    EXPECT_EQ(grande, datos.substr(10, 65536));
  }
}

// Each length claims more than the three bytes that follow; with a width of 1, for example, it
// says 9. The string must come out empty with the error set, from disk and from memory alike,
// instead of being allocated or read by the false length.
TEST_F(FicheroJVQ, LengthsFromTheFileAreChecked) {
  struct Caso {
    int ancho;
    std::string bytes;
  } casos[] = {
      {2, std::string("\xFF\xFF" "abc", 5)},
      {4, std::string("\xF0\xFF\xFF\x7F" "abc", 7)},
      {1, std::string("\x09" "abc", 4)},
  };
  for (const Caso& c : casos) {
    t_.escribe("l.bin", c.bytes);
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(Ruta("l.bin").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
    // Sets how many bytes the length before a string takes, so it must be called before the read.
    f.Pon_Ancho_Longitud(c.ancho);
    DString s("x");
    f >> s;
    EXPECT_TRUE(s.Es_Vacia());
    EXPECT_TRUE(f.Hay_Error());

    TFicheroJVQdatos m(FJVQ_LECTURA | FJVQ_BINARIO, c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
    m.Pon_Ancho_Longitud(c.ancho);
    m >> s;
    EXPECT_TRUE(s.Es_Vacia());
    EXPECT_TRUE(m.Hay_Error());
  }
}

struct Observador {
  int llamadas = 0;
  int64_t bytes = 0;
  // The hook is a plain function with a context pointer, hence the static method and the cast back
  // to the object passed to Pon_Gancho_Escritura.
  static void Gancho(void* c, const void*, int64_t n) {
    auto* o = static_cast<Observador*>(c);
    ++o->llamadas;
    o->bytes += n;
  }
};

// A monitor whose user cancels as soon as the transfer starts.
class MonitorQueCancela : public TMonitorProc {
 public:
  void Inicia(int32_t n) override {
    // The base call comes first, so that the cancellation falls on a transfer already started.
    TMonitorProc::Inicia(n);
    Cancela();
  }
};

TEST_F(FicheroJVQ, BlocksReportToTheMonitorAndTheWriteHook) {
  std::string datos = Patron(100000);
  Observador o;
  {
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(Ruta("b.bin").c_str(), FJVQ_ESCRITURA | FJVQ_BINARIO));
    f.Pon_Gancho_Escritura(&Observador::Gancho, &o);
    TMonitorProc m;
    // 100000 bytes in pieces of 30000 make three full ones and a last one of 10000; the monitor
    // must still reach the exact total.
    ASSERT_TRUE(f.Escribe_Bloque(datos.data(), 100000, &m, 30000));
    EXPECT_EQ(m.Total(), 100000);
    EXPECT_EQ(m.Hechos(), 100000);
    f << static_cast<int32_t>(5);
  }
  EXPECT_EQ(o.llamadas, 2);  // once per block, not once per chunk
  // The block plus the 4 bytes of the int32_t: typed values pass through the hook too.
  EXPECT_EQ(o.bytes, 100004);
  EXPECT_EQ(t_.lee("b.bin").substr(0, 100000), datos);

  {
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(Ruta("c.bin").c_str(), FJVQ_ESCRITURA | FJVQ_BINARIO));
    MonitorQueCancela m;
    EXPECT_FALSE(f.Escribe_Bloque(datos.data(), 100000, &m, 30000));
  }
  // A cancellation takes effect between pieces: the first 30000 bytes are written, then the block
  // stops and returns false.
  EXPECT_EQ(t_.lee("c.bin").size(), 30000u);

  t_.escribe("todo.txt", "linea 1\r\nlinea 2");
  TFicheroJVQ texto;
  ASSERT_TRUE(texto.Abre(Ruta("todo.txt").c_str(), FJVQ_LECTURA | FJVQ_TEXTO));
  DString todo;
  // Unlike item and line reads, Lee_Todo keeps the line ends as they are in the file.
  ASSERT_TRUE(texto.Lee_Todo(todo));
  EXPECT_EQ(S(todo), "linea 1\r\nlinea 2");

  TFicheroJVQ f;
  ASSERT_TRUE(f.Abre(Ruta("b.bin").c_str(), FJVQ_LECTURA | FJVQ_BINARIO));
  std::string leido(100000, '\0');
  TMonitorProc m;
  ASSERT_TRUE(f.Lee_En(0, leido.data(), 100000));
  EXPECT_EQ(leido, datos);
  ASSERT_TRUE(f.Posiciona(0));
  // A piece size of 0 must work as well and leave the monitor at the full count.
  ASSERT_TRUE(f.Lee_Bloque(leido.data(), 100000, &m, 0));
  EXPECT_EQ(m.Hechos(), 100000);
  EXPECT_FALSE(f.Lee_Bloque(leido.data(), 100));  // past the end
}

}  // namespace

namespace {

TEST_F(FicheroJVQ, MovingTheTailAndFormattedText) {
  t_.escribe("m.bin", "abcdef");
  {
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(Ruta("m.bin").c_str(), FJVQ_LECTURA | FJVQ_ACTUALIZA | FJVQ_BINARIO));
    // Moves what starts at offset 2 up by 2. The whole tail "cdef" goes, four bytes, so the last
    // argument of 3 is not its length. Source and target overlap: copying from the front in small
    // pieces would overwrite "ef" before it was read.
    ASSERT_TRUE(f.Mueve_Bloque(2, 2, 3));
  }
  EXPECT_EQ(t_.lee("m.bin"), "abcdcdef");
  {
    TFicheroJVQ f;
    ASSERT_TRUE(f.Abre(Ruta("m.bin").c_str(), FJVQ_LECTURA | FJVQ_ACTUALIZA | FJVQ_BINARIO));
    ASSERT_TRUE(f.Mueve_Bloque(4, -2, 3));  // closes the gap of "cd"
  }
  // The file is not shortened: "cdef" returns to offset 2 and the two bytes freed at the end
  // become zeros. The explicit 8 keeps those zeros in the expected string.
  EXPECT_EQ(t_.lee("m.bin"), std::string("abcdef\0\0", 8));

  TFicheroJVQdatos m(FJVQ_ESCRITURA | FJVQ_TEXTO);
  // Without this the text would be followed by the usual blank.
  m.Pon_Separador(0);
  m.Escribe_Formato("%s=%03d", "clave", 7);
  int32_t n = 0;
  // The buffer passes to the caller, who has to release it with delete[]. Its length comes back in
  // n, so the text is built from that and not from a terminator.
  char* b = m.Quita_Buffer(n);
  EXPECT_EQ(std::string(b, static_cast<size_t>(n)), "clave=007");
  delete[] b;
}

}  // namespace
