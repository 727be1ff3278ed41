# Resources of the window library: our SVG icons, logos and instrument pictures, and the Lato
# fonts. Included from src/ui/CMakeLists.txt after the `ui` target exists.
#
# qt_add_resources with a target keeps the resource initialisers alive in the static library
# (an .qrc compiled by AUTORCC into a static library is dropped by the linker unless someone
# calls Q_INIT_RESOURCE).

file(GLOB ZELMOR_ASSET_SVGS CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/assets/icons/*.svg
     ${PROJECT_SOURCE_DIR}/assets/images/*.svg)
qt_add_resources(ui zelmor_assets
    PREFIX "/"
    BASE ${PROJECT_SOURCE_DIR}
    FILES ${ZELMOR_ASSET_SVGS}
)

# The fonts come from Debian's fonts-lato (OFL) and are copied into the build tree when the
# library is built, never committed. Roles: regular text, medium (subtitles), bold, and the
# heavy display face of the page titles.
set(ZELMOR_LATO_DIR "/usr/share/fonts/truetype/lato" CACHE PATH "Folder holding Lato's TTF files")
set(ZELMOR_LATO_FACES Lato-Regular.ttf Lato-Medium.ttf Lato-Bold.ttf Lato-Black.ttf)
set(_zelmor_font_dir ${CMAKE_CURRENT_BINARY_DIR}/fonts)
set(_zelmor_font_files)
foreach(face IN LISTS ZELMOR_LATO_FACES)
    if(NOT EXISTS ${ZELMOR_LATO_DIR}/${face})
        message(FATAL_ERROR "${ZELMOR_LATO_DIR}/${face} is missing: install fonts-lato")
    endif()
    add_custom_command(
        OUTPUT ${_zelmor_font_dir}/${face}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_zelmor_font_dir}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZELMOR_LATO_DIR}/${face}
                ${_zelmor_font_dir}/${face}
        DEPENDS ${ZELMOR_LATO_DIR}/${face}
        COMMENT "Copying ${face} into the window library's resources"
        VERBATIM)
    list(APPEND _zelmor_font_files ${_zelmor_font_dir}/${face})
endforeach()
# Stored as they are, not compressed: the font database then reads a face straight from the
# program's mapped image (AppFonts::load) instead of from a 650 kB copy unpacked on the heap
# before the first frame.
qt_add_resources(ui zelmor_fonts
    PREFIX "/fonts"
    BASE ${_zelmor_font_dir}
    FILES ${_zelmor_font_files}
    OPTIONS --no-compress
)
