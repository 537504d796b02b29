# Writes the power's tables with tools/gen_pow_tables.py into OUT and
# compares them with the committed common/power/pow_tables.cpp.
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/tools/gen_pow_tables.py ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tools/gen_pow_tables.py failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/common/power/pow_tables.cpp ${OUT}
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "common/power/pow_tables.cpp is not what tools/gen_pow_tables.py writes (${OUT})")
endif()
