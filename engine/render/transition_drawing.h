#pragma once
// A scene drawn as the frame shows it. A transition scene knows only which scene it shows when
// (core/transition.h draws the outgoing scene, then the incoming one); how each kind looks, the fade
// through a colour and the forward page turn, is the renderer's, so the renderer draws it here.
namespace eng {

class DrawContext;
class Scene;

// A transition scene in its look, any other scene by visiting it; null draws nothing.
void drawScene(Scene* scene, DrawContext& ctx);

}  // namespace eng
