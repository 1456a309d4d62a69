# A small CLAP host of our own: it loads the built .clap with dlopen and walks the C ABI as a
# DAW does. It links the host tests' copy of JUCE with VST3 hosting, to hand sounds between the
# CLAP and the VST3, and counts allocations to show the process call makes none.
find_package(X11 REQUIRED)

juce_add_console_app(clap_host_test PRODUCT_NAME "clap_host_test")
target_sources(clap_host_test PRIVATE
    ../common/TestMain.cpp
    ClapAbiTest.cpp
    ClapFormatsTest.cpp
    ClapGuiTest.cpp
    ClapHostTest.cpp
    ClapStateTest.cpp
    $<TARGET_OBJECTS:vyra_allocation_counter>)
target_include_directories(clap_host_test PRIVATE
    "${PROJECT_SOURCE_DIR}/src"
    "${PROJECT_SOURCE_DIR}/tests"
    "${CMAKE_BINARY_DIR}/generated")
target_compile_definitions(clap_host_test PRIVATE
    "VYRA_CLAP_BUNDLE=\"$<TARGET_FILE:VyraCorvessa_CLAP>\""
    "VYRA_VST3_BUNDLE=\"$<GENEX_EVAL:$<TARGET_PROPERTY:VyraCorvessa_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>\"")
target_link_libraries(clap_host_test PRIVATE
    vyra_host_juce
    GTest::gtest
    X11::X11
    ${CMAKE_DL_LIBS})
add_dependencies(clap_host_test VyraCorvessa_CLAP VyraCorvessa_VST3)
vyra_own_code(clap_host_test)
# The same precompiled headers as the VST3 host test (the same JUCE, the same settings): made once.
if(VYRA_PRECOMPILE_HEADERS)
    target_precompile_headers(clap_host_test REUSE_FROM vst3_host_test)
endif()
gtest_discover_tests(clap_host_test
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "${VYRA_TEST_ENV}" TIMEOUT 600 LABELS host)
