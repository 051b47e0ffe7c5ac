# The browser page's engine is built for WebAssembly (wasm32-wasi) with
# Debian's clang 14 and its WASI C library and libc++. Without them the web
# preset stops here and says what to install, before CMake's own compiler
# check fails less plainly.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

# The root the toolchain is looked for under: / unless RECKONER_WASM_ROOT,
# given as a cache setting or in the environment, names another folder (a
# test points it at an empty one to see the message below). The
# compiler's own checks read this file again in projects of their own,
# which see the environment and the platform variables alone.
if(NOT DEFINED RECKONER_WASM_ROOT AND DEFINED ENV{RECKONER_WASM_ROOT})
  set(RECKONER_WASM_ROOT "$ENV{RECKONER_WASM_ROOT}")
endif()
set(RECKONER_WASM_ROOT "${RECKONER_WASM_ROOT}" CACHE PATH
  "The folder the WebAssembly toolchain's /usr is under (empty: /)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RECKONER_WASM_ROOT)
string(REGEX REPLACE "/+$" "" wasm_root "${RECKONER_WASM_ROOT}")

set(RECKONER_WASM_PACKAGES
  "clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32")
file(GLOB wasm_builtins ${wasm_root}/usr/lib/llvm-14/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a)
set(wasm_missing "")
foreach(needed IN ITEMS /usr/bin/clang++-14 /usr/lib/llvm-14/bin/wasm-ld /usr/lib/wasm32-wasi/libc.a
    /usr/lib/wasm32-wasi/libc++.a /usr/lib/wasm32-wasi/libc++abi.a)
  if(NOT EXISTS ${wasm_root}${needed})
    list(APPEND wasm_missing ${needed})
  endif()
endforeach()
if(NOT wasm_builtins)
  list(APPEND wasm_missing "libclang_rt.builtins-wasm32.a")
endif()
if(wasm_missing)
  list(JOIN wasm_missing ", " wasm_missing)
  message(FATAL_ERROR "the WebAssembly toolchain is missing (${wasm_missing}): "
    "bash tools/install-missing web installs its Debian packages, ${RECKONER_WASM_PACKAGES}")
endif()

set(CMAKE_CXX_COMPILER ${wasm_root}/usr/bin/clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
