include(GoogleTest)
find_package(GTest REQUIRED)

# velomir_add_gtest(<name> SOURCES ... [LIBS ...] [OWN_MAIN]): one GoogleTest executable, each test case its
# own CTest test. OWN_MAIN: the sources bring their own main() instead of gtest_main.
function(velomir_add_gtest name)
    cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE velomir_test_support GTest::gtest GTest::gmock ${ARG_LIBS})
    if(NOT ARG_OWN_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    velomir_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C")
endfunction()

# velomir_add_qttest(<name> SOURCES ... [LIBS ...]): one Qt Test executable as one CTest test.
function(velomir_add_qttest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE velomir_test_support Qt6::Test ${ARG_LIBS})
    velomir_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QT_QUICK_CONTROLS_STYLE=Basic;LC_ALL=C;VELOMIR_ARTIFACTS=${PROJECT_BINARY_DIR}/artifacts")
endfunction()
