#pragma once
// Folders the hosts need: resources, the writable folder, the user's pictures folder.
#include <string>

namespace host {

// --resources wins, then $ZORVIK_RESOURCES, then the resources of the build that made this binary.
std::string resolveResourceRoot(const std::string& fromOption);

// $XDG_PICTURES_DIR, else the user-dirs file's entry, else ~/Pictures. Always ends in '/'.
std::string picturesFolder();

// A new empty folder in the temporary folder ($TMPDIR or the system's); empty on failure. Ends in '/'.
std::string makeTemporaryFolder(const std::string& prefix);
void removeFolder(const std::string& path);

// Reads a whole file ("-" = standard input); false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& out);

}  // namespace host
