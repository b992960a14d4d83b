#pragma once
// Folders the hosts need: resources, the writable folder, the user's pictures folder.
#include <string>

namespace host {

// --resources wins, then $ZORVIK_RESOURCES, then the resources found relative to the executable:
// installed (<prefix>/share/zorvik/ beside <prefix>/bin/) or in the build tree (<build>/Resources/).
// Always ends in '/'.
std::string resolveResourceRoot(const std::string& fromOption);
// Whether a resource folder holds the game's compiled scenes (studio/*.csb): a folder without
// them would only give a blank game.
bool hasGameScenes(const std::string& root);
// The folder of the running executable, ending in '/'; empty when the system does not say.
std::string executableFolder();

// $XDG_PICTURES_DIR, else the user-dirs file's entry, else ~/Pictures. Always ends in '/'.
std::string picturesFolder();

// A new empty folder in the temporary folder ($TMPDIR or the system's); empty on failure. Ends in '/'.
std::string makeTemporaryFolder(const std::string& prefix);
void removeFolder(const std::string& path);

// Reads a whole file ("-" = standard input); false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& out);

}  // namespace host
