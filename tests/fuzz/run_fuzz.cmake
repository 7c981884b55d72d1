# cmake -DSOURCE=<repo> -DBUILD=<dir> -DCXX=<clang++> -DSECONDS=<n> -DCORPUS=<dir>
#       [-DFUZZER=<name>] [-DMAXLEN=<bytes>] -P run_fuzz.cmake
# Configures and builds the fuzzers with clang, then runs one (macro_fuzzer by default)
# on a copy of its seed corpus.
if(NOT FUZZER)
  set(FUZZER macro_fuzzer)
endif()
if(NOT MAXLEN)
  set(MAXLEN 512)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/tests/fuzz/project -B ${BUILD} -DCMAKE_CXX_COMPILER=${CXX}
          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCV_SOURCE=${SOURCE}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the fuzzer failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} -j4 --target ${FUZZER} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the fuzzer failed")
endif()
set(work ${BUILD}/corpus-${FUZZER})
file(REMOVE_RECURSE ${work})
file(COPY ${CORPUS}/ DESTINATION ${work})
execute_process(
  COMMAND ${BUILD}/${FUZZER} -max_total_time=${SECONDS} -max_len=${MAXLEN} -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 ${work}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a fault (exit ${rc})")
endif()
