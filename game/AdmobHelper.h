#pragma once

// The slash-separated path of the app's Java activity class.
extern const char* AppActivityClassName;

// Requests to the app's Java activity: adverts and link pages. Fire and forget. On the desktop
// (no Java VM) adverts are only logged and links open their pages in the browser.
class AdmobHelper {
  public:
    AdmobHelper() = delete;
    static void loadAd();
    static void showAd();
    static void showRateApp();
    static void showMoreApps();
    static void showFacebook();
    static void showTwister();
};
