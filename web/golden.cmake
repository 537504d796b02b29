# Writes golden.js, the page's copy of what the golden files hold: for each
# program its byte count, the SHA-256 of its bytes and the bytes themselves
# in hex. Run at build time by web/CMakeLists.txt:
#
#   cmake -DGOLDEN_DIR=tests/golden -DOUTPUT=.../golden.js -P web/golden.cmake
foreach(variable GOLDEN_DIR OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "golden.cmake needs -D${variable}=...")
  endif()
endforeach()

set(text "// The golden files, tests/golden/*.out, as the build found them: written\n")
string(APPEND text "// by web/golden.cmake, not by hand.\n")
string(APPEND text "export const golden = {\n")
foreach(program kvad ekst)
  set(file ${GOLDEN_DIR}/${program}.out)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "golden.cmake: ${file} is missing")
  endif()
  file(SIZE ${file} size)
  file(SHA256 ${file} sha256)
  file(READ ${file} hex HEX)
  string(APPEND text "    ${program}: {\n")
  string(APPEND text "        file: 'tests/golden/${program}.out',\n")
  string(APPEND text "        bytes: ${size},\n")
  string(APPEND text "        sha256: '${sha256}',\n")
  string(APPEND text "        hex: '${hex}',\n")
  string(APPEND text "    },\n")
endforeach()
string(APPEND text "};\n")
file(WRITE ${OUTPUT} "${text}")
