# Writes the revision of the sources that a build is made from into a C++ file, and
# rewrites the file only when the revision changed (so nothing else is built again).
#   cmake -DSOURCE_DIR=DIR -DOUTPUT=FILE [-DREVISION=TEXT] -P TrovixRevision.cmake
#
# The revision is, first, REVISION when it is given (a packager's own); else, in a git
# checkout of the sources, the commit (12 hex digits, "-dirty" when files differ from it);
# else, in a tarball made by `git archive`, the commit that git wrote into revision.txt
# (export-subst, .gitattributes); else "unknown".
if(NOT REVISION)
  find_program(GIT git)
  if(GIT)
    # Only a repository of these very sources counts, not one that a tarball was unpacked in.
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
      OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
      file(REAL_PATH ${top} top)
      file(REAL_PATH ${SOURCE_DIR} sources)
    endif()
    if(NOT failed AND top STREQUAL sources)
      execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} describe --always --dirty --abbrev=12 --exclude=*
        OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
      if(NOT failed)
        set(REVISION "git ${described}")
      endif()
    endif()
  endif()
endif()
if(NOT REVISION)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/revision.txt archived)
  string(STRIP "${archived}" archived)
  if(archived MATCHES "^[0-9a-f]+$")
    string(SUBSTRING "${archived}" 0 12 archived)
    set(REVISION "git ${archived}")
  endif()
endif()
if(NOT REVISION)
  set(REVISION "revision unknown")
endif()

string(REPLACE "\\" "\\\\" text "${REVISION}")
string(REPLACE "\"" "\\\"" text "${text}")
set(content "// Written by cmake/TrovixRevision.cmake at build time.\n#include \"Revision.h\"\n\nconst char* const kTrovixRevision = \"${text}\";\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL content)
  file(WRITE ${OUTPUT} "${content}")
endif()
