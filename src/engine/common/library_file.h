#pragma once
// A look at a program library (.so) before it is loaded. The loader maps the
// file's segments straight into memory; a segment that lies past the end of a
// file cut short (half copied, a download that stopped) is only found when it
// is touched, and then the whole program ends with a bus error. Such a file
// is refused here instead, with a reason the user can act on.

#include <string>

namespace vek {

// Empty when `path` is an ELF shared library of this machine's processor,
// word size and byte order whose header, program headers and segments all lie inside the
// file; otherwise the reason, in words for the user. Reading the file is
// all it does.
std::string LibraryFileFault(const std::string& path);

}  // namespace vek
