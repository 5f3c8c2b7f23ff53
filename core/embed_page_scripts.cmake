# Writes OUTPUT, a C++ file that holds each page script of SCRIPTS_DIR as bytes,
# so the program carries its scripts without reading files at run time.
# Byte arrays rather than string literals: compilers cap the length of one literal.
set(names apply probe restore early_inject verify)
set(body "// Generated from core/src/inject/scripts at build time; edit the .js files.\n")
string(APPEND body "#include \"inject/page_scripts.hpp\"\n\nnamespace tintorel::inject::page_scripts {\nnamespace {\n")
foreach(name ${names})
  file(READ ${SCRIPTS_DIR}/${name}.js content HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n  " bytes "${bytes}")
  string(APPEND body "const unsigned char ${name}_bytes[] = {\n  ${bytes}\n};\n")
endforeach()
string(APPEND body "std::string_view view(const unsigned char* bytes, std::size_t size) {\n")
string(APPEND body "  return {reinterpret_cast<const char*>(bytes), size};\n}\n}  // namespace\n\n")
foreach(name ${names})
  string(APPEND body "std::string_view ${name}() { return view(${name}_bytes, sizeof ${name}_bytes); }\n")
endforeach()
string(APPEND body "\n}  // namespace tintorel::inject::page_scripts\n")
file(WRITE ${OUTPUT} "${body}")
