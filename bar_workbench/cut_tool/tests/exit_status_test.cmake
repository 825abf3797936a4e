# vardel-cut on small schedules: its exit statuses, its output, and that a
# failed run leaves no plan file (and an old one as it was).
#   cmake -DPROGRAM=vardel-cut -DEMULATOR=a|b|c -DWORK=dir -P exit_status_test.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(failures 0)
macro(fail what)
  message(SEND_ERROR "${case}: ${what}\n  stdout: ${out}\n  stderr: ${err}")
  math(EXPR failures "${failures} + 1")
endmacro()

# Runs the program in WORK; `case` names it in failures.
macro(run)
  execute_process(COMMAND ${emulator} "${PROGRAM}" ${ARGN}
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
endmacro()

file(WRITE "${WORK}/good.csv" "diameter,length,count,mark\n16,5.25,36,B1\n16,1.40,18,\n12,13.50,4,long\n")
# Arabic digits with the Arabic decimal separator, as typed in the forms.
file(WRITE "${WORK}/arabic.csv" "القطر,الطول,العدد\n١٦,٥٫٢٥,٣٦,أ\n")
# A semicolon file in Windows-1256 with an Arabic heading and mark.
file(COPY "${CMAKE_CURRENT_LIST_DIR}/windows-1256.csv" DESTINATION "${WORK}")
file(WRITE "${WORK}/bad.csv" "16,5.25,36\n16,abc,2\n16,1,0\n")
file(WRITE "${WORK}/empty.csv" "diameter,length,count\n")
file(WRITE "${WORK}/huge.csv" "16,5.25,1000000000\n8,0.7,999999999\n")

set(case "good input")
run(good.csv -o plan.csv)
if(NOT status EQUAL 0)
  fail("status ${status}")
endif()
string(FIND "${out}" "18 Ø16 × 12 m = 0.34 t" at)
if(at LESS 0)
  fail("no order line for Ø16")
endif()
if(NOT EXISTS "${WORK}/plan.csv")
  fail("no plan file")
else()
  file(READ "${WORK}/plan.csv" plan)
  string(FIND "${plan}" "2 × 5.25 + 1 × 1.40" at)
  if(at LESS 0)
    fail("the plan lacks the pattern: ${plan}")
  endif()
  string(FIND "${plan}" "13.50 م : سيخ كامل 12.00 + باقٍ 1.98 ، وصلة 0.48" at)
  if(at LESS 0)
    fail("the plan lacks the split: ${plan}")
  endif()
endif()

set(case "summary")
run(good.csv --summary --stock=12 --lap 40 --kerf 0 --offcut 1.0)
if(NOT status EQUAL 0 OR NOT out STREQUAL "12\t5\t5\t0.00\t6.80\n16\t18\t18\t0.83\t0.83\n")
  fail("status ${status}")
endif()

foreach(file arabic.csv windows-1256.csv)
  set(case "${file}")
  run(${file} --summary)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "16\t18\t18\t0.00\t12.50\n")
    fail("status ${status}")
  endif()
endforeach()

set(case "huge counts")
run(huge.csv --summary --offcut 0)
if(NOT status EQUAL 0 OR NOT out MATCHES "^8\t58823530\t58823530\t")
  fail("status ${status}")
endif()

# Failures: status 2, a message, and plan.csv as the good run left it.
file(READ "${WORK}/plan.csv" before)
foreach(args
    "bad.csv;-o;plan.csv"
    "empty.csv;-o;plan.csv"
    "missing.csv;-o;plan.csv"
    "good.csv;--stock;abc;-o;plan.csv"
    "good.csv;--stock;0.5;-o;plan.csv"
    "good.csv;--stock;2000;-o;plan.csv"
    "good.csv;--lap;2.5;-o;plan.csv"
    "good.csv;--kerf;-1;-o;plan.csv"
    "good.csv;--offcut;-1;-o;plan.csv"
    "good.csv;--time;0;-o;plan.csv"
    "good.csv;--stock"
    "good.csv;--frobnicate;-o;plan.csv"
    "good.csv;other.csv;-o;plan.csv"
    "-o;plan.csv"
    "good.csv;--summary=yes;-o;plan.csv")
  set(case "${args}")
  run(${args})
  if(NOT status EQUAL 2)
    fail("status ${status}, not 2")
  endif()
  if(err STREQUAL "")
    fail("no message")
  endif()
  file(READ "${WORK}/plan.csv" after)
  if(NOT after STREQUAL before)
    fail("plan.csv changed")
  endif()
