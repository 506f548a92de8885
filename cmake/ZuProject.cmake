# Shared compile settings and the helpers every subsystem folder uses.

# Exact IEEE rounding everywhere: the vector primitives must give the same bits at every level.
add_compile_options(-ffp-contract=off -fno-fast-math)
add_compile_options(-Wall -Wextra)
if(ZU_WERROR)
  add_compile_options(-Werror)
endif()
if(ZU_SANITIZE)
  add_compile_options(-fsanitize=${ZU_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${ZU_SANITIZE})
endif()

find_package(Threads REQUIRED)

# zu_host_facing(<target>): code that calls objects a host made. UBSan's vptr check takes a
# host's classes (whose type information is not ours) for objects of the wrong type and
# stops the host, so such code is built without that one check.
function(zu_host_facing target)
  if(ZU_SANITIZE MATCHES "undefined")
    target_compile_options(${target} PRIVATE -fno-sanitize=vptr)
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/ZuResourcePack.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ZuPluginModule.cmake)

set(ZU_PYTHON /usr/bin/python3 CACHE FILEPATH "Debian's python3, used by reference checks in tests")

# zu_subsystem(<name> [DEPS targets...])
# Builds every .cpp below the calling folder into the static library zu_<name>.
function(zu_subsystem name)
  cmake_parse_arguments(Z "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(zu_${name} STATIC ${srcs})
  target_include_directories(zu_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(zu_${name} PUBLIC ${Z_DEPS} Threads::Threads)
  # Under the fuzz preset every library carries coverage and ASan, so that the fuzz targets
  # steer by and check all the code they reach, not only the reader they start in.
  if(ZU_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(zu_${name} PRIVATE -fsanitize=fuzzer-no-link,address)
  endif()
endfunction()

# zu_tests(<name> [DEPS targets...])
# One GoogleTest binary zu_<name>_tests from every .cpp below the calling folder,
# discovered into CTest with the label <name>.
function(zu_tests name)
  cmake_parse_arguments(Z "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(zu_${name}_tests ${srcs})
  target_link_libraries(zu_${name}_tests PRIVATE zu_${name} ${Z_DEPS} zu_test_support GTest::gtest_main GTest::gmock)
  target_compile_definitions(zu_${name}_tests PRIVATE
    ZU_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    ZU_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZU_PYTHON="${ZU_PYTHON}")
  gtest_discover_tests(zu_${name}_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${name})
endfunction()

# zu_include_floor(<folder> <allowed top folder>...)
# A CTest check, labelled <folder>, that the sources below <folder>/ include project headers
# only from the allowed top folders.
function(zu_include_floor folder)
  string(REPLACE ";" "," allowed "${ARGN}")
  add_test(NAME ${folder}.IncludeFloor
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${PROJECT_SOURCE_DIR}/${folder} "-DALLOWED=${allowed}"
            -P ${PROJECT_SOURCE_DIR}/cmake/ZuCheckIncludes.cmake)
  set_tests_properties(${folder}.IncludeFloor PROPERTIES LABELS ${folder})
endfunction()

# zu_benchmarks(<name> [DEPS targets...])
# One Google Benchmark program bench_<stem> for every .cpp in the calling folder
# (a file already named bench_<stem>.cpp keeps its name).
function(zu_benchmarks name)
  cmake_parse_arguments(Z "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(src IN LISTS srcs)
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX REPLACE "^bench_" "" stem ${stem})
    add_executable(bench_${stem} ${src})
    target_link_libraries(bench_${stem} PRIVATE zu_${name} ${Z_DEPS} benchmark::benchmark benchmark::benchmark_main)
  endforeach()
endfunction()
