# AddressSanitizer + UndefinedBehaviorSanitizer for the whole build when ORVIX_SANITIZE is on.
# float-cast-overflow is not part of g++'s "undefined" group, so it is named explicitly;
# nothing recovers, so the first report fails the test that triggered it.
if(ORVIX_SANITIZE)
  set(ORVIX_SANITIZER_FLAGS
      -fsanitize=address,undefined,float-cast-overflow
      -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  add_compile_options(${ORVIX_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# A fuzz build instruments every library for coverage; only fuzz targets link libFuzzer's main.
if(ORVIX_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# orvix_fuzz_flags(target) => libFuzzer + ASan/UBSan instrumentation for a fuzz target.
function(orvix_fuzz_flags target)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()