endforeach()

set(case "bad rows")
run(bad.csv -o fresh.csv)
foreach(row 2 3)
  string(FIND "${err}" "الصف ${row}:" at)
  if(at LESS 0)
    fail("row ${row} not named")
  endif()
endforeach()
if(EXISTS "${WORK}/fresh.csv")
  fail("a plan file was written")
endif()

set(case "unwritable output")
run(good.csv -o no-such-folder/plan.csv)
if(NOT status EQUAL 2 OR EXISTS "${WORK}/no-such-folder")
  fail("status ${status}")
endif()
file(GLOB left "${WORK}/*.tmp" "${WORK}/no-such-folder*")
if(left)
  fail("left behind: ${left}")
endif()

# The slab records are never replaced by a plan, by any name of theirs:
# status 2, a message, all.rnf byte for byte as it was and no all.tmp.
file(WRITE "${WORK}/all.rnf" "بلاطة السطح|5.25|4|0.12\n\r\x01")
file(READ "${WORK}/all.rnf" records HEX)
file(CREATE_LINK "${WORK}/all.rnf" "${WORK}/hard.csv" RESULT hard_link)
file(MAKE_DIRECTORY "${WORK}/sub")
set(record_names all.rnf all.tmp ./all.rnf sub/../all.rnf "${WORK}/all.rnf")
if(hard_link EQUAL 0)
  list(APPEND record_names hard.csv)
endif()
if(emulator)
  list(APPEND record_names ALL.RNF sub\\..\\All.Tmp)  # Windows names have no case
endif()
foreach(name ${record_names})
  set(case "-o ${name}")
  run(good.csv -o ${name})
  string(FIND "${err}" "ملف البلاطات" said)
  if(NOT status EQUAL 2 OR said LESS 0)
    fail("status ${status}")
  endif()
  file(READ "${WORK}/all.rnf" now HEX)
  if(NOT now STREQUAL records)
    fail("all.rnf changed")
  endif()
  file(GLOB left "${WORK}/all.tmp" "${WORK}/*.part" "${WORK}/sub/*")
  if(left)
    fail("left behind: ${left}")
  endif()
endforeach()
file(REMOVE "${WORK}/all.rnf" "${WORK}/hard.csv")
set(case "-o all.rnf with no records yet")
run(good.csv -o all.rnf)
if(NOT status EQUAL 2 OR EXISTS "${WORK}/all.rnf")
  fail("status ${status}")
endif()

# A folder or a device is no file to write.
if(emulator)
  set(device NUL)
else()
  set(device /dev/null)
endif()
foreach(name sub ${device})
  set(case "-o ${name}")
  run(good.csv -o ${name})
  string(FIND "${err}" "ليس ملفاً عادياً" said)
  if(NOT status EQUAL 2 OR said LESS 0 OR NOT IS_DIRECTORY "${WORK}/sub")
    fail("status ${status}")
  endif()
endforeach()

# The output through a pipe is UTF-8 without a byte-order mark (here and
# under Wine as an Arabic Windows), its messages too.
set(case "UTF-8 through a pipe")
run(good.csv)
string(HEX "${out}" out_hex)
if(NOT status EQUAL 0 OR out_hex MATCHES "^efbbbf" OR NOT out_hex MATCHES "c398313620c397")  # "Ø16 ×"
  fail("status ${status}, bytes ${out_hex}")
