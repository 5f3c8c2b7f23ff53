// Boost.JSON's implementation, compiled once into the program: the Windows build takes
// the library in its header-only form.
#include <boost/json/src.hpp>
