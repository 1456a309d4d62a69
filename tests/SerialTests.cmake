# The tests that run alone (tests/CMakeLists.txt): they need the display's keyboard focus, which a
# window of any test running beside them would take.
set_tests_properties("EditorTest.InAWindowItTakesTheKeyboardFocusWithoutAClick" PROPERTIES RUN_SERIAL TRUE)
