# Helpers shared by the folder CMake files.

# Adds every .cpp/.h below the calling folder to the shared code target.
function(vyra_add_folder_sources)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    if(_sources)
        target_sources(VyraCorvessa PRIVATE ${_sources})
    endif()
endfunction()

# Gives a target the JUCE headers and definitions of the shared code without compiling
# the JUCE modules a second time (the shared code library already holds them).
function(vyra_use_shared_code target)
    target_link_libraries(${target} PRIVATE VyraCorvessa)
    target_include_directories(${target} PRIVATE
        "${PROJECT_SOURCE_DIR}/src"
        $<TARGET_PROPERTY:VyraCorvessa,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:VyraCorvessa,COMPILE_DEFINITIONS>)
endfunction()
