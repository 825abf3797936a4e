# cmake -P: PROGRAM must not import Qt's print support (OBJDUMP reads its
# imports, ELF or PE): the programs load it with the print module, on demand.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed OR NOT dump MATCHES "Qt6Widgets")
  message(FATAL_ERROR "cannot read the imports of ${PROGRAM}")
endif()
if(dump MATCHES "Qt6PrintSupport")
  message(FATAL_ERROR "${PROGRAM} imports Qt6PrintSupport; printing belongs in the print module")
endif()
