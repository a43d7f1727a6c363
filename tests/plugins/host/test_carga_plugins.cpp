#include <gtest/gtest.h>

#include "base/ficheros/Nombres_Fichero.h"
#include "plugins/host/TFormatMapaPlugIn.h"
#include "plugins/host/TTextoPlugIn.h"
#include "plugins/host/entorno_plugins.h"

namespace {

namespace fs = std::filesystem;

TEST(CargaPlugIns, AnEmptyProgramFolderLoadsNothing) {
  EntornoPlugIns e;
  e.entorno.programa.escribe("LurmaPlugIn_X.dll", "not ours");
  e.entorno.programa.escribe("OtraCosa.so", "not ours");
  DString error;
  DString patron = Directorio_Programa() + "\\LurmaPlugIn_*.so";
  EXPECT_EQ(e.lista.Busca_PlugIns(patron, error), 0);
  EXPECT_STREQ(e.Carga().Cadena(), "");
  EXPECT_EQ(e.lista.Numero(), 0);
  EXPECT_FALSE(e.lista.Existe_PlugIn_PNG());
  EXPECT_EQ(e.lista.Busca_PlugIn_Raster(DString("a.png")), -1);
}

// Every bad library gives exactly its line and none stops the others; the
// ones whose Init succeeded are closed before they are freed.
TEST(CargaPlugIns, EachBadPlugInGivesItsLineAndBlocksNoOther) {
  EntornoPlugIns e;
  e.Copia("segundo", "A_Segundo");
  e.Copia("bueno", "B_Bueno");
  e.Copia("version3", "C_Version3");
  e.Copia("sin_init", "D_SinInit");
  e.Copia("init_cero", "E_InitCero");
  e.Copia("declaracion_nula", "F_DeclNula");
  e.Copia("sin_cierra", "G_SinCierra");
  e.Copia("sin_version", "H_SinVersion");
  e.Copia("bueno", "I_Abierto", fs::perms::owner_all | fs::perms::others_write | fs::perms::others_read);
  e.entorno.programa.escribe("LurmaPlugIn_J_Texto.so", "this is not a library");
  e.Copia("lanza", "K_Lanza");
  fs::create_directory(e.Ruta_PlugIn("L_Carpeta"));

  DString error;
  EXPECT_EQ(e.lista.Busca_PlugIns(Directorio_Programa() + "\\LurmaPlugIn_*.so", error), 12);
  EXPECT_STREQ(error.Cadena(),
               "Error reading plugin: LurmaPlugIn_C_Version3.so Error: This PlugIn is compatible with an older "
               "version of LurmaGPS.\r\n"
               "Error reading plugin: LurmaPlugIn_D_SinInit.so Error: Function Ptr_LurmaPlugIn_Init not found.\r\n"
               "Error reading plugin: LurmaPlugIn_E_InitCero.so Error Initializing.\r\n"
               "Error reading plugin: LurmaPlugIn_F_DeclNula.so Error in function "
               "Ptr_LurmaPlugIn_GetTipoArchivos.\r\n"
               "Error reading plugin: LurmaPlugIn_G_SinCierra.so Error: Raster functions not found.\r\n"
               "Error reading plugin: LurmaPlugIn_H_SinVersion.so Error: Function Ptr_LurmaPlugIn_Version not "
               "found.\r\n"
               "Error reading plugin: LurmaPlugIn_I_Abierto.so Error in LoadLibrary 5\r\n"
               "Error reading plugin: LurmaPlugIn_J_Texto.so Error in LoadLibrary 193\r\n"
               "Error reading plugin: LurmaPlugIn_L_Carpeta.so Error in LoadLibrary 5\r\n");
  ASSERT_EQ(e.lista.Numero(), 3);
  EXPECT_STREQ(e.lista.PlugIn(0)->Nombre_Libreria().Cadena(), "LurmaPlugIn_A_Segundo.so");
  EXPECT_STREQ(e.lista.PlugIn(1)->Nombre_Libreria().Cadena(), "LurmaPlugIn_B_Bueno.so");
  EXPECT_STREQ(e.lista.PlugIn(2)->Nombre_Libreria().Cadena(), "LurmaPlugIn_K_Lanza.so");
  // The late failures (after a good Init) were closed; 3 and 5 never were initialised.
  EXPECT_EQ(e.Cerrados(), "6\n7\n");

  // The version texts (a null one is empty) and the loads are in the log,
  // and so is the loader's reason for the library that did not load.
  EXPECT_STREQ(e.lista.PlugIn(0)->Version().Cadena(), "");
  EXPECT_STREQ(e.lista.PlugIn(1)->Version().Cadena(), "Test plug-in 1.0");
  EXPECT_EQ(e.lista.PlugIn(1)->Version_Privada(), 7);
  EXPECT_TRUE(e.registro.Contiene("PlugIn loaded: " + e.entorno.programa.sistema("LurmaPlugIn_B_Bueno.so") +
                                  " version \"Test plug-in 1.0\" 7"));
  EXPECT_TRUE(e.registro.Contiene("LurmaPlugIn_J_Texto.so: not a shared object of this machine"));
  EXPECT_TRUE(e.registro.Contiene("LurmaPlugIn_I_Abierto.so: writable by everybody"));

  e.lista.Descarga_PlugIns();
  EXPECT_EQ(e.lista.Numero(), 0);
  EXPECT_EQ(e.Cerrados(), "6\n7\n2\n1\n9\n");
}

TEST(CargaPlugIns, SearchesByKindAndExtension) {
  EntornoPlugIns e;
  e.Copia("segundo", "A_Segundo");  // PNG unmarked, tracks "ptrk"
  e.Copia("bueno", "B_Bueno");      // PNG marked, the other kinds
  EXPECT_STREQ(e.Carga().Cadena(), "");
  ASSERT_EQ(e.lista.Numero(), 2);
  TListaMapasPlugIn& l = e.lista;
  // The first loaded serves a shared extension; the marked search passes
  // over the unmarked type.
  EXPECT_EQ(l.Busca_PlugIn_Raster(DString("\\m\\foto.Png")), 0);
  EXPECT_EQ(l.Busca_PlugIn_Raster(DString("\\m\\foto.Png"), true), 1);
  EXPECT_TRUE(l.Existe_PlugIn_PNG());
  EXPECT_EQ(l.Busca_PlugIn_Track(DString("a.PTRK")), 0);
  EXPECT_EQ(l.Busca_PlugIn_Calibracion(DString("a.cal")), 1);
  EXPECT_EQ(l.Busca_PlugIn_DEM(DString("a.dem")), 1);
  EXPECT_EQ(l.Busca_PlugIn_Wpts(DString("a.pwpt")), 1);
  EXPECT_FALSE(l.Existe_PlugIn_Calibracion(DString("a.png")));
  EXPECT_FALSE(l.Existe_PlugIn_MapaVectorial(DString("a.mp")));
  // The kind-4 type was dropped.
  EXPECT_FALSE(l.Existe_PlugIn_Raster(DString("a.ign")));
  EXPECT_EQ(l.PlugIn(1)->Tipos(4), nullptr);
  EXPECT_EQ(l.Busca_PlugIn_Raster(DString("sin_extension")), -1);
  EXPECT_EQ(l.Indice_PlugIn(DString("lurmaplugin_b_bueno.SO")), 1);
  EXPECT_EQ(l.Indice_PlugIn(DString("LurmaPlugIn_C.so")), -1);
  DString nombres;
  l.Nombres_PlugIns(nombres);
  EXPECT_STREQ(nombres.Cadena(), "LurmaPlugIn_A_Segundo.so,\r\nLurmaPlugIn_B_Bueno.so,\r\n");
  // List and plug-ins are auxiliary elements, shown as every element is.
  EXPECT_EQ(l.Tipo, ELEMENTO_AUXILIAR);
  EXPECT_EQ(l.PlugIn(0)->Tipo, ELEMENTO_AUXILIAR);
  EXPECT_TRUE(l.PlugIn(0)->Visible());
  // Binding: the required entries and the optional ones it exports.
  const TFormatMapaPlugIn& b = *l.PlugIn(1);
  EXPECT_TRUE(b.Tiene(kE_Cierra_Raster));
  EXPECT_TRUE(b.Tiene(kE_Download_Map));
  EXPECT_FALSE(b.Tiene(kE_Read_Wpts2));
  EXPECT_FALSE(b.Tiene(kE_GPS_Open));
}

TEST(CargaPlugIns, LoadingAgainEmptiesTheListFirst) {
  EntornoPlugIns e;
  e.Copia("bueno", "B_Bueno");
  e.Carga();
  e.Carga();
  EXPECT_EQ(e.lista.Numero(), 1);
}

// Plug-ins may run threads: a list destroyed without Descarga_PlugIns (a
// static object after main) closes and frees nothing.
TEST(CargaPlugIns, DestroyingTheListWithoutUnloadingClosesNothing) {
  EntornoPlugIns e;
  e.Copia("bueno", "B_Bueno");
  auto* lista = new TListaMapasPlugIn;
  DString error;
  lista->Carga_PlugIns(error);
  ASSERT_EQ(lista->Numero(), 1);
  delete lista;
  EXPECT_EQ(e.Cerrados(), "");
}

TEST(TextoPlugIn, TheLastTextCountsAndNullEmpties) {
  DString destino("before");
  TTextoPlugInHost objeto(destino);
  EXPECT_STREQ(destino.Cadena(), "");
  objeto.funcion(&objeto, "first");
  objeto.funcion(&objeto, "second");
  EXPECT_STREQ(objeto.Texto().Cadena(), "second");
  objeto.funcion(&objeto, nullptr);
  EXPECT_STREQ(destino.Cadena(), "");
}

}  // namespace
