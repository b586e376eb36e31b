# Where an installed Trovix keeps its files, relative to the prefix, and the helpers with
# which each directory installs what it builds (cmake --install build --prefix PREFIX).
#
#   bin/trovix                   the program
#   lib/trovix/                  the shared libraries, and the static add-on framework
#   lib/trovix/addons/           the add-ons (NAME.so, the program NAME, NAME.json)
#   lib/frei0r-1/                the frei0r plug-ins
#   include/trovix/              the headers of the libraries
#   lib/cmake/Trovix/            the CMake package (find_package(Trovix))
#   share/doc/trovix/            the documentation
#   share/trovix/examples/       the showcase demo, its pictures and music
#
# Everything finds what it loads by run paths relative to itself ($ORIGIN), so the tree
# works wherever it is installed or moved, without an environment variable.
set(TROVIX_INSTALL_BINDIR bin)
set(TROVIX_INSTALL_LIBDIR lib/trovix)
set(TROVIX_INSTALL_ADDONDIR lib/trovix/addons)
set(TROVIX_INSTALL_FREI0RDIR lib/frei0r-1)
set(TROVIX_INSTALL_INCLUDEDIR include/trovix)
set(TROVIX_INSTALL_CMAKEDIR lib/cmake/Trovix)
set(TROVIX_INSTALL_DATADIR share/trovix)
set(TROVIX_INSTALL_DOCDIR share/doc/trovix)
set(TROVIX_INSTALL_MANDIR share/man)

# The add-on directory as the program sees it from its own directory.
file(RELATIVE_PATH TROVIX_INSTALLED_ADDONS_FROM_BIN /${TROVIX_INSTALL_BINDIR} /${TROVIX_INSTALL_ADDONDIR})

# trovix_install_libraries(<target> <export name> [<target> <export name>]...)
#   Installs libraries into lib/trovix and exports them to the CMake package as
#   Trovix::<export name>. Their headers are found in include/trovix once installed.
function(trovix_install_libraries)
  set(arguments ${ARGN})
  while(arguments)
    list(POP_FRONT arguments target export_name)
    get_target_property(type ${target} TYPE)
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
    if(type STREQUAL "SHARED_LIBRARY")
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    endif()
    # The same name in the build tree, so that code written against the package builds here.
    add_library(Trovix::${export_name} ALIAS ${target})
    install(TARGETS ${target} EXPORT TrovixTargets
      LIBRARY DESTINATION ${TROVIX_INSTALL_LIBDIR}
      ARCHIVE DESTINATION ${TROVIX_INSTALL_LIBDIR}
      INCLUDES DESTINATION ${TROVIX_INSTALL_INCLUDEDIR})
  endwhile()
endfunction()

# trovix_install_headers(<directory>... [PRIVATE <regex>])
#   Installs the headers (*.h) of the directories, relative to the current source
#   directory, into include/trovix, where they are included by their names. Headers whose
#   names match PRIVATE stay out, and so does every header that includes one of those,
#   directly or through others.
function(trovix_install_headers)
  cmake_parse_arguments(HEADERS "" "PRIVATE" "" ${ARGN})
  set(headers "")
  foreach(dir ${HEADERS_UNPARSED_ARGUMENTS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND headers ${found})
  endforeach()
  if(HEADERS_PRIVATE)
    set(private ${headers})
    list(FILTER private INCLUDE REGEX "${HEADERS_PRIVATE}")
    set(grown TRUE)
    while(grown)
      set(grown FALSE)
      foreach(header ${headers})
        if(header IN_LIST private)
          continue()
        endif()
        file(STRINGS ${header} includes REGEX "^#include \"")
        foreach(other ${private})
          get_filename_component(name ${other} NAME)
          if("${includes}" MATCHES "\"${name}\"")
            list(APPEND private ${header})
            set(grown TRUE)
            break()
          endif()
        endforeach()
      endforeach()
    endwhile()
    list(REMOVE_ITEM headers ${private})
  endif()
  install(FILES ${headers} DESTINATION ${TROVIX_INSTALL_INCLUDEDIR})
endfunction()
