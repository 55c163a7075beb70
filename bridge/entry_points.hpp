#pragma once
// What the host calls into. They run on the game thread: the JNI glue and the desktop
// host queue them there.

namespace pp {

void callSetAppType(int appType);
void callScaleMyView(float ratio);
void callCheckFullScreenAdStatus();
void callCheckRewardedVideoAdStatus();
void callSetRewardedVideoClosed(bool closed);
void callSetRewardedVideoCompleted(bool completed);
void callBackOnKeyBack();

}  // namespace pp
