// The templates of the options pages (placed in the sheet's page area; the
// positions are the page's client pixels at 96 dpi) and of the port
// settings dialog 158.
#include <vector>

#include "shell/dialogos/TRecursosShell.h"

namespace {

using K = plat::ControlKind;

// Wraps one page's controls in a template with an empty caption and a fixed 240 x 250 area. The
// vector is taken by value and moved on, so a caller that passes its own with std::move hands it
// over without a copy. Dialog 158 does without this helper, having another height and its own OK
// and Cancel.
plat::DialogTemplate Pagina(int32_t numero, std::vector<plat::ControlTemplate> controles) {
  return {numero, u"", 0, 0, 240, 250, false, 1, std::move(controles)};
}

// One control a row: label-like controls full width, a combo or edit to the
// right of the label before it when `derecha` is set.
plat::ControlTemplate Fila(int32_t id, K kind, int fila, bool derecha = false, bool visible = true) {
  // Rows are 24 px apart below a 4 px margin: row 0 starts at 4, row 3 at 76. The controls placed
  // by hand on pages 123, 142 and 154 follow the same grid (y = 100 on page 142 is row 4), so a
  // new pitch must be carried over to them.
  const int32_t y = 4 + fila * 24;
  // The right column runs from 110 to 234, the same right edge as a full-width row. A combo is 120
  // px high where other kinds take 20: in Win32 that height takes in the dropped list, so it
  // reaches over the rows below without moving them.
  if (derecha) return {id, kind, 110, y, 124, kind == K::combo_list || kind == K::combo_edit ? 120 : 20, u"", visible};
  return {id, kind, 6, y, derecha ? 100 : 228, 20, u"", visible};
}
// The left part of a row, from 6 to 106, ending 4 px before the right column. It repeats the row
// formula of Fila, so the two must change together, and a pair needs the same row number to stand
// side by side.
plat::ControlTemplate Izquierda(int32_t id, K kind, int fila) { return {id, kind, 6, 4 + fila * 24, 100, 20, u""}; }

// Control ids are reused between pages, 1017 and 1141 among them, so an id identifies a control
// only together with its template number.
std::vector<plat::DialogTemplate> Crea() {
  std::vector<plat::DialogTemplate> t;
  // 121: language and units.
  {
    std::vector<plat::ControlTemplate> c;
    // The two arrays are paired by index, and the index is also the row: 1021 stands beside 1017
    // in row 0, 1037 beside 1019 in row 7 at y = 172. An insertion must go into both arrays at the
    // same index, and the loop limit must follow.
    const int32_t etiquetas[8] = {1021, 1028, 1029, 1030, 1031, 1035, 1036, 1037};
    const int32_t cajas[8] = {1017, 1032, 1033, 1020, 1027, 1034, 1018, 1019};
    for (int i = 0; i < 8; ++i) {
      c.push_back(Izquierda(etiquetas[i], K::static_text, i));
      c.push_back(Fila(cajas[i], K::combo_list, i, true));
    }
    t.push_back(Pagina(121, std::move(c)));
  }
  // 122: coordinates.
  t.push_back(Pagina(122, {Izquierda(1022, K::static_text, 0), Fila(1017, K::combo_list, 0, true),
                           Izquierda(1025, K::static_text, 1), Fila(1026, K::combo_list, 1, true),
                           Fila(1023, K::combo_list, 2, true)}));
  // 123: communications.
  t.push_back(Pagina(123, {Izquierda(1034, K::static_text, 0), Fila(1017, K::combo_list, 0, true),
                           Izquierda(1036, K::static_text, 1), Fila(1018, K::combo_list, 1, true),
                           Izquierda(1037, K::static_text, 2), Fila(1019, K::combo_list, 2, true),
                           Fila(1113, K::push_button, 3), Fila(1148, K::push_button, 4),
                           Fila(1141, K::check_box, 5), Fila(1146, K::push_button, 6),
                           {1167, K::push_button, 6, 4 + 7 * 24, 228, 20, u"Test"}}));
  // 142: moving map and track recording.
  t.push_back(Pagina(142, {Fila(1082, K::radio_button, 0), Fila(1083, K::radio_button, 1),
                           Fila(1084, K::radio_button, 2), Fila(1173, K::radio_button, 3),
                           Izquierda(1048, K::static_text, 4), {1049, K::edit, 110, 100, 70, 20, u""},
                           {1085, K::static_text, 184, 100, 50, 20, u""}, Izquierda(1050, K::static_text, 5),
                           Fila(1017, K::combo_list, 5, true), Izquierda(1012, K::push_button, 6),
                           Fila(1108, K::push_button, 6, true), Izquierda(1090, K::check_box, 7),
                           Fila(1013, K::push_button, 7, true), Fila(1141, K::check_box, 8)}));
  // 148: maps.
  t.push_back(Pagina(148, {Izquierda(1075, K::static_text, 0), Fila(1017, K::combo_list, 0, true),
                           Fila(1074, K::check_box, 1), Fila(1119, K::check_box, 2), Fila(1109, K::check_box, 3),
                           Fila(1115, K::check_box, 4), Fila(1189, K::static_text, 5)}));
  // 153: start-up and views.
  t.push_back(Pagina(153, {Fila(1081, K::check_box, 0), Fila(1136, K::check_box, 1), Fila(1178, K::check_box, 2),
                           Fila(1179, K::static_text, 3), Fila(1141, K::check_box, 4), Fila(1176, K::check_box, 5),
                           Fila(1177, K::check_box, 6), Fila(1183, K::check_box, 7)}));
  // 154: waypoints.
  t.push_back(Pagina(154, {Izquierda(1120, K::static_text, 0), {1046, K::edit, 110, 4, 70, 20, u""},
                           {1163, K::static_text, 184, 4, 50, 20, u""}, Fila(1141, K::check_box, 1),
                           Fila(1092, K::push_button, 2)}));
  // 158: port settings.
  t.push_back({158, u"", 0, 0, 240, 200, true, 1,
               {Izquierda(1025, K::static_text, 0), Fila(1026, K::combo_list, 0, true),
                Fila(1111, K::check_box, 1), Fila(1128, K::check_box, 2), Fila(1114, K::check_box, 3),
                Fila(1110, K::static_text, 4), {1, K::push_button, 16, 130, 96, 26, u"OK"},
                {2, K::push_button, 128, 130, 96, 26, u"Cancel"}}});
  // 164: live-tracking sending.
  // Its labels are long: two lines each, the edit beside the first.
  {
    std::vector<plat::ControlTemplate> c;
    const int32_t etiquetas[3] = {1175, 1181, 1182}, campos[3] = {1046, 1053, 1054};
    for (int i = 0; i < 3; ++i) {
      // The 24 px pitch of Fila is too small for labels 32 px high, so these rows start at 4, 40
      // and 76.
      const int32_t y = 4 + i * 36;
      c.push_back({etiquetas[i], K::static_text, 6, y, 100, 32, u""});
      c.push_back({campos[i], K::edit, 110, y, 124, 20, u""});
    }
    t.push_back(Pagina(164, std::move(c)));
  }
  // 168: tracks and polars.
  t.push_back(Pagina(168, {Fila(1142, K::radio_button, 0), Fila(1143, K::radio_button, 1),
                           Fila(1144, K::radio_button, 2), Izquierda(1174, K::static_text, 3),
                           Fila(1017, K::combo_list, 3, true)}));
  // 182: elevation models.
  t.push_back(Pagina(182, {Fila(1141, K::check_box, 0), Fila(1169, K::check_box, 1), Izquierda(1170, K::check_box, 2),
                           Fila(1017, K::combo_list, 2, true), Fila(1171, K::check_box, 3)}));
  return t;
}

}  // namespace

// Returned by value: the caller moves the templates out of this vector into its own list.
std::vector<plat::DialogTemplate> Plantillas_Opciones() { return Crea(); }
