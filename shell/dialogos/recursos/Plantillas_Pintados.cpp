// The templates of the painted dialogs, whose client area an object of
// their own draws: 130 the track graph, 131 the satellite status (its two
// buttons below the picture), 163 the touch command menu, 173 the picture
// viewer (230 x 230 until a picture sizes it).
#include <vector>

#include "shell/dialogos/TRecursosShell.h"

std::vector<plat::DialogTemplate> Plantillas_Pintados() {
  using K = plat::ControlKind;
  std::vector<plat::DialogTemplate> t;
  t.push_back({130, u"", 0, 0, 240, 294, true, 1, {}});
  t.push_back({131, u"", 0, 0, 240, 294, true, 1,
               {{1012, K::push_button, 6, 244, 110, 26, u"Refresh"},
                {1013, K::push_button, 124, 244, 110, 26, u"Info"}}});
  t.push_back({163, u"", 0, 0, 240, 320, true, 1, {}});
  t.push_back({173, u"", 5, 45, 230, 230, false, 2, {}});
  return t;
}
