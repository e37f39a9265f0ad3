# Run as a script (cmake -DSOURCE_DIR=... -DOUTPUT=... -P) on every build: writes the source
# revision into OUTPUT, touching the file only when the revision changed. Forty zeros when the
# source is not a git checkout.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse HEAD
                OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE result ERROR_QUIET)
string(TOLOWER "${revision}" revision)
if(NOT result EQUAL 0 OR NOT revision MATCHES "^[0-9a-f]+$")
    set(revision "0000000000000000000000000000000000000000")
endif()
set(text "// Generated on every build by cmake/VexaGitRevision.cmake. Do not edit.\n#pragma once\n\n#define VEXA_GIT_REVISION \"${revision}\"\n")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
