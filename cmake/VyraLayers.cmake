# The instrument's code in layers. Each layer is a static library that uses only the layers below
# it, and the build enforces that: a layer's code sees the headers of its own layer and of the
# layers below (through a folder of links in the build tree, build/layers/<layer>), and the JUCE
# modules its layer may use, nothing else, so an include that reaches up a layer does not compile.
#
#   layer      target        folders of src/                 JUCE modules
#   dsp        vyra_dsp      dsp rackmodel params engine     core events data_structures
#                            rack files                      audio_basics audio_formats dsp
#   processor  VyraCorvessa  processor pad presets           + graphics gui_basics gui_extra
#                                                            audio_processors audio_devices audio_utils
#   editor     vyra_editor   ui assets, and every folder's `ui/` subfolder
#
# src/files (reading and writing the files a user keeps) needs only juce_core and
# juce_data_structures, so it sits in the DSP layer, below both the processor and the pad.
#
# On top sit the deliverables (src/targets): the standalone, the VST3 and the CLAP plug-in, each its
# format's wrapper over the editor layer and the one function that creates the processor.
#
# The rule for a new file: a folder's CMakeLists.txt calls vyra_add_folder_sources(), and its files
# go to the layer that VYRA_LAYER_FOLDERS_<layer> below names for the folder, except files in a
# subfolder named `ui` (the pad panel in src/pad/ui), which go to the editor layer. A new folder is
# added to one of those lists. Include headers by their path below src/ ("params/ParamTable.h").
#
# The processor layer is the shared-code library of juce_add_plugin: JUCE 7's audio_processors
# module needs the GUI modules, so whatever builds on it (the processor, the host parameter layout,
# the pad engine) cannot sit in the DSP layer. Every JUCE module is compiled once, in the lowest
# layer that uses it: the non-GUI modules in vyra_juce_dsp, the rest in the shared code.

set(VYRA_LAYERS dsp processor editor)
set(VYRA_LAYER_FOLDERS_dsp dsp rackmodel params engine rack files)
set(VYRA_LAYER_FOLDERS_processor processor pad presets)
set(VYRA_LAYER_FOLDERS_editor ui assets)

set(VYRA_LAYER_TARGET_dsp vyra_dsp)
set(VYRA_LAYER_TARGET_processor VyraCorvessa)
set(VYRA_LAYER_TARGET_editor vyra_editor)

# JUCE's modules without a window, a graphics context or a plug-in host: all the DSP layer may use.
set(VYRA_JUCE_DSP_MODULES
    juce_core juce_events juce_data_structures juce_audio_basics juce_audio_formats juce_dsp)

set(VYRA_LAYER_INCLUDE_ROOT "${CMAKE_BINARY_DIR}/layers")
# Links left from an earlier configuration would let a moved header be found where it was.
file(REMOVE_RECURSE "${VYRA_LAYER_INCLUDE_ROOT}")

# The JUCE settings every translation unit shares (some change what JUCE's headers declare).
add_library(vyra_juce_config INTERFACE)
target_compile_definitions(vyra_juce_config INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)
target_link_libraries(vyra_juce_config INTERFACE
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)

# Code linked into a plug-in module: position independent, and exporting nothing of its own.
function(vyra_plugin_code_properties target)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

# The non-GUI JUCE modules, compiled once. Its users see the modules' headers through links to
# these modules only, so <juce_gui_basics/...> is not found below the processor layer.
add_library(vyra_juce_dsp STATIC)
vyra_plugin_code_properties(vyra_juce_dsp)
set(_vyra_juce_dsp_headers "${VYRA_LAYER_INCLUDE_ROOT}/juce-dsp")
foreach(_module IN LISTS VYRA_JUCE_DSP_MODULES)
    target_link_libraries(vyra_juce_dsp PRIVATE juce::${_module})
    get_target_property(_module_parent juce::${_module} INTERFACE_JUCE_MODULE_PATH)
    file(MAKE_DIRECTORY "${_vyra_juce_dsp_headers}")
    file(CREATE_LINK "${_module_parent}/${_module}" "${_vyra_juce_dsp_headers}/${_module}" SYMBOLIC)
endforeach()
target_link_libraries(vyra_juce_dsp PUBLIC vyra_juce_config PkgConfig::VYRA_CODECS)
target_include_directories(vyra_juce_dsp SYSTEM INTERFACE "${_vyra_juce_dsp_headers}")
target_compile_definitions(vyra_juce_dsp INTERFACE $<TARGET_PROPERTY:vyra_juce_dsp,COMPILE_DEFINITIONS>)

