# Writes OUT, a header defining LANESPLIT_PROGRAM_VERSION: VERSION and, in a git checkout, the
# commit ("+g<hash>", "-dirty" with uncommitted changes). Run at every build; the header is
# rewritten only when the text changes, so an unchanged version recompiles nothing.
set(version "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" describe --always --dirty --abbrev=12
                  WORKING_DIRECTORY "${ROOT}" OUTPUT_VARIABLE commit ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(status EQUAL 0 AND NOT commit STREQUAL "")
    set(version "${version}+g${commit}")
  endif()
endif()
set(text "#pragma once\n#define LANESPLIT_PROGRAM_VERSION \"${version}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
