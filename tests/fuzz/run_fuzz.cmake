# cmake -DSOURCE=<repo> -DBUILD=<dir> -DCXX=<clang++> -DSECONDS=<n> -DCORPUS=<dir> -P run_fuzz.cmake
# Configures and builds the fuzzer with clang, then runs it on a copy of the seed corpus.
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/tests/fuzz/project -B ${BUILD} -DCMAKE_CXX_COMPILER=${CXX}
          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCV_SOURCE=${SOURCE}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the fuzzer failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} -j4 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the fuzzer failed")
endif()
set(work ${BUILD}/corpus)
file(REMOVE_RECURSE ${work})
file(COPY ${CORPUS}/ DESTINATION ${work})
execute_process(
  COMMAND ${BUILD}/macro_fuzzer -max_total_time=${SECONDS} -max_len=512 -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 ${work}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a fault (exit ${rc})")
endif()
