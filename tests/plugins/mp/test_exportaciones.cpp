// The library's exports: what it declares, opening and closing maps, and the
// writing entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>

#include "plugins/mp/host_mp.h"

namespace {

// The symbols that nm finds in the library's dynamic table are compared as a set, so a missing
// entry fails the test as much as an extra one. Exporting one more function therefore means adding
// its name to the expected set.
TEST(ExportacionesMP, OnlyTheElevenEntriesAreExportedAsFunctions) {
  std::string orden = "nm -D --defined-only '" + HostMP::Biblioteca() + "'";
  FILE* nm = popen(orden.c_str(), "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> exportadas;
  char linea[512];
  while (std::fgets(linea, sizeof linea, nm)) {
    char direccion[64], clase[8], nombre[400];
    // The widths are one less than each buffer, which leaves room for the terminator. Lines
    // without the three fields of address, class and name are passed over.
    if (std::sscanf(linea, "%63s %7s %399s", direccion, clase, nombre) != 3) continue;
    // nm prints T for a global symbol in the code section. Exported data or a weak symbol would
    // show another letter and fail here.
    EXPECT_STREQ(clase, "T") << nombre;
    exportadas.insert(nombre);
  }
  // A failing nm could leave the list empty or cut short, so its exit status is checked before the
  // names are compared.
  ASSERT_EQ(pclose(nm), 0);
  const std::set<std::string> esperadas = {
      "LurmaPlugIn_Version",         "LurmaPlugIn_VersionPriv",      "LurmaPlugIn_VersionStr",
      "LurmaPlugIn_Init",            "LurmaPlugIn_GetTipoArchivos",  "LurmaPlugIn_Open_Vector_Map",
      "LurmaPlugIn_Close_Vector_Map", "LurmaPlugIn_Read_Vector_Map3", "LurmaPlugIn_Lee_Calibracion",
      "LurmaPlugIn_Add_Poliline_Vector_Map", "LurmaPlugIn_Add_Layer"};
  EXPECT_EQ(exportadas, esperadas);
}

TEST(ExportacionesMP, DeclaresItselfAndItsTypes) {
  HostMP host;
  EXPECT_EQ(host.Version(), 4);
  EXPECT_EQ(host.VersionPriv(), 1);
  EXPECT_STREQ(host.VersionStr(), "MP Polish Format maps Plug-In, version 2.03");
  EXPECT_STREQ(host.GetTipoArchivos(), "6|MP Vector Maps (Polish Format)|mp|2|MP Vector Maps (Polish Format)|mp|");
  int32_t palabra = 0;
  EXPECT_NE(host.Init(&palabra), 0);
  // Init answers with success for a null argument too, so a host need not pass a word.
  EXPECT_NE(host.Init(nullptr), 0);
  EXPECT_NE(host.Add_Layer(nullptr, nullptr), 0);
}

// Both reasons to fail are present, a write request and no table. The message tells which check
// came first: with the order reversed it would speak of layers_mp.dat.
TEST(ExportacionesMP, WriteModeIsRefusedBeforeTheTableIsLookedFor) {
  HostMP host(std::nullopt);
  host.carpeta.escribe("a.mp", "[POI]\nType=0x06\nData0=(1,2)\n[END]\n");
  // The argument 1 asks for write mode; the tests that read take the default handle.
  TMapaVectorialPlugIn mapa = host.Handle(1);
  TextoHost error;
  EXPECT_EQ(host.Open(host.carpeta.en("a.mp").c_str(), &mapa, &error.objeto), 0);
  EXPECT_EQ(error.texto, "This MP plugin cannot save maps. This will be available in future versions.");
  EXPECT_EQ(mapa.fichero, nullptr);
}

TEST(ExportacionesMP, WithoutTheTableNoMapOpensUntilTheTableIsThere) {
  HostMP host(std::nullopt);
  host.carpeta.escribe("a.mp", "[POI]\nType=0x06\nData0=(1,2)\n[END]\n");
  TMapaVectorialPlugIn mapa = host.Handle();
  TextoHost error;
  EXPECT_EQ(host.Open(host.carpeta.en("a.mp").c_str(), &mapa, &error.objeto), 0);
  EXPECT_EQ(error.texto, "File layers_mp.dat not found!");
  EXPECT_EQ(mapa.fichero, nullptr);

  // A failed read leaves the table to be read by a later open.
  host.carpeta.escribe("layers_mp.dat", HostMP::kTablaPrueba);
  // The same handle is used again without being reset, so a failed open must leave it fit for
  // another try.
  EXPECT_NE(host.Open(host.carpeta.en("a.mp").c_str(), &mapa, &error.objeto), 0);
  EXPECT_NE(host.Close(&mapa), 0);
}

TEST(ExportacionesMP, OpenSetsTheHandleAndClosingTwiceIsHarmless) {
  HostMP host;
  host.carpeta.escribe("a.mp", "[POI]\nType=0x06\nData0=(1,2)\n[END]\n");
  TMapaVectorialPlugIn mapa = host.Handle();
  TextoHost error;
  ASSERT_NE(host.Open(host.carpeta.en("a.mp").c_str(), &mapa, &error.objeto), 0);
  // A successful open must not call the error text at all, not even with an empty message.
  EXPECT_EQ(error.llamadas, 0);
  EXPECT_NE(mapa.fichero, nullptr);
  // The handle starts with 7 in both state fields, so 0 and 2 here are values that the open wrote.
  EXPECT_EQ(mapa.estado20, 0);
  EXPECT_EQ(mapa.estado32, 2);
  // Opening an open handle again replaces its file.
  ASSERT_NE(host.Open(host.carpeta.en("a.mp").c_str(), &mapa, &error.objeto), 0);
  EXPECT_NE(host.Close(&mapa), 0);
  EXPECT_EQ(mapa.fichero, nullptr);
  // The first close cleared the file pointer. The second one finds it null and still answers with
  // success.
  EXPECT_NE(host.Close(&mapa), 0);
  EXPECT_EQ(mapa.fichero, nullptr);
}

TEST(ExportacionesMP, AMissingMapLeavesTheHandleUntouched) {
  HostMP host;
  TMapaVectorialPlugIn mapa = host.Handle();
  TextoHost error;
  std::string ruta = host.carpeta.en("no-such.mp");
  EXPECT_EQ(host.Open(ruta.c_str(), &mapa, &error.objeto), 0);
  EXPECT_EQ(error.texto, "LurmaPlugIn_MP could not open file " + ruta);
  EXPECT_EQ(mapa.fichero, nullptr);
  // The 7s are what the fresh handle held. An open that set its states before it knew the file was
  // there would be caught here.
  EXPECT_EQ(mapa.estado20, 7);
  EXPECT_EQ(mapa.estado32, 7);
}

TEST(ExportacionesMP, NullAndShortHandlesFailCleanly) {
  HostMP host;
  host.carpeta.escribe("a.mp", "[POI]\n[END]\n");
  std::string ruta = host.carpeta.en("a.mp");
  TextoHost error;
  TFuncionesMapaVectorial f{};
  EXPECT_EQ(host.Open(ruta.c_str(), nullptr, &error.objeto), 0);
  // With no handle and no error text, the return value is the one way left to report the failure,
  // so the entry must check both pointers before using them.
  EXPECT_EQ(host.Open(ruta.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(host.Close(nullptr), 0);
  EXPECT_EQ(host.Read(nullptr, &f, &error.objeto, nullptr), 0);

  TMapaVectorialPlugIn sin_carpeta = host.Handle();
  sin_carpeta.carpeta = nullptr;
  EXPECT_EQ(host.Open(ruta.c_str(), &sin_carpeta, &error.objeto), 0);
  EXPECT_EQ(sin_carpeta.fichero, nullptr);

  TMapaVectorialPlugIn corto = host.Handle();
  // The size field tells the library how much of the structure the caller has. At 8 bytes the open
  // must refuse instead of filling in fields beyond that size.
  corto.tamanyo = 8;
  EXPECT_EQ(host.Open(ruta.c_str(), &corto, &error.objeto), 0);
  EXPECT_EQ(corto.fichero, nullptr);

  TMapaVectorialPlugIn mapa = host.Handle();
  EXPECT_EQ(host.Open(nullptr, &mapa, &error.objeto), 0);
  // A null path is reported as empty text, so the message ends right after "file ".
  EXPECT_EQ(error.texto, "LurmaPlugIn_MP could not open file ");
  // Reading a handle that holds no open file, or without callbacks.
  EXPECT_EQ(host.Read(&mapa, &f, &error.objeto, nullptr), 0);
  ASSERT_NE(host.Open(ruta.c_str(), &mapa, &error.objeto), 0);
  EXPECT_EQ(host.Read(&mapa, nullptr, &error.objeto, nullptr), 0);
  EXPECT_NE(host.Close(&mapa), 0);
}

// This callback stands for a host that fails in the middle of a read, and its text must come back
// in the library's error message.
int32_t Objeto_Que_Lanza(TFuncionesMapaVectorial*, const TObjetoVectorialPlugIn*) {
  throw std::runtime_error("host fault");
}

TEST(ExportacionesMP, AnExceptionInsideAnEntryBecomesAFalseAnswerWithItsText) {
  HostMP host;
  host.carpeta.escribe("a.mp", "[POI]\nType=0x06\nData0=(1,2)\n[END]\n");
  TMapaVectorialPlugIn mapa = host.Handle();
  TextoHost error;
  ASSERT_NE(host.Open(host.carpeta.en("a.mp").c_str(), &mapa, &error.objeto), 0);
  TFuncionesMapaVectorial f{};
  // The other callbacks stay null from the braces above. The throw comes at the start of the first
  // object, before its points are delivered.
  f.version = 32;
  f.empieza_objeto = Objeto_Que_Lanza;
  EXPECT_EQ(host.Read(&mapa, &f, &error.objeto, nullptr), 0);
  EXPECT_EQ(error.texto, "Exception in LurmaPlugIn_Read_Vector_Map3: host fault");
  // The exception must not leave the handle half used: it still closes normally after the failed
  // read.
  EXPECT_NE(host.Close(&mapa), 0);
}

TEST(ExportacionesMP, NothingIsWrittenThroughAMapOpenForReading) {
  HostMP host;
  const std::string mp = "[POI]\nType=0x06\nData0=(1,2)\n[END]\n";
  host.carpeta.escribe("a.mp", mp);
  TMapaVectorialPlugIn mapa = host.Handle();
  TextoHost error;
  ASSERT_NE(host.Open(host.carpeta.en("a.mp").c_str(), &mapa, &error.objeto), 0);
  TObjetoVectorialPlugIn objeto;
  LurmaPlugIn_Inicia_Objeto(&objeto);
  TPuntoVectorialPlugIn punto;
  // The point takes longitude first, so this is latitude 1 and longitude 2, the same place as
  // Data0=(1,2) in the file.
  LurmaPlugIn_Inicia_Punto(&punto, 2.0, 1.0);
  // The entry is tried in three states: open for reading, no handle, and a handle already closed.
  // It must answer 0 in each of them.
  EXPECT_EQ(host.Add_Poliline(&mapa, &objeto, 1, &punto), 0);
  EXPECT_EQ(host.Add_Poliline(nullptr, &objeto, 1, &punto), 0);
  EXPECT_NE(host.Close(&mapa), 0);
  EXPECT_EQ(host.Add_Poliline(&mapa, &objeto, 1, &punto), 0);
  // The file is compared after the close, so text held in a buffer until then would show up as
  // well.
  EXPECT_EQ(host.carpeta.lee("a.mp"), mp);
}

}  // namespace
