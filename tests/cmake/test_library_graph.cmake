# cmake -DMODULE=<ZuCheckLibraryGraph.cmake> -DGENERATOR=<generator> -DCXX=<compiler> -P test_library_graph.cmake
# Each case writes a tree of three libraries into a temporary folder, configures it and holds
# the outcome and the message against what the case expects.
#   zu_low:  low/       (nothing)
#   zu_mid:  mid/       links zu_low
#   zu_high: high/      links zu_mid
#   zu_side: side/      links zu_low
#   zu_copy: copy/      links zu_low, compiles mid/ZuMid.cpp as its own copy
cmake_minimum_required(VERSION 3.25)

if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(tmp "$ENV{TMPDIR}")
else()
  set(tmp /tmp)
endif()
string(RANDOM LENGTH 12 tag)
set(work ${tmp}/zu_library_graph_${tag})
file(MAKE_DIRECTORY ${work})
set(failures "")

# Writes the tree: every library one header and one source, each source including its header;
# high/ also a header of its own without a source, and one that stands alone. ARGN: the
# check's STANDALONE headers.
function(write_tree dir exceptions)
  file(REMOVE_RECURSE ${dir})
  foreach(lib low mid high side)
    string(SUBSTRING ${lib} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${lib} 1 -1 rest)
    set(name Zu${first}${rest})
    file(WRITE ${dir}/${lib}/${name}.h "#pragma once\nint ${name}();\n")
    file(WRITE ${dir}/${lib}/${name}.cpp "#include \"${lib}/${name}.h\"\nint ${name}() { return 0; }\n")
  endforeach()
  file(WRITE ${dir}/high/ZuHighInline.h "#pragma once\ninline int ZuHighInline() { return 1; }\n")
  file(WRITE ${dir}/high/ZuHighABI.h "#pragma once\nstruct ZuHighABI { int size; };\n")
  file(WRITE ${dir}/copy/ZuCopy.cpp "#include \"low/ZuLow.h\"\n")
  # A plug-in file's own source: not a library's, so never checked.
  file(WRITE ${dir}/entry/ZuEntry.cpp "#include \"high/ZuHigh.h\"\n")
  # Each library in a folder of its own, as in the real tree.
  file(WRITE ${dir}/low/CMakeLists.txt "add_library(zu_low STATIC ZuLow.cpp)\n")
  file(WRITE ${dir}/mid/CMakeLists.txt "add_library(zu_mid STATIC ZuMid.cpp)\ntarget_link_libraries(zu_mid PUBLIC zu_low)\n")
  file(WRITE ${dir}/high/CMakeLists.txt "add_library(zu_high STATIC ZuHigh.cpp)\ntarget_link_libraries(zu_high PUBLIC zu_mid)\n")
  file(WRITE ${dir}/side/CMakeLists.txt "add_library(zu_side STATIC ZuSide.cpp)\ntarget_link_libraries(zu_side PUBLIC zu_low)\n")
  file(WRITE ${dir}/copy/CMakeLists.txt
       "add_library(zu_copy STATIC ZuCopy.cpp ../mid/ZuMid.cpp)\ntarget_link_libraries(zu_copy PUBLIC zu_low)\n")
  file(WRITE ${dir}/entry/CMakeLists.txt "add_library(entry MODULE ZuEntry.cpp)\ntarget_link_libraries(entry PRIVATE zu_high)\n")
  file(WRITE ${dir}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(Fixture LANGUAGES CXX)
include(${MODULE})
include_directories(\${PROJECT_SOURCE_DIR})
foreach(folder low mid high side copy entry)
  add_subdirectory(\${folder})
endforeach()
zu_check_library_includes(STANDALONE ${ARGN} EXCEPTIONS ${exceptions})
")
endfunction()

function(append dir file text)
  file(APPEND ${dir}/${file} "${text}")
endfunction()

# Configures dir; sets <rc> and <out> in the caller.
function(configure dir)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir} -B ${dir}/build -G "${GENERATOR}" -DCMAKE_CXX_COMPILER=${CXX}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # The message is wrapped at the terminal's width: join it again.
  string(REGEX REPLACE "\n +" " " output "${output}")
  set(rc ${code} PARENT_SCOPE)
  set(out "${output}" PARENT_SCOPE)
endfunction()

