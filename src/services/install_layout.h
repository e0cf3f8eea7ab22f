#pragma once
// Where the program's other installed files are, found from the running
// executable (/proc/self/exe), so that an installed tree works wherever it
// was installed and a build tree works as it is.
#include <string>

namespace numerov {

// The folder of the running executable; empty when /proc is not mounted.
std::string executable_folder();

// <prefix>/share/doc/numerov beside <prefix>/bin when it exists; else empty.
std::string installed_doc_folder();

}  // namespace numerov
