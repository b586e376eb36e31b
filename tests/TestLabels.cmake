# Labels of the tests, so that one kind can be run alone: ctest -L '^window$'.
#
# Every test carries the name of its directory under tests/ (its subsystem: platform,
# formula, host, player, ...) and one or more kinds:
#   unit              parts of the system in the test's own process (classes, libraries,
#                     add-ons loaded as plug-ins), no window
#   cli               the trovix program run as a user runs it
#   window            real windows on the display; these run alone (RUN_SERIAL)
#   movie             movies and sound files written and read back with FFmpeg
#   fuzz-regressions  the fuzz targets' kept inputs and seed corpus replayed
#   install           an installed trovix, its package, man pages and completion
#
set(TROVIX_TEST_KINDS unit cli window movie fuzz-regressions install)

# The tests of a test program are found when it is built (gtest_discover_tests), so the
# kinds are given to them then, by a script that CTest reads after the discovered tests.

# trovix_test_kinds(<program> <kind>... [SUITES <suite>...])
#   Gives <kind>s to the tests of <program>, or only to those of the named test suites.
#   A later call for the same program wins over an earlier one for the tests it names.
function(trovix_test_kinds program)
  cmake_parse_arguments(RULE "" "" "SUITES" ${ARGN})
  set(kinds ${RULE_UNPARSED_ARGUMENTS})
  get_target_property(source_dir ${program} SOURCE_DIR)
  get_target_property(binary_dir ${program} BINARY_DIR)
  set(script ${binary_dir}/${program}_labels.cmake)

  get_property(started GLOBAL PROPERTY TROVIX_LABELLED_${program})
  if(NOT started)
    set_property(GLOBAL PROPERTY TROVIX_LABELLED_${program} TRUE)
    file(WRITE ${script} "# Kinds of the tests of ${program} (tests/TestLabels.cmake).\n")
    set_property(DIRECTORY ${source_dir} APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()

  set(pattern ".")
  if(RULE_SUITES)
    list(JOIN RULE_SUITES "|" suites)
    # A suite's tests, also as instances of a parameterised suite (Prefix/Suite.Test/0).
    set(pattern "^([^./]*/)?(${suites})\\\\.")
  endif()
  file(APPEND ${script}
    "foreach(test IN LISTS ${program}_TESTS)\n"
    "  if(test MATCHES \"${pattern}\")\n"
    "    set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${kinds}\")\n"
    "  endif()\n"
    "endforeach()\n")
endfunction()

# The subsystem: every test of a directory carries its name.
function(trovix_test_subsystem dir)
  get_filename_component(name ${dir} NAME)
  set_property(DIRECTORY ${dir} PROPERTY LABELS ${name})
endfunction()

# Programs that may be missing from a build (a subsystem not in the tree) are skipped.
macro(trovix_test_kinds_if_built program)
  if(TARGET ${program})
    trovix_test_kinds(${program} ${ARGN})
  endif()
endmacro()

# The kinds of every test program, once all of them are defined.
function(trovix_test_labels)
  foreach(program platform_tests framework_tests test_formula document_tests ClassEmitterTests
                  quaternion_tests drawbitmap_tests renderer_tests metadata_tests message_form_tests
                  player_tests frei0r_runner_tests studio_tests)
    trovix_test_kinds_if_built(${program} unit)
  endforeach()

  trovix_test_kinds_if_built(host_tests cli)
  trovix_test_kinds_if_built(host_tests unit SUITES AtomicFile FrameRangeTest FrameTimes Parameters
                             RenderEngineTest TextParse JsonScene ManyEvents FormulaAdvice WorkerPoolTest)
  trovix_test_kinds_if_built(host_tests cli movie SUITES CliMovie)
  trovix_test_kinds_if_built(host_window_tests cli window)
  trovix_test_kinds_if_built(reliability_tests cli)
  trovix_test_kinds_if_built(reliability_tests unit SUITES FieldTypes)
  trovix_test_kinds_if_built(regress_tests cli)

  trovix_test_kinds_if_built(media_tests movie)
  trovix_test_kinds_if_built(output_movie_tests movie)
  trovix_test_kinds_if_built(output_movie_tests unit SUITES NoDisplay)
  trovix_test_kinds_if_built(output_window_tests window)
  trovix_test_kinds_if_built(message_form_window_tests window)
  trovix_test_kinds_if_built(edit_command_tests cli window)
  trovix_test_kinds_if_built(play_command_tests cli window)
  trovix_test_kinds_if_built(studio_command_tests cli window)
  # ffmpeg and melt load the frei0r plug-ins and write what they make with them.
  trovix_test_kinds_if_built(frei0r_host_tests movie)

  trovix_test_kinds_if_built(fuzz_regression_tests fuzz-regressions)

  # A test program added later without a kind is found by this test.
  list(JOIN TROVIX_TEST_KINDS "|" kinds)
  add_test(NAME TestLabels.EveryTestHasAKind
    COMMAND ${CMAKE_COMMAND} -DCTEST=${CMAKE_CTEST_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} "-DKINDS=${kinds}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckTestKinds.cmake)
  set_tests_properties(TestLabels.EveryTestHasAKind PROPERTIES LABELS unit)
endfunction()
