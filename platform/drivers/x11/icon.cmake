# The desktop display's window icon, rendered from the installed SVG at a few sizes when
# rsvg-convert and libpng are here; a build without them sets no icon on its windows.
find_program(QV_RSVG_CONVERT rsvg-convert)
find_package(PNG QUIET)
if(QV_RSVG_CONVERT AND PNG_FOUND)
  add_executable(qv_icon_cardinals ${PROJECT_SOURCE_DIR}/data/icon_cardinals.cpp)
  target_link_libraries(qv_icon_cardinals PRIVATE PNG::PNG)
  set(qv_icon_svg ${PROJECT_SOURCE_DIR}/data/quorvan.svg)
  set(qv_icon_pngs)
  foreach(size 16 32 48 64)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icon/quorvan-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icon
      COMMAND ${QV_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${qv_icon_svg}
      DEPENDS ${qv_icon_svg} VERBATIM)
    list(APPEND qv_icon_pngs ${png})
  endforeach()
  set(qv_icon_inc ${CMAKE_CURRENT_BINARY_DIR}/icon/quorvan_icon.inc)
  add_custom_command(OUTPUT ${qv_icon_inc}
    COMMAND qv_icon_cardinals ${qv_icon_inc} ${qv_icon_pngs}
    DEPENDS qv_icon_cardinals ${qv_icon_pngs} VERBATIM)
  set_property(SOURCE x11/identity.cpp APPEND PROPERTY COMPILE_DEFINITIONS QUORVAN_HAVE_ICON=1)
  target_sources(qv_driver_x11 PRIVATE ${qv_icon_inc})
  set_property(SOURCE x11/identity.cpp APPEND PROPERTY INCLUDE_DIRECTORIES
    ${CMAKE_CURRENT_BINARY_DIR}/icon)
else()
  message(STATUS "No rsvg-convert or libpng: the desktop display's windows get no icon")
endif()
