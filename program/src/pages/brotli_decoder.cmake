# The Brotli decoder for the Windows build. Debian packages libbrotli for the
# build machine only, so the cross build compiles the decoder from Debian's
# own source package of it (unpacked by tools/test/windows.sh, or by hand
# with `apt-get source brotli`), and names the folder in VSI_BROTLI_SOURCE_DIR.
set(VSI_BROTLI_SOURCE_DIR "" CACHE PATH "Unpacked Debian source package of brotli (for the Windows build)")
if(NOT EXISTS "${VSI_BROTLI_SOURCE_DIR}/c/include/brotli/decode.h")
  message(FATAL_ERROR "The Windows build needs -DVSI_BROTLI_SOURCE_DIR=<unpacked Debian source of brotli>; "
                      "tools/test/windows.sh fetches it")
endif()
file(GLOB vsi_brotli_sources ${VSI_BROTLI_SOURCE_DIR}/c/common/*.c ${VSI_BROTLI_SOURCE_DIR}/c/dec/*.c)
add_library(vsi_brotli_decoder STATIC ${vsi_brotli_sources})
target_include_directories(vsi_brotli_decoder SYSTEM PUBLIC ${VSI_BROTLI_SOURCE_DIR}/c/include)
# Someone else's code, built as its makers build it: no warnings of ours.
target_compile_options(vsi_brotli_decoder PRIVATE -w)
