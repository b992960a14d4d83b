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
// Whether the resources are whole: every file of the list the build made of them ("resources.list":
// checksum, size and path, one file a line) is there, a regular file, of that size and checksum.
// False with the first broken file named in `error` (or the list itself when it is missing).
bool checkResources(const std::string& root, std::string& error);
// The SHA-256 of some bytes, as 64 lower-case hex digits (the checksum of the resource list).
std::string sha256Hex(const std::string& bytes);
// The folder of the running executable, ending in '/'; empty when the system does not say.
std::string executableFolder();

// $XDG_PICTURES_DIR, else the user-dirs file's entry, else ~/Pictures; ends in '/'. "" when the
// user has no home ($HOME unset and none in the user database): nothing is saved then.
std::string picturesFolder();

// A new empty folder in the temporary folder ($TMPDIR or the system's); empty on failure. Ends in '/'.
std::string makeTemporaryFolder(const std::string& prefix);
void removeFolder(const std::string& path);

// Reads a whole file ("-" = standard input, a pipe is read too); false when it cannot be read or
// is a folder.
bool readWholeFile(const std::string& path, std::string& out);

}  // namespace host
