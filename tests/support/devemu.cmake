# The device emulator: pseudo-terminal peers of receivers, flight instruments
# and APRS receivers. One definition for the tests and the benchmarks, so that
# both link the same sources whichever of them the build has.
if(NOT TARGET lurma_devemu)
  add_library(lurma_devemu STATIC
    "${CMAKE_CURRENT_LIST_DIR}/devemu.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/devemu_instrumentos.cpp")
  target_include_directories(lurma_devemu PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
  target_link_libraries(lurma_devemu PUBLIC lurma_platform util)
endif()
