# Two framework libraries for the loading tests. Each links its own copy of the framework and
# exports only its entry and the test probes, so the two keep their state apart.
foreach(which a b)
  set(lib zu_test_library_${which})
  add_library(${lib} SHARED ${CMAKE_CURRENT_LIST_DIR}/library/zu_test_library.cc)
  target_link_libraries(${lib} PRIVATE zu_module)
  target_link_options(${lib} PRIVATE -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/library/exports.map)
  set_target_properties(${lib} PROPERTIES LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/library/exports.map)
  add_dependencies(zu_module_tests ${lib})
  add_dependencies(${lib} zu_pack)
endforeach()
# The first embeds its pack; the second finds a pack file beside itself.
zu_resource_pack(zu_test_library_a test_library_a ENTRIES greeting=${CMAKE_CURRENT_LIST_DIR}/library/greeting.txt)
add_custom_command(TARGET zu_test_library_b POST_BUILD
  COMMAND zu_pack $<TARGET_FILE_DIR:zu_test_library_b>/libzu_test_library_b.zurf
          note=${CMAKE_CURRENT_LIST_DIR}/library/note.txt:z
  VERBATIM)
target_compile_definitions(zu_module_tests PRIVATE
  ZU_TEST_LIBRARY_A="$<TARGET_FILE:zu_test_library_a>"
  ZU_TEST_LIBRARY_B="$<TARGET_FILE:zu_test_library_b>")
