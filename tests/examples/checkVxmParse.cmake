# Runs the example host vxm_parse (PROGRAM) on the sample files of EXAMPLES and on variants of
# them written to WORK, and checks its exit status and what it prints.
set(definition ${EXAMPLES}/hl7v2-sample.vmd)
file(MAKE_DIRECTORY ${WORK})

# run(<name> <expected exit> <args>...): output in ${name}_out and ${name}_err.
function(run name expected)
  execute_process(COMMAND ${PROGRAM} ${ARGN} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL expected)
    message(FATAL_ERROR "${name}: exit ${rc}, expected ${expected}\n${out}\n${err}")
  endif()
  set(${name}_out "${out}" PARENT_SCOPE)
  set(${name}_err "${err}" PARENT_SCOPE)
endfunction()

function(expect name text)
  string(FIND "${${name}_out}${${name}_err}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: '${text}' not printed\n${${name}_out}\n${${name}_err}")
  endif()
endfunction()

# The identified message definitions, in order.
function(expect_identified name)
  string(REGEX MATCHALL "identified as [A-Z0-9_]+" found "${${name}_out}")
  string(REPLACE "identified as " "" found "${found}")
  if(NOT found STREQUAL ARGN)
    message(FATAL_ERROR "${name}: identified '${found}', expected '${ARGN}'\n${${name}_out}")
  endif()
endfunction()

set(good ADT_A01 ADT_A04 ADT_A08 ORU_R01 ORM_O01 SIU_S12 ACK)

# The batch file: envelope lines skipped, every message parsed into its table.
run(batch 0 ${definition} ${EXAMPLES}/sample-messages.hl7)
expect_identified(batch ${good})
expect(batch "message 4 (line 20):")
expect(batch "FamilyName = 'Okafor'")
expect(batch "all 7 messages parsed")

# The same messages as an LLP capture: each framed by 0x0B ... 0x1C 0x0D, segments ended by
# CR, one message's by CR LF.
file(READ ${EXAMPLES}/sample-messages.hl7 text)
string(REGEX REPLACE "(^|\n)(FHS|BHS|BTS|FTS)[^\n]*" "" text "${text}")
string(ASCII 11 vt)
string(ASCII 28 fs)
string(REPLACE "\nMSH" "${fs}\r${vt}MSH" text "${text}")
string(REPLACE "\n" "\r" text "${text}")
string(REPLACE "ADT_A08|MSG00003|P|2.5.1\r" "ADT_A08|MSG00003|P|2.5.1\r\n" text "${text}")
file(WRITE ${WORK}/capture.llp "${text}${fs}\r")
run(capture 0 ${definition} ${WORK}/capture.llp)
expect_identified(capture ${good})

# The error file: every failure located, the good message after them still parsed.
run(errors 1 ${definition} ${EXAMPLES}/sample-errors.hl7)
expect_identified(errors ACK)
expect(errors "MessageSegmentName: ZPX")
expect(errors "FieldName: SetId")
expect(errors "FieldValue: first")
expect(errors "'Message.PID' was required but not present in the message 'ADT_A04'")
expect(errors "Message type is unidentified.")
expect(errors "    - MessageType: ZZZ\n    - TriggerEvent: Z99\n")
expect(errors "4 of 5 messages failed")
expect(errors "message 2 (line 6): Segment PID failed validation: Invalid integer format")

# XML in the encoding the sample definition names.
run(xml 0 -x ${definition} ${EXAMPLES}/sample-messages.hl7)
expect_identified(xml ${good})
expect(xml "<ORU_R01>")
expect(xml "<PID.1>1</PID.1>")
run(xml_errors 1 -x ${definition} ${EXAMPLES}/sample-errors.hl7)
expect_identified(xml_errors ACK)
expect(xml_errors "FieldName: SetId")
expect(xml_errors "4 of 5 messages failed")

# Many messages: a progress line; a segment before the first MSH fails and is named.
# Blank lines are skipped.
set(many "PID|1||X1\n  \n")
foreach(i RANGE 1 250)
  string(APPEND many "MSH|^~\\&|A|B|C|D|20250301||ACK^A01^ACK|C${i}|P|2.5.1\nMSA|AA|M${i}\n")
endforeach()
file(WRITE ${WORK}/many.hl7 "${many}")
run(many 1 ${definition} ${WORK}/many.hl7)
expect(many "251 of 251 messages")
expect(many "1 of 251 messages failed")
expect(many "message 1 (line 1): segments outside a message")

# No message at all, a definition that cannot be read, a wrong command line.
file(WRITE ${WORK}/empty.hl7 "\n\n")
run(empty 1 ${definition} ${WORK}/empty.hl7)
expect(empty "holds no HL7 message")
run(missing 2 ${WORK}/no-such.vmd ${EXAMPLES}/sample-messages.hl7)
expect(missing "cannot load the definition")
run(usage 2 ${definition})
expect(usage "usage:")
