/*
 * Tests the lists of recent entries, which keep the newest first in ten places and are stored as
 * one comma-separated text under "Files". Adding a file can also set a separate "last track",
 * "last maps" or "last marks" value, chosen by its extension. The tests add entries and then
 * compare the list in memory, the registry text and, for the plain list, the items of an attached
 * menu. Building another list on the same store stands for the next start of the program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ajustes/TListaRecientes.h"
#include "base/entorno_config.h"
#include "platform/dialogs/ui_controls.h"

namespace {

class RecentFiles : public ::testing::Test {
 protected:
  // Holes are skipped, so the result shows the order but not the places. Tests that care about
  // places ask Existe instead.
  std::vector<std::string> Entradas(TListaRecientes& lista) {
    std::vector<std::string> e;
    for (int i = 0; i < lista.Numero_Entradas(); i++)
      if (lista.Existe(i)) e.push_back(lista.Entrada(i).Cadena());
    return e;
  }

  EntornoConfig entorno;
  TConfiguracion almacen{"gps.ini"};
  // Files below this folder are kept out of the list. It refers to almacen, so it must be declared
  // after it.
  TstringConfig temporal{true, "Directorios", "Temporal", &almacen, "\\tmp\\lurma\\temp\\"};
};

TEST_F(RecentFiles, SameFileInAnotherCaseIsOneEntry) {
  TFicherosRecientes recientes(true, "Recent", &almacen, &temporal);
  recientes.Anyade_Fichero("\\Tracks\\A.TRK");
  recientes.Anyade_Fichero("\\maps\\m.imp");
  recientes.Anyade_Fichero("\\tracks\\a.trk");
  // The third file matches the first without regard to case. The old entry moves to the front and
  // keeps its first spelling, while the last-track value takes the new one.
  EXPECT_EQ(Entradas(recientes), (std::vector<std::string>{"\\Tracks\\A.TRK", "\\maps\\m.imp"}));
  EXPECT_EQ(entorno.registro("Files", "Recent"), "\\Tracks\\A.TRK,\\maps\\m.imp,,,,,,,,");
  EXPECT_STREQ(recientes.Files_Last_Track.Valor().Cadena(), "\\tracks\\a.trk");
  EXPECT_STREQ(recientes.Files_Last_Maps.Valor().Cadena(), "\\maps\\m.imp");
}

TEST_F(RecentFiles, TheEleventhFileDropsTheOldest) {
  {
    TFicherosRecientes recientes(true, "Recent", &almacen, &temporal);
    for (int i = 1; i <= 11; i++) recientes.Anyade_Fichero(DString(("\\f" + std::to_string(i) + ".trk").c_str()));
    std::vector<std::string> e = Entradas(recientes);
    // After eleven additions \f1.trk has fallen out, which leaves \f11.trk first and \f2.trk last.
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e.front(), "\\f11.trk");
    EXPECT_EQ(e.back(), "\\f2.trk");
  }
  // The next start shows the same list.
  TFicherosRecientes despues(true, "Recent", &almacen, &temporal);
  std::vector<std::string> e = Entradas(despues);
  ASSERT_EQ(e.size(), 10u);
  EXPECT_EQ(e.front(), "\\f11.trk");
  EXPECT_EQ(e.back(), "\\f2.trk");
}

TEST_F(RecentFiles, FilesThatAreNotRecorded) {
  TFicherosRecientes recientes(true, "Recent", &almacen, &temporal);
  for (const char* ruta : {"", "\\x\\a.ZIP", "\\x\\noextension", "\\x\\photo.jpg", "\\x\\notes.Txt",
                           "\\x\\colours.hipcolrs", "\\tmp\\lurma\\temp\\cell.map",
                           // "," separates the stored entries: this would come back as two.
                           "\\x\\a,b.trk"})
    recientes.Anyade_Fichero(ruta);
  EXPECT_TRUE(Entradas(recientes).empty());
  EXPECT_EQ(entorno.registro("Files", "Recent"), "<none>");
  EXPECT_TRUE(recientes.Files_Last_Maps.Valor().Es_Vacia());
  // Upper-case extensions must be recognised too, here to tell marks from maps.
  recientes.Anyade_Fichero("\\x\\points.MRK");
  recientes.Anyade_Fichero("\\x\\map.MPR");
  EXPECT_STREQ(recientes.Files_Last_Marks.Valor().Cadena(), "\\x\\points.MRK");
  EXPECT_STREQ(recientes.Files_Last_Maps.Valor().Cadena(), "\\x\\map.MPR");
}

TEST_F(RecentFiles, Menu) {
  plat::HeadlessMenu menu;
  menu.append_item(5, u"Open");
  TListaRecientes ciudades(true, "Recent_Cities", &almacen);
  // 100 is the first command number, and the entry at place i gets 100 + i. While the list is
  // empty, a "--" item holds number 100.
  ciudades.Pon_Menu(&menu, 0, 100);
  auto items = menu.items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].command_id, 100);
  EXPECT_EQ(items[1].text, u"--");

  ciudades.Anyade("Girona");
  ciudades.Anyade("\\maps\\Lleida.imp");
  items = menu.items();
  // "Open" and two entries make three items, so the "--" item must be gone. The labels count from
  // 1 and show the file name without its folder.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, u"Open");
  EXPECT_EQ(items[1].command_id, 100);
  EXPECT_EQ(items[1].text, u"&1 Lleida.imp");
  EXPECT_EQ(items[2].command_id, 101);
  EXPECT_EQ(items[2].text, u"&2 Girona");

  ciudades.Borra("girona");
  items = menu.items();
  EXPECT_EQ(Entradas(ciudades), (std::vector<std::string>{"\\maps\\Lleida.imp"}));
  EXPECT_EQ(entorno.registro("Files", "Recent_Cities"), "\\maps\\Lleida.imp,,,,,,,,,");
}

TEST_F(RecentFiles, EmptyStoredEntriesKeepTheirPlaces) {
  entorno.pon_registro("Files", "Recent", "\\a.trk,,\\b.trk");
  TFicherosRecientes recientes(true, "Recent", &almacen, &temporal);
  EXPECT_TRUE(recientes.Existe(0));
  EXPECT_FALSE(recientes.Existe(1));
  EXPECT_TRUE(recientes.Existe(2));
  // This matches place 2 without regard to case. That entry moves to the front in its stored
  // spelling, and \a.trk shifts from place 0 into the hole at place 1.
  recientes.Anyade_Fichero("\\B.TRK");
  EXPECT_EQ(entorno.registro("Files", "Recent"), "\\b.trk,\\a.trk,,,,,,,,");
}

}  // namespace
