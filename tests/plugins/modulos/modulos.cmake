# The test plug-ins: one C source built as one MODULE per variant (see the
# comment at the top of plugin_prueba.c), into <build>/plugins_prueba.
# Included by the tests and the benchmarks.
set(LURMA_PLUGINS_PRUEBA "${PROJECT_BINARY_DIR}/plugins_prueba")
set(LURMA_MODULOS_PRUEBA prueba_bueno prueba_segundo prueba_version3 prueba_sin_init prueba_init_cero
  prueba_declaracion_nula prueba_sin_cierra prueba_sin_version prueba_lanza)
if(NOT TARGET prueba_bueno)
  set(fuente "${PROJECT_SOURCE_DIR}/tests/plugins/modulos/plugin_prueba.c")
  # The throwing variant is the same source compiled as C++.
  configure_file("${fuente}" "${PROJECT_BINARY_DIR}/plugins_prueba_fuente/plugin_prueba_lanza.cpp" COPYONLY)
  foreach(variante IN ITEMS bueno:1 segundo:2 version3:3 sin_init:4 init_cero:5 declaracion_nula:6
                            sin_cierra:7 sin_version:8 lanza:9)
    string(REPLACE ":" ";" partes "${variante}")
    list(GET partes 0 nombre)
    list(GET partes 1 numero)
    if(numero EQUAL 9)
      add_library(prueba_${nombre} MODULE "${PROJECT_BINARY_DIR}/plugins_prueba_fuente/plugin_prueba_lanza.cpp")
    else()
      add_library(prueba_${nombre} MODULE "${fuente}")
    endif()
    target_compile_definitions(prueba_${nombre} PRIVATE PRUEBA_VARIANTE=${numero})
    target_include_directories(prueba_${nombre} PRIVATE "${PROJECT_SOURCE_DIR}")
    set_target_properties(prueba_${nombre} PROPERTIES PREFIX "" SUFFIX ".so"
      C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden
      LIBRARY_OUTPUT_DIRECTORY "${LURMA_PLUGINS_PRUEBA}")
  endforeach()
endif()
