# cmake -DNPM=... -DPAGE_DIR=... -P npm_ci.cmake
# Installs the pinned packages when node_modules is missing or older than the lock.
set(installed ${PAGE_DIR}/node_modules/.package-lock.json)
set(lock ${PAGE_DIR}/package-lock.json)
if(NOT EXISTS ${installed} OR ${lock} IS_NEWER_THAN ${installed})
  message(STATUS "npm ci in ${PAGE_DIR}")
  execute_process(COMMAND ${NPM} ci --no-audit --no-fund
    WORKING_DIRECTORY ${PAGE_DIR}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "npm ci failed (${rc})")
  endif()
  file(TOUCH ${installed})
endif()
