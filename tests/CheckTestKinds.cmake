# Fails when a test of the build carries none of the kinds (TestLabels.cmake), so that
# `ctest -L KIND` leaves no test out.
#   cmake -DCTEST=ctest -DBUILD=DIR -DKINDS="unit|cli|..." -P CheckTestKinds.cmake
execute_process(COMMAND ${CTEST} -N -LE "^(${KINDS})$" WORKING_DIRECTORY ${BUILD}
  OUTPUT_VARIABLE listed RESULT_VARIABLE failed)
if(failed OR NOT listed MATCHES "Total Tests: 0")
  message(FATAL_ERROR "tests without a kind (one of ${KINDS}; give them one in tests/TestLabels.cmake):\n${listed}")
endif()
