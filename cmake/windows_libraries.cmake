# The libraries of the Windows build, each as a Windows program takes it: Boost (Asio,
# Beast, and JSON in its header-only form), spdlog and fmt header-only, all from the
# build machine's headers; libsodium built for Windows from Debian's source package
# (scripts/build-windows-libsodium.sh). Lower-casing, SHA-256 and HTTP come from the
# system (the Windows API, BCrypt, WinHTTP) through the platform layer.

# Only the header folders the code uses, not the machine's whole include folder (whose
# Linux headers would shadow mingw-w64's).
set(windows_headers ${CMAKE_BINARY_DIR}/windows-headers)
file(MAKE_DIRECTORY ${windows_headers})
foreach(library boost fmt spdlog)
  if(NOT EXISTS ${windows_headers}/${library})
    file(CREATE_LINK /usr/include/${library} ${windows_headers}/${library} SYMBOLIC)
  endif()
endforeach()

add_library(Boost::headers INTERFACE IMPORTED)
target_include_directories(Boost::headers SYSTEM INTERFACE ${windows_headers})
# Boost.JSON's implementation is compiled once, into the core (platform/windows/boost_json.cpp).
add_library(Boost::json INTERFACE IMPORTED)
target_compile_definitions(Boost::json INTERFACE BOOST_JSON_NO_LIB)
target_link_libraries(Boost::json INTERFACE Boost::headers ws2_32 mswsock)

add_library(spdlog::spdlog INTERFACE IMPORTED)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)
target_link_libraries(spdlog::spdlog INTERFACE Boost::headers)

set(TINTOREL_WINDOWS_SODIUM "" CACHE PATH "libsodium built for Windows (include/ and lib/)")
if(NOT EXISTS ${TINTOREL_WINDOWS_SODIUM}/lib/libsodium.a)
  message(FATAL_ERROR "TINTOREL_WINDOWS_SODIUM names no libsodium for Windows: build it with scripts/build-windows-libsodium.sh")
endif()
add_library(sodium STATIC IMPORTED)
set_target_properties(sodium PROPERTIES IMPORTED_LOCATION ${TINTOREL_WINDOWS_SODIUM}/lib/libsodium.a)
target_include_directories(sodium SYSTEM INTERFACE ${TINTOREL_WINDOWS_SODIUM}/include)
target_compile_definitions(sodium INTERFACE SODIUM_STATIC)
