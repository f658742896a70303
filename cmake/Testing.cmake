include(GoogleTest)
find_package(GTest REQUIRED)

# Every test carries exactly one of these labels, so that each group runs alone (ctest -L unit):
#   unit  no simulator, no socket, no QML scene: the fast tests
#   sim   talks to the scripted ELM327 simulator or over a socket
#   ui    loads QML offscreen or paints, whatever else it talks to
# The helpers below take it from their LABEL argument, else from VELOMIR_TEST_LABEL set by the test's folder; a
# test with neither, or with anything else, stops the configure step.
set(VELOMIR_TEST_LABELS unit sim ui)

function(_velomir_test_label out name label)
    if(NOT label)
        set(label "${VELOMIR_TEST_LABEL}")
    endif()
    if(NOT label IN_LIST VELOMIR_TEST_LABELS)
        message(FATAL_ERROR "${name}: the test needs one label of '${VELOMIR_TEST_LABELS}' (LABEL, or "
            "VELOMIR_TEST_LABEL for its folder), not '${label}'")
    endif()
    set(${out} "${label}" PARENT_SCOPE)
endfunction()

# velomir_add_gtest(<name> SOURCES ... [LIBS ...] [LABEL unit|sim|ui] [OWN_MAIN]): one GoogleTest executable,
# each test case its own CTest test. OWN_MAIN: the sources bring their own main() instead of gtest_main.
function(velomir_add_gtest name)
    cmake_parse_arguments(ARG "OWN_MAIN" "LABEL" "SOURCES;LIBS" ${ARGN})
    _velomir_test_label(label ${name} "${ARG_LABEL}")
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE velomir_test_support GTest::gtest GTest::gmock ${ARG_LIBS})
    if(NOT ARG_OWN_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    velomir_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES
        TEST_LIST ${name}_cases)
    # The cases get their properties from a file of ours that CTest reads after the discovered list: given through
    # gtest_discover_tests' PROPERTIES, a list value is flattened, and ENVIRONMENT kept its first variable only.
    set(properties "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
    file(WRITE ${properties}
        "if(${name}_cases)\n"
        "    set_tests_properties(\${${name}_cases} PROPERTIES LABELS ${label}\n"
        "        ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;LC_ALL=C\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties})
endfunction()

# velomir_add_qttest(<name> SOURCES ... [LIBS ...] [LABEL unit|sim|ui]): one Qt Test executable as one CTest
# test.
function(velomir_add_qttest name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
    _velomir_test_label(label ${name} "${ARG_LABEL}")
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE velomir_test_support Qt6::Test ${ARG_LIBS})
    velomir_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        LABELS ${label}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QT_QUICK_CONTROLS_STYLE=Basic;LC_ALL=C;VELOMIR_ARTIFACTS=${PROJECT_BINARY_DIR}/artifacts")
endfunction()
