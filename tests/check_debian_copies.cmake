# What the project writes again for its Debian package must agree with the
# original:
#   - the version at the top of debian/changelog is the project's VERSION;
#   - the configure preset debian-flags holds Debian's build flags as
#     DPKG_BUILDFLAGS gives them with the options that debian/rules exports
#     to it (every DEB_..._MAINT_... variable: its hardening, and the flags
#     it appends): the C++ flags with the preprocessor's appended, as
#     debhelper passes them, and the linker's. The file-prefix map, which
#     names the build's own folder, is the one flag the preset leaves out.
file(STRINGS ${SOURCE_DIR}/debian/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^kvad-ekst \\(([^)]+)\\)")
  message(FATAL_ERROR "debian/changelog: no version in its first line: ${top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog is at version ${CMAKE_MATCH_1}, the project at ${VERSION}: "
                      "add a changelog entry (dch -v ${VERSION}) or mend project(VERSION)")
endif()

file(STRINGS ${SOURCE_DIR}/debian/rules exports REGEX "^export DEB_[A-Z_]*MAINT_[A-Z_]* *=")
set(options "")
foreach(line ${exports})
  string(REGEX REPLACE "^export (DEB_[A-Z_]*) *= *(.*[^ ]) *$" "\\1=\\2" assignment "${line}")
  list(APPEND options "${assignment}")
endforeach()
list(JOIN options " " options_text)
function(debian_flags out name)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${options} ${DPKG_BUILDFLAGS} --get ${name}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${DPKG_BUILDFLAGS} --get ${name} failed: ${status}")
  endif()
  string(REGEX REPLACE " *-ffile-prefix-map=[^ ]*" "" flags "${flags}")
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()
debian_flags(cxxflags CXXFLAGS)
debian_flags(cppflags CPPFLAGS)
debian_flags(ldflags LDFLAGS)

file(READ ${SOURCE_DIR}/CMakePresets.json presets)
string(JSON count LENGTH "${presets}" configurePresets)
math(EXPR last "${count} - 1")
set(found OFF)
foreach(i RANGE ${last})
  string(JSON name GET "${presets}" configurePresets ${i} name)
  if(name STREQUAL "debian-flags")
    set(found ON)
    set(expected CMAKE_CXX_FLAGS "${cxxflags} ${cppflags}" CMAKE_EXE_LINKER_FLAGS "${ldflags}"
                 CMAKE_SHARED_LINKER_FLAGS "${ldflags}" CMAKE_MODULE_LINKER_FLAGS "${ldflags}")
    while(expected)
      list(POP_FRONT expected variable flags)
      string(JSON copy GET "${presets}" configurePresets ${i} cacheVariables ${variable})
      if(NOT copy STREQUAL flags)
        message(FATAL_ERROR "The preset debian-flags sets ${variable} to \"${copy}\"; "
                            "dpkg-buildflags with ${options_text} gives \"${flags}\"")
      endif()
    endwhile()
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "CMakePresets.json has no configure preset debian-flags")
endif()
