# Writes OUTPUT, a C++ file defining FUNCTION(), which returns every file under
# ASSET_DIR as a PageAsset (its path relative to ASSET_DIR and its bytes), so the
# window serves its page without reading files at run time.
# Byte arrays rather than string literals: compilers cap the length of one literal.
file(GLOB_RECURSE files RELATIVE ${ASSET_DIR} ${ASSET_DIR}/*)
list(SORT files)
set(body "// Generated from ${ASSET_DIR} at build time.\n")
string(APPEND body "#include \"shell/page_assets.hpp\"\n\nnamespace tintorel::app {\nnamespace {\n")
set(index 0)
set(entries "")
foreach(file ${files})
  file(READ ${ASSET_DIR}/${file} content HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n  " bytes "${bytes}")
  string(APPEND body "const unsigned char ${FUNCTION}_${index}[] = {\n  ${bytes}0x00\n};\n")
  string(APPEND entries "    {\"${file}\", {reinterpret_cast<const char*>(${FUNCTION}_${index}), sizeof ${FUNCTION}_${index} - 1}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "}  // namespace\n\nPageAssets ${FUNCTION}() {\n  static const PageAsset assets[] = {\n${entries}  };\n")
string(APPEND body "  return assets;\n}\n\n}  // namespace tintorel::app\n")
file(WRITE ${OUTPUT} "${body}")
