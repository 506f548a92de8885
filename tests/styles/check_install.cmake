# Installs the build into a temporary prefix and compares the installed default style with the
# pack the build drew. -DBUILD=<binary dir> -DPACK=<Default.zurf> -DPREFIX=<scratch folder>
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
include(GNUInstallDirs)
set(installed ${PREFIX}/${CMAKE_INSTALL_DATADIR}/ZuTexturedStyles/Default.zurf)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${PACK} ${installed} RESULT_VARIABLE same)
file(REMOVE_RECURSE ${PREFIX})
if(NOT same EQUAL 0)
  message(FATAL_ERROR "${installed} is not the drawn pack")
endif()
