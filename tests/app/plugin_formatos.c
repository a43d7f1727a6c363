/* A plug-in that only declares file types: GPX and "ptrk" as track formats,
 * "cal" as a calibration, "dem" as a DEM, "pwpt" as waypoints and "vmx" as a
 * vector map, for the file-kind tests. */
#include "plugins/include/lurma_plugin.h"

LURMA_PLUGIN_EXPORT int32_t LurmaPlugIn_Version(void) { return LURMA_PLUGIN_VERSION; }
LURMA_PLUGIN_EXPORT int32_t LurmaPlugIn_Init(int32_t* palabra) {
  if (palabra) *palabra = 0;
  return 1;
}
LURMA_PLUGIN_EXPORT void LurmaPlugIn_Close(void) {}
LURMA_PLUGIN_EXPORT const char* LurmaPlugIn_GetTipoArchivos(void) {
  return "8|GPX tracks|gpx|8|Test tracks|ptrk|2|Test calibration|cal|3|Test DEM|dem|9|Test waypoints|pwpt|"
         "6|Test vector maps|vmx|";
}
