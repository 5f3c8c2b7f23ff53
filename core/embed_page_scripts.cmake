# Writes OUTPUT, a C++ file that holds each page script named in SCRIPTS (a list of
# names of SCRIPTS_DIR/*.js) as bytes, so the program carries its scripts without
# reading files at run time. Each script is a function of the names in names.js and is
# embedded called with them: "(<script>\n)(<names>\n)", one expression.
# Byte arrays rather than string literals: compilers cap the length of one literal.
file(READ ${SCRIPTS_DIR}/names.js names_text)
string(STRIP "${names_text}" names_text)
set(body "// Generated from core/src/inject/scripts at build time; edit the .js files.\n")
string(APPEND body "#include \"inject/page_scripts.hpp\"\n\nnamespace tintorel::inject::page_scripts {\nnamespace {\n")
foreach(name ${SCRIPTS})
  file(READ ${SCRIPTS_DIR}/${name}.js script_text)
  string(STRIP "${script_text}" script_text)
  string(HEX "(${script_text}\n)(${names_text}\n)" content)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n  " bytes "${bytes}")
  string(APPEND body "const unsigned char ${name}_bytes[] = {\n  ${bytes}\n};\n")
endforeach()
string(APPEND body "std::string_view view(const unsigned char* bytes, std::size_t size) {\n")
string(APPEND body "  return {reinterpret_cast<const char*>(bytes), size};\n}\n}  // namespace\n\n")
foreach(name ${SCRIPTS})
  string(APPEND body "std::string_view ${name}() { return view(${name}_bytes, sizeof ${name}_bytes); }\n")
endforeach()
string(APPEND body "\n}  // namespace tintorel::inject::page_scripts\n")
file(WRITE ${OUTPUT} "${body}")
