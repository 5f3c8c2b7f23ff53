# Writes OUTPUT, a C++ file that holds each page script named in SCRIPTS as bytes, so
# the program carries its scripts without reading files at run time. A script is
# SCRIPTS_DIR/<name>.js, or, when MODULES_<name> lists its modules (separated by
# commas), the files
# SCRIPTS_DIR/<name>/<module>.js joined in that order as the body of
# "(names) => {...}". Each script is a function of the names in names.js and is
# embedded called with them: "(<script>\n)(<names>\n)", one expression.
# Byte arrays rather than string literals: compilers cap the length of one literal.
file(READ ${SCRIPTS_DIR}/names.js names_text)
string(STRIP "${names_text}" names_text)
set(body "// Generated from core/src/inject/scripts at build time; edit the .js files.\n")
string(APPEND body "#include \"inject/page_scripts.hpp\"\n\nnamespace tintorel::inject::page_scripts {\nnamespace {\n")
foreach(name ${SCRIPTS})
  if(DEFINED MODULES_${name})
    set(script_text "(names) => {\n\"use strict\";\n")
    string(REPLACE "," ";" modules "${MODULES_${name}}")
    foreach(module ${modules})
      file(READ ${SCRIPTS_DIR}/${name}/${module}.js module_text)
      string(STRIP "${module_text}" module_text)
      string(APPEND script_text "\n${module_text}\n")
    endforeach()
    string(APPEND script_text "}")
  else()
    file(READ ${SCRIPTS_DIR}/${name}.js script_text)
    string(STRIP "${script_text}" script_text)
  endif()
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