endif()
run(good.csv -o all.rnf)
string(HEX "${err}" err_hex)
if(NOT err_hex MATCHES "d985d984d98120d8a7d984d8a8d984d8a7d8b7d8a7d8aa")  # "ملف البلاطات"
  fail("message bytes ${err_hex}")
endif()

# `-` reads the schedule from the standard input, a pipe.
macro(run_piped file)
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${WORK}/${file}" COMMAND ${emulator} "${PROGRAM}" ${ARGN}
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
endmacro()
set(case "- from a pipe")
run_piped(good.csv - --summary)
if(NOT status EQUAL 0 OR NOT out STREQUAL "12\t5\t5\t0.00\t6.80\n16\t18\t18\t0.83\t0.83\n")
  fail("status ${status}")
endif()
set(case "- from an empty pipe")
run_piped(empty.csv - --summary)
if(NOT status EQUAL 2 OR NOT err MATCHES "standard input")
  fail("status ${status}")
endif()

# POSIX only: a full disk for the output, and FIFOs nobody writes or reads
# (refused at once; the timeout is only the watchdog of a run that waits).
if(NOT emulator)
  set(case "> /dev/full")
  execute_process(COMMAND "${PROGRAM}" good.csv WORKING_DIRECTORY "${WORK}" OUTPUT_FILE /dev/full
    RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 120)
  set(out "")
  if(NOT status EQUAL 2 OR NOT err MATCHES "disk full")
    fail("status ${status}")
  endif()
  # A pipe whose reader has already ended (bash waits for it first).
  set(case "a closed pipe")
  execute_process(COMMAND bash -c "exec 3> >(:); wait $!; \"$0\" good.csv >&3" "${PROGRAM}"
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT status EQUAL 2 OR NOT err MATCHES "closed pipe")
    fail("status ${status}")
  endif()
  execute_process(COMMAND mkfifo "${WORK}/fifo.csv" RESULT_VARIABLE made)
  if(made EQUAL 0)
    foreach(args "fifo.csv" "good.csv;-o;fifo.csv")
      set(case "FIFO: ${args}")
      execute_process(COMMAND "${PROGRAM}" ${args} WORKING_DIRECTORY "${WORK}"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
      string(FIND "${err}" "ليس ملفاً عادياً" said)
      if(NOT status EQUAL 2 OR said LESS 0)
        fail("status ${status}")
      endif()
    endforeach()
  endif()
endif()

set(case "help")
run(--help)
if(NOT status EQUAL 0 OR NOT out MATCHES "vardel-cut PIECES.csv")
  fail("status ${status}")
endif()

# Several stock lengths, counts on hand, prices and remnants.
file(WRITE "${WORK}/four.csv" "16,4.0,3\n")
file(WRITE "${WORK}/long.csv" "16,20,1\n")
file(WRITE "${WORK}/bad-remnants.csv" "16,4.0,3\n16,x,1\n")
foreach(case_line
    "good.csv;--stock;6,9,12|12 m = "
    "good.csv;--stock;12:200:950,9::900|Ø16 × 12 m = "
    "good.csv;--stock=12:2,9|2 Ø16 × 12 m = "
    "four.csv;--stock;9:1,12;--remnants;four.csv|3 Ø16 × 4 m: "
    "good.csv;--stock;6,9,12;--summary|16\t18\t18\t")
  string(REPLACE "|" ";" parts "${case_line}")
  list(POP_BACK parts want)
  set(case "${parts}")
  run(${parts})
  string(FIND "${out}" "${want}" at)
  if(NOT status EQUAL 0 OR at LESS 0)
    fail("status ${status}, no '${want}'")
  endif()
endforeach()
set(case "remnants enough")
run(four.csv --remnants four.csv --summary)
if(NOT status EQUAL 0 OR NOT out STREQUAL "16\t0\t0\t0.00\t0.00\n")
  fail("status ${status}")
endif()
# Two stock lengths and a remnant, each piece with one place to go: 11.90 from
# a 12 m bar, 5.90 from a 6 m one, 4.00 from the remnant of 4.10. The plan
# file orders by stock length and lists the remnant used, as the order lines do.
file(WRITE "${WORK}/two-stocks.csv" "16,11.9,1,A\n16,5.9,1,B\n16,4.0,1,C\n")
file(WRITE "${WORK}/one-remnant.csv" "16,4.1,1\n")
set(case "two stock lengths and a remnant")
run(two-stocks.csv --stock 6,12 --remnants one-remnant.csv -o two-plan.csv)
if(NOT status EQUAL 0 OR NOT out STREQUAL "1 Ø16 × 12 m = 0.02 t\n1 Ø16 × 6 m = 0.01 t\n  1 Ø16 × 4.1 m: بواقٍ من المخزن (remnants)\n")
  fail("status ${status}")
else()
  file(STRINGS "${WORK}/two-plan.csv" plan_lines ENCODING UTF-8)
  foreach(want
      "القطر ( مم ),الأسياخ,طول السيخ ( م ),وزن المتر ( كجم ),الوزن ( كجم ),الوزن ( طن )"
      "16,1,12.00,1.583,18.99,0.02" "16,1,6.00,1.583,9.50,0.01" "الاجمالى,2,,,28.49,0.03"
      "القطر ( مم ),طول الباقى ( م ),العدد المستعمل" "16,4.10,1"
      "16,باقٍ 4.10,1,1 × 4.00,0.10"
      "1 Ø16 × 12 m = 0.02 t" "1 Ø16 × 6 m = 0.01 t" "من البواقى : 1 Ø16 × 4.10 m")
    list(FIND plan_lines "${want}" at)
    if(at LESS 0)
      fail("no row '${want}' in the plan file")
    endif()
  endforeach()
endif()

# Refused in Arabic, the option or the lap named, status 2 and no plan file.
foreach(case_line
    "good.csv;--stock;12:abc|--stock"
    "good.csv;--stock;12,12|--stock"
    "good.csv;--stock;12:1:2:3|--stock"
    "good.csv;--stock;0.5,12|--stock"
    "good.csv;--stock=|--stock"
    "good.csv;--remnants;missing.csv|missing.csv"
    "good.csv;--remnants;bad-remnants.csv|bad-remnants.csv"
    "long.csv;--lap;400|6.40"
    "good.csv;--stock;12:3|Ø12"
    "good.csv;--frobnicate|--frobnicate")
  string(REPLACE "|" ";" parts "${case_line}")
  list(POP_BACK parts want)
  set(case "${parts}")
  run(${parts} -o refused.csv)
  string(FIND "${err}" "${want}" at)
  if(NOT status EQUAL 2 OR at LESS 0 OR EXISTS "${WORK}/refused.csv")
    fail("status ${status}, '${want}' not named")
  endif()
  if(NOT err MATCHES "[اأبتثجحخدذرزسشصضطظعغفقكلمنهوي]")
    fail("not in Arabic")
  endif()
endforeach()

# A small schedule whose plan is found by trying every plan (two stock
# lengths, remnants, a split, a cut loss): the plan file and the output byte
# for byte as the program has always written them.
set(case "the plan file as always")
foreach(f plan_schedule.csv plan_remnants.csv)
  file(COPY "${CMAKE_CURRENT_LIST_DIR}/${f}" DESTINATION "${WORK}")
endforeach()
run(plan_schedule.csv --stock 12,9 --remnants plan_remnants.csv --kerf 3 --offcut 0.5 -o small-plan.csv)
file(READ "${CMAKE_CURRENT_LIST_DIR}/plan_expected_output.txt" want_out)
if(NOT status EQUAL 0 OR NOT out STREQUAL want_out)
  fail("status ${status}, not the output of before")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/small-plan.csv"
  "${CMAKE_CURRENT_LIST_DIR}/plan_expected.csv" RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  fail("the plan file differs from plan_expected.csv")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} failures")
endif()
