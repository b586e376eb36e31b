# trovix_add_addon(<Name> SOURCES <files...> [LIBRARIES <targets...>] [RENDERER]
#                  [METADATA <file>] [NO_INSTALL])
#
# Builds, from one set of objects, the plug-in bin/addons/<Name>.so (exports only the C
# symbol getInstance; everything else is local, so each add-on keeps its own formula
# evaluator state) and the program bin/addons/<Name>, which prints the add-on's name.
# RENDERER links the document library, which every layer renderer calls into.
# The add-on's metadata file bin/addons/<Name>.json: a METADATA file (by default
# <Name>.json in the add-on's directory, when there is one) copied whenever either
# changes; for an effect without one (RENDERER), written from the effect's declarations by
# the program <Name>_metadata, made from the same objects, which fails the build when the
# file would not agree with the configuration the add-on makes (in Trovix's own tree).
# All three install into lib/trovix/addons (not with NO_INSTALL). The function is also
# part of the installed CMake package, for add-ons made elsewhere (find_package(Trovix)).
function(trovix_add_addon name)
  cmake_parse_arguments(ADDON "RENDERER;NO_INSTALL" "METADATA" "SOURCES;LIBRARIES" ${ARGN})
  set(objects ${name}_objects)
  add_library(${objects} OBJECT ${ADDON_SOURCES})
  # The objects go into a shared object too (also in projects that do not ask for it).
  set_target_properties(${objects} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${objects} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  set(libs Trovix::Framework Trovix::Platform ${ADDON_LIBRARIES})
  if(ADDON_RENDERER)
    list(APPEND libs Trovix::DemoProject)
  endif()
  target_link_libraries(${objects} PUBLIC ${libs})

  add_library(${name} MODULE $<TARGET_OBJECTS:${objects}>)
  target_link_libraries(${name} PRIVATE ${libs})
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/addon.map -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${TROVIX_ADDON_DIR})

  add_executable(${name}_program $<TARGET_OBJECTS:${objects}>)
  target_link_libraries(${name}_program PRIVATE Trovix::AddOnMain ${libs})
  set_target_properties(${name}_program PROPERTIES OUTPUT_NAME ${name}
    RUNTIME_OUTPUT_DIRECTORY ${TROVIX_ADDON_DIR})

  set(generate_metadata OFF)
  if(NOT ADDON_METADATA)
    set(ADDON_METADATA ${CMAKE_CURRENT_SOURCE_DIR}/${name}.json)
    set(generate_metadata ${ADDON_RENDERER})
  endif()
  if(EXISTS ${ADDON_METADATA})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${ADDON_METADATA})
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy ${ADDON_METADATA} $<TARGET_FILE_DIR:${name}>/${name}.json
      VERBATIM)
  elseif(generate_metadata AND TARGET TrovixMetadataWriter)
    add_executable(${name}_metadata $<TARGET_OBJECTS:${objects}>)
    target_link_libraries(${name}_metadata PRIVATE TrovixMetadataWriter ${libs})
    set(metadata_file ${TROVIX_ADDON_DIR}/${name}.json)
    # The writer holds the framework twice, as an add-on program does (its own copy and the
    # document library's): intended, so the address sanitizer's check of that is off.
    add_custom_command(OUTPUT ${metadata_file}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_odr_violation=0 $<TARGET_FILE:${name}_metadata>
              ${metadata_file}
      DEPENDS ${name}_metadata
      COMMENT "Writing the metadata of ${name}"
      VERBATIM)
    add_custom_target(${name}_metadata_file DEPENDS ${metadata_file})
    add_dependencies(${name} ${name}_metadata_file)
  endif()

  if(NOT ADDON_NO_INSTALL)
    set_target_properties(${name} ${name}_program PROPERTIES INSTALL_RPATH "$ORIGIN/..")
    install(TARGETS ${name} LIBRARY DESTINATION ${TROVIX_INSTALL_ADDONDIR})
    install(TARGETS ${name}_program RUNTIME DESTINATION ${TROVIX_INSTALL_ADDONDIR})
    install(FILES $<TARGET_FILE_DIR:${name}>/${name}.json DESTINATION ${TROVIX_INSTALL_ADDONDIR} OPTIONAL)
  endif()

  set_property(GLOBAL APPEND PROPERTY TROVIX_ADDONS ${name})
  if(ADDON_RENDERER)
    set_property(GLOBAL APPEND PROPERTY TROVIX_RENDERERS ${name})
  endif()
endfunction()
