# cmake -DFOLDER=<source folder> -DALLOWED=<top folder>,... [-DEXCLUDE=<sub-folder>] -P ZuCheckIncludes.cmake
# Fails when a header or source below FOLDER includes a project header from a top folder not in
# ALLOWED: the folders' libraries stack, and a lower one never reaches up. Files below
# FOLDER/EXCLUDE are left out (a program beside the library, checked on its own).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
file(GLOB_RECURSE files ${FOLDER}/*.h ${FOLDER}/*.cpp ${FOLDER}/*.inc)
if(EXCLUDE)
  list(FILTER files EXCLUDE REGEX "^${FOLDER}/${EXCLUDE}/")
endif()
set(bad "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" top "${line}")
    if(NOT top IN_LIST ALLOWED)
      file(RELATIVE_PATH rel ${FOLDER}/.. ${file})
      string(APPEND bad "  ${rel}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "Includes from above the folder's floor (allowed: ${ALLOWED}):\n${bad}")
endif()
