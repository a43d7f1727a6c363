// Our dialog templates: number, caption, place and size at 96 dpi on the
// 240 x 320 screen, and the controls with the ids the dialogs reach. Labels
// that no code reaches have id -1. Texts are set from the language tables
// when a dialog opens; the ones given here are only what shows before.
#include <vector>

#include "shell/dialogos/TRecursosShell.h"

namespace {

using K = plat::ControlKind;

std::vector<plat::DialogTemplate> Crea_Plantillas() {
  std::vector<plat::DialogTemplate> t;
  // 108: a transfer with the GPS receiver.
  t.push_back({108, u"", 0, 0, 240, 230, false, 2,
               {{1002, K::static_text, 6, 6, 228, 16, u""},
                {1003, K::static_text, 6, 24, 228, 16, u""},
                {1006, K::static_text, 6, 42, 228, 16, u""},
                {1001, K::progress_bar, 6, 62, 228, 14, u""},
                {1004, K::static_text, 6, 80, 228, 16, u""},
                {1005, K::static_text, 6, 98, 228, 16, u""},
                {1094, K::push_button, 6, 150, 100, 28, u"GPS", false},
                {2, K::push_button, 134, 150, 100, 28, u"Cancel"}}});
  // 112: the list forms: the rows, the status line, the arrows, the extra
  // button, OK and Cancel.
  t.push_back({112, u"", 0, 0, 240, 294, true, 1,
               {{1052, K::list_view, 2, 2, 236, 188, u""},
                {1157, K::static_text, 2, 194, 236, 16, u""},
                {1196, K::owner_draw_button, 4, 214, 30, 26, u""},
                {1013, K::owner_draw_button, 38, 214, 30, 26, u""},
                {1194, K::push_button, 100, 214, 136, 26, u""},
                {1, K::push_button, 16, 244, 96, 26, u"OK"},
                {2, K::push_button, 128, 244, 96, 26, u"Cancel"}}});
  // 113: progress of a slow job.
  t.push_back({113, u"", 0, 0, 230, 150, false, 2,
               {{1009, K::static_text, 6, 6, 218, 32, u""},
                {1010, K::static_text, 6, 40, 218, 32, u""},
                {1001, K::progress_bar, 6, 76, 218, 14, u"", false},
                {2, K::push_button, 65, 96, 100, 28, u"Cancel", false}}});
  // 125: one line of text.
  t.push_back({125, u"", 2, 30, 236, 120, false, 1,
               {{1039, K::static_text, 6, 6, 224, 30, u""},
                {1038, K::edit, 6, 38, 224, 22, u""},
                {1, K::push_button, 16, 66, 96, 26, u"OK"},
                {2, K::push_button, 124, 66, 96, 26, u"Cancel"}}});
  // 143: the properties of an element; the list is placed when the dialog
  // is sized, the combo box is the in-place editor.
  t.push_back({143, u"", 0, 0, 240, 294, true, 1,
               {{1166, K::static_text, 4, 4, 40, 18, u""},
                {1165, K::push_button, 46, 2, 22, 20, u"<"},
                {1164, K::push_button, 70, 2, 22, 20, u">"},
                {1107, K::static_text, 96, 4, 72, 18, u""},
                {1196, K::push_button, 170, 2, 22, 20, u"^"},
                {1012, K::push_button, 194, 2, 42, 20, u""},
                {1045, K::list_view, 3, 25, 234, 261, u""},
                {1018, K::combo_list, 126, 40, 96, 18, u"", false}}});
  // 145: the coordinates of a position and its altitude.
  t.push_back({145, u"", 0, 0, 240, 230, false, 1,
               {{1091, K::static_text, 6, 4, 228, 16, u""},
                {1025, K::static_text, 6, 22, 228, 16, u""},
                {1056, K::static_text, 6, 46, 44, 18, u""},
                {1055, K::edit, 52, 44, 60, 22, u""},
                {1017, K::combo_list, 118, 44, 50, 22, u""},
                {1062, K::static_text, 6, 76, 40, 18, u""},
                {1060, K::edit, 48, 74, 150, 22, u""},
                {1064, K::static_text, 202, 76, 32, 18, u""},
                {1063, K::static_text, 6, 104, 40, 18, u""},
                {1061, K::edit, 48, 102, 150, 22, u""},
                {1065, K::static_text, 202, 104, 32, 18, u""},
                {-1, K::static_text, 6, 132, 40, 18, u"Alt"},
                {1058, K::edit, 48, 130, 150, 22, u""},
                {1059, K::static_text, 202, 132, 32, 18, u""},
                {1, K::push_button, 16, 166, 96, 26, u"OK"},
                {2, K::push_button, 128, 166, 96, 26, u"Cancel"}}});
  // 147: the alarm range of a data field.
  t.push_back({147, u"", 0, 0, 240, 230, false, 1,
               {{1068, K::static_text, 6, 4, 228, 18, u""},
                {1066, K::check_box, 6, 28, 100, 18, u"Maximum"},
                {1070, K::edit, 110, 26, 80, 22, u""},
                {1072, K::static_text, 194, 28, 40, 18, u""},
                {1067, K::check_box, 6, 56, 100, 18, u"Minimum"},
                {1071, K::edit, 110, 54, 80, 22, u""},
                {1073, K::static_text, 194, 56, 40, 18, u""},
                {1077, K::check_box, 6, 86, 228, 18, u"Sound"},
                {1012, K::push_button, 6, 108, 100, 24, u"Sound"},
                {1069, K::static_text, 110, 112, 124, 18, u""},
                {1, K::push_button, 16, 166, 96, 26, u"OK"},
                {2, K::push_button, 128, 166, 96, 26, u"Cancel"}}});
  // 150: the folder chooser, a tree of the folders.
  t.push_back({150, u"", 0, 0, 240, 294, true, 1,
               {{1076, K::tree_view, 2, 2, 236, 232, u""},
                {1, K::push_button, 16, 240, 96, 26, u"OK"},
                {2, K::push_button, 128, 240, 96, 26, u"Cancel"}}});
  // 151: the folders page of the options.
  t.push_back({151, u"", 0, 0, 240, 294, false, 1,
               {{1079, K::static_text, 6, 4, 228, 16, u""},
                {1078, K::edit, 6, 22, 190, 22, u""},
                {1012, K::push_button, 200, 22, 34, 22, u"..."},
                {1089, K::static_text, 6, 50, 228, 16, u""},
                {1008, K::list_box, 6, 68, 228, 130, u""},
                {1013, K::push_button, 6, 204, 52, 26, u"..."},
                {1087, K::push_button, 64, 204, 52, 26, u"+"},
                {1088, K::push_button, 122, 204, 52, 26, u"-"},
                {1172, K::push_button, 180, 204, 54, 26, u"SD"}}});
  // 156: the file chooser.
  t.push_back({156, u"", 0, 0, 240, 294, true, 1,
               {{1046, K::static_text, 2, 2, 160, 16, u""},
                {1104, K::push_button, 164, 2, 24, 18, u"^"},
                {1100, K::push_button, 190, 2, 24, 18, u"..."},
                {1193, K::push_button, 216, 2, 22, 18, u"#"},
                {1045, K::list_view, 2, 22, 236, 150, u""},
                {1102, K::static_text, 2, 178, 56, 16, u""},
                {1053, K::edit, 60, 176, 178, 22, u""},
                {1103, K::static_text, 2, 204, 56, 16, u""},
                {1017, K::combo_list, 60, 202, 178, 22, u""},
                {1101, K::static_text, 2, 228, 236, 16, u""},
                {1, K::push_button, 16, 248, 96, 24, u"OK"},
                {2, K::push_button, 128, 248, 96, 24, u"Cancel"}}});
  // 159: the offset of a map.
  t.push_back({159, u"", 0, 0, 240, 130, false, 1,
               {{-1, K::static_text, 6, 8, 40, 18, u"X"},
                {1046, K::edit, 50, 6, 184, 22, u""},
                {-1, K::static_text, 6, 36, 40, 18, u"Y"},
                {1053, K::edit, 50, 34, 184, 22, u""},
                {1, K::push_button, 16, 66, 96, 26, u"OK"},
                {2, K::push_button, 128, 66, 96, 26, u"Cancel"}}});
  // 160: the name of a track sent to the receiver.
  t.push_back({160, u"", 0, 0, 240, 150, false, 1,
               {{1118, K::static_text, 6, 6, 228, 32, u""},
                {1116, K::radio_button, 6, 42, 228, 18, u""},
                {1117, K::radio_button, 6, 62, 228, 18, u""},
                {1, K::push_button, 16, 90, 96, 26, u"OK"},
                {2, K::push_button, 128, 90, 96, 26, u"Cancel"}}});
  // 165: colour, width and name of a track segment.
  t.push_back({165, u"", 0, 0, 240, 180, false, 1,
               {{1139, K::static_text, 6, 8, 90, 18, u""},
                {1046, K::edit, 100, 6, 134, 22, u""},
                {1044, K::static_text, 6, 36, 90, 18, u""},
                {1042, K::edit, 100, 34, 134, 22, u""},
                {1138, K::push_button, 6, 64, 228, 26, u""},
                {1, K::push_button, 16, 100, 96, 26, u"OK"},
                {2, K::push_button, 128, 100, 96, 26, u"Cancel"}}});
  // 167: the message box with large buttons; the slots are placed when the
  // text has been measured.
  t.push_back({167, u"", 0, 0, 240, 294, false, 1012,
               {{1012, K::push_button, 10, 200, 105, 34, u"", false},
                {1013, K::push_button, 125, 200, 105, 34, u"", false},
                {1086, K::push_button, 10, 244, 105, 34, u"", false}}});
  // 152: the colour chooser over the palette.
  t.push_back({152, u"", 0, 0, 240, 294, true, 1,
               {{1045, K::list_view, 2, 2, 236, 230, u""},
                {1, K::push_button, 16, 240, 96, 26, u"OK"},
                {2, K::push_button, 128, 240, 96, 26, u"Cancel"}}});
  // 169: the files linked to an element.
  t.push_back({169, u"", 0, 0, 240, 294, true, 1,
               {{1045, K::list_view, 2, 2, 236, 232, u""},
                {1, K::push_button, 16, 240, 96, 26, u"OK"},
                {2, K::push_button, 128, 240, 96, 26, u"Cancel"}}});
  // 114: the field chooser: the fields in their order, up and down, select or
  // unselect.
  t.push_back({114, u"", 0, 0, 240, 290, true, 1,
               {{1011, K::list_box, 6, 6, 190, 206, u""},
                {1196, K::owner_draw_button, 202, 6, 32, 32, u""},
                {1013, K::owner_draw_button, 202, 44, 32, 32, u""},
                {1014, K::push_button, 6, 218, 228, 26, u"Select/Unselect"},
                {1, K::push_button, 16, 250, 96, 26, u"OK"},
                {2, K::push_button, 128, 250, 96, 26, u"Cancel"}}});
  // 186: the font chooser.
  t.push_back({186, u"", 0, 0, 240, 260, false, 1,
               {{1019, K::combo_edit, 6, 6, 228, 22, u""},
                {1018, K::combo_edit, 6, 34, 80, 22, u""},
                {1141, K::check_box, 6, 62, 110, 18, u"Bold"},
                {1188, K::check_box, 122, 62, 110, 18, u"Italic"},
                {1187, K::check_box, 6, 84, 110, 18, u"Underline"},
                {1189, K::check_box, 122, 84, 110, 18, u"ClearType"},
                {1192, K::static_text, 6, 108, 228, 70, u"AaBbYyZz 123"},
                {1, K::push_button, 16, 190, 96, 26, u"OK"},
                {2, K::push_button, 128, 190, 96, 26, u"Cancel"}}});
  // 187: a choice from a list of texts.
  t.push_back({187, u"", 0, 0, 240, 130, false, 1,
               {{1039, K::static_text, 6, 6, 228, 30, u""},
                {1017, K::combo_list, 6, 40, 228, 22, u""},
                {1, K::push_button, 16, 72, 96, 26, u"OK"},
                {2, K::push_button, 128, 72, 96, 26, u"Cancel"}}});
  for (plat::DialogTemplate& pagina : Plantillas_Opciones()) t.push_back(std::move(pagina));
  for (plat::DialogTemplate& pintado : Plantillas_Pintados()) t.push_back(std::move(pintado));
  return t;
}

}  // namespace

const std::vector<plat::DialogTemplate>& Plantillas_Dialogos() {
  static const std::vector<plat::DialogTemplate> plantillas = Crea_Plantillas();
  return plantillas;
}
