#pragma once
// What screens and games ask of the host activity, and the stored settings the host's
// call-backs leave for them.

#include <string>

namespace pp {

class BridgeClass {
 public:
  static void requestBannerAd();
  static void requestFullScreenAd();
  static void showFullScreenAd();
  static void saveToGallary(const std::string& fileName);
  static void shareImage();
  static void moreApps();
  static void rateUs();
  static void exitGameAdPopup();

  static bool checkFullScreenAdStatus();
  static void scaleMyView();
  static void setRewardedVideoClosed();
  static void setRewardedVideoCompleted();
};

// Stored settings keys shared with the host's call-backs.
inline constexpr const char* kAdScaleRatio = "AdScaleRatio";
inline constexpr const char* kIsAdLoaded = "isAdLoaded";
inline constexpr const char* kFullScreenAdStatus = "FullScreenAdStatus";
inline constexpr const char* kRewardedVideoAdStatus = "RewardedVideoAdStatus";
inline constexpr const char* kIsVideoClosed = "isVideoClosed";
inline constexpr const char* kIsVideoCompleted = "isVideoCompleted";
inline constexpr const char* kShareImageFile = "imageNameToSave.png";

// The hook that receives the share picture's path (the one log line of the app).
// Default: stderr.
void setShareLog(void (*log)(const char* path));

}  // namespace pp
