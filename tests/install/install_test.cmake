# install_test.cmake — cmake --install into ROOT, the expected files there, and the installed
# quarnix-cli answering --version.
file(REMOVE_RECURSE "${ROOT}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${ROOT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

foreach(file IN ITEMS
    bin/quarnix bin/quarnix-cli
    share/applications/quarnix.desktop
    share/icons/hicolor/scalable/apps/quarnix.svg
    share/quarnix/demo/QXFurniture.ini
    share/quarnix/demo/catalog/10-reference.sql
    share/quarnix/demo/orders/01-windows.json
    share/quarnix/demo/reports/offer.html)
  if(NOT EXISTS "${ROOT}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(READ "${ROOT}/share/applications/quarnix.desktop" entry)
if(NOT entry MATCHES "\nExec=quarnix\n" OR NOT entry MATCHES "\nIcon=quarnix\n")
  message(FATAL_ERROR "the menu entry does not start the installed program:\n${entry}")
endif()

execute_process(COMMAND "${ROOT}/bin/quarnix-cli" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT output MATCHES "^Quarnix ФУРНИТУРА [0-9]+\\.[0-9]+")
  message(FATAL_ERROR "the installed quarnix-cli --version answered ${status}: ${output}${errors}")
endif()
file(REMOVE_RECURSE "${ROOT}")
message(STATUS "installed and started: ${output}")
