#pragma once
// A screen's handle on the system functions; every operation forwards to the one
// SystemFunctionManager, so copies are interchangeable.
#include <functional>
#include <string>

namespace eng {
class Image;
}

class ToviSystemFunction {
 public:
  void cacheMoreGame();
  void showMoreGame();
  // Opens a web page through the application (no host method).
  void openUrl(const std::string& url);
  int listAssetFiles(const std::string& folder);
  // The external storage path; empty when the host gives none.
  std::string getSDCardPath();
  void refreshDCIM(const std::string& path);
  // Writes the picture as "<ms since the epoch>.jpg" into the folder `albumName` directly under the
  // external storage path (made if missing), tells `completion` whether that worked, and on success
  // asks the host to index the new file. No storage path from the host counts as a failure.
  void saveToAlbum(const eng::Image* image, const std::function<void(bool ok)>& completion,
                   const std::string& albumName);
  void sendEmailAndFilePic(const std::string& subject, const std::string& body, const std::string& filePath);
};
