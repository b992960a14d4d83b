#pragma once
// The event keys components send; compared byte for byte, so always use these constants.
// Payloads: see each key's comment.

namespace ComponentEvents {
inline constexpr const char* kTouchBegan = "ComponentTouchBegan";      // none
inline constexpr const char* kTouchMove = "ComponentTouchMove";        // Vec2 (tap: location; line: along the
                                                                       // line; drag: finger movement)
inline constexpr const char* kTouchMoveAll = "ComponentTouchMoveALL";  // Vec2: finger movement
inline constexpr const char* kTouchMoveInRect = "ComponentTouchMoveInRect";  // int: target index or -1
inline constexpr const char* kTouchMoveStand = "ComponentTouchMoveStand";    // none
inline constexpr const char* kTouchEnd = "ComponentTouchEnd";  // tap: Vec2 location; drag: int index or none
inline constexpr const char* kTouchCancel =
    "ComponentTouchCancle";                                       // none (the key's spelling is the contract)
inline constexpr const char* kAccleRoteEnd = "ACCLE_ROTE_END";    // none
inline constexpr const char* kAccleRoteBack = "ACCLE_ROTE_BACK";  // none
inline constexpr const char* kAccleRoteNull = "ACCLE_ROTE_NULL";  // none
inline constexpr const char* kFallStart = "FallThingstartFall";   // none
inline constexpr const char* kFallEnd = "FallThingfallEnd";       // none
inline constexpr const char* kFrameChange = "FrameChange";        // int: index of the frame shown
inline constexpr const char* kFrameChangeEnd = "FrameChangeeEnd";  // none
inline constexpr const char* kMoveToTarget = "move_to_target";     // none
inline constexpr const char* kCutCount = "cut_count";              // int: cuts completed
inline constexpr const char* kCutEnd = "cut_end";                  // none
}  // namespace ComponentEvents
