# Installs the build into STAGE and checks that every file a desktop needs is there.
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()
set(expected
  bin/tessaray-corvelle
  share/applications/org.tessaray.corvelle.desktop
  share/icons/hicolor/32x32/apps/org.tessaray.corvelle.png
  share/icons/hicolor/128x128/apps/org.tessaray.corvelle.png
  share/icons/hicolor/256x256/apps/org.tessaray.corvelle.png)
foreach(path IN LISTS expected)
  if(NOT EXISTS "${STAGE}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
