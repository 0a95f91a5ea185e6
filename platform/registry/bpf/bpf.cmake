# The BPF process source: the BPF program compiled by clang against a vmlinux.h made from this
# machine's kernel BTF, embedded in the layer through a skeleton from bpftool. Without libbpf,
# bpftool, clang or the BTF file the layer builds without it and reads /proc alone.
# platform/CMakeLists.txt lists this folder's sources in QV_BPF_SOURCES.
find_program(QV_BPF_CLANG NAMES clang clang-19 clang-16 clang-14)
find_program(QV_BPFTOOL bpftool PATHS /usr/sbin /sbin)
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(QV_LIBBPF QUIET IMPORTED_TARGET libbpf)
endif()
set(QV_BTF_FILE /sys/kernel/btf/vmlinux)
set(QV_BPF_MISSING "")
foreach(need QV_BPF_CLANG QV_BPFTOOL QV_LIBBPF_FOUND)
  if(NOT ${need})
    list(APPEND QV_BPF_MISSING ${need})
  endif()
endforeach()
if(NOT EXISTS ${QV_BTF_FILE})
  list(APPEND QV_BPF_MISSING ${QV_BTF_FILE})
endif()
if(QV_BPF_MISSING)
  set(QV_BPF_FOUND OFF)
else()
  set(QV_BPF_FOUND ON)
endif()
option(QUORVAN_BPF "Build the BPF process source (libbpf, bpftool, clang, the kernel's BTF)"
       ${QV_BPF_FOUND})

if(NOT QUORVAN_BPF)
  if(QV_BPF_MISSING)
    message(STATUS "BPF process source: off (missing: ${QV_BPF_MISSING})")
  else()
    message(STATUS "BPF process source: off (QUORVAN_BPF=OFF)")
  endif()
  return()
endif()
if(QV_BPF_MISSING)
  message(FATAL_ERROR "QUORVAN_BPF needs libbpf-dev, bpftool, clang and ${QV_BTF_FILE}; "
                      "missing: ${QV_BPF_MISSING}")
endif()

set(QV_BPF_GEN ${CMAKE_CURRENT_BINARY_DIR}/bpf-gen)
set(QV_BPF_SRC ${CMAKE_CURRENT_LIST_DIR}/task_figures.bpf.c)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64")
  set(QV_BPF_ARCH x86)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "aarch64")
  set(QV_BPF_ARCH arm64)
else()
  set(QV_BPF_ARCH ${CMAKE_SYSTEM_PROCESSOR})
endif()
add_custom_command(
  OUTPUT ${QV_BPF_GEN}/vmlinux.h
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_BPF_GEN}
  COMMAND ${QV_BPFTOOL} btf dump file ${QV_BTF_FILE} format c > ${QV_BPF_GEN}/vmlinux.h
  COMMENT "Generating vmlinux.h from ${QV_BTF_FILE}"
  VERBATIM)
# Recent kernels' BTF holds tagged anonymous members, which clang reads as Microsoft
# extensions.
add_custom_command(
  OUTPUT ${QV_BPF_GEN}/task_figures.skel.h
  COMMAND ${QV_BPF_CLANG} -g -O2 -target bpf -D__TARGET_ARCH_${QV_BPF_ARCH} -fms-extensions
          -Wno-microsoft-anon-tag -Wall -Werror -isystem ${QV_BPF_GEN}
          -I${CMAKE_CURRENT_LIST_DIR} ${QV_LIBBPF_CFLAGS} -c ${QV_BPF_SRC}
          -o ${QV_BPF_GEN}/task_figures.debug.o
  # Linked again by bpftool, which keeps the BTF that loading needs and drops the DWARF that
  # -g also writes: the object embedded in the program shrinks from some 700 KB to 45 KB.
  COMMAND ${QV_BPFTOOL} gen object ${QV_BPF_GEN}/task_figures.bpf.o
          ${QV_BPF_GEN}/task_figures.debug.o
  COMMAND ${QV_BPFTOOL} gen skeleton ${QV_BPF_GEN}/task_figures.bpf.o name figures_bpf
          > ${QV_BPF_GEN}/task_figures.skel.h
  DEPENDS ${QV_BPF_SRC} ${CMAKE_CURRENT_LIST_DIR}/task_figures.h ${QV_BPF_GEN}/vmlinux.h
  COMMENT "Compiling the BPF program and its skeleton"
  VERBATIM)
add_custom_target(qv_bpf_skeleton DEPENDS ${QV_BPF_GEN}/task_figures.skel.h)

target_sources(qv_platform PRIVATE ${QV_BPF_SOURCES})
add_dependencies(qv_platform qv_bpf_skeleton)
# The skeleton is generated C: its warnings are not ours.
target_include_directories(qv_platform SYSTEM PRIVATE ${QV_BPF_GEN})
target_link_libraries(qv_platform PRIVATE PkgConfig::QV_LIBBPF)
target_compile_definitions(qv_platform PRIVATE QUORVAN_HAVE_BPF=1)
