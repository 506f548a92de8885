# Resource packs built at build time by tools/zu_pack (defined before the folders that use it).

# zu_resource_pack(<target> <name> [COMPRESS_INDEX] ENTRIES id=file[:z] ...)
# Packs the files into <name>.zurf in the binary folder and links the pack into <target> as
# its embedded pack (registered with the module, so <target> links zu_module). Relative files
# are taken from the calling source folder.
function(zu_resource_pack target name)
  cmake_parse_arguments(Z "COMPRESS_INDEX" "" "ENTRIES" ${ARGN})
  set(pack ${CMAKE_CURRENT_BINARY_DIR}/${name}.zurf)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}_pack.cpp)
  set(specs "")
  set(deps "")
  foreach(entry IN LISTS Z_ENTRIES)
    string(REGEX MATCH "^([^=]+)=(.*)$" _ "${entry}")
    set(id ${CMAKE_MATCH_1})
    set(file ${CMAKE_MATCH_2})
    set(flag "")
    if(file MATCHES ":z$")
      string(REGEX REPLACE ":z$" "" file "${file}")
      set(flag ":z")
    endif()
    if(NOT IS_ABSOLUTE ${file})
      set(file ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endif()
    list(APPEND specs "${id}=${file}${flag}")
    list(APPEND deps ${file})
  endforeach()
  set(options "")
  if(Z_COMPRESS_INDEX)
    set(options --compress-index)
  endif()
  add_custom_command(OUTPUT ${pack} ${source}
    COMMAND zu_pack ${options} --source ${source} ${pack} ${specs}
    DEPENDS zu_pack ${deps}
    COMMENT "Packing resources ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()

# The built-in style pack (drawn by tools/stylegen at build time).
set(ZU_DEFAULT_STYLE_PACK ${CMAKE_BINARY_DIR}/tools/stylegen/Default.zurf)

# The equaliser's pictures (drawn by tools/eqimages at build time), as pack entries.
set(ZU_EQUALIZER_IMAGES_DIR ${CMAKE_BINARY_DIR}/tools/eqimages/images)
set(ZU_EQUALIZER_IMAGE_IDS Eqpeak Eqlowshelf Eqhighshelf Eqlowpass Eqhighpass Eqbandpass Eqnotch eqeqpoint)
set(ZU_EQUALIZER_IMAGE_ENTRIES "")
foreach(id IN LISTS ZU_EQUALIZER_IMAGE_IDS)
  list(APPEND ZU_EQUALIZER_IMAGE_ENTRIES ${id}=${ZU_EQUALIZER_IMAGES_DIR}/${id}.tga:z)
endforeach()

# zu_style_resource(<target> [EQUALIZER]): links a resource pack holding the built-in style as
# the entry "zustyle" (stored compressed) into <target>, the file whose style has no file;
# EQUALIZER adds the equaliser's pictures.
function(zu_style_resource target)
  cmake_parse_arguments(Z "EQUALIZER" "" "" ${ARGN})
  set(extra "")
  if(Z_EQUALIZER)
    set(extra ${ZU_EQUALIZER_IMAGE_ENTRIES})
  endif()
  zu_resource_pack(${target} ${target}_resources ENTRIES zustyle=${ZU_DEFAULT_STYLE_PACK}:z ${extra})
  add_dependencies(${target} zu_default_style)
  if(Z_EQUALIZER)
    add_dependencies(${target} zu_equalizer_images)
  endif()
endfunction()
