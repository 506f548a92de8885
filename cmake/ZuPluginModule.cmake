# zu_plugin_module(<Name> [NO_EDITOR] [SOURCES files...] [LIBS targets...])
# One plug-in file for both formats: <Name>.so (VST 2.4) in the calling folder's binary folder
# and the same file as <Name>.vst3/Contents/x86_64-linux/<Name>.so (VST 3). The entries of
# formats/entry/ go into the file itself, so the linker keeps them although nothing inside
# calls them; the export map keeps every other symbol hidden. SOURCES add the product's own
# entry (CreatePluginInstance and what the product exports), LIBS the product's libraries.
set(ZU_MAKER_URL "https://quillstone.example" CACHE STRING "The maker's web address in the VST 3 factory")
set(ZU_MAKER_EMAIL "support@quillstone.example" CACHE STRING "The maker's contact address in the VST 3 factory")

# zu_loadable_module(<target>): what every module a host loads gets: no undefined symbol left
# for the host to supply. The fuzz build instruments the framework libraries for libFuzzer, whose
# runtime only the fuzz programs link, so it builds no loadable module unless asked by name.
function(zu_loadable_module target)
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  if(ZU_BUILD_FUZZ)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

function(zu_plugin_module name)
  cmake_parse_arguments(Z "NO_EDITOR" "" "SOURCES;LIBS" ${ARGN})
  file(GLOB entries CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/formats/entry/*.cpp)
  set(target ${name}_plugin)
  add_library(${target} MODULE ${entries} ${Z_SOURCES})
  # A plug-in file has the editor unless told otherwise: the entries install its lifecycle
  # before the first plug-in object. NO_EDITOR is for a file whose framework is built with
  # other switches than the editor library's (its classes would not match).
  if(Z_NO_EDITOR)
    target_link_libraries(${target} PRIVATE ${Z_LIBS} zu_formats)
    target_compile_definitions(${target} PRIVATE ZU_PLUGIN_FILE_NO_EDITOR=1)
  else()
    target_link_libraries(${target} PRIVATE ${Z_LIBS} zu_editor zu_formats)
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  zu_host_facing(${target})
  # The maker's addresses the VST 3 factory reports are settings of the build.
  target_compile_definitions(${target} PRIVATE ZU_MAKER_URL="${ZU_MAKER_URL}" ZU_MAKER_EMAIL="${ZU_MAKER_EMAIL}")
  set(map ${PROJECT_SOURCE_DIR}/formats/entry/exports.map)
  zu_loadable_module(${target})
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  set(bundle ${CMAKE_CURRENT_BINARY_DIR}/${name}.vst3)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/x86_64-linux
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}>
            ${bundle}/Contents/x86_64-linux/${name}.so
    VERBATIM)
  set_target_properties(${target} PROPERTIES ZU_VST3_BUNDLE ${bundle})
endfunction()
