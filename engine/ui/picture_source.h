#pragma once
// How widgets find a picture by name.
#include <string>

namespace eng {

class SpriteFrame;

// File: a searched resource path; Frame: a name in the sprite-frame cache; Auto: the file when it
// exists, otherwise the frame of that name.
enum class PictureSource { File, Frame, Auto };

// The whole picture as a frame (files go through the texture cache); null when not found.
SpriteFrame* findPicture(const std::string& name, PictureSource source = PictureSource::Auto);

}  // namespace eng
