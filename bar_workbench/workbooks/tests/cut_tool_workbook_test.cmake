# vardel-cut with workbooks: a schedule made as another program makes one
# (shared strings, numbers, a formula's stored result) and one LibreOffice
# saved plan as the same schedule in CSV does, -o PLAN.xlsx writes a workbook, and a damaged
# workbook is refused with nothing planned.
#   cmake -DPROGRAM=vardel-cut -DEMULATOR=a|b|c -DWORK=dir -P cut_tool_workbook_test.cmake
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/book/_rels" "${WORK}/book/xl/_rels" "${WORK}/book/xl/worksheets")

set(failures 0)
macro(fail what)
  message(SEND_ERROR "${case}: ${what}\n  stdout: ${out}\n  stderr: ${err}")
  math(EXPR failures "${failures} + 1")
endmacro()
macro(run)
  execute_process(COMMAND ${emulator} "${PROGRAM}" ${ARGN}
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
endmacro()

set(ns "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"")
set(rel "http://schemas.openxmlformats.org/officeDocument/2006/relationships")
file(WRITE "${WORK}/book/[Content_Types].xml" "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/></Types>")
file(WRITE "${WORK}/book/_rels/.rels" "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"${rel}/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>")
file(WRITE "${WORK}/book/xl/workbook.xml" "<?xml version=\"1.0\"?><workbook ${ns}><sheets><sheet name=\"الجدول\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
file(WRITE "${WORK}/book/xl/_rels/workbook.xml.rels" "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"${rel}/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"${rel}/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>")
file(WRITE "${WORK}/book/xl/sharedStrings.xml" "<?xml version=\"1.0\"?><sst ${ns}><si><t>القطر</t></si><si><t>الطول</t></si><si><t>العدد</t></si><si><t>العلامة</t></si><si><t>ب1</t></si></sst>")
file(WRITE "${WORK}/book/xl/worksheets/sheet1.xml" "<?xml version=\"1.0\"?><worksheet ${ns}><sheetData>\
<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c></row>\
<row r=\"2\"><c r=\"A2\"><v>16</v></c><c r=\"B2\"><v>5.25</v></c><c r=\"C2\"><v>36</v></c><c r=\"D2\" t=\"s\"><v>4</v></c></row>\
<row r=\"3\"><c r=\"A3\"><v>16</v></c><c r=\"B3\"><f>0.7*2</f><v>1.3999999999999999</v></c><c r=\"C3\"><v>18</v></c></row>\
<row r=\"4\"><c r=\"A4\"><v>12</v></c><c r=\"B4\"><v>13.5</v></c><c r=\"C4\"><v>4</v></c></row>\
</sheetData></worksheet>")
execute_process(COMMAND "${CMAKE_COMMAND}" -E chdir "${WORK}/book"
  "${CMAKE_COMMAND}" -E tar cf "${WORK}/schedule.xlsx" --format=zip "[Content_Types].xml" _rels xl)
file(WRITE "${WORK}/schedule.csv" "القطر,الطول,العدد,العلامة\n16,5.25,36,ب1\n16,1.40,18,\n12,13.50,4,\n")

set(case "a workbook plans as its CSV")
run(schedule.csv --summary)
set(from_csv "${out}")
run(schedule.xlsx --summary)
if(NOT status EQUAL 0)
  fail("status ${status}")
elseif(NOT out STREQUAL from_csv OR out STREQUAL "")
  fail("not the CSV's plan: ${from_csv}")
endif()

# The same schedule saved as a workbook by LibreOffice Calc 7.4 (from the CSV above).
set(case "a workbook LibreOffice saved")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/libreoffice_schedule.xlsx" DESTINATION "${WORK}")
run(libreoffice_schedule.xlsx --summary)
if(NOT status EQUAL 0)
  fail("status ${status}")
elseif(NOT out STREQUAL from_csv)
  fail("not the CSV's plan: ${from_csv}")
endif()

set(case "the plan as a workbook")
run(schedule.xlsx -o plan.xlsx)
if(NOT status EQUAL 0)
  fail("status ${status}")
elseif(NOT EXISTS "${WORK}/plan.xlsx")
  fail("no plan workbook")
else()
  file(READ "${WORK}/plan.xlsx" head LIMIT 4 HEX)
  if(NOT head STREQUAL "504b0304")
    fail("plan.xlsx is no zip archive: ${head}")
  endif()
  # The plan's own workbook given back: its first sheet is the pieces.
  run(plan.xlsx --summary)
  if(NOT status EQUAL 0 OR NOT out STREQUAL from_csv)
    fail("the plan's pieces planned otherwise (status ${status})")
  endif()
endif()

# The pieces sheet is read again as it is written: from the file, or from
# the bytes kept when they came from the standard input.
foreach(from file stdin)
  set(case "the plan workbook of a CSV from the ${from}")
  if(from STREQUAL "file")
    run(schedule.csv -o plan-${from}.xlsx)
  else()
    execute_process(COMMAND ${emulator} "${PROGRAM}" - -o plan-${from}.xlsx INPUT_FILE "${WORK}/schedule.csv"
      WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  endif()
  if(NOT status EQUAL 0)
    fail("status ${status}")
  else()
    run(plan-${from}.xlsx --summary)
    if(NOT status EQUAL 0 OR NOT out STREQUAL from_csv)
      fail("the plan's pieces planned otherwise (status ${status})")
    endif()
  endif()
endforeach()

set(case "a damaged workbook")
# A zip's first bytes, then no archive at all.
string(ASCII 3 4 zip_tail)
file(WRITE "${WORK}/cut.xlsx" "PK${zip_tail} this is no longer the workbook it was")
run(cut.xlsx -o cut-plan.xlsx)
if(NOT status EQUAL 2)
  fail("status ${status}")
endif()
string(FIND "${err}" "تالف" at)
if(at LESS 0)
  fail("no word of the damage")
endif()
if(EXISTS "${WORK}/cut-plan.xlsx")
  fail("a plan was written")
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
