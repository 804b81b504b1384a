# The picture formats beyond JPEG, PNG, GIF and BMP, each with its own library. A library that is
# not found leaves its format out (the configure step and `wendelo --version` name it); with
# WENDELO_REQUIRE_ALL_FORMATS the configure step fails instead, as developer builds and CI want.
# Everything lands on the interface target wendelo_picture_libs: the libraries, and a definition
# WENDELO_HAS_<FORMAT>=1 for each format built (and the CMake variable WENDELO_HAS_<FORMAT>).
option(WENDELO_REQUIRE_ALL_FORMATS "Fail when a picture format's library is missing" OFF)
find_package(PkgConfig REQUIRED)
option(WENDELO_WITH_SVG "Read SVG pictures when Qt SVG is found" ON)
if(WENDELO_WITH_SVG)
  find_package(Qt6 6.4 QUIET COMPONENTS Svg)
endif()

add_library(wendelo_picture_libs INTERFACE)
set(WENDELO_MISSING_FORMATS "")

# wendelo_picture_format(NAME DEFINE pkg-config-modules...); WENDELO_WITH_<DEFINE>=OFF leaves the
# format out even when its library is there.
function(wendelo_picture_format name define)
  option(WENDELO_WITH_${define} "Read ${name} pictures when the library is found" ON)
  if(WENDELO_WITH_${define})
    pkg_check_modules(WENDELO_${define} QUIET IMPORTED_TARGET ${ARGN})
  endif()
  if(WENDELO_WITH_${define} AND WENDELO_${define}_FOUND)
    target_link_libraries(wendelo_picture_libs INTERFACE PkgConfig::WENDELO_${define})
    target_compile_definitions(wendelo_picture_libs INTERFACE WENDELO_HAS_${define}=1)
    set(WENDELO_HAS_${define} ON PARENT_SCOPE)
  else()
    set(WENDELO_MISSING_FORMATS "${WENDELO_MISSING_FORMATS};${name} (${ARGN})" PARENT_SCOPE)
  endif()
endfunction()

wendelo_picture_format(WebP WEBP libwebp libwebpdemux)
wendelo_picture_format("HEIC and AVIF" HEIF libheif)
wendelo_picture_format("JPEG XL" JXL libjxl libjxl_threads)
wendelo_picture_format(TIFF TIFF libtiff-4)
if(WENDELO_WITH_SVG AND TARGET Qt6::Svg)
  target_link_libraries(wendelo_picture_libs INTERFACE Qt6::Svg)
  target_compile_definitions(wendelo_picture_libs INTERFACE WENDELO_HAS_SVG=1)
  set(WENDELO_HAS_SVG ON)
else()
  list(APPEND WENDELO_MISSING_FORMATS "SVG (Qt6 Svg)")
endif()

list(REMOVE_ITEM WENDELO_MISSING_FORMATS "")
if(WENDELO_MISSING_FORMATS)
  string(REPLACE ";" ", " _wendelo_missing "${WENDELO_MISSING_FORMATS}")
  if(WENDELO_REQUIRE_ALL_FORMATS)
    message(FATAL_ERROR "Picture formats without their library: ${_wendelo_missing}")
  endif()
  message(WARNING "Built without these picture formats: ${_wendelo_missing}")
endif()
