# The allocation-failure test needs allocations over 32 MB to fail instead of aborting.
set(QV_TEST_ENV
  "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:allocator_may_return_null=1:max_allocation_size_mb=32;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