# expect(<case> <ok|fail> [<text the message must hold>...])
function(expect name outcome)
  if(outcome STREQUAL "ok" AND NOT rc EQUAL 0)
    string(APPEND failures "${name}: the configuration failed:\n${out}\n")
  elseif(outcome STREQUAL "fail" AND rc EQUAL 0)
    string(APPEND failures "${name}: the configuration passed\n")
  endif()
  foreach(text IN LISTS ARGN)
    string(FIND "${out}" "${text}" at)
    if(at LESS 0)
      string(APPEND failures "${name}: the message lacks \"${text}\":\n${out}\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(dir ${work}/tree)
set(with_exception "low/ZuLow.cpp;high/ZuHigh.h;\"a known one\"")

# Downward, transitive and own includes; the module's source reaching anything.
write_tree(${dir} "")
append(${dir} high/ZuHigh.cpp "#include \"low/ZuLow.h\"\n#include \"high/ZuHigh.h\"\n")
configure(${dir})
expect("downward includes" ok)

# Upward from a source: named with its line, both libraries.
write_tree(${dir} "")
append(${dir} low/ZuLow.cpp "// a comment\n#include \"high/ZuHigh.h\"\n")
configure(${dir})
expect("upward from a source" fail "low/ZuLow.cpp:4 (zu_low) includes high/ZuHigh.h (zu_high), which zu_low does not link")

# Upward from a header and from an inline file beside the library's sources; to a sibling.
write_tree(${dir} "")
append(${dir} mid/ZuMid.h "#include \"high/ZuHigh.h\"\n")
file(WRITE ${dir}/low/ZuLowT.inl "  #  include \"mid/ZuMid.h\"\n")
append(${dir} mid/ZuMid.cpp "#include \"side/ZuSide.h\"\n")
configure(${dir})
expect("upward from headers" fail
  "mid/ZuMid.h:3 (zu_mid) includes high/ZuHigh.h (zu_high)"
  "low/ZuLowT.inl:1 (zu_low) includes mid/ZuMid.h (zu_mid)"
  "mid/ZuMid.cpp:3 (zu_mid) includes side/ZuSide.h (zu_side)")

# A header without a source of its own belongs to its folder's library; one listed as standalone
# may be included anywhere, as long as it includes no project header itself.
write_tree(${dir} "" high/ZuHighABI.h)
append(${dir} side/ZuSide.cpp "#include \"high/ZuHighABI.h\"\n#include \"high/ZuHighInline.h\"\n")
configure(${dir})
expect("header without a source" fail "side/ZuSide.cpp:4 (zu_side) includes high/ZuHighInline.h (zu_high)")
string(FIND "${out}" "ZuHighABI.h (zu_high)" at)
if(at GREATER_EQUAL 0)
  string(APPEND failures "standalone header: refused:\n${out}\n")
endif()
append(${dir} high/ZuHighABI.h "#include \"low/ZuLow.h\"\n")
configure(${dir})
expect("standalone header with an include" fail "high/ZuHighABI.h is listed as standalone but includes project headers")

# A library compiling another's source uses its headers; nothing else of it comes along.
write_tree(${dir} "")
append(${dir} copy/ZuCopy.cpp "#include \"mid/ZuMid.h\"\n#include \"side/ZuSide.h\"\n")
configure(${dir})
expect("edition copy" fail "copy/ZuCopy.cpp:3 (zu_copy) includes side/ZuSide.h (zu_side)")
string(FIND "${out}" "mid/ZuMid.h (zu_mid)" at)
if(at GREATER_EQUAL 0)
  string(APPEND failures "edition copy: its own copy's header was refused:\n${out}\n")
endif()

# An exception lets its one line pass, never another upward include of the same file.
write_tree(${dir} "${with_exception}")
append(${dir} low/ZuLow.cpp "#include \"high/ZuHigh.h\"\n")
configure(${dir})
expect("excepted" ok)
append(${dir} low/ZuLow.cpp "#include \"mid/ZuMid.h\"\n")
configure(${dir})
expect("excepted with a new one" fail "low/ZuLow.cpp:4 (zu_low) includes mid/ZuMid.h (zu_mid)")

# An exception whose line is gone fails until it is removed.
write_tree(${dir} "${with_exception}")
configure(${dir})
expect("outgrown exception" fail "no longer match" "low/ZuLow.cpp -> high/ZuHigh.h")

# After the configuration, an edited source is caught by the script-mode run.
write_tree(${dir} "")
configure(${dir})
expect("before the edit" ok)
append(${dir} side/ZuSide.h "#include \"mid/ZuMid.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DGRAPH=${dir}/build/ZuLibraryGraph.cmake
                        -DEXCEPTIONS=${dir}/build/ZuLibraryGraphExceptions.cmake -P ${MODULE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX REPLACE "\n +" " " out "${out}")
expect("script mode after an edit" fail "side/ZuSide.h:3 (zu_side) includes mid/ZuMid.h (zu_mid)")

file(REMOVE_RECURSE ${work})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