# Marks the non-GUI module sources as headers in the calling folder, so a target there that links
# JUCE's GUI modules (which pull in every module they depend on) leaves them to vyra_juce_dsp.
function(vyra_take_juce_dsp_modules_from_below)
    foreach(_module IN LISTS VYRA_JUCE_DSP_MODULES)
        get_target_property(_sources juce::${_module} INTERFACE_JUCE_MODULE_SOURCES)
        set_source_files_properties(${_sources} PROPERTIES HEADER_FILE_ONLY TRUE)
    endforeach()
endfunction()

# The DSP layer.
add_library(vyra_dsp STATIC)
vyra_plugin_code_properties(vyra_dsp)
vyra_own_code(vyra_dsp)
target_link_libraries(vyra_dsp PUBLIC vyra_juce_dsp)

# The editor layer, on the processor layer (made with the deliverables in src/targets).
add_library(vyra_editor STATIC)
vyra_plugin_code_properties(vyra_editor)
vyra_own_code(vyra_editor)
target_link_libraries(vyra_editor PUBLIC VyraCorvessa)
add_library(vyra::dsp ALIAS vyra_dsp)
add_library(vyra::editor ALIAS vyra_editor)

# The layer a folder of src/ builds into.
function(vyra_layer_of_folder folder out_var)
    foreach(_layer IN LISTS VYRA_LAYERS)
        if(folder IN_LIST VYRA_LAYER_FOLDERS_${_layer})
            set(${out_var} ${_layer} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "src/${folder} is in no layer: add it to a VYRA_LAYER_FOLDERS_ list in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
endfunction()

# Adds every .cpp/.h below the calling folder to its layer (files in a `ui/` subfolder to the editor
# layer) and remembers the highest layer of the folder for its test program.
function(vyra_add_folder_sources)
    set(_src "${PROJECT_SOURCE_DIR}/src")
    file(RELATIVE_PATH _relative "${_src}" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REGEX REPLACE "/.*" "" _folder "${_relative}")
    vyra_layer_of_folder(${_folder} _folder_layer)

    file(GLOB_RECURSE _files CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    get_property(_highest GLOBAL PROPERTY VYRA_FOLDER_LAYER_${_folder})
    foreach(_file IN LISTS _files)
        file(RELATIVE_PATH _path "${_src}" "${_file}")
        set(_layer ${_folder_layer})
        if(_path MATCHES "(^|/)ui/")
            set(_layer editor)
        endif()
        set_property(GLOBAL APPEND PROPERTY VYRA_LAYER_FILES_${_layer} "${_path}")
        list(FIND VYRA_LAYERS "${_layer}" _rank)
        list(FIND VYRA_LAYERS "${_highest}" _highest_rank)
        if(_rank GREATER _highest_rank)
            set(_highest ${_layer})
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY VYRA_FOLDER_LAYER_${_folder} ${_highest})
endfunction()

# The layer that tests/<folder> links: the highest layer that src/<folder> builds into, else the
# one a test folder without a source folder names in VYRA_TEST_LAYER_<folder>.
function(vyra_test_layer folder out_var)
    get_property(_layer GLOBAL PROPERTY VYRA_FOLDER_LAYER_${folder})
    if(NOT _layer)
        set(_layer ${VYRA_TEST_LAYER_${folder}})
    endif()
    if(NOT _layer)
        message(FATAL_ERROR "tests/${folder} tests no folder of src/: say which layer it links with set(VYRA_TEST_LAYER_${folder} <layer>) in tests/CMakeLists.txt")
    endif()
    set(${out_var} ${_layer} PARENT_SCOPE)
endfunction()

# The lowest layer that holds every header of src/ a file includes (a benchmark's, say).
function(vyra_layer_of_includes file out_var)
    file(STRINGS "${file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z0-9_]+/")
    set(_highest dsp)
    foreach(_line IN LISTS _includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*" "\\1" _path "${_line}")
        string(REGEX REPLACE "/.*" "" _folder "${_path}")
        set(_layer "")
        foreach(_candidate IN LISTS VYRA_LAYERS)
            if(_folder IN_LIST VYRA_LAYER_FOLDERS_${_candidate})
                set(_layer ${_candidate})
            endif()
        endforeach()
        if(_path MATCHES "(^|/)ui/")
            set(_layer editor)
        endif()
        if(_layer)
            list(FIND VYRA_LAYERS "${_layer}" _rank)
            list(FIND VYRA_LAYERS "${_highest}" _highest_rank)
            if(_rank GREATER _highest_rank)
                set(_highest ${_layer})
            endif()
        endif()
    endforeach()
    set(${out_var} ${_highest} PARENT_SCOPE)
endfunction()

# Links a program (a test, a benchmark) to a layer and, through it, the layers below.
function(vyra_link_layer target layer)
    if(NOT layer IN_LIST VYRA_LAYERS)
        message(FATAL_ERROR "${target}: no layer called '${layer}' (the layers are ${VYRA_LAYERS})")
    endif()
    target_link_libraries(${target} PRIVATE ${VYRA_LAYER_TARGET_${layer}})
endfunction()

# After every folder has added its files: gives each layer its sources and the links to its
# headers.
function(vyra_finish_layers)
    set(_src "${PROJECT_SOURCE_DIR}/src")
    foreach(_layer IN LISTS VYRA_LAYERS)
        get_property(_files GLOBAL PROPERTY VYRA_LAYER_FILES_${_layer})
        if(_files)
            list(REMOVE_DUPLICATES _files)
        endif()
        set(_target ${VYRA_LAYER_TARGET_${_layer}})
        set(_headers "${VYRA_LAYER_INCLUDE_ROOT}/${_layer}")
        file(MAKE_DIRECTORY "${_headers}")
        target_include_directories(${_target} PUBLIC "${_headers}")

        set(_sources)
        foreach(_path IN LISTS _files)
            list(APPEND _sources "${_src}/${_path}")
            if(_path MATCHES "\\.h$")
                get_filename_component(_dir "${_headers}/${_path}" DIRECTORY)
                file(MAKE_DIRECTORY "${_dir}")
                file(CREATE_LINK "${_src}/${_path}" "${_headers}/${_path}" SYMBOLIC)
            endif()
        endforeach()
        # A layer with no file yet still builds, empty.
        if(NOT _sources MATCHES "\\.cpp")
            set(_empty "${VYRA_LAYER_INCLUDE_ROOT}/${_layer}-empty.cpp")
            file(WRITE "${_empty}" "// The ${_layer} layer has no source file yet.\n")
            list(APPEND _sources "${_empty}")
        endif()
        target_sources(${_target} PRIVATE ${_sources})
        vyra_precompile_layer_headers(${_target} ${_layer})
    endforeach()
endfunction()

# JUCE's module headers, parsed once per target instead of once per file: a precompiled header of
# the modules a layer may see (and GoogleTest's for a test program). Its code still includes what
# it uses; the layer rules hold because a layer's precompiled header holds only its own modules.
# ccache caches these compilations only with the sloppiness set at the top of CMakeLists.txt.
# juce_dsp stays out: our code hardly uses it, and seen everywhere it turns juce::jmin<T> (its
# SIMD overloads) into an error.
set(VYRA_PCH_HEADERS_dsp
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_formats/juce_audio_formats.h>)
set(VYRA_PCH_HEADERS_processor
    ${VYRA_PCH_HEADERS_dsp}
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_utils/juce_audio_utils.h>
    <juce_gui_extra/juce_gui_extra.h>)
set(VYRA_PCH_HEADERS_editor ${VYRA_PCH_HEADERS_processor})

option(VYRA_PRECOMPILE_HEADERS "Precompile JUCE's headers for the layers and the test programs" ON)

# Gives a target the precompiled header of a layer's modules, plus any further headers. Left out:
# JUCE's own module sources in the target (they set switches before including their headers), and
# any file compiled with options of its own (the AVX kernels: JUCE's inline functions compiled
# there with AVX could be the copy the linker keeps for every caller).
function(vyra_precompile_layer_headers target layer)
    if(NOT VYRA_PRECOMPILE_HEADERS)
        return()
    endif()
    target_precompile_headers(${target} PRIVATE ${VYRA_PCH_HEADERS_${layer}} ${ARGN})
    get_target_property(_own_sources ${target} SOURCES)
    foreach(_source IN LISTS _own_sources)
        get_source_file_property(_options "${_source}" TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
        if(_options)
            set_source_files_properties("${_source}" TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
    set(_juce_modules
        juce_core juce_events juce_data_structures juce_audio_basics juce_audio_formats juce_dsp
        juce_graphics juce_gui_basics juce_gui_extra juce_audio_devices juce_audio_processors
        juce_audio_utils)
    set(_sources)
    foreach(_module IN LISTS _juce_modules)
        get_target_property(_module_sources juce::${_module} INTERFACE_JUCE_MODULE_SOURCES)
        list(APPEND _sources ${_module_sources})
    endforeach()
    get_target_property(_utils_sources juce::juce_audio_plugin_client_utils INTERFACE_SOURCES)
    list(APPEND _sources ${_utils_sources})
    list(FILTER _sources EXCLUDE REGEX "NOTFOUND$")
    set_source_files_properties(${_sources} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
