# Warnings in our own code, and only there. Our code compiles with JUCE's recommended warnings and
# reads JUCE's headers as system headers, so a warning names a line of ours; with
# VYRA_WARNINGS_AS_ERRORS on (the default) it fails the build. JUCE's module sources, which some of
# our targets compile but we do not own, never fail it.
#
# JUCE's headers reach our code three ways, each made a system folder (-isystem):
# - from JUCE's module targets themselves (the processor layer, the host tests' copy of JUCE): their
#   include folders (the module folder, the plug-in SDKs below it) are published as system folders
#   below, so every target that links a module reads them as such;
# - the links to the non-GUI modules (the DSP layer and up): a SYSTEM include folder of
#   vyra_juce_dsp (cmake/VyraLayers.cmake);
# - JUCE's folders that the processor layer and the host tests' copy of JUCE re-export to their
#   users: SYSTEM include folders, filtered with VYRA_JUCE_INCLUDE_REGEX (src/targets/CMakeLists.txt,
#   tests/host/CMakeLists.txt).
# A folder given as a system folder is searched after the -I ones, in its place among the system
# folders; our own headers always come first.
#
# The options go on whole targets, never on single files: a file with options of its own leaves the
# layer's precompiled header (cmake/VyraLayers.cmake). The processor layer, which also compiles
# JUCE's GUI and plug-in modules, gets them whole and takes -Werror back from JUCE's files alone.

option(VYRA_WARNINGS_AS_ERRORS "Fail the build on a warning in the instrument's own code" ON)

set(VYRA_OWN_CODE_OPTIONS)
if(VYRA_WARNINGS_AS_ERRORS)
    set(VYRA_OWN_CODE_OPTIONS -Werror)
endif()

# JUCE's module targets (made by find_package(JUCE) in the top folder) publish their include folders
# as system folders.
get_directory_property(_vyra_top_targets DIRECTORY "${PROJECT_SOURCE_DIR}" BUILDSYSTEM_TARGETS)
set(VYRA_JUCE_TARGETS ${_vyra_top_targets})
list(FILTER VYRA_JUCE_TARGETS INCLUDE REGEX "^juce_")
foreach(_target IN LISTS VYRA_JUCE_TARGETS)
    get_target_property(_type ${_target} TYPE)
    get_target_property(_dirs ${_target} INTERFACE_INCLUDE_DIRECTORIES)
    if(_type STREQUAL "INTERFACE_LIBRARY" AND _dirs)
        set_property(TARGET ${_target} APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${_dirs})
    endif()
endforeach()

# JUCE's include folders as a target's include directories spell them: the module folder and the
# plug-in SDKs below it, and the links to the non-GUI modules.
function(_vyra_regex_escape text out_var)
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" _escaped "${text}")
    set(${out_var} "${_escaped}" PARENT_SCOPE)
endfunction()
_vyra_regex_escape("${JUCE_MODULES_DIR}" _vyra_juce_dir)
_vyra_regex_escape("${CMAKE_BINARY_DIR}/layers/juce-dsp" _vyra_juce_links)
set(VYRA_JUCE_INCLUDE_REGEX "^(${_vyra_juce_dir}|${_vyra_juce_links})(/|$)")

# A target of ours: all its sources are our code.
function(vyra_own_code target)
    target_compile_options(${target} PRIVATE ${VYRA_OWN_CODE_OPTIONS})
endfunction()

# A target of ours that also compiles JUCE's module sources (the processor layer): the options of
# our own code, and -Werror taken back from every source file a JUCE target brings.
function(vyra_own_code_beside_juce target)
    vyra_own_code(${target})
    if(NOT VYRA_WARNINGS_AS_ERRORS)
        return()
    endif()
    set(_juce_sources)
    foreach(_module IN LISTS VYRA_JUCE_TARGETS)
        foreach(_property IN ITEMS INTERFACE_JUCE_MODULE_SOURCES INTERFACE_SOURCES)
            get_target_property(_module_sources ${_module} ${_property})
            list(APPEND _juce_sources ${_module_sources})
        endforeach()
    endforeach()
    list(FILTER _juce_sources EXCLUDE REGEX "NOTFOUND$|^\\$<")
    set_property(SOURCE ${_juce_sources} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Wno-error)
endfunction()
